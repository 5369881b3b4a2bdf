#pragma once
// A countdown on screen: the time left through the amount display's template, a progress
// slider, a skip button that asks for a second tap before it pays, and a speed-up button. It
// refreshes every second from setTo until its timer ends.
#include <memory>

#include "economy/displays/AmountDisplay.h"
#include "economy/displays/CommodityValueDisplay.h"
#include "economy/displays/SpeedUpProvider.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "framework/time/Timer.h"

class TimerDisplay : public AmountDisplay {
  TW_CLASS(TimerDisplay, AmountDisplay)
public:
  // The share of the countdown passed; optional.
  engine::Ref<engine::Slider> progressionSlider;
  // Shown while the timer can be skipped / sped up; optional.
  engine::Ref<engine::Button> skipButton;
  engine::Ref<engine::Button> speedUpButton;
  // Decides whether a speed-up is offered; set in code, none for the timer's own rule.
  SpeedUpProvider* speedUpProvider = nullptr;
  // Shows the skip price; optional.
  engine::Ref<CurrencyValueDisplay> skipPriceDisplay;
  // The first tap on skip only shows tapAgainInfo (when there is one).
  bool skipNeedsConfirmation = true;
  engine::Ref<engine::GameObject> tapAgainInfo;
  // Destroy the display's object when its timer ends.
  bool destroyWhenTimerIsFinished = false;
  // Shown while the timer runs / once it has ended; optional.
  engine::Ref<engine::GameObject> showWhenTimerIsRunning;
  engine::Ref<engine::GameObject> showWhenTimerIsFinished;
  // The end has been handled.
  bool closed = false;
  // The countdown shown.
  std::shared_ptr<Timer> timer;

  void start() override;
  void onEnable() override;

  // Binds the timer (nothing for none) and, when given, a provider; refreshes every second.
  void setTo(std::shared_ptr<Timer> shown, SpeedUpProvider* provider = nullptr);
  void updateVisuals();
  // Bound to the skip button: the confirmation tap, or the skip.
  void skipButtonPressed();
  // Whether the tap-again hint shows.
  bool _confirmed() const;
};
