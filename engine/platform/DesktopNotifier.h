#pragma once
// Shows notifications on the desktop through the freedesktop notification service
// (org.freedesktop.Notifications on the session bus). Without a session bus, or when the bus
// has no notification service, show() answers false and the caller logs instead. Only the
// connection (made once, at the first notification) waits for the bus's greeting; each call
// goes out at once and its answer is read by poll(), once per frame.
#include <cstdint>
#include <string>

struct DBusConnection;
struct DBusPendingCall;

namespace engine {

class DesktopNotifier {
public:
  // The session bus of the environment (DBUS_SESSION_BUS_ADDRESS), or the given address.
  explicit DesktopNotifier(std::string appName, std::string busAddress = {});
  ~DesktopNotifier();
  DesktopNotifier(const DesktopNotifier&) = delete;
  DesktopNotifier& operator=(const DesktopNotifier&) = delete;

  // Sends the notification; false when there is no bus to send it on (or the service was found
  // missing before). Expire: milliseconds on screen, -1 for the server's default.
  bool show(const std::string& title, const std::string& body, int32_t expireMs = -1);
  // Reads the answers of earlier calls; a missing service is remembered and logged once.
  void poll();
  // The id the server gave the last shown notification, 0 before an answer.
  uint32_t lastServerId() const { return _lastServerId; }
  // A bus is connected and no answer said the service is missing.
  bool available();

private:
  bool connect();
  void disconnect();

  std::string _appName;
  std::string _address;
  DBusConnection* _bus = nullptr;
  DBusPendingCall* _pending = nullptr;
  bool _tried = false;        // a connection was attempted
  bool _noService = false;    // the bus answered that no one serves notifications
  uint32_t _lastServerId = 0;
};

}  // namespace engine
