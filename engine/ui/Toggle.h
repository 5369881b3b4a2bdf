#pragma once
// An on/off control: a click flips isOn, the check graphic fades in or out, onValueChanged
// reports the new state. In a ToggleGroup, turning one on turns the others off.
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
  TW_CLASS(Toggle, Selectable)
public:
  enum class ToggleTransition { None, Fade };

  ToggleTransition toggleTransition = ToggleTransition::Fade;  // how the check graphic shows the state
  Ref<Graphic> graphic;        // the check mark, shown while on
  Event<bool> onValueChanged;  // raised with the new state when it changes

  bool isOn() const { return _isOn; }
  // Changes the state, raising onValueChanged (and telling the group) when it changed.
  void setIsOn(bool on);
  void setIsOnWithoutNotify(bool on);
  ToggleGroup* group() const { return _group.get(); }
  void setGroup(ToggleGroup* group);

  void onPointerClick(PointerEventData& e) override;
  void onEnable() override;
  void onDisable() override;
  void start() override;

private:
  friend class ToggleGroup;
  void set(bool on, bool notify);
  void showCheck(bool instant);

  bool _isOn = true;
  Ref<ToggleGroup> _group;
};

}  // namespace engine
