// The waiting dialog over game time: shown only once a blocking connection lasted the show
// delay, held for the minimum time, never longer than the maximum (then the count is cleared),
// at once hidden while paused; the progress bar's cycle; the reachability answer and its message.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/services/LocalSystemInfo.h"
#include "engine/services/Services.h"
#include "engine/ui/Slider.h"
#include "ui/support/UiWorld.h"
#include "ui/MessageBox.h"
#include "ui/NetworkConnectionDialog.h"
#include "ui/NetworkConnections.h"

using namespace engine;

namespace {

// Builds a dialog with its progress bar as a child, and a separate network object that holds the
// dialog as its root. The network object stays inactive until start(), so a test can change the
// settings before the component becomes active.
class NetworkConnectionsTest : public uitest::UiWorld {
protected:
  void SetUp() override {
    UiWorld::SetUp();
    dialog = GameObject::create("Waiting");
    GameObject* bar = GameObject::create("Bar", dialog);
    slider = bar->addComponent<Slider>();
    bar->addComponent<NetworkConnectionDialog>()->progressSlider = Ref<Slider>(slider);
    GameObject* n = GameObject::create("Network");
    n->setActive(false);
    connections = n->addComponent<NetworkConnections>();
    connections->dialogRoot = Ref<GameObject>(dialog);
  }
  void TearDown() override {
    Time::setTimeScale(1);
    // Takes out whatever a test installed, as the service set holds bare pointers to objects local
    // to that test.
    Services::install({});
    UiWorld::TearDown();
  }
  void start() { connections->gameObject()->setActive(true); }
  bool shown() const { return dialog->activeSelf(); }

