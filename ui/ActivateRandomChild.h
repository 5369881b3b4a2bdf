#pragma once
// Shows one of its children at random, optionally never the same one twice in a row.
#include "engine/core/Behaviour.h"

class ActivateRandomChild : public engine::Behaviour {
  TW_CLASS(ActivateRandomChild, engine::Behaviour)
public:
  bool activateOnStart = false;  // pick at start
  bool activateOnEnable = true;  // pick at every enable
  bool neverSameInRow = false;   // never the last pick again
  int lastIndex = -1;            // the last pick

  void activateRandomChild();

  void start() override;
  void onEnable() override;
};
