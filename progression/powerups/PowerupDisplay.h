#pragma once
// The time left of a running powerup, refreshed once a second until its countdown ends.
#include <memory>

#include "economy/displays/AmountDisplay.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "framework/time/Timer.h"
#include "progression/powerups/Powerups.h"

class PowerupDisplay : public AmountDisplay {
  TW_CLASS(PowerupDisplay, AmountDisplay)
public:
  // The shown countdown (runtime).
  std::shared_ptr<Timer> timer;
  // Each optional.
  engine::Ref<engine::GameObject> showWhenTimerIsRunning;
  engine::Ref<engine::GameObject> showWhenTimerIsFinished;
  bool autoSetToFirstActive = false;
  // Which running powerup setToFirstActive shows, counted in the registry's order: a HUD with
  // one display per powerup that can run at once shows each of them.
  int activeIndex = 0;
  // The countdown was seen ended (runtime).
  bool closed = false;

  void onEnable() override;

  void setTo(const Powerups::ActivePowerup* powerup);
  void setToFirstActive();
  void clear() { setTo(nullptr); }
  void updateVisuals();
};
