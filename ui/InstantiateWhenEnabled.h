#pragma once
// While enabled, holds a copy of a template placed into a placement reference.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "ui/parallax/PlacementReference.h"

class InstantiateWhenEnabled : public engine::Behaviour {
  TW_CLASS(InstantiateWhenEnabled, engine::Behaviour)
public:
  void onEnable() override;
  void onDisable() override;

  engine::Ref<engine::GameObject> proto;                 // the template copied
  engine::Ref<PlacementReference> placementReference;    // where the copy goes
  engine::Ref<engine::GameObject> instance;              // the copy (run time)
};
