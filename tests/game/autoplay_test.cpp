// Which platform the autoplay aims for, from boxes and from a small world of platforms.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics2DModule.h"
#include "engine/render/Camera.h"
#include "game/Autoplay.h"
#include "physics/support/TestPet.h"
#include "engine/input/Input.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "gameplay/core/GameManagerBase.h"
#include "gameplay/runner/CustomGameplayRunner.h"
#include "physics/character/CharacterMain.h"
#include "physics/obstacles/Platform.h"
#include "physics/obstacles/Spikes.h"

using namespace engine;
using Candidate = Autoplay::Candidate;

namespace {

// A platform box of width w whose top is at (x, top).
Candidate box(float x, float top, float w = 2.0f) { return {Vector2(x - w / 2, top - 0.5f), Vector2(x + w / 2, top)}; }

TEST(ProgramAutoplay, ChoosesTheNearestReachablePlatformAbove) {
  struct Case {
    const char* what;
    Vector2 pet;
    std::vector<Candidate> platforms;
    int expected;
  };
  const float reach = 3.0f, viewTop = 5.0f;
  const Case cases[] = {
      {"none", {0, 0}, {}, -1},
      {"the nearer of two above", {0, 0}, {box(3, 2), box(-1, 1.5f)}, 1},
      {"distance counts sideways too", {0, 0}, {box(0, 2.5f), box(5, 1)}, 0},
      {"one out of reach is skipped", {0, 0}, {box(0, 3.5f), box(4, 2)}, 1},
      {"one above the view is skipped", {0, 3}, {box(0, 5.5f), box(1, 4.5f)}, 1},
      {"directly under the pet's x the edge is the nearest point", {0, 0}, {box(2.5f, 1, 4), box(-2, 1, 1)}, 0},
      {"nothing above in reach: the nearest below to land on", {0, 0}, {box(0, 4), box(2, -1), box(-1, -3)}, 1},
      {"one level with the pet counts as below", {0, 0}, {box(4, 0)}, 0},
      {"a top a hair above the foot is landed on, not bounced to", {0, 0}, {box(0, 0.1f), box(3, -2)}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Autoplay::chooseTarget(c.pet, reach, viewTop, c.platforms), c.expected);
  }
}

class ProgramAutoplayWorld : public ::testing::Test {
protected:
  void SetUp() override {
    engine_ = std::make_unique<Engine>();
    SceneManager::createScene("Autoplay");
    physics = std::make_unique<Physics2DModule>();
    engine_->addModule(physics.get());
    GameObject* cam = GameObject::create("Camera");
    cam->transform()->setPosition(Vector3(0, 0, 10));
    camera = cam->addComponent<Camera>();
    camera->orthographicSize = 5;
  }
  void TearDown() override {
    physics.reset();
    engine_.reset();
  }
  template <class T>
  T* make(const char* name, Vector2 position, Vector2 size, float angle = 0, bool trigger = false) {
    GameObject* o = GameObject::create(name);
    o->transform()->setPosition(Vector3(position.x, position.y, 0));
    o->transform()->setRotation(Quaternion::euler(0, 0, angle));
    auto* c = o->addComponent<BoxCollider2D>();
    c->setSize(size);
    c->setIsTrigger(trigger);
    return o->addComponent<T>();
  }

