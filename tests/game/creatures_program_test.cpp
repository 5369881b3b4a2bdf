// The creatures of the later levels in the running game: a stomp kills a grump and bounces the
// pet, a touch from the side fails the run, and coin birds and star bubbles pay on the way up.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/json/JSON.h"
#include "gameplay/core/GameManagerBase.h"
#include "gameplay/runner/CustomGameplayRunner.h"
#include "physics/character/CharacterMain.h"
#include "physics/enemies/Enemy.h"
#include "physics/water/WaterEffects.h"
#include "support/ProgramSession.h"

using namespace engine;

namespace {

class Creatures : public ProgramSession {
protected:
  // A run of the level, started and under way.
  CharacterMain* runOf(const char* level) {
    Options options = sessionOptions();
    options.level = level;
    options.seed = 3;
    startProgram(options);
    for (int i = 0; i < 600 && !(GameManagerBase::i() && GameManagerBase::i()->inGame); ++i) frames(1);
    frames(30);
    CustomGameplayRunner* runner = CustomGameplayRunner::i();
    return runner ? runner->player.get() : nullptr;
  }
  // Puts the pet beside a point, moving as given; it steers to where it is put.
  static void place(CharacterMain* pet, Vector3 at, Vector2 offset, Vector2 velocity) {
    Vector2 p = Vector2(at.x, at.y) + offset;
    pet->rigidbody2d->setPosition(p);
    pet->rigidbody2d->setVelocity(velocity);
    pet->targetPos = Vector3(p.x, p.y, pet->targetPos.z);
  }
};

TEST_F(Creatures, AStompKillsAGrumpAndASideTouchFailsTheRun) {
  CharacterMain* pet = runOf("level_9");
  ASSERT_TRUE(pet);
  auto* first = component<Enemy>("Level/Obstacles/Enemy1");
  auto* second = component<Enemy>("Level/Obstacles/Enemy2");
  ASSERT_TRUE(first && second) << "level 9 has its grumps";
  LogCapture log;
  place(pet, first->getPosition(), {0, 1.3f}, {0, -2});
  for (int i = 0; i < 60 && first->_alive(); ++i) frames(1);
  EXPECT_FALSE(first->_alive());
  EXPECT_TRUE(log.contains("Enemy: Enemy1 killed"));
  EXPECT_NE(pet->_currentState(), CharacterBase::State::FAILED);
  frames(2);
  EXPECT_GT(pet->rigidbody2d->velocity().y, 3) << "the stomp bounced the pet";

  // From the side, level with its body: the grump wins.
  Vector3 at = second->getPosition();
  float side = at.x > 0 ? -1.0f : 1.0f;
  place(pet, at, {side * 0.9f, 0.3f}, {-side * 5, 0});
  pet->targetPos.x = at.x;
  for (int i = 0; i < 60 && pet->_currentState() != CharacterBase::State::FAILED; ++i) frames(1);
  EXPECT_EQ(pet->_currentState(), CharacterBase::State::FAILED);
  EXPECT_TRUE(second->_alive());
  for (int i = 0; i < 600 && reports.empty(); ++i) frames(1);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(JSONNode::parse(reports[0])->get("result").stringValue(), "failed");
}

TEST_F(Creatures, CoinBirdsAndStarBubblesPayOnTheRecordedWin) {
  Options options = sessionOptions();
  options.replay = std::string(TW_SOURCE_DIR) + "/tests/replays/level_11.replay";
  LogCapture log;
  startProgram(options);
  for (int i = 0; i < 4000 && reports.empty(); ++i) frames(1);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_TRUE(log.contains("MovingObstacle: Body touched"));
  EXPECT_TRUE(log.contains("FloatingCollectable: Float collected"));
  EXPECT_EQ(JSONNode::parse(reports[0])->get("result").stringValue(), "success");
}

// A crate dropped into its pool splashes: the level's water effects play a splash there.
TEST_F(Creatures, ACrateDroppedIntoItsPoolSplashes) {
  ASSERT_TRUE(runOf("level_16"));
  ASSERT_TRUE(WaterEffects::hasInstance()) << "the pool level has its water effects";
  WaterEffects* water = WaterEffects::i();
  auto* crate = component<Rigidbody2D>("Level/Obstacles/Pool1/Crate1");
  ASSERT_TRUE(crate);
  for (auto& splash : water->splashEffects) splash->stop();
  crate->setPosition(crate->position() + Vector2(0, 2.0f));
  crate->setVelocity({0, -6});
  bool splashed = false;
  for (int i = 0; i < 60 && !splashed; ++i) {
    frames(1);
    for (auto& splash : water->splashEffects) splashed = splashed || splash->isPlaying();
  }
  EXPECT_TRUE(splashed);
}

}  // namespace
