// The level details of a loaded level scene: found through i(), gathering the obstacles and the
// goal line at creation, and resetting the obstacles at the first load and at every run start.
#include <gtest/gtest.h>

#include "LevelFixture.h"
#include "engine/core/Find.h"
#include "engine/reflect/Registry.h"
#include "gameplay/levels/LevelDetails.h"
#include "physics/obstacles/Obstacle.h"
#include "physics/rope/LevelGoalLine.h"

// An obstacle that counts its resets.
class CountingObstacle : public Obstacle {
  TW_CLASS(CountingObstacle, Obstacle)
public:
  void reset() override { ++resets; }
  int resets = 0;
};

TW_REGISTER(CountingObstacle) {}

// A goal rope that counts its records and restores.
class CountingRope : public Rigidbody2DStateCuttableRope {
  TW_CLASS(CountingRope, Rigidbody2DStateCuttableRope)
public:
  void recordState() override { ++records; }
  void returnState() override { ++returns; }
  int records = 0;
  int returns = 0;
};

TW_REGISTER(CountingRope) {}

namespace leveltest {
namespace {

class LevelDetailsTest : public LevelTest {
protected:
  void SetUp() override {
    LevelTest::SetUp();
    writeCatalog({{"a"}, {"b"}});
    writeLevelScene("aScene", R"({"name": "Details", "components": [{"type": "LevelDetails",
          "obstaclesRoot": "Obstacles", "deleteOnAwake": "EditorOnly", "coinPickupLimit": 12}]},
        {"name": "Obstacles", "children": [
          {"name": "One", "components": [{"type": "CountingObstacle"}]},
          {"name": "Group", "children": [{"name": "Two", "active": false, "components": [{"type": "CountingObstacle"}]}]}]},
        {"name": "Stray", "components": [{"type": "CountingObstacle"}]},
        {"name": "EditorOnly"},
        {"name": "Goal", "position": [0, 40, 0], "components": [{"type": "CountingRope", "recordOnStart": false},
          {"type": "LevelGoalLine", "goalRope": "Goal:CountingRope"}]})");
    writeLevelScene("bScene");
    makeManager([](LevelManager& m) {
      m.defaultLevelId = "a";
      m.defaultOwningCondition = "0";
    });
    settle();
  }
  // Resets of the obstacles One, Two (inactive) and Stray (outside the obstacles root).
  std::vector<int> resets() {
    std::vector<int> out;
    for (const char* name : {"One", "Two", "Stray"}) {
      int n = -1;
      for (CountingObstacle* o : engine::findObjectsOfType<CountingObstacle>(true))
        if (o->gameObject()->name() == name) n = o->resets;
      out.push_back(n);
    }
    return out;
  }
};

TEST_F(LevelDetailsTest, FoundGatheredAndResetAtEachRunStart) {
  LevelDetails* details = LevelDetails::i();
  ASSERT_TRUE(details);
  EXPECT_EQ(LevelDetailsBase::i(), details);
  EXPECT_EQ(details->coinPickupLimit, 12);
  EXPECT_EQ(details->starPickupLimit, -1);
  EXPECT_EQ(details->obstacles.size(), 2u);  // inactive ones included, none from outside the root
  // The first load resets the level once.
  EXPECT_EQ(resets(), (std::vector<int>{1, 1, 0}));
  details->gameplayStarted();
  EXPECT_EQ(resets(), (std::vector<int>{2, 2, 0}));
  details->gameplayPrepareToContinue();  // no continue point to go back to
  details->gameplayExit();
  EXPECT_EQ(resets(), (std::vector<int>{2, 2, 0}));
  EXPECT_TRUE(details->isReadyToExit());
  EXPECT_TRUE(details->canContinue());
  // The editing aid is gone; the goal line was found.
  frames(1);
  bool editorOnly = false;
  engine::forEachSceneObject(true, [&](engine::GameObject* o) { editorOnly |= o->name() == "EditorOnly"; });
  EXPECT_FALSE(editorOnly);
  ASSERT_TRUE(details->goalLine);
  EXPECT_FLOAT_EQ(details->getGoalLineTransform()->position().y, 40.0f);
  // The goal rope was recorded at creation and restored at the first load and the run start.
  auto* rope = dynamic_cast<CountingRope*>(details->goalLine->goalRope.get());
  ASSERT_TRUE(rope);
  EXPECT_EQ(rope->records, 1);
  EXPECT_EQ(rope->returns, 2);
}

TEST_F(LevelDetailsTest, GoneWithItsLevelScene) {
  ASSERT_TRUE(LevelDetailsBase::i());
  manager->LoadLevel(manager->GetLevelForId("b"));
  settle();
  frames(2);
  EXPECT_EQ(levelScenes(), std::vector<std::string>{"bScene"});
  EXPECT_EQ(LevelDetailsBase::i(), nullptr);
  EXPECT_FALSE(LevelDetailsBase::hasInstance());
}

TEST(LevelDetailsAlone, MissingGoalLineFallsBackToItsOwnTransform) {
  engine::Engine engine;
  engine::SceneManager::createScene("Alone");
  engine::GameObject* g = engine::GameObject::create("Details");
  g->transform()->setPosition({1, 2, 0});
  LevelDetails* details = g->addComponent<LevelDetails>();
  engine::LogCapture log;
  EXPECT_EQ(details->getGoalLineTransform(), g->transform());
  EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "Warning: Level is missing Goal Line!!"));
  details->resetLevel();  // nothing to reset: no trouble
  engine::SceneManager::unloadAll();
}

}  // namespace
}  // namespace leveltest
