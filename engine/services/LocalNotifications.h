#pragma once
// Device notifications on a machine that has none: the schedule is kept in the data folder
// file notifications.json (replaced atomically on every change, so it survives a restart),
// and when a notification's time passes while the program runs, update() hands it to the
// options' presenter (the desktop's notification service) and logs
// "LocalNotifications: showed <title>", or without one that takes it, logs
// "LocalNotifications: would show <title>"; either way it is dropped. Nothing shows what falls
// due while the program is not running: at the next start such entries are logged and dropped.
// Permission requests are answered from a setting on the next update(), as a real question
// would answer later.
#include <functional>
#include <string>
#include <vector>

#include "engine/services/LocalNotificationService.h"

namespace engine {

class LocalNotifications final : public LocalNotificationService {
public:
  struct Options {
    bool permission = true;                       // the answer every permission request gets
    std::string fileName = "notifications.json";  // the schedule in the data folder
    // Shows a due notification; false when nothing could show it. None: the log only.
    std::function<bool(const Notification&)> present;
  };

  // Reads the stored schedule; notifications that came due while the program was not running
  // count as shown then and are dropped.
  explicit LocalNotifications(Options options);

  void requestPermission(std::function<void(bool accepted)> answer) override;
  // A negative id is refused; a negative delay shows at once.
  int schedule(const Notification& notification) override;
  void cancelAll() override;
  std::vector<PendingNotification> pending() const override { return _pending; }

  // Answers waiting permission requests and shows what came due by Time::now(); once per frame.
  void update();

private:
  void load();
  bool save() const;
  int freshId();
  bool holds(int id) const;

  Options _options;
  std::vector<PendingNotification> _pending;  // soonest first
  std::vector<std::function<void(bool)>> _permissionRequests;
  int _nextId = 1;
};

}  // namespace engine
