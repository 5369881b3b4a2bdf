#pragma once
// Records or restores every Rigidbody2DState on its object and its active descendants at once.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "physics/state/Rigidbody2DState.h"

class Rigidbody2DStates : public engine::Behaviour {
  TW_CLASS(Rigidbody2DStates, engine::Behaviour)
public:
  // The states found, in hierarchy order; empty until collected.
  std::vector<engine::Ref<Rigidbody2DState>> states;

  void start() override;
  // Collects the states again.
  void init();
  // Collect first when nothing was collected yet, then record (restore) each in order.
  void recordStates();
  void returnStates();

private:
  void collect();
  bool _collected = false;
};
