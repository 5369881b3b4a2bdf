#pragma once
// Shows a target only while a stored bool is true.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "framework/data/PrefsId.h"

class SetActiveBasedOnPrefs : public engine::Behaviour {
  TW_CLASS(SetActiveBasedOnPrefs, engine::Behaviour)
public:
  engine::Ref<engine::GameObject> target;  // the object shown or hidden
  PrefsId prefsId;                         // the stored bool
  bool setOnAwake = false;                 // check at creation
  bool setOnEnable = false;                // check at every enable
  bool defaultValue = false;               // the value when nothing is stored
  bool debug = false;                      // log each decision

  void check();

  void awake() override;
  void onEnable() override;
};
