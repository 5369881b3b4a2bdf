#pragma once
// Deactivates a list of objects at the lifecycle moments its flags choose.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class Deactivator : public engine::Behaviour {
  TW_CLASS(Deactivator, engine::Behaviour)
public:
  std::vector<engine::Ref<engine::GameObject>> targets;  // the objects switched off
  bool deactivateOnAwake = false;    // at creation
  bool deactivateOnStart = false;    // at start
  bool deactivateOnEnable = false;   // at every enable
  bool deactivateOnDisable = false;  // at every disable

  // Deactivates every listed target that still exists.
  void deactivateAll();

  void awake() override;
  void start() override;
  void onEnable() override;
  void onDisable() override;
};
