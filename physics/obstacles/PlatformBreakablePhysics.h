#pragma once
// A platform hung on a spring joint that weakens at every counted hit: after the first its
// bodies fall loose, after hitTimesBeforeBreaking its joints let go. Contacts within 4 frames
// of the previous one do not count.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "physics/obstacles/Platform.h"
#include "physics/state/Rigidbody2DState.h"

namespace engine {
class Collider2D;
class Joint2D;
class SpringJoint2D;
}

class PlatformBreakablePhysics : public Platform {
  TW_CLASS(PlatformBreakablePhysics, Platform)
public:
  // Played when the platform breaks.
  std::string breakSound;
  // Only hits from this side count (UNKNOWN: every hit).
  PlayerHitDirection limitBreakingTo = UNKNOWN;
  // Swapped at the first counted hit.
  engine::Ref<engine::GameObject> activateAfterFirstHit;
  engine::Ref<engine::GameObject> deactivateAfterFirstHit;
  // Switched off when broken.
  engine::Ref<engine::Collider2D> deactivateAfterBreaking;
  // The joint the platform hangs on; it weakens at every counted hit.
  engine::Ref<engine::SpringJoint2D> holdSpringJoint;
  // Switched off when broken.
  std::vector<engine::Ref<engine::Joint2D>> releaseAfterBreaking;
  // Counted hits that break it.
  int hitTimesBeforeBreaking = 3;
  // The hold joint's frequency is multiplied by this at every counted hit.
  float jointDecreaseMultiplier = 0.35f;
  // Bodies put back (and held still) at reset.
  std::vector<engine::Ref<Rigidbody2DState>> returnStates;
  // Counted hits since the last reset.
  int currentStep = 0;
  // Frame of the last contact that could count.
  int64_t lastContactFrame = -1000;
  // The hold joint's frequency at creation.
  float originalHoldSpringFrequency = 0.0f;

  void awake() override;
  void reset() override;
  void hitByPlayer(CharacterMain* player, PlayerHitDirection dir, engine::Vector3 hitPoint) override;

  virtual void handleHit(CharacterMain* player, PlayerHitDirection dir, engine::Vector3 hitPoint);
  virtual void handleBreaking(CharacterMain* player, PlayerHitDirection dir, engine::Vector3 hitPoint);
};
