#pragma once
// Shows one object and hides another by whether the sinks are affordable: a "you can buy
// something" badge, a "save up" hint.
#include <cstdint>

#include "economy/sinks/CommoditySinks.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "framework/data/GameplayStatLimitter.h"

class CommoditySinksStatusActivator : public engine::Behaviour {
  TW_CLASS(CommoditySinksStatusActivator, engine::Behaviour)
public:
  enum class Mode : int32_t { ALL_NEED = 0, ANY_NEED = 1, ALL_ENOUGH = 2, ANY_ENOUGH = 3 };

  // Shown while the status holds; hidden otherwise. Each optional.
  engine::Ref<engine::GameObject> target;
  // Shown while the status does not hold.
  engine::Ref<engine::GameObject> offTarget;
  engine::Ref<CommoditySinks> sinks;
  // Only prices in this commodity count; null: any.
  engine::Ref<Commodity> limitCommodity;
  Mode mode = Mode::ANY_NEED;
  // The status needs some sink with a price.
  bool doNotShowForEmpty = true;
  // Inverts the test of the mode.
  bool not_ = false;
  // Once marked shown, the status stays off for the rest of the session.
  bool onlyOnceInSession = false;
  // Set by markShown (runtime).
  bool shownInThisSession = false;
  // Paces the showing; asked at every update.
  GameplayStatLimitter gameplayStatLimit;

  void onEnable() override;
  virtual void updateStatus();
  // Whether the once-per-session rule still lets the status show.
  bool isShown() const { return !(onlyOnceInSession && shownInThisSession); }
  void markShown() { shownInThisSession = true; }
};