  GameObject* dialog = nullptr;
  Slider* slider = nullptr;
  NetworkConnections* connections = nullptr;
};

TEST_F(NetworkConnectionsTest, TheDialogFollowsTheOpenBlockingConnections) {
  // Each step at its game time: +1 opens a blocking connection, -1 closes one, 0 only looks.
  struct Step {
    double at;
    int change;
    bool shown;
    int count;
  };
  // An opening at 0 shows the dialog from 0.2 s; a close at 0.3 s still leaves it up until 0.2 +
  // 0.25 = 0.45 s, hence the looks at 0.43 and 0.47. The 15 s limit runs from the opening, not
  // from the show: at 15.1 s the dialog is already gone, though 0.2 + 15 would be 15.2.
  struct Case {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"closed within 0.1 s: never shown", {{0, +1, false, 1}, {0.1, -1, false, 0}, {0.5, 0, false, 0}}},
      {"closed after 0.3 s: shown from 0.2 s to 0.45 s",
       {{0, +1, false, 1}, {0.18, 0, false, 1}, {0.22, 0, true, 1}, {0.3, -1, true, 0}, {0.43, 0, true, 0},
        {0.47, 0, false, 0}}},
      {"two overlapping: one dialog until both closed",
       {{0, +1, false, 1}, {0.1, +1, false, 2}, {0.5, -1, true, 1}, {0.9, 0, true, 1}, {1.0, -1, false, 0}}},
      {"never closed: shown until 15 s, then the count is cleared",
       {{0, +1, false, 1}, {0.3, 0, true, 1}, {14.9, 0, true, 1}, {15.1, 0, false, 0}, {15.2, -1, false, 0},
        {15.3, +1, false, 1}, {15.6, 0, true, 1}}},
      {"a surplus close stays at 0", {{0, -1, false, 0}, {0.1, +1, false, 1}, {0.4, 0, true, 1}, {0.7, -1, false, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The framework sets up once per test, so each case rebuilds the world by hand. TearDown comes
    // first to keep the calls paired, and no count or shown dialog carries over from the case
    // before.
    TearDown();
    SetUp();
    start();
    const double t0 = Time::time();
    for (const Step& s : c.steps) {
      until(t0 + s.at);
      if (s.change > 0) NetworkConnections::openConnection(true);
      if (s.change < 0) NetworkConnections::closeConnection(true);
      // Looked at right after the change, without another frame: a close past the minimum time
      // hides the dialog within the call itself.
      EXPECT_EQ(shown(), s.shown) << "at " << s.at;
      EXPECT_EQ(connections->blockingConnectionAmount, s.count) << "at " << s.at;
    }
  }
}

TEST_F(NetworkConnectionsTest, NonBlockingConnectionsChangeNothing) {
  start();
  NetworkConnections::openConnection(false);
  until(1);
  EXPECT_FALSE(shown());
  EXPECT_EQ(connections->blockingConnectionAmount, 0);
  NetworkConnections::openConnection(true);
  // A non-blocking close must not take away from the blocking count, so the dialog for the
  // connection opened at 1 s is up by 1.5 s.
  NetworkConnections::closeConnection(false);
  until(1.5);
  EXPECT_TRUE(shown());
  EXPECT_EQ(connections->blockingConnectionAmount, 1);
}

TEST_F(NetworkConnectionsTest, WhilePausedACloseHidesAShownDialogAtOnce) {
  start();
  NetworkConnections::openConnection(true);
  until(0.22);
  ASSERT_TRUE(shown());
  // Only about 0.02 s of the 0.25 s minimum have passed here. With game time stopped the rest
  // would never run out, so the close has to hide the dialog itself.
  Time::setTimeScale(0);
  NetworkConnections::closeConnection(true);
  EXPECT_FALSE(shown());
}

TEST_F(NetworkConnectionsTest, TimesThatAreNoSecondsTakeTheirDefaults) {
  // One unusable value of each kind: not a number, negative, infinite and zero. They are set
  // before start() because the defaults replace them on activation.
  connections->waitBeforeShow = std::numeric_limits<float>::quiet_NaN();
  connections->minimumShowTime = -3;
  connections->maxShowTime = std::numeric_limits<float>::infinity();
  connections->timeoutTime = 0;
  start();
  EXPECT_FLOAT_EQ(connections->waitBeforeShow, 0.2f);
  EXPECT_FLOAT_EQ(connections->minimumShowTime, 0.25f);
  EXPECT_FLOAT_EQ(connections->maxShowTime, 15);
  EXPECT_FLOAT_EQ(connections->timeoutTime, 5);
  NetworkConnections::openConnection(true);
  until(0.3);
  EXPECT_TRUE(shown());
  until(15.3);
  EXPECT_FALSE(shown());
}

TEST_F(NetworkConnectionsTest, TheBarFillsQuicklyAndStartsOverEachCycle) {
  // The linear fill is the fraction of the 5 s cycle: 6 s is 1 s into the second cycle, so 0.2.
  // The logarithmic fill is already at 0.75 halfway, and a full cycle brings it back to 0.
  struct Case {
    double since;
    bool logarithmic;
    float fill;
  } cases[] = {
      {0, true, 0}, {2.5, true, 0.75f}, {2.5, false, 0.5f}, {5, true, 0}, {7.5, true, 0.75f}, {6, false, 0.2f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(NetworkConnectionDialog::progressAt(c.since, 5, c.logarithmic), c.fill, 1e-5)
        << c.since << (c.logarithmic ? " logarithmic" : " linear");
  // A cycle of zero length or a time that is not a number gives an empty bar.
  EXPECT_EQ(NetworkConnectionDialog::progressAt(1, 0, true), 0);
  EXPECT_EQ(NetworkConnectionDialog::progressAt(std::nan(""), 5, true), 0);

  // In the scene: from the show on, on the counter's game time.
  start();
  NetworkConnections::openConnection(true);
  until(0.2 + 2.5 + 0.05);
  EXPECT_NEAR(slider->value(), 0.75f, 0.03f);
}

TEST_F(NetworkConnectionsTest, ReachabilityAndTheNoNetworkMessage) {
  GameObject* b = GameObject::create("MessageBox");
  b->setActive(false);
  b->addComponent<MessageBox>();
  connections->noNetworkConnectionMessage.title = "No connection";
  start();
  for (bool online : {true, false}) {
    LocalSystemInfo::Options o;
    o.internetReachable = online;
    LocalSystemInfo system(o);
    ServiceSet set;
    set.systemInfo = &system;
    Services::install(set);
    EXPECT_EQ(NetworkConnections::isNetAvailable(false), online);
    frames(2);
    EXPECT_FALSE(MessageBox::i()->_shownView()) << "not asked for the message";
    EXPECT_EQ(NetworkConnections::isNetAvailable(true), online);
    frames(2);
    const auto& view = MessageBox::i()->_shownView();
    if (online)
      EXPECT_FALSE(view);
    else
      EXPECT_TRUE(view && view->getTitle() == "No connection");
    // The local system object dies at the end of this pass, so it is uninstalled first.
    Services::install({});
  }
}

}  // namespace
