// Desktop notifications over D-Bus, against a private bus daemon of the test's own with a
// notification service of the test's own on it: a due notification reaches the service with its
// title, text and sender, text that is not UTF-8 is mended rather than aborting the bus library,
// a bus without the service is found out and noted once, and no bus at all means the log.
#include <gtest/gtest.h>

#include <dbus/dbus.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "engine/core/Log.h"
#include "engine/platform/DesktopNotifier.h"

using namespace engine;

namespace {

// A dbus-daemon with nothing to start by itself, stopped with the test.
class PrivateBus {
public:
  PrivateBus() {
    _config = std::filesystem::temp_directory_path() / ("tw_bus_" + std::to_string(::getpid()) + ".conf");
    std::ofstream(_config) << "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen>"
                              "<auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                              "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>";
    const std::string command = "dbus-daemon --fork --print-address=1 --print-pid=1 --config-file=" + _config.string();
    if (FILE* out = ::popen(command.c_str(), "r")) {
      char line[512];
      if (std::fgets(line, sizeof line, out)) address = line;
      if (std::fgets(line, sizeof line, out)) _pid = std::atoi(line);
      ::pclose(out);
    }
    while (!address.empty() && (address.back() == '\n' || address.back() == '\r')) address.pop_back();
  }
  ~PrivateBus() {
    if (_pid > 0) ::kill(_pid, SIGTERM);
    std::filesystem::remove(_config);
  }
  std::string address;

private:
  std::filesystem::path _config;
  int _pid = 0;
};

// The notification service: answers Notify with a fresh id and remembers what it got.
class NotificationService {
public:
  explicit NotificationService(const std::string& address) {
    dbus_error_init(&_error);
    _bus = dbus_connection_open_private(address.c_str(), &_error);
    if (_bus && dbus_bus_register(_bus, &_error))
      owned = dbus_bus_request_name(_bus, "org.freedesktop.Notifications", DBUS_NAME_FLAG_DO_NOT_QUEUE, &_error) ==
              DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER;
  }
  ~NotificationService() {
    if (_bus) {
      dbus_connection_close(_bus);
      dbus_connection_unref(_bus);
    }
    dbus_error_free(&_error);
  }
  // Answers what arrived; true when a Notify was answered.
  bool serve() {
    if (!_bus) return false;
    dbus_connection_read_write(_bus, 10);
    bool answered = false;
    while (DBusMessage* m = dbus_connection_pop_message(_bus)) {
      if (dbus_message_is_method_call(m, "org.freedesktop.Notifications", "Notify")) {
        const char *app = nullptr, *icon = nullptr, *summary = nullptr, *body = nullptr;
        dbus_uint32_t replaces = 0;
        DBusMessageIter it;
        if (dbus_message_iter_init(m, &it) && dbus_message_iter_get_arg_type(&it) == DBUS_TYPE_STRING) {
          dbus_message_iter_get_basic(&it, &app);
          dbus_message_iter_next(&it);
          dbus_message_iter_get_basic(&it, &replaces);
          dbus_message_iter_next(&it);
          dbus_message_iter_get_basic(&it, &icon);
          dbus_message_iter_next(&it);
          dbus_message_iter_get_basic(&it, &summary);
          dbus_message_iter_next(&it);
          dbus_message_iter_get_basic(&it, &body);
          signature = dbus_message_get_signature(m);
          lastApp = app ? app : "";
          lastSummary = summary ? summary : "";
          lastBody = body ? body : "";
        }
        DBusMessage* reply = dbus_message_new_method_return(m);
        dbus_uint32_t id = ++_lastId;
        dbus_message_append_args(reply, DBUS_TYPE_UINT32, &id, DBUS_TYPE_INVALID);
        dbus_connection_send(_bus, reply, nullptr);
        dbus_connection_flush(_bus);
        dbus_message_unref(reply);
        answered = true;
      }
      dbus_message_unref(m);
    }
    return answered;
  }
  bool owned = false;
  std::string signature, lastApp, lastSummary, lastBody;

private:
  DBusError _error;
  DBusConnection* _bus = nullptr;
  dbus_uint32_t _lastId = 40;
};

// Serves and polls until the condition holds, for at most two seconds.
template <class Condition>
bool until(NotificationService* service, DesktopNotifier& notifier, Condition done) {
  for (int i = 0; i < 200; ++i) {
    if (service) service->serve();
    notifier.poll();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(DesktopNotifier, ANotificationReachesTheServiceOnTheBus) {
  PrivateBus bus;
  ASSERT_FALSE(bus.address.empty()) << "dbus-daemon did not start";
  NotificationService service(bus.address);
  ASSERT_TRUE(service.owned);
  DesktopNotifier notifier("Tumblewisp", bus.address);
  ASSERT_TRUE(notifier.show("Your wisp misses you", "Come back and climb!"));
  ASSERT_TRUE(until(&service, notifier, [&] { return notifier.lastServerId() != 0; }));
  EXPECT_EQ(notifier.lastServerId(), 41u);
  EXPECT_EQ(service.signature, "susssasa{sv}i") << "the freedesktop Notify call";
  EXPECT_EQ(service.lastApp, "Tumblewisp");
  EXPECT_EQ(service.lastSummary, "Your wisp misses you");
  EXPECT_EQ(service.lastBody, "Come back and climb!");
  EXPECT_TRUE(notifier.available());

  // Bytes that are not UTF-8 would make the bus library abort the program: they are replaced.
  ASSERT_TRUE(notifier.show("Caf\xC3\xA9 \xFF", std::string("nul\0byte", 8)));
  ASSERT_TRUE(until(&service, notifier, [&] { return notifier.lastServerId() == 42; }));
  EXPECT_EQ(service.lastSummary, "Caf\xC3\xA9 \xEF\xBF\xBD");
  EXPECT_EQ(service.lastBody, "nul\xEF\xBF\xBD" "byte");
}

TEST(DesktopNotifier, ABusWithoutTheServiceIsNotedOnceAndThenLeftToTheLog) {
  PrivateBus bus;
  ASSERT_FALSE(bus.address.empty()) << "dbus-daemon did not start";
  DesktopNotifier notifier("Tumblewisp", bus.address);
  LogCapture log;
  EXPECT_TRUE(notifier.show("First", "sent before the bus can tell"));
  ASSERT_TRUE(until(nullptr, notifier, [&] { return !notifier.available(); }));
  EXPECT_TRUE(log.contains("org.freedesktop.DBus.Error.ServiceUnknown"));
  EXPECT_FALSE(notifier.show("Second", "not sent"));
}

TEST(DesktopNotifier, NoBusMeansNoNotifications) {
  DesktopNotifier notifier("Tumblewisp", "unix:path=/nonexistent/tw_no_bus");
  LogCapture log;
  EXPECT_FALSE(notifier.show("Title", "text"));
  EXPECT_FALSE(notifier.available());
  EXPECT_TRUE(log.contains("cannot reach the session bus"));
  EXPECT_FALSE(notifier.show("Title", "text")) << "tried once";
}

}  // namespace
