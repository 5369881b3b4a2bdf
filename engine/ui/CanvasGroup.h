#pragma once
// Fades and disables a whole UI subtree: its alpha multiplies every graphic below, and it can
// stop those graphics from taking pointer events or their controls from being used.
#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class GameObject;

class CanvasGroup : public UIBehaviour {
  TW_CLASS(CanvasGroup, UIBehaviour)
public:
  bool interactable = true;        // controls below can be used
  bool blocksRaycasts = true;      // graphics below take pointer events
  bool ignoreParentGroups = false; // groups above this one have no effect below it

  float alpha() const { return _alpha; }
  void setAlpha(float a);

  // The product of the alphas of the enabled groups on and above the object.
  static float alphaFor(const GameObject* object);
  // Whether the enabled groups on and above the object let raycasts through / controls act.
  static bool blocksRaycastsFor(const GameObject* object);
  static bool interactableFor(const GameObject* object);

private:
  float _alpha = 1.0f;
};

// interactableFor for a check made every frame on one object: the groups on it and above it
// are found again only when an object changed place or components
// (GameObject::structureGeneration); their flags are read each time.
class CanvasGroupChain {
public:
  bool interactable(const GameObject* object);

private:
  struct Level {
    std::vector<Ref<CanvasGroup>> groups;  // in component order
  };
  const GameObject* _object = nullptr;
  uint64_t _generation = 0;
  bool _found = false;
  std::vector<Level> _levels;  // the object first, then each ancestor
};

}  // namespace engine
