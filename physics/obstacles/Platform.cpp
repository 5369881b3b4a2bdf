/*
 * Prepares a platform's physics at awake and answers hits by the pet. Awake derives the dynamic
 * flag from the body, and the bounce test later combines that flag with the current angle. On a
 * hit the pet handles the contact first, then the sound plays.
 */
#include "physics/obstacles/Platform.h"

#include <cmath>

#include "audio/SoundFXManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/SliderJoint2D.h"
#include "engine/physics/SpringJoint2D.h"
#include "engine/reflect/Registry.h"
#include "physics/character/CharacterMain.h"

using namespace engine;

TW_REGISTER(Platform) {
  r.field("hitSound", &Platform::hitSound);
  r.field("headBoostMultiply", &Platform::headBoostMultiply);
  r.field("bouncable", &Platform::bouncable);
  r.field("decorations", &Platform::decorations);
  r.field("fixedDecorations", &Platform::fixedDecorations);
  r.field("dynamic", &Platform::dynamic).notScene();
  r.field("rigidbody2d", &Platform::rigidbody2d).notScene();
}

void Platform::awake() {
  rigidbody2d = getComponent<Rigidbody2D>();
  Rigidbody2D* rb = rigidbody2d.get();
  if (!rb) return;
  // Read before the constraints are replaced below: a body that is free to rotate counts as
  // dynamic.
  dynamic = !rb->freezeRotation();
  if (isVertical() && !dynamic) {
    // A wall that cannot tilt may still give way along its axis.
    if (auto* spring = getComponent<SpringJoint2D>()) spring->setFrequency(spring->frequency() * 2.5f);
    // Replaces the earlier constraints, so only the rotation stays locked and the slider joint can
    // guide the movement.
    rb->setConstraints(RigidbodyConstraints2D::FreezeRotation);
    auto* slider = gameObject()->addComponent<SliderJoint2D>();
    slider->setAutoConfigureAngle(true);
    slider->setAutoConfigureConnectedAnchor(true);
  }
}

void Platform::hitByPlayer(CharacterMain* player, PlayerHitDirection dir, Vector3 hitPoint) {
  if (player) player->handlePlatformHit(dir, this, hitPoint);
  playSound(hitSound);
}

// Adding 90 and taking the rest by 180 brings upright angles close to 0 or 180, within 10 degrees.
// 270 gives 0 and 85 gives 175, which both pass; 0 gives 90 and fails.
bool Platform::isVerticalAngle(float eulerZ) {
  float a = std::fmod(std::fabs(eulerZ) + 90.0f, 180.0f);
  return a < 10.0f || a > 170.0f;
}

bool Platform::isVertical() const { return isVerticalAngle(transform()->eulerAngles().z); }

// Only upright platforms can qualify, and a dynamic one is exempt when hit from BOTTOM.
bool Platform::inNonBouncableState(PlayerHitDirection dir) const { return isVertical() && (dir != BOTTOM || !dynamic); }

void Platform::playSound(const std::string& id) {
  if (id.empty() || !SoundFXManager::hasInstance()) return;
  SoundFXManager::i()->play(id);
}
