#pragma once
// The pet's eyes: random blinks of 10 physics steps, an iris that leans toward a target, and
// the dead look.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/SpriteRenderer.h"

class CharacterEyes : public engine::Behaviour {
  TW_CLASS(CharacterEyes, engine::Behaviour)
public:
  // The three looks (eyesOpen optional).
  engine::Ref<engine::GameObject> eyesClosed;
  engine::Ref<engine::GameObject> eyesOpen;
  engine::Ref<engine::GameObject> eyesDead;
  // Moved to look at the target.
  engine::Ref<engine::Transform> iris;
  // Tinted by setColor (optional).
  engine::Ref<engine::SpriteRenderer> changeColourTarget;
  // Blink chance scale (0.015 per step at 1).
  float blinkFrequency = 1.0f;
  // Look at the first active character when no target is set.
  bool followMainCharacter = false;
  // Iris offset toward the target, local units.
  float maxFollowAmount = 0.05f;
  // Physics steps into the current blink; 0 while open.
  int blinkCounter = 0;
  bool dead = false;
  // The look target.
  engine::Ref<engine::Transform> followTransform;
  // Iris local position when the eyes start.
  engine::Vector3 originalIrisPosition;

  void start() override;
  void fixedUpdate() override;

  void blinkNow();
  void setToDead();
  void setToAlive();
  void setColor(engine::Color colour);
};
