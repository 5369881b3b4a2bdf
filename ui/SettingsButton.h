#pragma once
// The common part of the setting controls: which preference key a control stores its value
// under, and whether it does so at all.
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

class SettingsButton : public engine::Behaviour {
  TW_CLASS(SettingsButton, engine::Behaviour)
public:
  bool rememberSelection = false;    // the control loads and stores its value
  std::string rememberSelectionKey;  // the preference key
  bool includeInAnalytics = false;   // each stored change is reported
  std::string soundFXId;             // multi-clip effect played when the player changes it

  // Whether anything is stored under the key.
  static bool hasValue(std::string_view key);

protected:
  // Plays the "toggle_on" or "toggle_off" clip of soundFXId, when one is set.
  void playToggleSound(bool on) const;
  // Raises the analytics event with "id" = the key and, when given, "Value".
  void reportChange(std::string_view event, const std::string* value) const;
  // Whether the scene already binds this control's changeState to the event (a button's
  // clicks): then the control's own listener leaves the press to the binding, so that one
  // press is one change.
  bool boundInScene(const engine::EventBase& clicks) const;
};
