#pragma once
// The visual side of a gacha: balls of one kind per reward catalog, as many as rewards are
// still to win (or the daily kind's balls everywhere while the daily spin is available), idle
// stirs now and then, the spin with its sounds, the capsule that drops and the refill after
// it. The drum form turns a drum; the bubblegum form blows the balls about with a wind area.
// The scene joins it to the sweepstakes: their started events call the spins, the animation
// calls dropCapsule.
#include <memory>
#include <string>
#include <vector>

#include "economy/inventory/Catalog.h"
#include "economy/inventory/Inventory.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "framework/core/VariedValue.h"
#include "framework/core/VariedVectors.h"

class CommonContainer;
class DailyGachaDisplay;
class WindArea;

class GachaMachineAnimation : public engine::Behaviour {
  TW_CLASS(GachaMachineAnimation, engine::Behaviour)
public:
  // One kind of ball: the rewards of a catalog won into an inventory.
  class BallType {
    TW_CLASS(BallType, void)
  public:
    virtual ~BallType() = default;
    // The ball template.
    engine::Ref<engine::GameObject> proto;
    // Parent of this kind's balls.
    engine::Ref<engine::Transform> root;
    // Its children mark where balls appear.
    engine::Ref<engine::Transform> startLocations;
    engine::Ref<Catalog> catalog;
    engine::Ref<Inventory> inventory;
  };

  std::vector<BallType> ballTypes;
  // Decides which balls show; required.
  engine::Ref<DailyGachaDisplay> dailySpin;
  // The kind of ball that stands for the daily spin.
  int dailySpinBallIndex = 0;
  // Rotation of each new ball and capsule.
  VariedQuaternion startRotation;
  // Where the dropped capsule is placed.
  engine::Ref<engine::Transform> dropBallRoot;
  // Seconds between two new balls while filling.
  float initBallsSpeed = 0.33f;
  std::string initBallsSound;
  float spinTime = 1;
  std::string spinVocalId, dailySpinVocalId;
  engine::Ref<engine::GameObject> activateWhenDailySpinAvailable, deactivateWhenDailySpinAvailable;
  // When set, idle stirs are skipped while a spin runs.
  bool doIdleSpins = false;
  // The drum's turn per physics step during an idle stir, drawn per stir.
  VariedQuaternion idleSpinAmount;
  VariedValue idleSpinTime;
  VariedValue idleWaitTime;

  // Kind of the next capsule.
  int currentCapsuleIndex = 0;
  // The filling in progress.
  int initBallsIndex = 0, initBallsType = 0, initBallsForceType = -1;
  bool initBallsFull = false;
  int initedBallAmount = 0;
  // The daily balls are shown.
  bool initedDailySpinBalls = false;
  // The current idle stir's turn per physics step.
  engine::Quaternion idleSpin = engine::Quaternion::identity();
  // A spin plays / a spin or an idle stir plays.
  bool running = false, spinning = false;
  bool started = false;

  void start() override;
  void onEnable() override;
  void onDisable() override;

  // Spins for the kind of the container's item (the last kind whose catalog holds it, else 0).
  void spinForBall(const CommonContainer* container);
  void spinForBall(int index);
  // The scene's call from a gacha's started event (calls by name carry no container): for the
  // prize that gacha drew.
  void spinForBall();
  void spinForDailySpinBall();
  // Called by the animation: the capsule of the current kind drops, one ball leaves.
  void dropCapsule();
  void removeCapsule() { reset(); }
  void reset();
  void initBalls() { initBalls(initBallsForceType, initBallsFull); }
  virtual void initBalls(int typeIndex, bool full);
  void initNormalBalls(bool force);
  void initDailySpinBalls(bool force);
  void checkForReInitBalls();
  void checkForButtonsVisibility();
  void spinWhileIdle();
  void spinComplete(bool playSound);
  void spinComplete() { spinComplete(true); }
  void cancelInvokesBeforeSpin();

  // The kind a container's prize falls in.
  int ballTypeIndexFor(const CommonContainer* container) const;
  // The daily gacha lets a daily spin happen now.
  bool isDailySpinAvailable() const;

protected:
  // The filling's timed step: one ball, or on to the next kind.
  void initBallStep();
};

// Turns its drum: by spinQuaternion each physics step of a spin, by the idle stir's turn
// during an idle stir.
class DrumGachaMachineAnimation : public GachaMachineAnimation {
  TW_CLASS(DrumGachaMachineAnimation, GachaMachineAnimation)
public:
  // Degrees per physics step about the forward axis during a spin.
  float spinSpeed = 0;
  engine::Ref<engine::Transform> drumTransform;
  engine::Quaternion spinQuaternion = engine::Quaternion::identity();

  void awake() override;
  // Sets the drum straight, then fills.
  void initBalls(int typeIndex, bool full) override;
  void fixedUpdate() override;
};

// Blows its balls about: the wind area is on exactly while a spin or an idle stir plays.
class BubblegumGachaMachineAnimation : public GachaMachineAnimation {
  TW_CLASS(BubblegumGachaMachineAnimation, GachaMachineAnimation)
public:
  engine::Ref<WindArea> windArea;

  void fixedUpdate() override;
};
