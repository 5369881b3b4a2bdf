// The game camera: following the pet up and down within its limits, marking the pet that falls
// out of the view, the lock triggers and the return to the start at each run.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "gameplay/camera/CameraLockTricker.h"
#include "gameplay/camera/CustomCameraController.h"
#include "gameplay/camera/GameCamera.h"
#include "gameplay/core/GameManagerBase.h"
#include "gameplay/levels/LevelDetails.h"
#include "physics/character/CharacterMain.h"
#include "physics/character/CharacterManager.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// A level with a camera rig (the controller) whose game camera sits 3 units above it, so the
// view spans rig - 2 to rig + 8 (orthographic size 5), and one pet.
class CameraFollow : public ::testing::Test {
protected:
  // Builds the scene from the camera outwards, so that the rig component is added when the level
  // details already hold the camera.
  void SetUp() override {
    // The screen size is global state, so it is set before anything that may depend on the aspect
    // exists.
    engine::Screen::setSize(540, 960);
    engine_ = std::make_unique<engine::Engine>();
    engine::SceneManager::createScene("Level");
    rigObject = GameObject::create("CameraRig");
    GameObject* cameraObject = GameObject::create("GameCamera", rigObject);
    cameraObject->transform()->setLocalPosition(Vector3(0, 3, -10));
    camera = cameraObject->addComponent<engine::Camera>();
    GameObject* details = GameObject::create("Details");
    // The object is switched off while the component is added, so gameCamera is already assigned
    // when the object becomes active.
    details->setActive(false);
    details->addComponent<LevelDetails>()->gameCamera = engine::Ref<engine::Camera>(camera);
    details->setActive(true);
    rig = rigObject->addComponent<CustomCameraController>();
    characters = GameObject::create("Characters")->addComponent<CharacterManager>();
    pet = GameObject::create("Pet")->addComponent<CharacterMain>();
    // The pet is put on the manager's active list by hand; the test does not go through any
    // character creation.
    characters->activeCharacters.emplace_back(pet);
  }
  // Scenes are reached through static calls and would outlive the fixture, so they are unloaded
  // here for the next test to start empty.
  void TearDown() override {
    engine_.reset();
    engine::SceneManager::unloadAll();
  }
  // The pet at a fraction of the screen height, moving up or down.
  void placePet(float fraction, bool goingDown) {
    // The view bottom is taken from the rig's present height, so the rig must be in its final
    // place before this is called. With the rig at 10 and a fraction of 0.08 the pet lands at 8 +
    // 0.8 = 8.8.
    float bottom = rigObject->transform()->position().y - 2.0f;
    pet->transform()->setPosition(Vector3(0, bottom + 10.0f * fraction, 0));
    // Only the sign of y tells the direction of travel; the fixture moves the pet by setting its
    // position.
    pet->lastMoveDir = engine::Vector2(0, goingDown ? -0.1f : 0.1f);
  }
  float rigY() const { return rigObject->transform()->position().y; }

  // The fixture owns the engine alone; the raw pointers below refer to scene objects and are valid
  // until TearDown unloads the scenes.
  std::unique_ptr<engine::Engine> engine_;
  GameObject* rigObject = nullptr;
  engine::Camera* camera = nullptr;
  CustomCameraController* rig = nullptr;
  CharacterManager* characters = nullptr;
  CharacterMain* pet = nullptr;
};

TEST_F(CameraFollow, GameCameraViewFacts) {
  EXPECT_EQ(GameCamera::get(), camera);
  EXPECT_NEAR(GameCamera::viewBottomY(), -2.0f, 1e-4f);
  EXPECT_NEAR(GameCamera::viewTopY(), 8.0f, 1e-4f);
  // A height of 3 is the camera's own height: (3 + 2) / 10 gives the middle of the view.
  EXPECT_NEAR(GameCamera::screenFraction(Vector3(0, 3, 0)), 0.5f, 1e-4f);
}

