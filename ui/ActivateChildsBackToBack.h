#pragma once
// Shows the next of its children in turn at each enable.
#include "engine/core/Behaviour.h"

class ActivateChildsBackToBack : public engine::Behaviour {
  TW_CLASS(ActivateChildsBackToBack, engine::Behaviour)
public:
  bool activateOnEnable = true;  // step at every enable
  int currentActiveIndex = 0;    // the child shown next

  // Only the child at the index active; the index moves on, wrapping.
  void activateNextChild();

  void onEnable() override;
};
