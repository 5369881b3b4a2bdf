// The run's flow and the level views in the running game: a run's start lets go of the assets
// nothing shows, the level list screen carries its map of the levels' scroll list, the menu
// marks the newest level open, and the arcade's cloud blocks put a spring or spikes on their
// edge spot.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "framework/core/SpriteTools.h"
#include "gameplay/core/GameManagerBase.h"
#include "gameplay/levels/Level.h"
#include "gameplay/levels/LevelManager.h"
#include "gameplay/levels/LevelMap.h"
#include "gameplay/levels/LevelSelectionItem.h"
#include "gameplay/procedural/ProceduralLevelGenerator.h"
#include "support/ProgramSession.h"
#include "ui/ScrollSnapTarget.h"
#include "ui/ScrollSnapper.h"

using namespace engine;

namespace {

constexpr const char* NEWEST = "UI/SafeArea/MainMenu/NewestLevel";

class GameflowProgram : public ProgramSession {
protected:
  // The menu of a first start, its sale announcement closed.
  void startAtTheMenu() {
    startProgram(sessionOptions());
    ASSERT_TRUE(untilActive("UI/SafeArea/MainMenu", 6));
    ASSERT_TRUE(closeSaleAnnouncement());
  }
  // The level list opened from the menu and left again with its Back button.
  void throughTheLevelList() {
    tap("UI/SafeArea/MainMenu/LevelsButton");
    ASSERT_TRUE(untilActive("UI/SafeArea/LevelListScreen", 1));
    frames(30);
    tap("UI/SafeArea/LevelListScreen/Back");
    ASSERT_TRUE(untilActive("UI/SafeArea/MainMenu", 1));
    frames(30);
  }
  // Loads the level as its list entry would, and waits for it.
  void load(const char* id) {
    LevelManager* levels = LevelManager::i();
    levels->LoadLevel(levels->GetLevelForId(id));
    for (int i = 0; i < 300 && !(levels->LevelLoaded() && levels->ActiveLevel() == levels->GetLevelForId(id)); ++i)
      frames(1);
    ASSERT_EQ(levels->ActiveLevel(), levels->GetLevelForId(id));
  }
};

TEST_F(GameflowProgram, ARunStartLetsGoOfPicturesNothingShows) {
  startAtTheMenu();
  // A picture loaded as item tiles load their icons, shown by nothing now.
  std::weak_ptr<Texture> icon = SpriteTools::getSpriteFromResources("sprites/bird_hit")->texture();
  ASSERT_FALSE(icon.expired()) << "the sprite cache keeps it";
  frames(60);
  EXPECT_FALSE(icon.expired()) << "nothing lets go of it before a run";
  tap("UI/SafeArea/MainMenu/Play");
  for (int i = 0; i < 300 && !GameManagerBase::i()->inGame; ++i) frames(1);
  ASSERT_TRUE(GameManagerBase::i()->inGame);
  EXPECT_TRUE(icon.expired());
  EXPECT_TRUE(active("UI/SafeArea/Gameplay")) << "what the run shows stays";
}

TEST_F(GameflowProgram, TheLevelListNamesTheScrollListItsLevelsSnapIn) {
  startAtTheMenu();
  tap("UI/SafeArea/MainMenu/LevelsButton");
  ASSERT_TRUE(untilActive("UI/SafeArea/LevelListScreen", 1));
  frames(30);
  GameObject* screen = findObject("UI/SafeArea/LevelListScreen");
  EXPECT_NE(screen->getComponent<LevelsControl>(), nullptr);
  auto* map = screen->getComponent<LevelMap>();
  ASSERT_NE(map, nullptr);
  auto* snapper = component<ScrollSnapper>("UI/SafeArea/LevelListScreen/Scroll");
  ASSERT_NE(snapper, nullptr);
  EXPECT_EQ(map->scrollSnapper.get(), snapper);
  // The list it names is the one whose places are the level entries, one per listed level.
  std::set<std::string> snapped;
  for (auto& t : snapper->targets)
    if (ScrollSnapTarget* target = t.get())
      if (auto* entry = target->getComponent<LevelSelectionItem>())
        if (Level* level = entry->level()) snapped.insert(level->Id());
  EXPECT_EQ(snapped.size(), 16u);
  EXPECT_TRUE(snapped.count("level_1") && snapped.count("level_16"));
}

TEST_F(GameflowProgram, TheMenuMarksTheNewestLevelOpen) {
  startAtTheMenu();
  EXPECT_TRUE(active(NEWEST)) << "the first level is the newest open";
  EXPECT_EQ(text(NEWEST), "Your newest level");
  EXPECT_EQ(text("UI/SafeArea/MainMenu/LevelTitle"), "Level 1: First Hops");

  // Level 1 passed opens level 2: level 1, still the one selected, is no longer the newest.
  LevelManager* levels = LevelManager::i();
  levels->GetLevelForId("level_1")->PassLevel();
  levels->GetLevelForId("level_2")->OwnLevel();
  frames(2);
  ASSERT_EQ(levels->LastUnlockedLevel(LevelManager::DefaultGroup), levels->GetLevelForId("level_2"));
  throughTheLevelList();
  EXPECT_EQ(text("UI/SafeArea/MainMenu/LevelTitle"), "Level 1: First Hops");
  EXPECT_FALSE(active(NEWEST));

  load("level_2");
  throughTheLevelList();
  EXPECT_EQ(text("UI/SafeArea/MainMenu/LevelTitle"), "Level 2: Spring Meadow");
  EXPECT_TRUE(active(NEWEST));
}

TEST_F(GameflowProgram, CloudBlocksPutASpringOrSpikesOnTheirEdgeSpot) {
  Options options = sessionOptions();
  options.level = "arcade";
  options.seed = 5;
  startProgram(options);
  for (int i = 0; i < 600 && !(GameManagerBase::i() && GameManagerBase::i()->inGame); ++i) frames(1);
  ASSERT_TRUE(GameManagerBase::i()->inGame);
  auto* generator = component<ProceduralLevelGenerator>("Level/Generator");
  ASSERT_NE(generator, nullptr);
  // The chain climbs far beyond where the pet is: the cloud blocks come from difficulty 1.5.
  int clouds = 0, hidden = 0, springs = 0, spikes = 0;
  for (int n = 0; n < 150; ++n) {
    ProceduralLevelGenerator* g = generator;
    ASSERT_NE(g->generateNextBlock(), nullptr);
    ProceduralLevelBlock* newest = g->blocks.back().get();
    if (newest->gameObject()->name().rfind("Clouds", 0) != 0) continue;
    ++clouds;
    Transform* spot = newest->transform()->find("EdgeSpot2");
    ASSERT_NE(spot, nullptr);
    if (!spot->gameObject()->activeSelf()) {
      ++hidden;
      continue;
    }
    const bool spring = spot->find("Spring")->gameObject()->activeSelf();
    const bool spiked = spot->find("Spikes")->gameObject()->activeSelf();
    EXPECT_NE(spring, spiked) << "exactly one of the two, block " << n;
    springs += spring;
    spikes += spiked;
  }
  EXPECT_GE(clouds, 10);
  EXPECT_GT(hidden, 0);
  EXPECT_GT(springs, 0);
  EXPECT_GT(spikes, 0);
}

}  // namespace
