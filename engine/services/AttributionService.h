#pragma once
// Install attribution: an app id, a log level, consent, one start per launch, sleep and wake,
// and standard events (a type from a fixed catalogue, with a name) or custom events by name.
#include <string_view>

namespace engine {

// The catalogue of standard attribution events.
enum class AttributionEventType {
  TutorialComplete,
  View,
  Achievement,
  Search,
  RegistrationComplete,
  PushReceived,
  PushOpened,
  CheckoutStart,
  AddToWishList,
  ConsentGranted,
};

enum class AttributionLogLevel { None, Debug };

class AttributionService {
public:
  virtual ~AttributionService() = default;

  virtual void setAppId(std::string_view appId) = 0;
  virtual void setLogLevel(AttributionLogLevel level) = 0;
  // Whether the service asks for consent itself (off when the game manages consent).
  virtual void setConsentManagement(bool on) = 0;
  // Starts the service; false (and nothing changes) when already started or no app id is set.
  virtual bool start() = 0;
  virtual bool started() const = 0;
  // Puts the service to sleep or wakes it; events sent while asleep are still recorded.
  virtual void setSleeping(bool sleeping) = 0;
  virtual bool sleeping() const = 0;

  virtual void sendStandardEvent(AttributionEventType type, std::string_view name) = 0;
  virtual void sendCustomEvent(std::string_view name) = 0;

  // The catalogue name of a type, e.g. "TUTORIAL_COMPLETE".
  static std::string_view typeName(AttributionEventType type);
};

}  // namespace engine
