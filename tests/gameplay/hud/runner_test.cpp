/*
 * Drives the runner through whole runs and checks what it does with the pet: creation, shield,
 * safe point, height, continue and pickup goals. A run goes from startRun through the broadcasts
 * to the runner, which makes the pet through the manager and listens to its messages until the run
 * ends. Tests that need several runs clear the inGame flag between them. Objects that enter the
 * scene later must be collected by the registry before a broadcast can reach them. Where only a
 * rule is under test, the pet's fields are set directly instead of being played out.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "RunnerFixture.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "gameplay/levels/LevelDetails.h"
#include "gameplay/pickups/PickUps.h"
#include "gameplay/pickups/PickupsGameplayComponent.h"
#include "gameplay/runner/ResetObjectGeneratorGameplayComponent.h"

namespace runnertest {

using namespace engine;

namespace {
// Compares the object behind each listener reference with the given one, so an entry whose object
// is gone never matches a live object.
bool listensToPets(CharacterManager* m, GameObject* o) {
  for (auto& l : m->characterEventListeners)
    if (l.get() == o) return true;
  return false;
}
// A loaded level's root with its coin and star goals (-1: none).
GameObject* makeLevel(int coinLimit, int starLimit) {
  GameObject* l = GameObject::create("Level");
  // The limits are set while the object is inactive, so the level already has them when it is
  // enabled and becomes visible to the runner.
  l->setActive(false);
  auto* level = l->addComponent<LevelDetails>();
  level->coinPickupLimit = coinLimit;
  level->starPickupLimit = starLimit;
  l->setActive(true);
  return l;
}
}  // namespace

TEST_F(RunnerTest, CustomGameplayRunnerCreatesThePetAtEachRunStart) {
  EXPECT_EQ(CustomGameplayRunner::i(), runner);
  startRun();
  CharacterMain* first = pet();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(manager->activeCharacters.size(), 1u);
  EXPECT_TRUE(listensToPets(manager, runner->gameObject()));
  EXPECT_FLOAT_EQ(runner->completionHeight, 10.0f);
  EXPECT_EQ(watcher->seen, (std::vector<std::string>{"created"}));
  EXPECT_FALSE(first->shieldActive);

  // A Ref turns null when its object is destroyed, which a raw pointer would not show. It is taken
  // before the second run replaces the pet.
  Ref<CharacterMain> old(first);
  game->inGame = false;  // a second run after this one
  startRun();
  // The old pet is checked one frame after the start, which leaves time for a removal that is
  // deferred to the end of a frame.
  frames(1);
  EXPECT_FALSE(old.get()) << "the previous pet is removed";
  EXPECT_NE(pet(), nullptr);
  EXPECT_EQ(manager->activeCharacters.size(), 1u);
  // One pet for each of the two runs: the second start must make a new one and not reuse the
  // first.
  EXPECT_EQ(factory->made, 2);
}

TEST_F(RunnerTest, CustomGameplayRunnerShieldsOnlyTheRunAfterABlackHole) {
  struct Case {
    bool flag;
    bool shielded;
  };
  // The shielded case comes first, so the second run also shows that a shield does not carry over.
  // The flag is expected to be false after the start in both cases, as a start uses it up.
  for (Case c : {Case{true, true}, Case{false, false}}) {
    SCOPED_TRACE(c.flag);
    game->inGame = false;
    runner->activateShieldOnNextGameplayStart = c.flag;
    startRun();
    EXPECT_EQ(pet()->shieldActive, c.shielded);
    EXPECT_FALSE(runner->activateShieldOnNextGameplayStart);
  }
}

TEST_F(RunnerTest, CustomGameplayRunnerRecordsTheSafePointAndTheHeight) {
  startRun();
  frames(1);
  CharacterMain* p = pet();
  // Body and transform are moved together. If only one were moved, the next physics step or the
  // bounce could work from the old place.
  p->rigidbody2d.get()->setPosition(Vector2(1.5f, 0.5f));
  p->transform()->setPosition(Vector3(1.5f, 0.5f, 0));
  p->bounce(1.0f, false);
  EXPECT_EQ(runner->lastBouncePosition, Vector3(1.5f, 0.5f, 0));

  // The bounce throws the pet up; every new greatest height moves the completion bar.
  frames(20);
  ASSERT_GT(p->maxHeight, 0.5f);
  // The goal is 10 units up, so a greatest height of 3.27 would be 32.7 percent and read "32%".
  // The value is computed from the pet's own maximum because the exact height depends on the
  // simulation.
  const int percent = int(std::floor(p->maxHeight / 10.0f * 100.0f));
  EXPECT_EQ(bar->percentageText.get()->text(), std::to_string(percent) + "%");

  // After the end the pet's messages no longer reach the runner.
  game->endGameplay();
  EXPECT_FALSE(listensToPets(manager, runner->gameObject()));
  // The pet goes to a different place before the second bounce. At the old spot a wrongly recorded
  // safe point would look the same as an untouched one.
  p->transform()->setPosition(Vector3(-1, 2, 0));
  p->bounce(1.0f, false);
  EXPECT_EQ(runner->lastBouncePosition, Vector3(1.5f, 0.5f, 0));
}

TEST_F(RunnerTest, CustomGameplayRunnerContinueRecreatesAShieldedPetAtTheSafePoint) {
  startRun();
  frames(1);
  Ref<CharacterMain> old(pet());
  // The point is registered by hand and lies away from the pet, so the new pet can only get this
  // position from the runner's record.
  runner->RegisterSafeLocation(Vector3(2.0f, 4.0f, 0));
  registry->sendGameplayEnded();

  // The new pet must be there as soon as this call returns. No frame is stepped before the checks,
  // so its upward speed is seen before gravity has changed it.
  registry->sendGameplayPrepareToContinue();
  CharacterMain* fresh = pet();
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, old.get());
  EXPECT_TRUE(fresh->shieldActive);
  EXPECT_EQ(fresh->transform()->position(), Vector3(2.0f, 4.0f, 0));
  EXPECT_GT(fresh->rigidbody2d.get()->velocity().y, 0.0f) << "it bounces from the point";
  EXPECT_EQ(watcher->seen, (std::vector<std::string>{"created", "created+"}));
  EXPECT_TRUE(listensToPets(manager, runner->gameObject()));
  frames(1);
  EXPECT_FALSE(old.get());
  EXPECT_EQ(manager->activeCharacters.size(), 1u);
}

TEST_F(RunnerTest, CustomGameplayRunnerContinueGate) {
  // Both boxes have the same size and height on opposite sides of x 0 and differ in layer. Only
  // the layer can therefore explain why one blocks a continue and the other does not.
  box("Ghost", Vector2(-2, 0.5f), Vector2(1, 1), kGhostLayer);
  box("Wall", Vector2(2, 0.5f), Vector2(1, 1));
  frames(1);
  struct Case {
    const char* name;
    float maxHeight;
    Vector3 safePoint;
    bool succeeded;
    bool allowed;
  };
  // The goal is at height 10, so a fifth of the way is 2.0, and the height must be greater than
  // that: 2.0 is refused and 2.01 allowed. The other rows use 5.0, well past the limit, so that
  // the obstacle, the ignored layer or the reached goal decides. The point (0, -3) is clear of
  // both boxes.
  const Case cases[] = {
      {"exactly a fifth of the way", 2.0f, Vector3(0, -3, 0), false, false},
      {"just above a fifth", 2.01f, Vector3(0, -3, 0), false, true},
      {"an obstacle above the point", 5.0f, Vector3(2, 0, 0), false, false},
      {"a collider the pet ignores", 5.0f, Vector3(-2, 0, 0), false, true},
      {"the run reached its goal", 5.0f, Vector3(0, -3, 0), true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game->inGame = false;
    startRun();
    frames(1);
    // Keep the pet out of the way of the box test.
    pet()->rigidbody2d.get()->setPosition(Vector2(0, -20));
    pet()->transform()->setPosition(Vector3(0, -20, 0));
    frames(1);
    // Written after the last frame, since a step with a moving pet could raise the maximum again.
    pet()->maxHeight = c.maxHeight;
    runner->RegisterSafeLocation(c.safePoint);
    // The state is set directly, as reaching the goal trigger would also move the pet and its
    // height.
    if (c.succeeded) pet()->currentState = CharacterBase::State::SUCCESS;
    EXPECT_EQ(runner->canContinue(), c.allowed);
  }
}

TEST_F(RunnerTest, CustomGameplayRunnerWithoutAGoalNeverContinues) {
  // The goal goes before the run starts, because the start is where the completion height is
  // taken. Without a goal it is -1.
  Object::destroyImmediate(goal);
  startRun();
  EXPECT_FLOAT_EQ(runner->completionHeight, -1.0f);
  // A height of 100 would pass any share of a real goal, so the refusal can only come from the
  // goal that is absent.
  pet()->maxHeight = 100.0f;
  runner->RegisterSafeLocation(Vector3(0, -3, 0));
  EXPECT_FALSE(runner->canContinue());
}

TEST_F(RunnerTest, CustomGameplayRunnerExitWritesTheHeight) {
  startRun();
  pet()->maxHeight = 3.25f;
  registry->sendGameplayExit();
  // The fallback of -1 differs from the expected height, so an entry that was never written fails
  // the check.
  EXPECT_FLOAT_EQ(game->gameplayResults.getFloat("height", -1), 3.25f);
}

// The level asks for 10 coins: the tenth sets the pet to success, once.
TEST_F(RunnerTest, CustomGameplayRunnerCoinGoal) {
  struct Case {
    int coinLimit;
    int starLimit;
    int coinsForSuccess;  // 0: never
  };
  // The third row sets a star goal but collects coins, which shows that coins do not count towards
  // stars.
  for (Case c : {Case{10, -1, 10}, Case{-1, -1, 0}, Case{-1, 3, 0}}) {
    SCOPED_TRACE(c.coinLimit);
    GameObject* l = makeLevel(c.coinLimit, c.starLimit);
    GameObject* coinsObject = GameObject::create("Coins");
    // Kept inactive until the counter has its pickup set, so the counter finds the set when it is
    // enabled.
    coinsObject->setActive(false);
    auto* coins = coinsObject->addComponent<PickUps>();
    auto* counter = coinsObject->addComponent<PickupsGameplayComponent>();
    counter->pickups = Ref<PickUps>(coins);
    coinsObject->setActive(true);
    // A runner of this level, started after the level and its counters exist.
    auto* levelRunner = GameObject::create("LevelRunner")->addComponent<CustomGameplayRunner>();
    levelRunner->coinPickups = Ref<PickupsGameplayComponent>(counter);
    // The new runner must already be the current one while the old one still exists. Only then is
    // the old one destroyed.
    ASSERT_EQ(CustomGameplayRunner::i(), levelRunner);
    Object::destroyImmediate(runner->gameObject());
    // The fixture's pointer has to follow, because pet() and the next pass of this loop both go
    // through it.
    runner = levelRunner;
    // The registry's list was made for the old runner. Without a new search the start broadcast
    // would not reach this one.
    registry->searchComponents();
    frames(1);
    game->inGame = false;
    startRun();
    CharacterMain* p = runner->player.get();
    ASSERT_NE(p, nullptr);
    // Two more coins than the goal are collected, so the state must also hold at 11 and 12 and not
    // only change at 10.
    for (int n = 1; n <= 12; ++n) {
      coins->reportPickedUp(nullptr, p);
      const bool success = c.coinsForSuccess > 0 && n >= c.coinsForSuccess;
      EXPECT_EQ(p->currentState == CharacterBase::State::SUCCESS, success) << n;
    }
    // Level and counter are removed at once, so the next case finds only its own.
    Object::destroyImmediate(l);
    Object::destroyImmediate(coinsObject);
  }
}

// The runner starts with the main scene, before any level: the goal of each level loaded later
// counts, for coins and for stars, and a level loaded after it without goals has none.
TEST_F(RunnerTest, CustomGameplayRunnerGoalsOfLevelsLoadedAfterItsStart) {
  struct Case {
    const char* name;
    int coinLimit, starLimit;
    bool stars;            // collect stars (else coins)
    int collectedForSuccess;  // 0: never
  };
  // Each goal is tried with its own kind of pickup, and the coin goal also with stars, which must
  // not fulfil it. The third row follows two levels that had goals, so a limit kept from an
  // earlier level would show up there.
  const Case cases[] = {{"coin goal", 3, -1, false, 3}, {"star goal", -1, 2, true, 2},
                        {"no goal, coins", -1, -1, false, 0}, {"coin goal, stars", 3, -1, true, 0}};
  // The counters and a runner that starts while no level is loaded.
  auto counter = [](const char* name) {
    GameObject* o = GameObject::create(name);
    o->setActive(false);
    auto* set = o->addComponent<PickUps>();
    auto* c = o->addComponent<PickupsGameplayComponent>();
    c->pickups = Ref<PickUps>(set);
    o->setActive(true);
    return c;
  };
  PickupsGameplayComponent* coins = counter("Coins");
  PickupsGameplayComponent* stars = counter("Stars");
  // The order under test depends on this: the runner must be created while no level exists.
  ASSERT_EQ(LevelDetails::i(), nullptr);
  auto* mainRunner = GameObject::create("MainRunner")->addComponent<CustomGameplayRunner>();
  mainRunner->coinPickups = Ref<PickupsGameplayComponent>(coins);
  mainRunner->starPickups = Ref<PickupsGameplayComponent>(stars);
  Object::destroyImmediate(runner->gameObject());
  runner = mainRunner;
  frames(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* l = makeLevel(c.coinLimit, c.starLimit);
    registry->searchComponents();
    frames(1);
    game->inGame = false;
    startRun();
    CharacterMain* p = runner->player.get();
    ASSERT_NE(p, nullptr);
    // The counters live through all cases, so each run also has to begin its count anew. Three
    // coins from the first case must not help a later one.
    PickUps* set = (c.stars ? stars : coins)->pickups.get();
    // Four pickups go past both goals. With a limit of 3 the state is expected to be false, false,
    // true, true.
    for (int n = 1; n <= 4; ++n) {
      set->reportPickedUp(nullptr, p);
      const bool success = c.collectedForSuccess > 0 && n >= c.collectedForSuccess;
      EXPECT_EQ(p->currentState == CharacterBase::State::SUCCESS, success) << n;
    }
    Object::destroyImmediate(l);
  }
}

// A level whose game camera (orthographic, 5 units up and down) looks at (1, 20).
class RunnerLevelTest : public RunnerTest {
protected:
  void SetUp() override {
    // The base fixture comes first, since it creates the engine and the scene that the camera and
    // the level are placed in.
    RunnerTest::SetUp();
    GameObject* cam = GameObject::create("GameCamera");
    cam->transform()->setPosition(Vector3(1, 20, -10));
    camera = cam->addComponent<Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 5.0f;
    GameObject* l = GameObject::create("Level");
    l->setActive(false);
    level = l->addComponent<LevelDetails>();
    level->gameCamera = Ref<Camera>(camera);
    level->obstaclesRoot = Ref<GameObject>(GameObject::create("Obstacles", l));
    l->setActive(true);
  }
  Camera* camera = nullptr;
  LevelDetails* level = nullptr;
};

TEST_F(RunnerLevelTest, CustomGameplayRunnerViewportTestIsStrictlyInside) {
  struct Case {
    float y;
    bool inside;
  };
  // The camera shows y from 15 to 25, so 24.9 is inside while 25.1 and 14.9 lie just outside. The
  // x stays at 0, so only the height is tested.
  for (Case c : {Case{20, true}, Case{24.9f, true}, Case{25.1f, false}, Case{14.9f, false}, Case{-3, false}}) {
    SCOPED_TRACE(c.y);
    EXPECT_EQ(runner->IsInsideViewport(Vector3(0, c.y, 0)), c.inside);
  }
}

TEST_F(RunnerLevelTest, ResetObjectGeneratorMakesAPairUnderTheCameraAndClearsItForNewCharacters) {
  GameObject* templ = GameObject::create("ResetTemplate");
  templ->setActive(false);
  auto* generator = GameObject::create("Resets")->addComponent<ResetObjectGeneratorGameplayComponent>();
  generator->resetObjectTemplate = Ref<GameObject>(templ);
  registry->searchComponents();

  generator->createResetObjects();
  ASSERT_EQ(generator->createdObjects.size(), 2u);
  // References are copied out of the list because the run start empties it, and they must still
  // tell whether the objects themselves are gone.
  Ref<GameObject> left = generator->createdObjects[0], right = generator->createdObjects[1];
  // The pair is symmetric about the camera's x of 1, at 1 - 2.5 and 1 + 2.5, and 0.75 below its y
  // of 20. The z is 0 and not the camera's -10, which puts the objects in the plane of the level.
  EXPECT_EQ(left.get()->transform()->position(), Vector3(-1.5f, 19.25f, 0));
  EXPECT_EQ(right.get()->transform()->position(), Vector3(3.5f, 19.25f, 0));
  EXPECT_EQ(left.get()->transform()->parent(), level->obstaclesRoot.get()->transform());

  startRun();  // the run start's charactersCreated clears them
  frames(1);
  EXPECT_TRUE(generator->createdObjects.empty());
  EXPECT_FALSE(left.get());
  EXPECT_FALSE(right.get());
  EXPECT_FALSE(generator->hasCharacterDroppedEnough()) << "no pet watched";
}

}  // namespace runnertest
