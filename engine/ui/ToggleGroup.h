#pragma once
// Keeps at most one of its toggles on (exactly one unless allowSwitchOff).
#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class Toggle;

class ToggleGroup : public UIBehaviour {
  TW_CLASS(ToggleGroup, UIBehaviour)
public:
  bool allowSwitchOff = false;  // all toggles may be off

  // Turns every other toggle of the group off (each notifies).
  void notifyToggleOn(Toggle* toggle, bool notify = true);
  bool anyTogglesOn() const;
  std::vector<Toggle*> activeToggles() const;
  // Turns every toggle off (allowed even without allowSwitchOff).
  void setAllTogglesOff(bool notify = true);
  void registerToggle(Toggle* t);
  void unregisterToggle(Toggle* t);
  // With allowSwitchOff off: one toggle on when none is; only the first when several are.
  void ensureValidState();

  void start() override { ensureValidState(); }

private:
  std::vector<Ref<Toggle>> _toggles;
};

}  // namespace engine
