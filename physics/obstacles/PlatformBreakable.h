#pragma once
// A platform that steps through its frames at each counted hit and breaks at the last one.
// Frame 0 is the intact look; with N frames, hits 1 to N-1 show frames 1 to N-1 and hit N breaks it.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "physics/obstacles/Platform.h"
#include "physics/state/Rigidbody2DState.h"

namespace engine {
class Collider2D;
}

class PlatformBreakable : public Platform {
  TW_CLASS(PlatformBreakable, Platform)
public:
  // Played when the platform breaks.
  std::string breakSound;
  // The visual steps, frame 0 first.
  std::vector<engine::Ref<engine::GameObject>> frames;
  // Only hits from this side count (UNKNOWN: every hit).
  PlayerHitDirection limitBreakingTo = UNKNOWN;
  // Switched off when broken; without it the last frame stays shown.
  engine::Ref<engine::Collider2D> deactivateAfterBreaking;
  // Shown when broken.
  engine::Ref<engine::GameObject> activateAfterBreaking;
  // Bodies put back at reset.
  std::vector<engine::Ref<Rigidbody2DState>> returnStates;
  // Counted hits since the last reset.
  int currentStep = 0;

  void reset() override;
  void hitByPlayer(CharacterMain* player, PlayerHitDirection dir, engine::Vector3 hitPoint) override;

  virtual void handleHit(CharacterMain* player, PlayerHitDirection dir, engine::Vector3 hitPoint);
  virtual void handleBreaking(CharacterMain* player, PlayerHitDirection dir, engine::Vector3 hitPoint);

  bool isBroken() const { return currentStep >= int(frames.size()); }

protected:
  // Frame i is shown exactly when i == step.
  void showFrame(int step);
};
