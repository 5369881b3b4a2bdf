#pragma once
// An object that stands for in-world advertising: switched off while in-game ads are off, and
// its meshes hidden when the no-fill switch says so.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class InGameAdInstance : public engine::Behaviour {
  TW_CLASS(InGameAdInstance, engine::Behaviour)
public:
  // Its own object when unset.
  engine::Ref<engine::GameObject> rootObject;

  void start() override;
  void enable();
  void disable();
  void enableRenderers();
  void disableRenderers();

private:
  void setRenderers(bool on);
};
