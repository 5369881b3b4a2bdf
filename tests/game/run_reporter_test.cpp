// The reporter hooked to a real game manager: one line per run that ends or is cancelled.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/reflect/ClassBuilder.h"
#include "engine/reflect/Registry.h"
#include "game/RunReporter.h"
#include "gameplay/core/GameManagerBase.h"
#include "gameplay/core/GameplayComponents.h"

using namespace engine;

namespace {

// Ends a run after a number of frames, writing a verdict and coins like the real participants.
class TimedRun : public GameplayComponent {
  TW_CLASS(TimedRun, GameplayComponent)
public:
  int framesToRun = 0;
  bool succeed = false;
  int framesLeft = 0;
  void gameplayStarted() override { framesLeft = framesToRun; }
  void gameplayEnded() override {}
  void gameplayExit() override {
    auto& r = GameManagerBase::i()->gameplayResults;
    r.setBool(succeed ? GameplayResults::SUCCESS_KEY : GameplayResults::FAIL_KEY, true);
    r.setInt("pickedUpCoins", 4);
    r.setFloat("height", 12.5f);
  }
  void gameplayCancelled() override {}
  void gameplayContinued() override {}
  void update() override {
    if (framesLeft > 0) --framesLeft;
  }
  bool isReadyToExit() override { return framesLeft == 0; }
};

}  // namespace

TW_REGISTER(TimedRun) {}

namespace {

class ProgramRunReporter : public ::testing::Test {
protected:
  void SetUp() override {
    engine_ = std::make_unique<Engine>();
    SceneManager::createScene("Run");
    reporter = std::make_unique<RunReporter>([this](const std::string& line) { lines.push_back(line); });
    engine_->addModule(reporter.get());
    run = GameObject::create("Run")->addComponent<TimedRun>();
    run->framesToRun = 30;
    GameObject* r = GameObject::create("Registry");
    r->setActive(false);
    registry = r->addComponent<GameplayComponents>();
    registry->searchOnAwake = false;
    r->setActive(true);
    registry->searchComponents();
    GameObject* m = GameObject::create("Manager");
    m->setActive(false);
    manager = m->addComponent<GameManagerBase>();
    manager->hasToHaveCostOfGameplay = false;
    manager->askToContinue = false;
    m->setActive(true);
    frames(2);
  }
  void TearDown() override {
    engine_->removeModule(reporter.get());
    reporter.reset();
    engine_.reset();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine_->step();
  }

  std::unique_ptr<Engine> engine_;
  std::unique_ptr<RunReporter> reporter;
  std::vector<std::string> lines;
  TimedRun* run = nullptr;
  GameplayComponents* registry = nullptr;
  GameManagerBase* manager = nullptr;
};

TEST_F(ProgramRunReporter, OneLinePerEndedRunWithItsFrames) {
  struct Case {
    bool succeed;
    const char* result;
  };
  const Case cases[] = {{true, "success"}, {false, "failed"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    lines.clear();
    run->succeed = c.succeed;
    ASSERT_TRUE(manager->startGameplay());
    frames(40);
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_TRUE(reporter->lastReport());
    EXPECT_EQ(RunReport::resultName(reporter->lastReport()->result), std::string(c.result));
    // The run was seen from the end of its start frame to the frame it exited in.
    EXPECT_NEAR(double(reporter->lastReport()->frames), 30.0, 1.0);
    EXPECT_EQ(lines[0], reporter->lastReport()->toJSONLine());
    EXPECT_NE(lines[0].find("\"coins\":4"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("\"height\":12.5"), std::string::npos) << lines[0];
  }
  EXPECT_EQ(reporter->reportCount(), 2);
}

TEST_F(ProgramRunReporter, ACancelledRunIsReportedAndANewManagerIsHooked) {
  ASSERT_TRUE(manager->startGameplay());
  frames(5);
  manager->cancelGameplay();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(reporter->lastReport()->result, RunResult::Cancelled);
  EXPECT_EQ(reporter->lastReport()->level, "");

  // The scene's manager replaced: the reporter follows the new one and leaves the old one.
  Object::destroyImmediate(manager->gameObject());
  GameObject* m = GameObject::create("Manager2");
  m->setActive(false);
  auto* second = m->addComponent<GameManagerBase>();
  second->hasToHaveCostOfGameplay = false;
  second->askToContinue = false;
  m->setActive(true);
  frames(2);
  run->succeed = true;
  ASSERT_TRUE(second->startGameplay());
  frames(40);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(reporter->lastReport()->result, RunResult::Success);
}

// A black hole's immediate restart ends the run without an exit: the reporter prints that run
// as failed with its own frames, and the new run is counted from the restart. A restart that
// cannot start leaves the run through its exit instead, which is then its one line.
TEST_F(ProgramRunReporter, ARestartedRunIsReportedOnceWhetherTheRestartStartsOrNot) {
  struct Case {
    const char* name;
    bool restartStarts;
    const char* coins;  // the exit writes 4; a restarted run has no counter to read
  };
  const Case cases[] = {{"restart starts", true, "\"coins\":0"}, {"restart cannot start", false, "\"coins\":4"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lines.clear();
    manager->hasToHaveCostOfGameplay = false;
    ASSERT_TRUE(manager->startGameplay());
    frames(10);
    manager->autoContinue = true;  // what the pet does when a black hole catches it
    // Without a run price in the scene, a start that has to be paid for cannot start.
    manager->hasToHaveCostOfGameplay = !c.restartStarts;
    frames(25);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(reporter->lastReport()->result, RunResult::Failed);
    EXPECT_NEAR(double(reporter->lastReport()->frames), 30.0, 1.0);
    EXPECT_NE(lines[0].find(c.coins), std::string::npos) << lines[0];
    EXPECT_EQ(manager->inGame, c.restartStarts);
    if (c.restartStarts) {
      frames(40);
      ASSERT_EQ(lines.size(), 2u);
      EXPECT_NEAR(double(reporter->lastReport()->frames), 30.0, 1.0) << "counted from the restart";
    }
  }
}

TEST_F(ProgramRunReporter, AReporterGoneBeforeItsManagerLeavesNoListener) {
  frames(1);  // hooked to the manager
  EXPECT_EQ(manager->exitGameplayActions.listenerCount(), 1u);
  EXPECT_EQ(manager->cancelGameplayActions.listenerCount(), 1u);
  EXPECT_EQ(manager->restartGameplayActions.listenerCount(), 1u);
  engine_->removeModule(reporter.get());
  reporter.reset();
  EXPECT_EQ(manager->exitGameplayActions.listenerCount(), 0u);
  EXPECT_EQ(manager->cancelGameplayActions.listenerCount(), 0u);
  EXPECT_EQ(manager->restartGameplayActions.listenerCount(), 0u);
  ASSERT_TRUE(manager->startGameplay());
  frames(40);  // the run ends: exit actions
  ASSERT_TRUE(manager->startGameplay());
  frames(5);
  manager->cancelGameplay();  // cancel actions
  EXPECT_TRUE(lines.empty());
}

}  // namespace
