#pragma once
// Shows or hides a target after a delay of game time; the opposite state holds meanwhile.
// Pending calls survive a disable.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class ShowAfter : public engine::Behaviour {
  TW_CLASS(ShowAfter, engine::Behaviour)
public:
  engine::Ref<engine::GameObject> target;  // the object; the own one when unset
  float time = 1;                          // the delay when none is given
  bool showOnStart = false;                // showAfter(time) at start
  bool hideOnStart = false;                // hideAfter(time) at start
  bool showOnEnable = false;               // showAfter(time) at every enable
  bool hideOnEnable = false;               // hideAfter(time) at every enable

  // Hides now and shows after t seconds (t < 0: `time`).
  void showAfter(float t);
  // Shows now and hides after t seconds (t < 0: `time`).
  void hideAfter(float t);
  void show();
  void hide();
  // Fills an unset target with the own object.
  void verifyTarget();

  void start() override;
  void onEnable() override;
};
