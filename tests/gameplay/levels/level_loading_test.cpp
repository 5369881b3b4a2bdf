// Level loading: the initial level, the additive load and its completion, reloads, switches,
// a second load during a load and a load of no level.
#include <gtest/gtest.h>

#include "LevelFixture.h"
#include "engine/core/Find.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Prefs.h"
#include "audio/Music.h"
#include "engine/reflect/Registry.h"
#include "engine/render/Camera.h"
#include "audio/MusicManager.h"
#include "framework/data/JSONIO.h"
#include "ui/InGameNotificator.h"

namespace leveltest {
namespace {

using engine::LogLevel;

// Each test starts with three levels, a, b and c, each with its own scene file, but without a
// manager. A test may change the catalog or store states first, because start() wakes the
// managers, which read them; then it runs frames until the load ends. Tests that loop over cases
// call TearDown and SetUp themselves to get a fresh world for the next case.
class LevelLoading : public LevelTest {
protected:
  void SetUp() override {
    LevelTest::SetUp();
    writeCatalog({{"a"}, {"b"}, {"c"}});
    for (const char* s : {"aScene", "bScene", "cScene"}) writeLevelScene(s);
  }
  // Stores level states in the inventory document before the managers wake.
  void storeStates(const std::vector<std::pair<std::string, LevelState>>& states) {
    // The document is put together as text: one item per pair, with UIDs "u0", "u1" and so on, so
    // that no two items share one. The state goes in as the number of the enum value. An empty
    // list gives {"items": []}, an inventory that holds nothing.
    std::string text = "{\"items\": [";
    for (size_t i = 0; i < states.size(); ++i) {
      if (i) text += ",";
      text += "{\"id\": \"" + states[i].first + "\", \"UID\": \"u" + std::to_string(i) + "\", \"state\": {\"level_State\": " +
              std::to_string(int(states[i].second)) + "}}";
    }
    text += "]}";
    // A failed ASSERT here leaves this helper but not the calling test, which would go on with
    // whatever the preferences held before.
    ASSERT_TRUE(JSONIO::writeToPrefs(*engine::JSONNode::parse(text), "LevelInventory", false));
  }
  // Sets the owning rule to "0", so that no level becomes owned by itself, and then lets the
  // test's configure override it. The single frame is the one in which the manager starts: an
  // initial load has begun on return but is still under way, so callers follow with settle().
  LevelManager* start(const std::function<void(LevelManager&)>& configure = {}) {
    makeManager([&](LevelManager& m) {
      m.defaultOwningCondition = "0";
      if (configure) configure(m);
    });
    frames(1);
    return manager;
  }
  // A member, not a local, so it keeps its value through a TearDown and SetUp by hand; a looping
  // test has to set it back to 0.
  int loadedEvents = 0;
  // Counts from the moment of the call: called after settle() it leaves out the initial load,
  // called before the first request it sees every completion. It needs the manager made by
  // start().
  void countLoads() {
    manager->levelLoadedEvent.addPermanentListener([this] { ++loadedEvents; });
  }
};

// Runs the start of the manager once per row and checks which of three sources wins: the last
// unlocked level that is not passed, if preferred, then the stored selection, then the default id.
TEST_F(LevelLoading, InitialLevelChoice) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, LevelState>> stored;
    const char* selected;   // stored selection of the level inventory
    const char* defaultId;  // the manager's defaultLevelId
    bool preferLastUnlocked;
    const char* expectedScene;  // none: nothing loads
  };
  // In "last unlocked over selection" a is passed and selected, b is owned: the preference finds b
  // and the selection is not used. With all three passed the preference finds nothing, and the
  // selected a is loaded again. The id "nope" is in no catalog record, so a row that depends on it
  // alone loads nothing.
  const Case cases[] = {
      {"nothing selected, unknown default", {}, "", "nope", false, nullptr},
      {"nothing selected, last unlocked preferred", {{"a", LevelState::OWNED}, {"b", LevelState::UNLOCKED}}, "", "nope", true, "bScene"},
      {"default level", {}, "", "c", false, "cScene"},
      {"selection over default", {{"a", LevelState::OWNED}}, "a", "c", false, "aScene"},
      {"last unlocked over selection", {{"a", LevelState::PASSED}, {"b", LevelState::OWNED}}, "a", "", true, "bScene"},
      {"all passed: the selection",
       {{"a", LevelState::PASSED}, {"b", LevelState::PASSED}, {"c", LevelState::PASSED}}, "a", "", true, "aScene"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Opened before start(), since the message about a missing initial level is written while the
    // manager starts.
    engine::LogCapture log;
    storeStates(c.stored);
    // The selection has a preference key of its own, apart from the item document. It is written
    // only when the row names one, and before start() wakes the inventory.
    if (*c.selected) engine::Prefs::setString("LevelInventory_SELECTION", c.selected);
    start([&](LevelManager& m) {
      m.defaultLevelId = c.defaultId;
      m.selectAndLoadFirstUnpassedLevelOnStart = c.preferLastUnlocked;
    });
    settle();
    if (c.expectedScene) {
      EXPECT_EQ(levelScenes(), std::vector<std::string>{c.expectedScene});
      ASSERT_TRUE(manager->ActiveLevel());
      EXPECT_EQ(manager->ActiveLevel()->Scene(), c.expectedScene);
      EXPECT_EQ(manager->State(), LevelManager::LoadState::LevelLoaded);
    } else {
      EXPECT_TRUE(levelScenes().empty());
      EXPECT_TRUE(log.contains("LevelManager: Initial level not found!"));
      EXPECT_EQ(manager->State(), LevelManager::LoadState::LevelNotLoaded);
    }
    // Next case: a fresh main scene.
    TearDown();
    // The SetUp after the last row is needed too: the test framework calls TearDown once more when
    // the body ends, and that call must find a world to take down.
    SetUp();
  }
}

TEST_F(LevelLoading, LoadCompletesInOrder) {
  engine::GameObject* dialog = engine::GameObject::create("LoadingDialog");
  dialog->setActive(false);
  engine::GameObject* music = engine::GameObject::create("Music");
  // The music object stays inactive until both tracks and the manager are attached, so that the
  // manager wakes with its tracks already below it.
  music->setActive(false);
  engine::GameObject::create("LoadingMusic", music)->addComponent<Music>();
  engine::GameObject::create("MenuMusic", music)->addComponent<Music>();
  MusicManager* musicManager = music->addComponent<MusicManager>();
  music->setActive(true);
  InGameNotificator* banners = make<InGameNotificator>("Banners");
  std::vector<std::string> journal;
  // Uses makeManager and not start(), which would run the frame in which the load begins. The
  // dialog and the listeners have to be attached between the waking of the manager and that frame.
  makeManager([&](LevelManager& m) {
    m.defaultLevelId = "b";
    m.selectAndLoadFirstUnpassedLevelOnStart = false;
  });
  loader->loadingDialogRoot = engine::Ref<engine::GameObject>(dialog);
  manager->firstLevelLoadedEvent.addPermanentListener([&] { journal.push_back("first loaded"); });
  manager->levelLoadedEvent.addPermanentListener([&] {
    journal.push_back("loaded");
    // The completion runs before the level scene becomes the active scene.
    EXPECT_NE(engine::SceneManager::activeScene()->name(), "bScene");
    // The root is already bound when the event is raised, so listeners may use the level's objects
    // although its scene is not the active one yet.
    EXPECT_EQ(manager->ActiveLevel()->Root.get(), engine::findObject("/Level"));
  });
  frames(1);
  manager->UnloadLevel(nullptr);  // nothing loaded yet: nothing happens
  manager->LoadInitialLevel();    // a load is under way: nothing more
  EXPECT_EQ(manager->State(), LevelManager::LoadState::LevelLoading);
  // The repeated request for the initial level was dropped, not put in the queue; a queued one
  // would load the level a second time after the first.
  EXPECT_FALSE(manager->hasQueuedLoad());
  EXPECT_TRUE(dialog->activeInHierarchy());
  ASSERT_TRUE(musicManager->getLastPlayedMusic());
  EXPECT_EQ(musicManager->getLastPlayedMusic()->gameObject()->name(), "LoadingMusic");
  EXPECT_FALSE(banners->okToShowNow);
  settle();
  // The general event comes before the one for the first level.
  EXPECT_EQ(journal, (std::vector<std::string>{"loaded", "first loaded"}));
  EXPECT_TRUE(banners->okToShowNow);
  EXPECT_EQ(levelScenes(), std::vector<std::string>{"bScene"});
  EXPECT_EQ(engine::SceneManager::activeScene()->name(), "bScene");
  // Loading a level also makes it the active item of the level inventory.
  EXPECT_EQ(inventory->_activeItem()->_idOrEmpty(), "b");
  EXPECT_EQ(analytics.count("LoadLevel"), 1);
  EXPECT_EQ(analytics.events.back().params, (engine::AnalyticsParams{{"level", "b"}}));
  // The dialog gets three more frames to go away; the test does not expect it to be hidden at the
  // moment the load ends.
  frames(3);
  EXPECT_FALSE(dialog->activeInHierarchy());
}

TEST_F(LevelLoading, SameSceneReloadIsSkipped) {
  start([](LevelManager& m) { m.defaultLevelId = "a"; });
  settle();
  ASSERT_EQ(levelScenes(), std::vector<std::string>{"aScene"});
  // Kept to compare identity later: the same object after the reload shows that the scene was
  // neither unloaded nor loaded anew.
  engine::GameObject* root = manager->ActiveLevel()->Root.get();
  ASSERT_TRUE(root);
  countLoads();
  engine::LogCapture log;
  manager->ReloadLevel();
  // Completed within the call, without another scene.
  EXPECT_EQ(loadedEvents, 1);
  EXPECT_EQ(manager->State(), LevelManager::LoadState::LevelLoaded);
  EXPECT_TRUE(log.contains("Skipped load of 'aScene', current level is 'aScene'"));
  EXPECT_TRUE(log.contains("Level aScene already loaded, skipping unload."));
  settle();
  EXPECT_EQ(levelScenes(), std::vector<std::string>{"aScene"});
  EXPECT_EQ(manager->ActiveLevel()->Root.get(), root);
  // One event from the initial load and one from the reload: a skipped load is reported like a
  // real one.
  EXPECT_EQ(analytics.count("LoadLevel"), 2);
}

TEST_F(LevelLoading, SwitchingUnloadsThePreviousLevel) {
  start([](LevelManager& m) { m.defaultLevelId = "a"; });
  settle();
  // A Ref and not a raw pointer, because it turns false once its object is destroyed, which is how
  // the test sees that the old level is gone.
  engine::Ref<engine::GameObject> oldRoot = manager->ActiveLevel()->Root;
  ASSERT_TRUE(oldRoot);
  manager->LoadLevel(manager->GetLevelForId("c"));
  settle();
  frames(2);
  EXPECT_FALSE(oldRoot);
  EXPECT_EQ(levelScenes(), std::vector<std::string>{"cScene"});
  EXPECT_EQ(manager->ActiveLevel()->Id(), "c");
}

// Requests b while a is loading, at three points of that load. The load of a is not broken off: it
// completes, and b follows and replaces it.
TEST_F(LevelLoading, SecondLoadDuringALoadLeavesOneLevelScene) {
  struct Case {
    const char* name;
    int framesBetween;  // frames between the two requests
  };
  const Case cases[] = {{"same frame", 0}, {"while the file is read", 1}, {"while the scene wakes", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start([](LevelManager& m) { m.loadFirstLevelOnStart = false; });
    countLoads();
    manager->LoadLevel(manager->GetLevelForId("a"));
    frames(c.framesBetween);
    // Guards the case itself: had the first load already ended, the second request would be an
    // ordinary switch and the row would prove nothing.
    ASSERT_EQ(manager->State(), LevelManager::LoadState::LevelLoading);
    manager->LoadLevel(manager->GetLevelForId("b"));
    settle();
    frames(2);
    EXPECT_EQ(levelScenes(), std::vector<std::string>{"bScene"});
    ASSERT_TRUE(manager->ActiveLevel());
    EXPECT_EQ(manager->ActiveLevel()->Id(), "b");
    // Two completions, one for a and one for b, though b alone remains.
    EXPECT_EQ(loadedEvents, 2);
    EXPECT_EQ(inventory->_activeItem()->_idOrEmpty(), "b");
    loadedEvents = 0;
    TearDown();
    SetUp();
  }
}

TEST_F(LevelLoading, RebuildDuringALoadLeavesNoDanglingLevel) {
  // The level list is rebuilt while "a" loads and "b" waits; both are looked up again by id.
  struct Case {
    const char* name;
    bool keepLevels;            // the rebuilt list still has "a" and "b"
    const char* expectedActive; // none: no level becomes active
  };
  const Case cases[] = {{"levels still listed", true, "b"}, {"levels gone", false, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start([](LevelManager& m) { m.loadFirstLevelOnStart = false; });
    manager->LoadLevel(manager->GetLevelForId("a"));
    manager->LoadLevel(manager->GetLevelForId("b"));
    // Without a frame between the requests, a is loading and b waits in the queue, the situation
    // the rebuild has to meet.
    ASSERT_TRUE(manager->hasQueuedLoad());
    if (!c.keepLevels) {
      writeCatalog({{"c"}});
      // The new catalog lists c alone, so after the rebuild neither the loading level nor the
      // queued one can be found by id.
      catalog->reload();
    }
    manager->BuildLevels();
    engine::LogCapture log;
    settle();
    frames(2);
    if (c.expectedActive) {
      ASSERT_TRUE(manager->ActiveLevel());
      EXPECT_EQ(manager->ActiveLevel()->Id(), c.expectedActive);
      // Compares pointers as well as ids: the active level must be the entry of the rebuilt list,
      // not an object of the old one.
      EXPECT_EQ(manager->ActiveLevel(), manager->GetLevelForId(c.expectedActive));
    } else {
      EXPECT_FALSE(manager->ActiveLevel());
      EXPECT_TRUE(log.contains("LevelLoader: level 'a' left the level list while its scene loaded"));
      EXPECT_TRUE(log.contains("LevelManager: the queued level b is no longer in the level list"));
    }
    EXPECT_FALSE(manager->hasQueuedLoad());
    TearDown();
    SetUp();
  }
}

TEST_F(LevelLoading, LoadOfNoLevel) {
  struct Case {
    const char* name;
    bool withLevels;
    const char* expectedScene;
  };
  const Case cases[] = {{"takes the first level", true, "aScene"}, {"stops without levels", false, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Replaces the catalog from SetUp before start() reads it.
    if (!c.withLevels) writeCatalog({});
    start([](LevelManager& m) { m.loadFirstLevelOnStart = false; });
    engine::LogCapture log;
    manager->LoadLevel(nullptr);
    settle();
    // The null request is an error in both rows, even where the first level is then loaded in its
    // place.
    EXPECT_TRUE(log.contains(LogLevel::Error, "Attempted to load null level"));
    if (c.expectedScene) {
      EXPECT_EQ(levelScenes(), std::vector<std::string>{c.expectedScene});
    } else {
      EXPECT_TRUE(log.contains(LogLevel::Error, "First level is null"));
      EXPECT_TRUE(levelScenes().empty());
      EXPECT_EQ(manager->State(), LevelManager::LoadState::LevelNotLoaded);
      // The attempt ends before anything is reported to analytics.
      EXPECT_EQ(analytics.count("LoadLevel"), 0);
    }
    TearDown();
    SetUp();
  }
}

TEST_F(LevelLoading, LevelsThatCannotLoad) {
  // The record "noscene" has an empty scene name and is refused within the call. "missing" names a
  // scene that was not written, so it fails only after the load has begun and needs settle().
  writeCatalog({{"a"}, {"noscene", "\"scene\": \"\""}, {"missing", "\"scene\": \"nowhere\""}});
  start([](LevelManager& m) { m.loadFirstLevelOnStart = false; });
  engine::LogCapture log;
  manager->LoadLevel(manager->GetLevelForId("noscene"));
  EXPECT_TRUE(log.contains("Could not load level, level item does not contain 'Scene' info!"));
  EXPECT_EQ(manager->State(), LevelManager::LoadState::LevelNotLoaded);
  // An item made outside the catalog: loadLevel takes an item and looks for the level with the
  // same id, and there is none for "zzz".
  Item stranger(*engine::JSONNode::parse("{\"id\": \"zzz\"}"));
  manager->loadLevel(&stranger);
  EXPECT_TRUE(log.contains("LevelManager:  Level with id zzz not found!"));
  manager->LoadLevel(manager->GetLevelForId("missing"));
  settle();
  EXPECT_EQ(manager->State(), LevelManager::LoadState::LevelNotLoaded);
  EXPECT_TRUE(levelScenes().empty());
  // The failed load does not block the next one.
  manager->loadLevel(catalog->getItemWithId("a").get());
  settle();
  EXPECT_EQ(levelScenes(), std::vector<std::string>{"aScene"});
}

TEST_F(LevelLoading, NextLevelOnlyWhenUnlocked) {
  // Nothing is stored for b, so it counts as locked and stands between a and c.
  storeStates({{"a", LevelState::OWNED}, {"c", LevelState::UNLOCKED}});
  start([](LevelManager& m) {
    m.defaultLevelId = "a";
    // With the preference on, the start would go for the last unlocked level, here c, instead of
    // a.
    m.selectAndLoadFirstUnpassedLevelOnStart = false;
  });
  settle();
  manager->LoadNextLevel();  // b is locked
  settle();
  EXPECT_EQ(manager->ActiveLevel()->Id(), "a");
  // Asking for a level directly does not look at its state: the locked b loads, and it is
  // LoadNextLevel alone that holds back here.
  manager->LoadLevel(manager->GetLevelForId("b"));
  settle();
  manager->LoadNextLevel();  // c is unlocked
  settle();
  EXPECT_EQ(manager->ActiveLevel()->Id(), "c");
  manager->LoadNextLevel();  // the last level has no next
  settle();
  EXPECT_EQ(manager->ActiveLevel()->Id(), "c");
  frames(2);
  EXPECT_EQ(levelScenes(), std::vector<std::string>{"cScene"});
}

TEST_F(LevelLoading, NoInitialLoadWhenALevelObjectIsPresent) {
  // An object named "Level" in the main scene stands for a level that is already there, so the
  // default a is not loaded.
  engine::GameObject::create("Level");
  start([](LevelManager& m) { m.defaultLevelId = "a"; });
  settle();
  EXPECT_TRUE(levelScenes().empty());
  EXPECT_EQ(analytics.count("LoadLevel"), 0);
}

}  // namespace
}  // namespace leveltest

namespace leveltest {
namespace {

// Counts the levels it is asked to generate.
class CountingGenerator : public LevelGenerator {
  TW_CLASS(CountingGenerator, LevelGenerator)
public:
  // Keeps the id and not the pointer, so that the record does not depend on how long the level
  // object lives.
  void GenerateLevel(Level* level) override { asked.push_back(level->Id()); }
  std::vector<std::string> asked;
};

}  // namespace
}  // namespace leveltest

// Stands at global scope, between two openings of the namespaces, and therefore names the class
// with its namespace.
TW_REGISTER(leveltest::CountingGenerator) {}

namespace leveltest {
namespace {

TEST_F(LevelLoading, DynamicLevelsAskTheGenerator) {
  writeCatalog({{"a", "\"dynamic\": true"}, {"b", "\"dynamic\": true"}});
  engine::LogCapture log;
  // Being in the scene is not enough: the manager uses the generator it is given, so the load of a
  // warns and still completes.
  CountingGenerator* generator = make<CountingGenerator>("Generator");  // in the main scene
  start([](LevelManager& m) { m.defaultLevelId = "a"; });
  settle();
  EXPECT_TRUE(log.contains(LogLevel::Warning, "Level a is dynamic, but no generator available!"));
  EXPECT_EQ(levelScenes(), std::vector<std::string>{"aScene"});
  manager->dynamicLevelGenerator = engine::Ref<LevelGenerator>(generator);
  manager->LoadLevel(manager->GetLevelForId("b"));
  settle();
  // Holds b alone, which also shows that a never reached the generator.
  EXPECT_EQ(generator->asked, std::vector<std::string>{"b"});
  EXPECT_EQ(manager->ActiveLevel()->Id(), "b");
}

TEST_F(LevelLoading, CanvasUsesTheLevelCameraWhileLoaded) {
  // Replaces the scene from SetUp with one that has a camera below its "Level" object; the scene
  // of b keeps none.
  writeContent("scenes/aScene.json",
               R"({"objects": [{"name": "Level", "children": [{"name": "LevelCamera", "components": [{"type": "Camera"}]}]}]})");
  engine::GameObject* uiCameraObject = engine::GameObject::create("UICamera");
  engine::Camera* uiCamera = uiCameraObject->addComponent<engine::Camera>();
  engine::Canvas* canvas = engine::GameObject::create("Canvas")->addComponent<engine::Canvas>();
  canvas->worldCamera = engine::Ref<engine::Camera>(uiCamera);
  start([&](LevelManager& m) {
    m.defaultLevelId = "a";
    m.switchUICameraToLevelCamera = true;
    m.uiCanvas = engine::Ref<engine::Canvas>(canvas);
  });
  settle();
  ASSERT_TRUE(canvas->worldCamera);
  EXPECT_EQ(canvas->worldCamera->gameObject()->name(), "LevelCamera");
  EXPECT_FALSE(uiCamera->enabled());
  manager->ReloadLevel();  // skipped reload: the canvas keeps the level camera, the UI camera stays remembered
  manager->LoadLevel(manager->GetLevelForId("b"));
  settle();
  // Level b brings no camera, so the canvas goes back to the remembered one. Had the skipped
  // reload remembered the canvas's current camera, the level camera would be in its place.
  EXPECT_EQ(canvas->worldCamera.get(), uiCamera);
  EXPECT_TRUE(uiCamera->enabled());
}

}  // namespace
}  // namespace leveltest
