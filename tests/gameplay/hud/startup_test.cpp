/*
 * Checks what happens between launch and play: whether the initial action starts a run or performs
 * its listeners, which objects follow a run, and when the boot loader changes scene. The fixture
 * holds a game manager, the stats that decide on a first session, a registry for broadcasts and an
 * action whose listener counts its calls. Time passes only through frames, so the tests can tell
 * an immediate effect from a delayed one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <unistd.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Prefs.h"
#include "engine/scene/SceneBuilder.h"
#include "gameplay/startup/InitialLoader.h"
#include "gameplay/core/GameManagerBase.h"
#include "gameplay/core/GameplayComponents.h"
#include "gameplay/startup/ActivateWhileInGameplay.h"
#include "gameplay/startup/InitialAction.h"
#include "gameplay/stats/GameplayStats.h"

namespace startuptest {

using namespace engine;

class StartupTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Stored values outlive the engine, so they are cleared before and after each test. Otherwise
    // the session counts of one test would leak into the next.
    Prefs::deleteAll();
    engine_ = std::make_unique<Engine>();
    SceneManager::createScene("StartupTest");
    game = GameObject::create("Game")->addComponent<GameManagerBase>();
    game->hasToHaveCostOfGameplay = false;
    GameObject* s = GameObject::create("GameplayStats");
    // The storage name and the read flag must be in place before the component wakes, as the flag
    // asks for reading at that moment.
    s->setActive(false);
    stats = s->addComponent<GameplayStats>();
    stats->storageName = "StartupStats";
    stats->readOnAwake = true;
    s->setActive(true);
    registry = GameObject::create("Registry")->addComponent<GameplayComponents>();
    GameObject* a = GameObject::create("Start");
    a->setActive(false);
    action = a->addComponent<InitialAction>();
    // The lambda keeps a pointer to the fixture. The engine that holds the action is dropped in
    // TearDown, while the fixture still exists.
    action->actions.addPermanentListener([this] { ++actionsRun; });
    a->setActive(true);  // its start runs with the first frame
  }
  void TearDown() override {
    engine_.reset();
    Prefs::deleteAll();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine_->step();
  }

  std::unique_ptr<Engine> engine_;
  GameManagerBase* game = nullptr;
  GameplayStats* stats = nullptr;
  GameplayComponents* registry = nullptr;
  InitialAction* action = nullptr;
  int actionsRun = 0;
};

TEST_F(StartupTest, InitialActionFirstSessionVersusLater) {
  struct Case {
    const char* name;
    bool startOnFirstSession;
    bool requested;
    int backgrounds;  // times the app went to the background before
    bool runStarts;
  };
  // The first two rows differ only in one trip to the background, which ends the first session.
  // The last row has the switch off and three trips, so the request alone must start the run.
  const Case cases[] = {
      {"first session starts a run by itself", true, false, 0, true},
      {"after a background it no longer does", true, false, 1, false},
      {"the switch off", false, false, 0, false},
      {"a request starts a run whatever the session", false, true, 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game->inGame = false;
    actionsRun = 0;
    // All cases share one stats object, so the session count and the listener count are set back
    // by hand.
    stats->totalSessions = 0;
    for (int i = 0; i < c.backgrounds; ++i) {
      engine_->setApplicationPaused(true);
      engine_->setApplicationPaused(false);
    }
    EXPECT_EQ(InitialAction::isFirstSession(), c.backgrounds == 0);
    action->startGameplayImmediatelyOnFirstSession = c.startOnFirstSession;
    if (c.requested) action->setStartGameplayOnNextCall();
    action->performActions();
    // The decision is put off: after one frame no run may have begun, and after the second either
    // the run or the actions have happened.
    frames(1);
    EXPECT_FALSE(game->inGame) << "never before two frames";
    frames(1);
    EXPECT_EQ(game->inGame, c.runStarts);
    // The two outcomes exclude each other: a run leaves the listener count at 0, no run makes it
    // 1.
    EXPECT_EQ(actionsRun, c.runStarts ? 0 : 1);
    EXPECT_FALSE(action->startGameplayOnNextCall);
  }
}

TEST_F(StartupTest, InitialActionUnpayableRunRunsTheActionsAtOnce) {
  game->hasToHaveCostOfGameplay = true;  // no run price in the scene: it cannot be paid
  action->setStartGameplayOnNextCall();
  LogCapture log;
  action->performActions();
  // No frame has been stepped yet, so the actions ran inside the call itself. The three frames
  // after it check that no delayed start follows and that the actions do not run twice.
  EXPECT_EQ(actionsRun, 1);
  frames(3);
  EXPECT_FALSE(game->inGame);
  EXPECT_EQ(actionsRun, 1);
}

TEST_F(StartupTest, InitialActionFailedDelayedStartRunsTheActions) {
  game->skipGamePlay = true;  // the manager's test switch: startGameplay answers false
  action->setStartGameplayOnNextCall();
  action->performActions();
  // Unlike a run that cannot be paid, this failure only shows when the delayed start is tried, so
  // nothing has run yet. The actions take its place two frames later.
  EXPECT_EQ(actionsRun, 0);
  frames(2);
  EXPECT_EQ(actionsRun, 1);
  EXPECT_FALSE(action->startGameplayOnNextCall);
}

TEST_F(StartupTest, InitialActionCallOnStart) {
  // Set before the first frame, because that is when the component's start looks at it.
  action->callOnStart = true;
  frames(1);
  EXPECT_EQ(actionsRun, 1);
}

TEST_F(StartupTest, ActivateWhileInGameplayFollowsTheRun) {
  GameObject* o = GameObject::create("InRunOnly");
  o->addComponent<ActivateWhileInGameplay>();
  frames(1);
  EXPECT_FALSE(o->activeSelf()) << "hidden at start";
  registry->searchComponents();  // an inactive object is not collected
  EXPECT_TRUE(registry->components.empty());

  o->setActive(true);
  // The component must be active while the registry collects it. Once collected it still gets
  // broadcasts when its object is off, which is how "started" can switch it on again.
  registry->searchComponents();
  ASSERT_EQ(registry->components.size(), 1u);
  o->setActive(false);
  GameplayComponents* r = registry;
  struct Step {
    const char* send;
    std::function<void()> run;
    bool active;
  };
  // The steps build on each other. The end of a run keeps the object visible because a continue
  // may follow, and only exit or cancel hides it. The second start brings it back so that cancel
  // has something to hide.
  const Step steps[] = {{"started", [r] { r->sendGameplayStarted(); }, true},
                        {"ended", [r] { r->sendGameplayEnded(); }, true},
                        {"continued", [r] { r->sendGameplayContinued(); }, true},
                        {"exit", [r] { r->sendGameplayExit(); }, false},
                        {"started again", [r] { r->sendGameplayStarted(); }, true},
                        {"cancelled", [r] { r->sendGameplayCancelled(); }, false}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.send);
    s.run();
    EXPECT_EQ(o->activeSelf(), s.active);
  }
}

TEST_F(StartupTest, InitialLoaderLoadsTheNextSceneOnceOnItsThirdFrame) {
  // The process id in the folder name keeps test programs that run side by side from sharing
  // files.
  const auto content = std::filesystem::temp_directory_path() / ("tw-startup-" + std::to_string(getpid()));
  std::filesystem::create_directories(content / "scenes");
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the loader can read it.
  std::ofstream(content / "scenes" / "menu.json") << R"({"objects": [{"name": "MenuRoot"}]})";
  SceneBuilder::setContentRoot(content.string());
  SceneBuilder::clearCache();

  GameObject* o = GameObject::create("Boot");
  // Held as a Ref because loading the menu destroys the boot scene, and the loader with it. The
  // last check relies on the reference turning null.
  Ref<InitialLoader> loader(o->addComponent<InitialLoader>());
  loader.get()->nextSceneName = "menu";
  frames(2);
  EXPECT_FALSE(loader.get()->loaded);
  EXPECT_EQ(SceneManager::getSceneByName("menu"), nullptr);
  frames(1);
  Scene* menu = SceneManager::getSceneByName("menu");
  ASSERT_NE(menu, nullptr);
  EXPECT_NE(menu->find("MenuRoot"), nullptr);
  frames(1);
  EXPECT_FALSE(loader.get()) << "the single load replaced the boot scene";
  std::filesystem::remove_all(content);
}

}  // namespace startuptest
