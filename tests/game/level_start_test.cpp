// Starting a run of a chosen level once the main scene's managers are up.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

#include "economy/inventory/Catalog.h"
#include "economy/inventory/Inventory.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Prefs.h"
#include "engine/scene/SceneBuilder.h"
#include "game/LevelRunStarter.h"
#include "game/RunReporter.h"
#include "gameplay/core/GameManagerBase.h"
#include "gameplay/core/GameplayComponents.h"
#include "gameplay/levels/LevelLoader.h"
#include "gameplay/levels/LevelManager.h"

using namespace engine;

namespace {

// The object is inactive while the component is added and configured, so fields such as
// readOnAwake are already set when activation comes. Configuring after setActive(true) would be
// too late for them. An empty configure is skipped, and the returned pointer is for access only:
// callers never delete it.
template <class T>
T* make(const std::string& name, const std::function<void(T&)>& configure = {}) {
  GameObject* g = GameObject::create(name);
  g->setActive(false);
  T* c = g->template addComponent<T>();
  if (configure) configure(*c);
  g->setActive(true);
  return c;
}

// Each test gets a fresh engine, a scene called Main and its own pair of temporary folders holding
// three small levels. The managers are not part of SetUp, so a test decides when they appear, or
// leaves them out.
class ProgramLevelStart : public ::testing::Test {
protected:
  void SetUp() override {
    Prefs::deleteAll();
    engine_ = std::make_unique<Engine>();
    SceneManager::createScene("Main");
    // The counter separates tests within one process and the pid separates processes running at
    // once, so no two share a folder.
    static std::atomic<int> n{0};
    std::string tag = std::to_string(getpid()) + "-" + std::to_string(n++);
    content = std::filesystem::temp_directory_path() / ("tw-program-content-" + tag);
    data = std::filesystem::temp_directory_path() / ("tw-program-data-" + tag);
    // Creates content and scenes in one call; it has to precede write(), because ofstream does not
    // create missing folders.
    std::filesystem::create_directories(content / "scenes");
    SceneBuilder::setContentRoot(content.string());
    ASSERT_TRUE(DataFolder::setRoot(data.string()));
    // The order of items matters: the unknown-level test expects the ids listed as meadow, cave,
    // peak.
    write("levels.json", R"({"items": [{"id": "meadow", "scene": "meadowScene"}, {"id": "cave", "scene": "caveScene"},
                                        {"id": "peak", "scene": "peakScene"}]})");
    for (const char* s : {"meadowScene", "caveScene", "peakScene"}) write(std::string("scenes/") + s + ".json", R"({"objects": [{"name": "Level"}]})");
  }
  // The engine goes first, while the scenes and folders it may still use exist.
  void TearDown() override {
    engine_.reset();
    SceneManager::unloadAll();
    Prefs::deleteAll();
    std::filesystem::remove_all(content);
    std::filesystem::remove_all(data);
  }
  // The temporary stream closes at the end of its statement, so the text is on disk before the
  // cache is cleared and a later load can't see older content.
  void write(const std::string& rel, const std::string& text) {
    std::ofstream(content / rel) << text;
    SceneBuilder::clearCache();
  }
  // The main scene's managers: levels (catalog, inventory, loader) and the run.
  void makeMainScene() {
    // Built first because the inventory refers to it, as the level manager in turn refers to the
    // inventory. The name "levels" matches the levels.json written in SetUp.
    auto* catalog = make<Catalog>("LevelCatalog", [](Catalog& c) {
      c.localStorageType = JSONComponent::LocalStorageType::RESOURCES;
      c.storageName = "levels";
      c.readOnAwake = true;
    });
    auto* inventory = make<Inventory>("LevelInventory", [&](Inventory& i) {
      i.storageName = "LevelInventory";
      i.referenceCatalog = Ref<Catalog>(catalog);
      i.addDefaultItemIfNotFound = false;
      i.readOnAwake = true;
    });
    make<LevelLoader>("LevelLoader");
    levels = make<LevelManager>("LevelManager", [&](LevelManager& m) { m.levelInventory = Ref<Inventory>(inventory); });
    make<GameplayComponents>("Registry", [](GameplayComponents& r) { r.searchOnAwake = false; });
    game = make<GameManagerBase>("Manager", [](GameManagerBase& g) {
      g.hasToHaveCostOfGameplay = false;
      g.askToContinue = false;
    });
  }
  // True means only that the starter came to rest, in Done or in Failed, so callers still check
  // which. The stage is tested before each step, so a finished starter costs no further frame.
  bool runUntil(LevelRunStarter& starter, int maxFrames = 300) {
    for (int i = 0; i < maxFrames; ++i) {
      if (starter.stage() == LevelRunStarter::Stage::Done || starter.stage() == LevelRunStarter::Stage::Failed) return true;
      engine_->step();
    }
    return false;
  }

  std::unique_ptr<Engine> engine_;
  std::filesystem::path content, data;
  // Both stay null until makeMainScene() runs.
  LevelManager* levels = nullptr;
  GameManagerBase* game = nullptr;
};

