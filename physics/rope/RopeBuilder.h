#pragma once
// Lays, extends, regenerates and cuts rope chains.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/physics/JointSettings2D.h"

namespace engine {
class Rigidbody2D;
class TypeInfo;
}
class Rope;

class RopeBuilder {
public:
  // The index of the last link (not the count) for a rope between two points; -1 lays nothing.
  static int CalcLinkCount(engine::Vector2 from, engine::Vector2 to, float linkSize, float looseness, bool mustFit,
                           float& distance, float& linkFract);
  static void ExtendRopeFrom(Rope* rope, engine::Vector2 fromPoint, engine::Rigidbody2D* sourceRB, engine::Vector2 toPoint,
                             engine::Rigidbody2D* targetRB);
  static void ExtendRope(Rope* rope, engine::Vector2 toPoint, engine::Rigidbody2D* targetRB);
  // A fresh chain between the rope's bodies; forceRebuild has no effect.
  static void RegenerateRope(Rope* rope, bool forceRebuild);
  // A new object named the class's name + "_" + id carrying a rope of ropeType (Rope or derived).
  static Rope* CreateRope(const std::string& id, const engine::TypeInfo& ropeType,
                          const std::vector<engine::Ref<engine::GameObject>>& linkTemplates, engine::Vector2 sourcePos,
                          engine::Rigidbody2D* sourceRB, engine::Vector2 targetPos, engine::Rigidbody2D* targetRB);
  // Splits the rope before link atIndex: this rope keeps the links before it, a copy the rest.
  static void CutRope(Rope* rope, int atIndex, engine::Vector2 velocity);

  // Hinge limits as seen through a mirror: negated, and so swapped to stay ordered.
  static engine::JointAngleLimits2D mirroredLimits(engine::JointAngleLimits2D limits);
};
