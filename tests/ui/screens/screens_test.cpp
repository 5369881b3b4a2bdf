/*
 * Drives the screen system through show, hide, back and start-up on a real engine, and checks
 * which screen is active, which one is remembered and in what order events arrive. Each test gets
 * a fresh engine and scene, a recording analytics service, and then the components that use them.
 * Screens write to one shared journal and analytics names go to another list, so whole sequences
 * can be compared. The show and hide tests step no frames, so those calls must take effect at
 * once.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/services/AnalyticsService.h"
#include "engine/services/Services.h"
#include "services/Analytics.h"
#include "ui/UIScreen.h"
#include "ui/UIScreenSystem.h"

using namespace engine;

namespace {

// Keeps event names in order and drops their parameters. It reports itself enabled whatever
// setEnabled was told.
class EventNames final : public AnalyticsService {
public:
  void sendEvent(std::string_view name, const AnalyticsParams&) override { names.emplace_back(name); }
  void setEnabled(bool) override {}
  bool enabled() const override { return true; }
  std::vector<std::string> names;
};

class UIScreenSystemTest : public ::testing::Test {
protected:
  void SetUp() override {
    engine_ = std::make_unique<Engine>();
    SceneManager::createScene("Screens");
    ServiceSet set;
    set.analytics = &events;
    Services::install(set);
    GameObject::create("Analytics")->addComponent<Analytics>();
    system = GameObject::create("UIScreenSystem")->addComponent<UIScreenSystem>();
  }
  void TearDown() override {
    // The engine goes first, while the recorder is still installed, so events sent during its
    // destruction still have a receiver. The empty set then drops the pointer to events before
    // that member dies.
    engine_.reset();
    Services::install({});
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine_->step();
  }
  // An inactive screen that writes its show and hide events into the journal.
  UIScreen* makeScreen(const std::string& name) {
    GameObject* go = GameObject::create(name);
    UIScreen* s = go->addComponent<UIScreen>();
    // The name is captured by copy because the caller's string may be gone when the event fires.
    s->callOnShow.addPermanentListener([this, name] { journal.push_back(name + ":show"); });
    s->callOnHide.addPermanentListener([this, name] { journal.push_back(name + ":hide"); });
    // Switching the object off directly raises no hide event: the first journal compared below
    // starts with Menu:show.
    go->setActive(false);
    return s;
  }

  std::unique_ptr<Engine> engine_;
  EventNames events;
  std::vector<std::string> journal;
  UIScreenSystem* system = nullptr;
};

}  // namespace

// Showing B while A is active: B shows first, then A hides and is remembered.
TEST_F(UIScreenSystemTest, UIScreenShowHidesTheActiveOne) {
  UIScreen* a = makeScreen("Menu");
  UIScreen* b = makeScreen("Shop");
  GameObject* layer = GameObject::create("Coins");
  b->showLayers.push_back(Ref<UILayer>(layer->addComponent<UILayer>()));
  layer->setActive(false);

  a->show();
  b->show();
  EXPECT_EQ(journal, (std::vector<std::string>{"Menu:show", "Shop:show", "Menu:hide"}));
  EXPECT_EQ(system->getActiveScreen(), b);
  EXPECT_EQ(system->getPreviousScreen(), a);
  EXPECT_FALSE(a->gameObject()->activeSelf());
  EXPECT_TRUE(b->gameObject()->activeSelf());
  EXPECT_TRUE(layer->activeSelf());
  EXPECT_EQ(events.names, (std::vector<std::string>{"ShowScreen_Menu", "ShowScreen_Shop"}));

  // Shown again while active: not hidden, its show repeats.
  journal.clear();
  b->show();
  EXPECT_EQ(journal, std::vector<std::string>{"Shop:show"});
  // If b became its own previous screen here, going back could no longer reach a.
  EXPECT_EQ(system->getPreviousScreen(), a);

  b->hide();
  EXPECT_FALSE(layer->activeSelf());
}

// Back swaps the two screens; a level load's hide makes the active screen the previous one.
TEST_F(UIScreenSystemTest, UIScreenPreviousScreenReturn) {
  UIScreen* a = makeScreen("Start");
  UIScreen* b = makeScreen("Settings");
  // Each row acts on the state the row before left, so their order matters. The second hide finds
  // nothing active and must keep b remembered, which the last back then shows. A null previous
  // means the value is not checked.
  struct Step {
    const char* action;
    UIScreen* active;
    UIScreen* previous;
  } steps[] = {
      {"showA", a, nullptr}, {"showB", b, a},       {"back", a, b},
      {"back", b, a},        {"hide", nullptr, b},   {"hide", nullptr, b},
      {"back", b, nullptr},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.action);
    std::string act = s.action;
    if (act == "showA") a->show();
    if (act == "showB") b->show();
    if (act == "back") system->showPreviousScreen();
    if (act == "hide") system->hideActiveScreen();
    EXPECT_EQ(system->getActiveScreen(), s.active);
    if (s.previous) {
      EXPECT_EQ(system->getPreviousScreen(), s.previous);
    }
    if (s.active) {
      EXPECT_TRUE(s.active->gameObject()->activeSelf());
    }
  }
  EXPECT_FALSE(a->gameObject()->activeSelf());
}

// At start: the start screen shows, listed objects switch off, init objects live for one frame.
TEST_F(UIScreenSystemTest, UIScreenSystemStart) {
  UIScreen* start = makeScreen("Home");
  GameObject* off = GameObject::create("Tutorial");
  GameObject* init = GameObject::create("Popup");
  init->setActive(false);
  // The system is already awake here. These fields are read when it starts, in the first frame.
  system->showAtStart = Ref<UIScreen>(start);
  system->disableOnStart.push_back(Ref<GameObject>(off));
  system->initOnStart.push_back(Ref<GameObject>(init));

  frames(1);
  EXPECT_EQ(system->getActiveScreen(), start);
  EXPECT_TRUE(start->gameObject()->activeSelf());
  EXPECT_FALSE(off->activeSelf());
  EXPECT_FALSE(init->activeSelf());
  frames(1);
  EXPECT_TRUE(init->activeSelf());
  frames(1);
  EXPECT_FALSE(init->activeSelf());
  frames(3);
  EXPECT_FALSE(init->activeSelf());
}

// With debug on, the system logs the name of each screen it activates or hides. The capture begins
// before the first call so that neither line is missed.
TEST_F(UIScreenSystemTest, UIScreenSystemDebugLogs) {
  LogCapture capture;
  system->debug = true;
  UIScreen* a = makeScreen("Menu");
  a->show();
  system->hideActiveScreen();
  EXPECT_TRUE(capture.contains("UIScreenSystem: setAsActive: Menu"));
  EXPECT_TRUE(capture.contains("UIScreenSystem: hide: Menu"));
}