  std::unique_ptr<Engine> engine_;
  std::unique_ptr<Physics2DModule> physics;
  Camera* camera = nullptr;
};

TEST_F(ProgramAutoplayWorld, SeesOnlyBounceablePlatformsInViewAndPicksTheNextOneUp) {
  make<Platform>("Low", {-1, -2}, {2, 0.4f});
  make<Platform>("High", {1.5f, 1}, {2, 0.4f});
  make<Platform>("Wall", {2, 0}, {3, 0.4f}, 90);                 // vertical: not a landing
  make<Platform>("Above view", {0, 8}, {2, 0.4f});
  make<Platform>("Ghost", {0, 0}, {2, 0.4f}, 0, true);           // a trigger
  make<Platform>("Unbounceable", {-1.5f, 0.5f}, {2, 0.4f})->bouncable = false;
  make<Spikes>("Spikes", {0, 2}, {2, 0.4f});                     // an obstacle, not a platform
  make<Platform>("Chest", {-2, 1}, {0.8f, 0.6f});                // too small to aim for
  engine_->step();

  auto seen = Autoplay::platformsInView(*camera);
  std::vector<float> centres;
  for (auto& c : seen) centres.push_back(0.5f * (c.min.x + c.max.x));
  std::sort(centres.begin(), centres.end());
  ASSERT_EQ(centres.size(), 2u);
  EXPECT_NEAR(centres[0], -1.0f, 1e-4f);
  EXPECT_NEAR(centres[1], 1.5f, 1e-4f);

  // From below the low platform it aims at that one; once above it, at the high one.
  auto centreOf = [&](int i) { return 0.5f * (seen[size_t(i)].min.x + seen[size_t(i)].max.x); };
  int first = Autoplay::chooseTarget({0, -3}, 3, 5, seen);
  ASSERT_GE(first, 0);
  EXPECT_NEAR(centreOf(first), -1.0f, 1e-4f);
  int next = Autoplay::chooseTarget({-1, -1.5f}, 3, 5, seen);
  ASSERT_GE(next, 0);
  EXPECT_NEAR(centreOf(next), 1.5f, 1e-4f);
}

// A pet floating (no gravity).
CharacterMain* makePet(Vector2 position) { return physicstest::makeTestPet(position, 0.0f); }

TEST(ProgramAutoplay, SteersPastAPlatformOverheadThenOverIt) {
  const Autoplay::Candidate wallLeft{{-2.7f, 0}, {0.5f, 0.4f}};   // open on the right
  const Autoplay::Candidate wallRight{{-0.5f, 0}, {2.7f, 0.4f}};  // open on the left
  struct Case {
    const char* name;
    Vector2 pet;
    const Autoplay::Candidate& target;
    float x;
  } cases[] = {
      {"below a left-wall platform: the middle of the room on the right", {-1, -2}, wallLeft, 1.6f},
      {"below a right-wall platform: the middle of the room on the left", {1, -2}, wallRight, -1.6f},
      {"above it: just inside its inner end", {1.5f, 1}, wallLeft, 0.05f},
      {"exactly at its top: just inside its inner end", {0, 0.4f}, wallRight, -0.05f},
      {"wherever the pet drifts, the landing point stays", {-2.5f, 1}, wallLeft, 0.05f},
  };
  for (const Case& c : cases) EXPECT_NEAR(Autoplay::aimX(c.pet, c.target, -2.7f, 2.7f), c.x, 1e-4f) << c.name;
  // A narrow gap: the aim stays inside the view.
  EXPECT_NEAR(Autoplay::aimX({0, -1}, {{-2.7f, 0}, {2.3f, 0.4f}}, -2.7f, 2.7f), 2.5f, 1e-4f);
  // A narrow platform: over its middle.
  EXPECT_NEAR(Autoplay::aimX({0, 1}, {{1.0f, 0}, {1.6f, 0.4f}}, -2.7f, 2.7f), 1.3f, 1e-4f);
}

TEST_F(ProgramAutoplayWorld, HoldsThePointerAndSteersThePetPastTheTarget) {
  InputModule input;
  engine_->addModule(&input);
  make<Platform>("Target", {2, -1}, {1.5f, 0.4f});
  CharacterMain* pet = makePet({-1, -3});
  GameObject::create("Game")->addComponent<GameManagerBase>()->inGame = true;
  GameObject::create("Runner")->addComponent<CustomGameplayRunner>()->player = Ref<CharacterMain>(pet);
  Autoplay* autoplay = GameObject::create("Autoplay")->addComponent<Autoplay>();
  autoplay->reach = 3;
  for (int i = 0; i < 90; ++i) engine_->step();

  EXPECT_TRUE(Input::pointerHeld());
  // The pet is below the platform: the finger goes beside it, on the roomier side, and the pet follows.
  Vector3 finger = camera->screenToWorldPoint(Vector3(Input::pointerPosition().x, Input::pointerPosition().y, 10));
  EXPECT_TRUE(finger.x < 1.25f - 0.3f || finger.x > 2.75f + 0.3f) << finger.x;
  EXPECT_NEAR(pet->transform()->position().x, finger.x, 0.5f);

  // Without a run it lets go of the pointer.
  GameManagerBase::i()->inGame = false;
  engine_->step();
  engine_->step();
  EXPECT_FALSE(Input::pointerHeld());
  engine_->removeModule(&input);
}

// Rising past the platform it bounced toward, the pet keeps aiming at it (to land on it) even
// though the next one up is now the nearest reachable platform above.
TEST_F(ProgramAutoplayWorld, KeepsItsTargetUntilTheNextBounce) {
  InputModule input;
  engine_->addModule(&input);
  make<Platform>("Next", {1.5f, -1.2f}, {2, 0.4f});   // top at -1
  make<Platform>("After", {-1.0f, 0.8f}, {2, 0.4f});  // top at 1, the room beside it from x 0
  CharacterMain* pet = makePet({-1.5f, -3.5f});
  auto* body = pet->getComponent<Rigidbody2D>();
  GameObject::create("Game")->addComponent<GameManagerBase>()->inGame = true;
  GameObject::create("Runner")->addComponent<CustomGameplayRunner>()->player = Ref<CharacterMain>(pet);
  Autoplay* autoplay = GameObject::create("Autoplay")->addComponent<Autoplay>();
  autoplay->reach = 3;
  auto fingerX = [&] {
    return camera->screenToWorldPoint(Vector3(Input::pointerPosition().x, Input::pointerPosition().y, 10)).x;
  };
  float belowX = 0, aboveX = 0;
  for (int i = 0; i < 150 && pet->transform()->position().y < 0.0f; ++i) {
    body->setVelocity(Vector2(body->velocity().x, 2.0f));  // a slow, steady rise
    engine_->step();
    float y = pet->transform()->position().y;
    if (y < -2.0f) belowX = fingerX();
    else if (y > -0.5f) aboveX = fingerX();
  }
  ASSERT_GE(pet->transform()->position().y, 0.0f);
  // Below it: the room beside it, on its left; above it: its inner end, not the room beside "After".
  EXPECT_LT(belowX, 0.5f - 0.2f);
  EXPECT_NEAR(aboveX, 0.5f + 0.45f, 0.2f);
  engine_->removeModule(&input);
}

}  // namespace
