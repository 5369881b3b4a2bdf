#pragma once
// A joint with an anchor point on each body. `anchor` is in the own transform's local space,
// `connectedAnchor` in the connected body's transform local space (a world point without a
// connected body); both include the transforms' scale. With autoConfigureConnectedAnchor the
// connected anchor is placed where the anchor is whenever the joint is made; setting the
// connected anchor turns that off.
#include "engine/physics/Joint2D.h"

namespace engine {

class AnchoredJoint2D : public Joint2D {
  TW_CLASS(AnchoredJoint2D, Joint2D)
public:
  Vector2 anchor() const { return _anchor; }
  void setAnchor(Vector2 a);
  Vector2 connectedAnchor() const { return _connectedAnchor; }
  void setConnectedAnchor(Vector2 a);
  bool autoConfigureConnectedAnchor() const { return _autoConnectedAnchor; }
  void setAutoConfigureConnectedAnchor(bool on);

  // The anchors as world points, now.
  Vector2 anchorWorld() const;
  Vector2 connectedAnchorWorld() const;

protected:
  // For a build: auto-configures the connected anchor, then gives both anchors as world points
  // and in the frames of body A (connected or ground) and body B (own). False when a zero
  // scale leaves them undefined.
  bool placeAnchors(detail::JointBuild& b, Vector2& localA, Vector2& localB, Vector2& worldA, Vector2& worldB);

private:
  friend class detail::World2D;
  Vector2 _anchor;
  Vector2 _connectedAnchor;
  bool _autoConnectedAnchor = true;
};

}  // namespace engine
