#pragma once
// A setting control with n steps: each press moves to the next step (wrapping), shows only
// that step's root and stores the step's text or float under the key.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "ui/SettingsButton.h"

class MultiToggleButton : public SettingsButton {
  TW_CLASS(MultiToggleButton, SettingsButton)
public:
  enum class ValueType : int32_t { String = 0, Float = 1 };

  void awake() override;
  void start() override;
  // Goes to that step, shows its root and stores its value when remembering.
  void changeStateToStep(int toStep);
  // The next step (bound to the control), with its sound.
  void changeState();

  static bool hasValue(std::string_view key) { return SettingsButton::hasValue(key); }
  static float getFloatValue(std::string_view key, float defaultValue);
  static void setFloatValue(std::string_view key, float value);
  static std::string getStringValue(std::string_view key, std::string_view defaultValue);
  static void setStringValue(std::string_view key, std::string_view value);

  ValueType valueType = ValueType::Float;               // which list holds the stored values
  std::vector<engine::Ref<engine::GameObject>> toggleRoots;  // one root per step
  std::vector<std::string> toggleStrings;               // text stored per step
  std::vector<float> toggleFloats;                      // float stored per step
  int stepState = 0;                                    // the current step

private:
  void updateRoots();
  // The step whose value matches the stored one (the last such), or stepState.
  void restoreStored();
  engine::Subscription _listener;  // on the button's clicks
};
