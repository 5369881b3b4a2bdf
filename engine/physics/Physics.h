#pragma once
// The 3D queries and settings of the current Physics2DModule (which also steps the 3D bodies).
// Without a module the gravity reads as the default and queries find nothing.
#include <cstdint>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/math/Vector3.h"

namespace engine {

class Collider;

// Whether a query reports triggers: as the global setting, never, or always.
enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };

class Physics {
public:
  // (0, -9.81, 0) unless set.
  static Vector3 gravity();
  static void setGravity(Vector3 g);
  // The global trigger setting (default true).
  static bool queriesHitTriggers();
  static void setQueriesHitTriggers(bool on);

  // Colliders on the mask's layers whose shapes overlap the capsule (segment p0-p1 swept by
  // radius) or the sphere, in the order they were enabled. Touching counts.
  static std::vector<Collider*> overlapCapsule(Vector3 p0, Vector3 p1, float radius, uint32_t layerMask = Layers::everything,
                                               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static std::vector<Collider*> overlapSphere(Vector3 center, float radius, uint32_t layerMask = Layers::everything,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  // Shortest distance between the segments a0-a1 and b0-b1.
  static float segmentDistance(Vector3 a0, Vector3 a1, Vector3 b0, Vector3 b1);
};

}  // namespace engine
