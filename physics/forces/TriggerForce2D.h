#pragma once
// A force zone: bodies entering, staying in or leaving its trigger area are pushed along the up
// vector of `upliftDirection`, scaled by their mass so every body gets the same acceleration.
#include <cstdint>
#include <unordered_map>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "framework/core/VariedValue.h"
#include "framework/core/VariedVectors.h"

class TriggerForce2D : public engine::Behaviour {
  TW_CLASS(TriggerForce2D, engine::Behaviour)
public:
  static constexpr int MAX_CACHE_SIZE = 100;

  engine::Ref<engine::Transform> upliftDirection;  // own transform when unset
  bool applyOnEnter = false;
  bool applyOnStay = false;
  bool applyOnExit = false;
  uint32_t layerMask = 0xFFFFFFFFu;
  float minMass = -1;
  bool applyOnlyToPositiveDirection = false;
  float amount = 0;
  VariedValue randomAmount;
  float randomDirectionAmount = 0;
  VariedVector3 randomDirection;
  std::unordered_map<const engine::Collider2D*, engine::Ref<engine::Rigidbody2D>> refCache;

  void onTriggerEnter2D(engine::Collider2D* other) override;
  void onTriggerStay2D(engine::Collider2D* other) override;
  void onTriggerExit2D(engine::Collider2D* other) override;
  // Pushes the collider's body when the zone's rules let it.
  void push(engine::Collider2D* other);

private:
  engine::Rigidbody2D* bodyOf(engine::Collider2D* other);
};
