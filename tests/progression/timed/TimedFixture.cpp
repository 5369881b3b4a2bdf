/*
 * Runs an engine on a clock the test moves, over stored preferences that last from one launch to
 * the next. SetUp clears the preferences, installs the recording device and launches. A relaunch
 * destroys the engine, moves the clock and builds every object anew, so pointers taken before it
 * no longer hold. TearDown resets the engine before the services and preferences are cleared.
 */
#include "TimedFixture.h"

#include "engine/core/SceneManager.h"
#include "engine/platform/Prefs.h"
#include "engine/services/Services.h"

using namespace engine;

namespace timedtest {

void TimedTest::SetUp() {
  Prefs::deleteAll();
  ServiceSet services;
  services.notifications = &device;
  Services::install(services);
  launch();
}

void TimedTest::TearDown() {
  engine_.reset();
  Services::install(ServiceSet());
  Prefs::deleteAll();
}

void TimedTest::launch() {
  engine_ = std::make_unique<Engine>(&clock);
  SceneManager::createScene("TimedTest");
  timers = make<Timers>("Timers", [](Timers& t) {
    t.storageName = "TimedTestTimers";
    t.readOnAwake = true;
  });
  bundle = make<PrefsBundle>("Gates", [](PrefsBundle& b) { b.storageName = "TimedTestGates"; });
  coins = make<Commodity>("Coins", [this](Commodity& c) { c.prefsId = PrefsId(bundle, "Coins"); });
  GameObject* g = GameObject::create("MessageBox");
  box = g->addComponent<MessageBox>();
  g->setActive(false);
  delivery = make<NotificationDelivery>("Delivery");
}

void TimedTest::relaunch(double closedSeconds) {
  frames(2);
  engine_.reset();
  clock.advance(closedSeconds);
  launch();
}

void TimedTest::frames(int n) {
  for (int i = 0; i < n; ++i) engine_->step();
}

// Counts 60 frames to the second and adds one: play(2) steps 121 frames.
void TimedTest::play(float seconds) { frames(int(seconds * 60) + 1); }

std::vector<std::string> TimedTest::boxTitles() const {
  std::vector<std::string> titles;
  if (box->_shownView()) titles.push_back(box->_shownView()->getFinalTitle());
  for (const auto& v : box->views) titles.push_back(v->getFinalTitle());
  return titles;
}

void TimedTest::answerBoxes(MessageBox::Result result) {
  // The guard ends the loop after 20 answers, should each answer bring up another box.
  for (int guard = 0; box->_shownView() && guard < 20; ++guard) {
    if (result == MessageBox::Result::OK)
      box->OnOkPressed();
    else
      box->OnCancelPressed();
  }
}

std::vector<int> TimedTest::backgroundDelays(std::vector<std::string>* titles) {
  // Cleared first, so that only what this pause and return schedule is counted.
  device.scheduled.clear();
  engine_->setApplicationPaused(true);
  engine_->setApplicationPaused(false);
  std::vector<int> delays;
  for (const auto& n : device.scheduled) {
    delays.push_back(int(n.delaySeconds));
    if (titles) titles->push_back(n.title);
  }
  return delays;
}

}  // namespace timedtest
