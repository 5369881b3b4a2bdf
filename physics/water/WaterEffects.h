#pragma once
// Splashes, drips and bubbles of bodies meeting water, sized by how hard and how flat they hit
// (entry 0: flat, 1: along the body's axis). Foam and bubbles are left out with low detail.
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ParticleSystem.h"
#include "framework/core/Singleton.h"

class WaterEffects : public SingletonBehaviour<WaterEffects> {
  TW_CLASS(WaterEffects, engine::Behaviour)
public:
  std::vector<engine::Ref<engine::ParticleSystem>> splashEffects;  // smallest first
  engine::Ref<engine::ParticleSystem> bubbleEffect;
  engine::Ref<engine::ParticleSystem> dripleEffect;
  engine::Ref<engine::ParticleSystem> foamEffect;
  engine::Color splashEffectStartingColor = engine::Color::white();
  float minimumEffectMagnitude = 2;
  float massMultiplier = 1;
  float speedMultiplier = 1;
  int foamAmount = 1;
  int bubbleAmount = 2;
  float positionBias = 1.5f;
  float positionZBias = 0;
  float splashMultiplier = 1;
  float bubbleMultiplier = 1;
  float dripleMultiplier = 1;
  bool warmUpOnAwake = true;
  engine::Ref<engine::Transform> warmUpPosition;
  std::string splashSoundFXId;

  void awake() override;
  void start() override;

  void createSplash(engine::Rigidbody2D* body, float entry);
  void createDriple(engine::Rigidbody2D* body, float entry, engine::Vector2 direction, engine::Collider2D* collider);
  void createBubbles(engine::Rigidbody2D* body, float entry);

  // The splash strength of a hit (0..0.999), and the index of the splash system it plays.
  float splashStrength(engine::Rigidbody2D* body, float entry) const;
  int splashIndex(float strength) const;
  // The particles a bubble step emits.
  int bubbleCount(engine::Rigidbody2D* body, float entry) const;
};

// The water surface query of a level. There is no surface model: the surface is everywhere at
// distance 0 and no point is water, so bodies that use it get half their lift in the zone.
class WaterSystem : public SingletonBehaviour<WaterSystem> {
  TW_CLASS(WaterSystem, engine::Behaviour)
public:
  float distanceToWaterSurface(engine::Vector3 point) const { return 0; }
  bool isWaterAt(engine::Vector3 point) const { return false; }
  engine::Vector3 getWaterSurfacePoint(engine::Vector3 point) const { return point; }
};
