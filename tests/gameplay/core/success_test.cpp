/*
 * Checks the success verdict of a run and what it does to the levels. The fixture extends the run
 * scene with a temporary content folder holding a level catalog and three small scenes, and builds
 * the inventory, loader and level manager on top. A test that needs levels calls prepare to store
 * their states and load level "a", then lets a run end and reads the verdict from the manager's
 * results. Level states, a stored selection and the message box show the further effects.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "RunFixture.h"
#include "economy/inventory/Catalog.h"
#include "economy/inventory/Inventory.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Prefs.h"
#include "engine/scene/SceneBuilder.h"
#include "gameplay/levels/Level.h"
#include "gameplay/levels/LevelLoader.h"
#include "gameplay/levels/LevelManager.h"
#include "gameplay/pickups/PickupsGameplayComponent.h"
#include "gameplay/success/GameplaySuccessDefiner.h"

namespace runtest {

using namespace engine;

// The run scene plus a level catalog of three levels, the level inventory and the level
// manager, with level "a" loaded as the active level.
class RunSuccess : public RunTest {
protected:
  void SetUp() override {
    RunTest::SetUp();
    static std::atomic<int> n{0};
    // The process id separates test processes running side by side, and the counter separates
    // repeated SetUp calls within one process, so no two scenes share a folder.
    std::string tag = std::to_string(getpid()) + "-" + std::to_string(n++);
    content = std::filesystem::temp_directory_path() / ("tw-run-content-" + tag);
    data = std::filesystem::temp_directory_path() / ("tw-run-data-" + tag);
    std::filesystem::create_directories(content / "scenes");
    SceneBuilder::setContentRoot(content.string());
    ASSERT_TRUE(DataFolder::setRoot(data.string()));
    // The content files must be on disk before the components below become active, since the
    // catalog reads its file as soon as it awakes.
    write("levels.json",
          R"({"items": [{"id": "a", "scene": "aScene"}, {"id": "b", "scene": "bScene"}, {"id": "c", "scene": "cScene"}]})");
    for (const char* s : {"aScene", "bScene", "cScene"}) write(std::string("scenes/") + s + ".json", R"({"objects": [{"name": "Level"}]})");
    catalog = makeActive<Catalog>("LevelCatalog", [](Catalog& c) {
      c.localStorageType = JSONComponent::LocalStorageType::RESOURCES;
      c.storageName = "levels";
      c.readOnAwake = true;
    });
    // Made after the catalog because it refers to it. The level manager in turn refers to this
    // inventory, so the creation order follows the references.
    inventory = makeActive<Inventory>("LevelInventory", [this](Inventory& i) {
      i.storageName = "LevelInventory";
      i.referenceCatalog = Ref<Catalog>(catalog);
      i.addDefaultItemIfNotFound = false;
      i.readOnAwake = true;
    });
    loader = makeActive<LevelLoader>("LevelLoader", [](LevelLoader&) {});
    levels = makeActive<LevelManager>("LevelManager", [this](LevelManager& m) {
      m.levelInventory = Ref<Inventory>(inventory);
      m.loadFirstLevelOnStart = false;
      m.defaultOwningCondition = "0";
    });
    frames(1);
    // With mode NONE no character has to succeed, so a run counts as a success unless a test sets
    // a stricter rule.
    definer = makeActive<GameplaySuccessDefiner>("Success", [](GameplaySuccessDefiner& d) {
      d.characterSuccessMode = GameplaySuccessDefiner::CharacterSuccessMode::NONE;
      d.allLevelsPassedMessage.title = "AllPassed";
    });
  }
  void TearDown() override {
    RunTest::TearDown();
    SceneManager::unloadAll();
    std::filesystem::remove_all(content);
    std::filesystem::remove_all(data);
  }
  // The stream is a temporary that closes at the end of its statement, so the text is on disk
  // before the cache is cleared and the next scene build reads the new content. The target folder
  // must already exist, as opening a stream does not create it.
  void write(const std::string& rel, const std::string& text) {
    std::ofstream(content / rel) << text;
    SceneBuilder::clearCache();
  }
  // Adds the component while its object is inactive, so that it awakes only after configure has
  // filled its fields. On an active object a component with readOnAwake would read before its
  // storageName was set.
  template <class T>
  T* makeActive(const std::string& name, const std::function<void(T&)>& configure) {
    GameObject* g = GameObject::create(name);
    g->setActive(false);
    T* c = g->template addComponent<T>();
    configure(*c);
    g->setActive(true);
    return c;
  }
  Level* level(const std::string& id) { return levels->GetLevelForId(id); }
  // Puts the levels' items in the inventory with their states, then loads level "a".
  void prepare(const std::vector<std::pair<std::string, LevelState>>& held) {
    // Only the listed levels enter the inventory. One left out, such as "b" in the verdict test,
    // starts as LOCKED.
    for (const auto& [id, state] : held) {
      ItemPtr item = inventory->add(catalog->getItemWithId(id));
      ASSERT_TRUE(item);
      item->_state()->setInt(Level::STATE_KEY, int(state));
    }
    // The states are stored first so that the levels are built over items that already carry them.
    levels->BuildLevels();
    levels->LoadLevel(level("a"));
    // Loading is spread over frames, so step until both the manager and the loader are done. The
    // limit of 60 keeps a load that never finishes from hanging the test.
    for (int i = 0; i < 60 && (levels->State() != LevelManager::LoadState::LevelLoaded || loader->isLoading()); ++i)
      frames(1);
    // A failed assertion leaves only this helper; the calling test goes on.
    ASSERT_EQ(levels->ActiveLevel(), level("a"));
  }
  // One run that ends and exits at once; whether the all-levels message was opened. The box is
  // answered until it closes.
  bool playOneRun() {
    manager->askToContinue = false;
    Participant* p = addParticipant("P");
    collect();
    p->ready = true;
    // A check that continues on failure, because the fatal kind cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(manager->startGameplay());
    frames(1);
    EXPECT_FALSE(manager->inGame);
    // Destroyed at once so that the next playOneRun in the same test does not collect this
    // participant beside its own.
    Object::destroyImmediate(p->gameObject());
    bool opened = false;
    // More than one message may come up in a row, so each is answered in turn and the title is
    // remembered if any of them was the all-levels one.
    while (box->isOpen()) {
      opened = opened || box->_shownView()->getFinalTitle() == "AllPassed";
      box->OnOkPressed();
    }
    return opened;
  }

  std::filesystem::path content, data;
  // These point to components in the current scene and are assigned anew by each SetUp, so a copy
  // taken before a rebuild must not be used after it.
  Catalog* catalog = nullptr;
  Inventory* inventory = nullptr;
  LevelLoader* loader = nullptr;
  LevelManager* levels = nullptr;
  GameplaySuccessDefiner* definer = nullptr;
};

TEST_F(RunSuccess, VerdictAndLevelStates) {
  struct Case {
    const char* name;
    GameplaySuccessDefiner::CharacterSuccessMode mode;
    LevelState aBefore;
    bool giveNext;
    bool success;
    LevelState aAfter, bAfter;
  } cases[] = {
      {"success passes an owned level", GameplaySuccessDefiner::CharacterSuccessMode::NONE, LevelState::OWNED, false,
       true, LevelState::PASSED, LevelState::LOCKED},
      {"success gives access to the next level", GameplaySuccessDefiner::CharacterSuccessMode::NONE,
       LevelState::OWNED, true, true, LevelState::PASSED, LevelState::OWNED},
      {"an unlocked level is not passed", GameplaySuccessDefiner::CharacterSuccessMode::NONE, LevelState::UNLOCKED,
       false, true, LevelState::UNLOCKED, LevelState::LOCKED},
      {"no character succeeded: failure changes no level",
       GameplaySuccessDefiner::CharacterSuccessMode::ONE_CHARACTER, LevelState::OWNED, true, false, LevelState::OWNED,
       LevelState::LOCKED},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TearDown();
    SetUp();
    prepare({{"a", k.aBefore}});
    definer->characterSuccessMode = k.mode;
    definer->giveAccessToNextLevelOnSuccess = k.giveNext;
    // Asked before the run, the definer already gives the verdict the run will record. With
    // ONE_CHARACTER and no character in the scene it is a failure.
    EXPECT_EQ(definer->isSuccess(), k.success);
    playOneRun();
    EXPECT_EQ(manager->gameplayResults.hasKey("gameplay_success"), k.success);
    EXPECT_EQ(manager->gameplayResults.hasKey("gameplay_fail"), !k.success);
    EXPECT_EQ(level("a")->State(), k.aAfter);
    EXPECT_EQ(level("b")->State(), k.bAfter);
    // The selection moves to level "b" only when a success also opened it. Otherwise the read
    // falls back to -1, which includes the failing row even though giveNext is set there.
    EXPECT_EQ(Prefs::getInt("LocationMapScreen_selection", -1), k.success && k.giveNext ? levels->GetLevelIndex(level("b")) : -1);
  }
}

// Needs no run, since isSuccess is asked directly. A minimum of 3 is ignored without a counter,
// missed with 2 pickups and met with exactly 3.
TEST_F(RunSuccess, MinimumPickups) {
  struct Case {
    int minimum;
    bool withPickups;
    int collected;
    bool success;
  } cases[] = {{0, true, 0, true}, {3, false, 0, true}, {3, true, 2, false}, {3, true, 3, true}};
  auto* counter = GameObject::create("Coins")->addComponent<PickupsGameplayComponent>();
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.minimum << " " << k.withPickups << " " << k.collected);
    definer->hasToHaveMinPickups = k.minimum;
    definer->pickups = k.withPickups ? Ref<PickupsGameplayComponent>(counter) : Ref<PickupsGameplayComponent>();
    counter->totalPickedUpAmount = k.collected;
    EXPECT_EQ(definer->isSuccess(), k.success);
  }
}

// The verdict is written before the other participants' exit step, whatever the scene order.
TEST_F(RunSuccess, VerdictIsWrittenBeforeOtherParticipantsExit) {
  prepare({{"a", LevelState::OWNED}});
  // The participant comes first in the scene; the definer is made after it.
  Participant* first = addParticipant("Other");
  // The fixture's definer was made before the participant, so it would come first by scene order
  // alone. Replacing it puts it last in the scene, and finding it at the front of the registry
  // then proves that the collection reorders.
  Object::destroyImmediate(definer->gameObject());
  definer = makeActive<GameplaySuccessDefiner>("Success", [](GameplaySuccessDefiner& d) {
    d.characterSuccessMode = GameplaySuccessDefiner::CharacterSuccessMode::NONE;
  });
  collect();
  bool seen = false;
  // Samples the results during the participant's own exit step, which is where a verdict written
  // too late would show.
  first->onExit = [&] { seen = manager->gameplayResults.hasKey("gameplay_success"); };
  ASSERT_GE(registry->components.size(), 2u);
  EXPECT_EQ(registry->components.front().get(), definer);
  first->ready = true;
  manager->askToContinue = false;
  ASSERT_TRUE(manager->startGameplay());
  frames(1);
  EXPECT_TRUE(seen);
}

// With "b" and "c" already passed, passing "a" completes the set and opens the message. The second
// run changes nothing and stays silent, until the test flag makes the message open regardless.
TEST_F(RunSuccess, AllLevelsPassedMessageOpensOnlyOnTheRunThatCompletesTheSet) {
  prepare({{"a", LevelState::OWNED}, {"b", LevelState::PASSED}, {"c", LevelState::PASSED}});
  EXPECT_TRUE(playOneRun());   // a becomes passed: the set is complete now
  EXPECT_FALSE(playOneRun());  // already complete before
  definer->testAllLevelsPassedMessage = true;
  EXPECT_TRUE(playOneRun());
}

}  // namespace runtest