TEST_F(CameraFollow, FollowsWithinItsLimits) {
  struct Case {
    const char* name;
    float startY;     // the rig before the step (its start height is 0)
    float fraction;   // the pet's height on the screen
    bool goingDown;
    bool fallenBefore;
    bool locked;      // capped at 0.5
    float expectedY;
    bool expectFallen;
  };
  // A following step covers half the distance to the pet's height and is then limited. At 0.36 the
  // pet is at 1.6, so the rig goes from 0 to 0.8. At 0.08 under a rig at 10 the pet is at 8.8,
  // which gives 9.4. From 0 the same fraction would give -0.6, and the start height holds it at 0.
  // At 0.8 the pet is at 6, and the lock cuts the step of 3 down to 0.5.
  const Case cases[] = {
      {"rising below the line", 0, 0.30f, false, false, false, 0, false},
      {"rising above the line: half the way", 0, 0.36f, false, false, false, 0.8f, false},
      {"between the lines going down", 10, 0.2f, true, false, false, 10, false},
      {"in the fall zone going up", 10, 0.08f, false, false, false, 10, false},
      {"in the fall zone going down: marked and followed", 10, 0.08f, true, false, false, 9.4f, true},
      {"falling below the start height", 0, 0.08f, true, false, false, 0, true},
      {"already fallen: follows both ways", 10, 0.5f, false, true, false, 11.5f, true},
      {"capped by a lock", 0, 0.8f, false, false, true, 0.5f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one rig, so a lock left by an earlier case has to go first.
    rig->unlockMovement();
    // Locking records the height at which the rig stands, so a locked case visits 0.5, locks there
    // and only then moves to its start height.
    rigObject->transform()->setPosition(Vector3(0, c.locked ? 0.5f : c.startY, 0));
    if (c.locked) rig->lockMovement();
    rigObject->transform()->setPosition(Vector3(0, c.startY, 0));
    // The mark is written in each case, since it changes the following and a previous case may
    // have left it set.
    pet->fallingOutOfScreen = c.fallenBefore;
    placePet(c.fraction, c.goingDown);
    rig->follow();
    EXPECT_NEAR(rigY(), c.expectedY, 1e-4f);
    EXPECT_EQ(pet->isFallingOutOfScreen(), c.expectFallen);
    EXPECT_FLOAT_EQ(rigObject->transform()->position().x, 0.0f);
  }
}

TEST_F(CameraFollow, RestsOutsideARunAndReturnsAtEachStart) {
  // This puts the pet at 7, high enough that a following step would lift the rig to 3.5.
  placePet(0.9f, false);
  engine_->step();
  EXPECT_FLOAT_EQ(rigY(), 0.0f);  // no game manager: no run
  // The bonus aim, the lock and the height are all disturbed first, so the checks below show that
  // the start of a run resets each of them.
  rig->startBonusCollection();
  rig->lockMovement();
  rigObject->transform()->setPosition(Vector3(0, 7, 0));
  rig->gameplayStarted();
  EXPECT_FLOAT_EQ(rigY(), 0.0f);
  EXPECT_FALSE(rig->locked);
  EXPECT_FALSE(rig->bonusCollection);
  EXPECT_TRUE(rig->isReadyToExit());
}

TEST_F(CameraFollow, StartSizesTheViewAndPlacesTheFailTrigger) {
  struct Case {
    int width, height;
    float size;    // the game camera's orthographic size after start
    float bottom;  // the view's bottom edge, where the fail trigger goes
  };
  const Case cases[] = {{540, 960, 5, -2}, {540, 1080, 6, -3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    engine::Screen::setSize(c.width, c.height);
    // Starting the rig changes the size, so each case begins again from 5.
    camera->orthographicSize = 5;
    GameObject* trigger = GameObject::create("FailTrigger");
    trigger->transform()->setPosition(Vector3(4, 50, 0));
    // Each case gets a new trigger, and the reference must point to it before the rig is started
    // by hand.
    rig->failTrigger = engine::Ref<GameObject>(trigger);
    rig->awake();
    rig->start();
    EXPECT_FLOAT_EQ(camera->orthographicSize, c.size);
    // The camera stays 3 above the rig, so a size of 6 puts the bottom edge at 3 - 6 = -3; the
    // trigger's x is left alone.
    EXPECT_NEAR(trigger->transform()->position().y, c.bottom, 1e-4f);
    EXPECT_FLOAT_EQ(trigger->transform()->position().x, 4.0f);
  }
  // The fixture's TearDown does not restore the size, which would otherwise carry over to other
  // tests.
  engine::Screen::setSize(540, 960);
}

TEST_F(CameraFollow, BonusCollectionAimsHigher) {
  placePet(0.36f, false);  // 1.6 high, the aim 2.6
  rig->startBonusCollection();
  rig->follow();
  // Half the way from 0 to 2.6; without the bonus the same pet would give 0.8.
  EXPECT_NEAR(rigY(), 1.3f, 1e-4f);
}

TEST_F(CameraFollow, LockTriggersActOnlyDuringARun) {
  GameObject* managerObject = GameObject::create("GameManager");
  // The manager stays inactive for the whole test, and the run is switched on by writing inGame
  // directly.
  managerObject->setActive(false);
  GameManagerBase* game = managerObject->addComponent<GameManagerBase>();
  GameObject* visitor = GameObject::create("Visitor");
  visitor->setLayer(3);
  engine::Collider2D* collider = visitor->addComponent<engine::BoxCollider2D>();
  CameraLockTricker* lock = GameObject::create("Lock")->addComponent<CameraLockTricker>();
  CameraLockTricker* release = GameObject::create("Release")->addComponent<CameraLockTricker>();
  // The other trigger keeps its default type, which locks.
  release->lockType = CameraLockTricker::Type::RELEASE;
  rigObject->transform()->setPosition(Vector3(0, 4, 0));

  lock->onTriggerEnter2D(collider);
  EXPECT_FALSE(rig->locked);  // not in a run
  game->inGame = true;
  lock->visitLayerMask = 1u << 5;
  lock->onTriggerEnter2D(collider);
  EXPECT_FALSE(rig->locked);  // another layer
  lock->visitLayerMask = 1u << 3;
  lock->onTriggerEnter2D(collider);
  EXPECT_TRUE(rig->locked);
  EXPECT_FLOAT_EQ(rig->lockedTopPosition.y, 4.0f);
  // The pet is at 2 + 9 = 11, so an unlocked step would take the rig to 7.5.
  placePet(0.9f, false);
  rig->follow();
  EXPECT_FLOAT_EQ(rigY(), 4.0f);
  // This trigger's layer mask is left at its default, which accepts the visitor's layer 3.
  release->onTriggerEnter2D(collider);
  EXPECT_FALSE(rig->locked);
}

}  // namespace
