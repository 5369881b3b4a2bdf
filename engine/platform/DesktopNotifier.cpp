/*
 * Sends desktop notifications over a private connection to the D-Bus session bus. show() connects
 * on first need, sends one Notify call and returns without waiting, so true means sent, not
 * displayed. The answer is collected by a later poll(), which show() also runs before each new
 * call. If the answer says that the service is unknown, _noService makes available() and show()
 * return false from then on without trying the bus.
 */
#include "engine/platform/DesktopNotifier.h"

#include <dbus/dbus.h>

#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Text.h"

namespace engine {

namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";
constexpr int kCallTimeoutMs = 5000;

// D-Bus aborts the process on a string that is not valid UTF-8: replace bad bytes.
std::string validUtf8(const std::string& s) {
  // The validation stops at the first NUL, so an embedded one needs its own search.
  if (dbus_validate_utf8(s.c_str(), nullptr) && s.find('\0') == std::string::npos) return s;
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    size_t len = 1;
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 0xF0) len = 4;
    else if (c >= 0xE0) len = 3;
    else if (c >= 0xC0) len = 2;
    std::string seq = s.substr(i, len);
    // For 0xC3 followed by '(' the pair is invalid, so 0xC3 alone is replaced and '(' is examined
    // next. NUL needs its own test because it makes an empty C string, which would pass.
    if (c != 0 && seq.size() == len && dbus_validate_utf8(seq.c_str(), nullptr)) {
      out += seq;
      i += len - 1;
    } else {
      out += "\xEF\xBF\xBD";
    }
  }
  return out;
}

}  // namespace

DesktopNotifier::DesktopNotifier(std::string appName, std::string busAddress)
    : _appName(std::move(appName)), _address(std::move(busAddress)) {}

DesktopNotifier::~DesktopNotifier() { disconnect(); }

void DesktopNotifier::disconnect() {
  // The pending call goes first, while its connection still exists. A private connection must then
  // be closed before its last reference is dropped.
  if (_pending) {
    dbus_pending_call_cancel(_pending);
    dbus_pending_call_unref(_pending);
    _pending = nullptr;
  }
  if (_bus) {
    dbus_connection_close(_bus);
    dbus_connection_unref(_bus);
    _bus = nullptr;
  }
}

bool DesktopNotifier::connect() {
  if (_bus) return true;
  // One attempt per object: after a failure later calls return at once, and the log gets one
  // message rather than one per notification. disconnect() does not reset this.
  if (_tried) return false;
  _tried = true;
  std::string address = _address;
  if (address.empty()) {
    const char* env = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!env || !*env) {
      Log::info("DesktopNotifier: no session bus; notifications go to the log");
      return false;
    }
    address = env;
  }
  DBusError error;
  dbus_error_init(&error);
  // Private: the game's own connection, closed by us, never shared with a library.
  DBusConnection* bus = dbus_connection_open_private(address.c_str(), &error);
  // A message bus accepts no other calls until the connection has registered and been given its
  // name.
  if (bus && !dbus_bus_register(bus, &error)) {
    dbus_connection_close(bus);
    dbus_connection_unref(bus);
    bus = nullptr;
  }
  if (!bus) {
    Log::warning(cat("DesktopNotifier: cannot reach the session bus (", error.message ? error.message : "unknown", ")"));
    dbus_error_free(&error);
    return false;
  }
  // With this on, libdbus would end the whole process when the bus goes away.
  dbus_connection_set_exit_on_disconnect(bus, FALSE);
  _bus = bus;
  return true;
}

bool DesktopNotifier::available() { return !_noService && connect(); }

bool DesktopNotifier::show(const std::string& title, const std::string& body, int32_t expireMs) {
  if (_noService || !connect()) return false;
  // Takes in the previous answer, if it has arrived, before its pending call is replaced below.
  poll();
  DBusMessage* call = dbus_message_new_method_call(kService, kPath, kInterface, "Notify");
  if (!call) return false;
  const std::string app = validUtf8(_appName), summary = validUtf8(title), text = validUtf8(body);
  const char* appName = app.c_str();
  const char* icon = "";
  const char* summaryText = summary.c_str();
  const char* bodyText = text.c_str();
  dbus_uint32_t replaces = 0;
  dbus_int32_t expire = expireMs;
  DBusMessageIter args, actions, hints;
  dbus_message_iter_init_append(call, &args);
  // Notify fixes the order and types: app name, id to replace (0 for a new notification), icon,
  // summary, body, actions, hints, timeout. Basic values are passed by address, hence the local
  // pointer variables.
  bool ok = dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &appName) &&
            dbus_message_iter_append_basic(&args, DBUS_TYPE_UINT32, &replaces) &&
            dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &icon) &&
            dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &summaryText) &&
            dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &bodyText);
  // Actions and hints are empty but must still be present, or the signature would not match.
  ok = ok && dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, DBUS_TYPE_STRING_AS_STRING, &actions) &&
       dbus_message_iter_close_container(&args, &actions);
  ok = ok && dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &hints) &&
       dbus_message_iter_close_container(&args, &hints);
  ok = ok && dbus_message_iter_append_basic(&args, DBUS_TYPE_INT32, &expire);
  DBusPendingCall* pending = nullptr;
  ok = ok && dbus_connection_send_with_reply(_bus, call, &pending, kCallTimeoutMs) && pending;
  // The connection keeps its own reference to a queued message, so ours is dropped on success and
  // failure alike.
  dbus_message_unref(call);
  if (!ok) {
    Log::warning(cat("DesktopNotifier: could not send \"", title, "\""));
    if (pending) dbus_pending_call_unref(pending);
    return false;
  }
  dbus_connection_flush(_bus);
  // Only the latest answer matters: it tells whether the service is there.
  if (_pending) dbus_pending_call_unref(_pending);
  _pending = pending;
  return true;
}

void DesktopNotifier::poll() {
  if (!_bus) return;
  // Reads and writes what is ready without waiting.
  dbus_connection_read_write(_bus, 0);
  // Dispatching is what completes the pending call; reading alone only queues the reply.
  while (dbus_connection_dispatch(_bus) == DBUS_DISPATCH_DATA_REMAINS) {
  }
  if (!_pending || !dbus_pending_call_get_completed(_pending)) return;
  DBusMessage* reply = dbus_pending_call_steal_reply(_pending);
  dbus_pending_call_unref(_pending);
  _pending = nullptr;
  if (!reply) return;
  if (dbus_message_get_type(reply) == DBUS_MESSAGE_TYPE_ERROR) {
    const char* name = dbus_message_get_error_name(reply);
    // Nobody serves notifications on this bus: it will not change while we run.
    _noService = name && std::string(name) == DBUS_ERROR_SERVICE_UNKNOWN;
    Log::warning(cat("DesktopNotifier: the notification service answered ", name ? name : "an error",
                     _noService ? "; notifications go to the log" : ""));
  } else {
    dbus_uint32_t id = 0;
    // An answer of another type leaves _lastServerId as it was.
    if (dbus_message_get_args(reply, nullptr, DBUS_TYPE_UINT32, &id, DBUS_TYPE_INVALID)) _lastServerId = id;
  }
  dbus_message_unref(reply);
}

}  // namespace engine
