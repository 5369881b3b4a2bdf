#pragma once
// Where game code finds the platform services. The program (through ServicesModule) installs
// one backend of each; a slot nobody filled is null and callers then skip the service.
namespace engine {

class AdService;
class AnalyticsService;
class AttributionService;
class CloudSave;
class CrashReports;
class LocalNotificationService;
class PurchaseService;
class RemoteSettingsService;
class SystemInfo;

struct ServiceSet {
  AnalyticsService* analytics = nullptr;            // analytics events
  RemoteSettingsService* remoteSettings = nullptr;  // server-delivered settings
  LocalNotificationService* notifications = nullptr;  // device notifications
  CrashReports* crashReports = nullptr;             // reports of earlier crashes
  CloudSave* cloudSave = nullptr;                   // cloud save provider
  SystemInfo* systemInfo = nullptr;                 // device facts and tools
  AttributionService* attribution = nullptr;        // install attribution
  PurchaseService* purchases = nullptr;             // real-money purchases
  AdService* ads = nullptr;                         // the ad network
};

class Services {
public:
  // Routes the accessors to these services (not owned); an empty set uninstalls.
  static void install(const ServiceSet& services);
  static const ServiceSet& installed();

  static AnalyticsService* analytics() { return installed().analytics; }
  static RemoteSettingsService* remoteSettings() { return installed().remoteSettings; }
  static LocalNotificationService* notifications() { return installed().notifications; }
  static CrashReports* crashReports() { return installed().crashReports; }
  static CloudSave* cloudSave() { return installed().cloudSave; }
  static SystemInfo* systemInfo() { return installed().systemInfo; }
  static AttributionService* attribution() { return installed().attribution; }
  static PurchaseService* purchases() { return installed().purchases; }
  static AdService* ads() { return installed().ads; }
};

}  // namespace engine
