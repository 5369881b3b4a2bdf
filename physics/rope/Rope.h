#pragma once
// A chain of link objects hung between a source body and a target body. Each link is a copy of
// a link template (a body, a box collider along its local x, a hinge and/or spring joint and a
// RopeSegment). Lengths in link units are sums of the links' x scales; linkSize and the
// physical length are world units.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "physics/rope/IPhysicsSettlerListener.h"

namespace engine {
class BoxCollider2D;
class Rigidbody2D;
}
class RopeSegment;

class Rope : public engine::Behaviour, public IPhysicsSettlerListener {
  TW_CLASS(Rope, engine::Behaviour)
public:
  // The source body, and the target body (empty when the rope hangs free).
  engine::Ref<engine::Rigidbody2D> from;
  engine::Ref<engine::Rigidbody2D> to;
  // Link templates, used in turn along the rope.
  std::vector<engine::Ref<engine::GameObject>> linkTemplates;
  // Extra length as a fraction of the straight distance.
  float looseness = 0.0f;
  // Lengthen the rope to a whole number of links.
  bool linkMustFit = false;
  // The chain, from the source end to the target end.
  std::vector<engine::Ref<RopeSegment>> links;
  // Mesh points per world unit of original length.
  int subdivisionRatio = 20;
  // How many times the rope may be cut; 0 makes it uncuttable.
  int maxCutCount = 0;
  // The stretch of the rope texture this rope covers.
  float startU = 0.0f;
  float endU = 1.0f;
  // Cuts made since the last Reset.
  int cutCount = 0;

  void awake() override;
  void update() override;

  void PhysicsSimulationEnded() override {}
  // Cuts the rope at a link: the link stays with the first piece when keepLinkInFirstRope.
  // Ignored beyond maxCutCount and for a link that is not (or no longer) in this rope.
  virtual void Cut(RopeSegment* atSegment, bool keepLinkInFirstRope, engine::Vector2 velocity);
  // Keeps the target decorator at the rope's end.
  virtual void UpdateDecorators();

  void Reset();
  void CachePhysicalLength();
  void SaveUnscaledLength();
  void EnsureLinkOriginalScaleSet(engine::Vector3 scale);
  void SetTargetDecorator(engine::GameObject* decorator);
  // Shortens the rope at its target end by `amount` link units, never below minSize in total.
  void RewindRopeFromTarget(float amount, float minSize);
  void RewindCompletely();
  void RegenerateNow();
  // The physical length must be measured again before it is next read.
  void invalidatePhysicalLength() { _cachedPhysicalLengthValid = false; }

  engine::Vector2 OriginalLocalSourcePosition() const { return _originalLocalSourcePosition; }
  engine::Vector3 LinkOriginalScale() const { return _linkOriginalScale; }
  float LinkSize() const { return _linkSize; }
  float UnscaledLength() const { return _originalLength; }
  int SubDivisionRatio() const { return subdivisionRatio; }
  engine::GameObject* TargetDecorator() const { return _targetDecorator.get(); }

  bool IsValid() const;
  float Thickness() const;
  float UnscaledSegmentColliderSize() const;
  float Length() const;
  float PhysicalLength();
  engine::Vector2 CurrentGlobalTargetPosition() const;
  float SourceAngle() const;
  float TargetAngle() const;

  // The box collider of the first template, or null.
  engine::BoxCollider2D* firstTemplateCollider() const;

private:
  friend class RopeBuilder;
  engine::Vector2 _originalLocalSourcePosition;
  float _linkSize = 0.0f;
  engine::Vector3 _linkOriginalScale;
  engine::Ref<engine::GameObject> _targetDecorator;
  float _originalLength = 0.0f;
  float _cachedPhysicalLength = 0.0f;
  bool _cachedPhysicalLengthValid = false;
};
