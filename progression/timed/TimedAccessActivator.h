#pragma once
// Shows or hides an object by a gate's state: refreshed when enabled and once more a tenth of a
// second later, when the gate has claimed its timer.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class TimedAccess;

class TimedAccessActivator : public engine::Behaviour {
  TW_CLASS(TimedAccessActivator, engine::Behaviour)
public:
  enum class Mode {
    ACTIVATE_WHEN_ACCESS = 0,
    DEACTIVATE_WHEN_ACCESS = 1,
    ACTIVATE_WHEN_LOCKED = 2,
    DEACTIVATE_WHEN_LOCKED = 3,
    NO_ACTION = 4
  };

  engine::Ref<TimedAccess> timedAccess;
  engine::Ref<engine::GameObject> target;
  Mode mode = Mode::ACTIVATE_WHEN_ACCESS;

  void onEnable() override;
  void Refresh();
};
