#pragma once
// Launches of the app over the same stored preferences on a clock the test moves: a timer
// store, a bundle for the gates' stored objects, a coin commodity, a message box and a
// notification delivery whose device notifications are recorded.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "economy/Commodity.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/services/LocalNotificationService.h"
#include "framework/data/PrefsBundle.h"
#include "framework/time/Timers.h"
#include "ui/NotificationDelivery.h"
#include "ui/MessageBox.h"
#include "support/MovedClock.h"

namespace timedtest {

using TimedClock = MovedClock;

// Records what would be scheduled on the device.
class RecordedNotifications : public engine::LocalNotificationService {
public:
  void requestPermission(std::function<void(bool)> answer) override {
    ++permissionRequests;
    answer(true);
  }
  int schedule(const engine::Notification& n) override {
    scheduled.push_back(n);
    return int(scheduled.size());
  }
  void cancelAll() override {}
  std::vector<engine::PendingNotification> pending() const override { return {}; }
  std::vector<engine::Notification> scheduled;
  int permissionRequests = 0;
};

class TimedTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  // One launch: the store, the bundle, the coins, the box and the delivery.
  void launch();
  // Steps a few frames (so the bundle writes), closes the app, lets time pass and launches again.
  void relaunch(double closedSeconds);
  void frames(int n);
  // Seconds of game time, frame by frame.
  void play(float seconds);
  // A component of class T on a new object, configured before it wakes, then started.
  template <class T>
  T* make(const std::string& name, const std::type_identity_t<std::function<void(T&)>>& configure = {},
          engine::GameObject* parent = nullptr) {
    engine::GameObject* g = engine::GameObject::create(name, parent);
    g->setActive(false);
    T* c = g->template addComponent<T>();
    if (configure) configure(*c);
    g->setActive(true);
    return c;
  }
  // The box's queued views' final titles, the one on screen first.
  std::vector<std::string> boxTitles() const;
  // Closes every queued box with the result.
  void answerBoxes(MessageBox::Result result);
  // The app goes to the background and back: the delays scheduled meanwhile, in whole seconds.
  std::vector<int> backgroundDelays(std::vector<std::string>* titles = nullptr);

  TimedClock clock;
  RecordedNotifications device;
  std::unique_ptr<engine::Engine> engine_;
  Timers* timers = nullptr;
  PrefsBundle* bundle = nullptr;
  Commodity* coins = nullptr;
  MessageBox* box = nullptr;
  NotificationDelivery* delivery = nullptr;
};

}  // namespace timedtest
