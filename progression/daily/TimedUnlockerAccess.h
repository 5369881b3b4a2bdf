#pragma once
// Shows and hides objects by the daily reward's state: waiting, claimable, or nothing drawn.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

class CommonContainer;
class TimedUnlocker;

class TimedUnlockerAccess : public engine::Behaviour {
  TW_CLASS(TimedUnlockerAccess, engine::Behaviour)
public:
  enum class ActivationType {
    ACTIVE_WHEN_TIMER_RUNNING = 0,
    DEACTIVE_WHEN_TIMER_RUNNING = 1,
    ACTIVE_WHEN_CLAIMABLE = 2,
    DEACTIVE_WHEN_CLAIMABLE = 3,
    ACTIVE_WHEN_NOTHING = 4,
    DEACTIVE_WHEN_NOTHING = 5
  };

  class ActivationItem {
    TW_CLASS(ActivationItem, void)
  public:
    virtual ~ActivationItem() = default;
    engine::Ref<engine::Transform> target;
    ActivationType activationType = ActivationType::ACTIVE_WHEN_TIMER_RUNNING;
  };

  engine::Ref<TimedUnlocker> timedUnlocker;
  std::vector<ActivationItem> elements;

  void onEnable() override;
  void onDisable() override;

  void UpdateTargetState();
  void OnTimedUnlockChanged(const std::shared_ptr<CommonContainer>& container);
  // Whether a target of the type is shown for the state.
  static bool shownFor(ActivationType type, bool drawn, bool claimable);

private:
  engine::Subscription _changed, _claimed;
};
