#pragma once
// The 2D physics settings and queries. Everything here acts on the current Physics2DModule;
// settings belong to that module (a new module starts from the defaults), and without a module
// getters give the defaults, setters warn and queries find nothing.
//
// Queries see the world as it is now: colliders added and transforms moved since the last
// step are taken into account first. Each collider is reported once. Policies:
// - queriesHitTriggers (default true): triggers are found by queries and pointer presses;
// - queriesStartInColliders (default true): a ray that starts inside a collider hits it at
//   distance 0 (point = origin, normal = -direction); when false such colliders are skipped.
// The step length is the engine's fixed step, Time::fixedDeltaTime (0.02 s of scaled time).
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"
#include "engine/physics/ColliderPointerHandler.h"
#include "engine/physics/DebugShapes2D.h"
#include "engine/physics/RaycastHit2D.h"

namespace engine {

class Collider2D;
namespace detail {
class World2D;
}

class Physics2D {
public:
  static constexpr uint32_t AllLayers = Layers::everything;

  // (0, -9.81) unless set; a change wakes every sleeping body.
  static Vector2 gravity();
  static void setGravity(Vector2 g);
  // Solver iterations per step: 32 velocity and 16 position unless set.
  static int velocityIterations();
  static void setVelocityIterations(int n);
  static int positionIterations();
  static void setPositionIterations(int n);
  static bool queriesHitTriggers();
  static void setQueriesHitTriggers(bool on);
  static bool queriesStartInColliders();
  static void setQueriesStartInColliders(bool on);

  // The layer collision matrix (all layers collide unless told otherwise). Changes re-filter
  // existing contacts at once.
  static void ignoreLayerCollision(int layer1, int layer2, bool ignore = true);
  static bool getIgnoreLayerCollision(int layer1, int layer2);
  // The layers that `layer` collides with, as a mask.
  static uint32_t getLayerCollisionMask(int layer);
  static void setLayerCollisionMask(int layer, uint32_t mask);
  // Collisions between two particular colliders; forgotten when either is destroyed.
  static void ignoreCollision(Collider2D* a, Collider2D* b, bool ignore = true);
  static bool getIgnoreCollision(const Collider2D* a, const Collider2D* b);
  static bool isTouching(const Collider2D* a, const Collider2D* b);

  // Ray casts along `direction` (normalized here) for `distance`, nearest first.
  static RaycastHit2D raycast(Vector2 origin, Vector2 direction, float distance = Mathf::Infinity,
                              uint32_t layerMask = AllLayers);
  static std::vector<RaycastHit2D> raycastAll(Vector2 origin, Vector2 direction, float distance = Mathf::Infinity,
                                              uint32_t layerMask = AllLayers);
  // Fills `results` with the nearest hits; returns how many.
  static int raycastNonAlloc(Vector2 origin, Vector2 direction, std::span<RaycastHit2D> results,
                             float distance = Mathf::Infinity, uint32_t layerMask = AllLayers);

  // Overlap tests against the shapes (not just their bounds). Results are ordered by the
  // colliders' z (nearest the camera first), then the most recently made first; the single forms
  // give the first.
  static Collider2D* overlapCircle(Vector2 point, float radius, uint32_t layerMask = AllLayers);
  static std::vector<Collider2D*> overlapCircleAll(Vector2 point, float radius, uint32_t layerMask = AllLayers);
  static int overlapCircleNonAlloc(Vector2 point, float radius, std::span<Collider2D*> results, uint32_t layerMask = AllLayers);
  static Collider2D* overlapBox(Vector2 point, Vector2 size, float angleDegrees, uint32_t layerMask = AllLayers);
  static std::vector<Collider2D*> overlapBoxAll(Vector2 point, Vector2 size, float angleDegrees, uint32_t layerMask = AllLayers);
  static int overlapBoxNonAlloc(Vector2 point, Vector2 size, float angleDegrees, std::span<Collider2D*> results,
                                uint32_t layerMask = AllLayers);
  static Collider2D* overlapPoint(Vector2 point, uint32_t layerMask = AllLayers);
  static std::vector<Collider2D*> overlapPointAll(Vector2 point, uint32_t layerMask = AllLayers);
  static int overlapPointNonAlloc(Vector2 point, std::span<Collider2D*> results, uint32_t layerMask = AllLayers);

  // A pointer event at a world point: down finds the topmost collider there (lowest z, then the
  // most recently made) and calls the ColliderPointerHandlers on its object.
  static void dispatchPointer(Vector2 worldPoint, PointerPhase phase);

  // Lines and circles of every shape, joint and contact point, in world units.
  static DebugShapes2D debugShapes();

  // While one lives, the world is brought up to date only at the first read that needs it:
  // for a pass of reads (masses, centres, velocities) and forces, which changes nothing that a
  // second update would pick up.
  class ReadPass {
  public:
    ReadPass();
    ~ReadPass();
    ReadPass(const ReadPass&) = delete;
    ReadPass& operator=(const ReadPass&) = delete;

  private:
    detail::World2D* _world;
  };
};

}  // namespace engine
