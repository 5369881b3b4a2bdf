#pragma once
// A behaviour that looks up its object's usual components once, at creation, instead of on
// every use. A subclass that overrides awake calls CachedBehaviour::awake first; one that adds
// or removes components calls refreshComponentCache again. Missing components stay empty.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Animation;
class RectTransform;
class Rigidbody;
class Rigidbody2D;
class Transform;
}  // namespace engine

class CachedBehaviour : public engine::Behaviour {
  TW_CLASS(CachedBehaviour, engine::Behaviour)
public:
  void awake() override { refreshComponentCache(); }
  // Fetches the 3D body, 2D body, transform, UI rectangle and animation of its own object.
  void refreshComponentCache();
  // The cached UI rectangle when it still exists, else fetched (and kept) now; null when none.
  virtual engine::RectTransform* getUiRect();

  engine::Ref<engine::RectTransform> rectTransform;  // the object's UI rectangle
  engine::Ref<engine::Rigidbody> rigidbody;          // its 3D body
  engine::Ref<engine::Rigidbody2D> rigidbody2D;      // its 2D body
  engine::Ref<engine::Transform> cachedTransform;    // its transform (also transform())
  engine::Ref<engine::Animation> animation;          // its simple clip player
};
