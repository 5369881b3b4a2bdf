#pragma once
// An on/off setting control, and the game's reader and writer of the stored "SETTING_"
// switches: an integer preference where exactly 1 means on.
#include <string_view>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "ui/SettingsButton.h"

class ToggleButton : public SettingsButton {
  TW_CLASS(ToggleButton, SettingsButton)
public:
  engine::Ref<engine::GameObject> onRoot;   // shown while on
  engine::Ref<engine::GameObject> offRoot;  // shown while off
  bool state = false;                       // the current state; the scene value is the default
  bool refreshStateOnEnable = false;        // read the stored state again on every enable
  engine::Event<bool> stateChangeCallback;  // raised with the new state
  bool defaultValue = false;                // taken from state at start

  // The int stored under the key (the default as 0 or 1 when absent) equals 1.
  static bool isToggled(std::string_view key, bool defaultValue);
  // Stores 1 or 0 under the key (not saved to disk by itself).
  static void setValue(std::string_view key, bool value);

  // Sets the state and the roots; stores it when remembering; raises the callback when asked.
  void changeStateTo(bool to, bool sendCallback);
  // The player's press: flips the state.
  void changeState();
  // Reads the state again under the current key and redraws.
  void refreshState();

  void awake() override;
  void onEnable() override;
  void start() override;

private:
  void updateRoots();
  void readStored();
  engine::Subscription _listener;  // on the button's clicks
};