TEST_F(ProgramLevelStart, LoadsTheChosenLevelInsteadOfTheInitialOneAndStartsARun) {
  LevelRunStarter starter("peak");
  RunReporter reporter(nullptr);
  engine_->addModule(&starter);
  engine_->addModule(&reporter);
  engine_->step();  // managers come up late, as after the boot scene
  makeMainScene();
  ASSERT_TRUE(runUntil(starter)) << "still at stage " << int(starter.stage());
  // The starter is a local while engine_ lives until TearDown, so it is unregistered before it
  // goes out of scope. The reporter stays on for one more step to deliver its report.
  engine_->removeModule(&starter);
  ASSERT_EQ(starter.stage(), LevelRunStarter::Stage::Done) << starter.error();
  // Fatal check, since the next line dereferences the result.
  ASSERT_TRUE(levels->ActiveLevel());
  EXPECT_EQ(levels->ActiveLevel()->Id(), "peak");
  EXPECT_TRUE(levels->LevelLoaded());
  EXPECT_TRUE(SceneManager::getSceneByName("peakScene"));
  EXPECT_FALSE(SceneManager::getSceneByName("meadowScene"));  // the initial level is gone
  // The run began; with no participants it is ready to exit at once, and its report names the level.
  engine_->step();
  engine_->removeModule(&reporter);
  ASSERT_TRUE(reporter.lastReport());
  EXPECT_EQ(reporter.lastReport()->level, "peak");
  EXPECT_EQ(reporter.reportCount(), 1);
}

TEST_F(ProgramLevelStart, UnknownIdFailsWithTheKnownIdsAndExitCode2) {
  LevelRunStarter starter("volcano");
  engine_->addModule(&starter);
  makeMainScene();
  ASSERT_TRUE(runUntil(starter));
  engine_->removeModule(&starter);
  EXPECT_EQ(starter.stage(), LevelRunStarter::Stage::Failed);
  EXPECT_EQ(starter.exitCode(), 2);
  // The message quotes the requested id and then lists the catalog's ids in file order.
  EXPECT_EQ(starter.error(), "unknown level 'volcano'; known levels: meadow, cave, peak");
  EXPECT_TRUE(engine_->quitRequested());
  EXPECT_FALSE(game->inGame);
}

TEST_F(ProgramLevelStart, WithoutManagersItGivesUp) {
  LevelRunStarter starter("");
  // Shortened so that the wait runs out within the 100 frames allowed below. Giving up yields exit
  // code 1, distinct from the 2 for an unknown level.
  starter.managerTimeout = 0.5;
  engine_->addModule(&starter);
  ASSERT_TRUE(runUntil(starter, 100));
  engine_->removeModule(&starter);
  EXPECT_EQ(starter.stage(), LevelRunStarter::Stage::Failed);
  EXPECT_EQ(starter.exitCode(), 1);
}

}  // namespace
