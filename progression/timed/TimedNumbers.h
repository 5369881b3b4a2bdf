#pragma once
// What the timed gates share: a time span written with its units, and the scene's numbers
// checked where they are read.
#include <cmath>
#include <string>

#include "economy/CommodityValue.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "framework/time/Timer.h"
#include "framework/time/TimespanFormatter.h"
#include "ui/ValueFormatter.h"

namespace timednumbers {

inline std::string spanText(const engine::Ref<ValueFormatter>& formatter, double seconds) {
  if (ValueFormatter* f = formatter.get()) return f->timespanFormat.getStringFromSecs(seconds, true);
  return TimespanFormatter().getStringFromSecs(seconds, true);
}

// The cooldown's length, its speed-up and the price: a number that is no finite amount of 0
// or more is logged and taken as 0 (no cooldown, no speed-up, no price).
inline void checkSceneNumbers(const engine::Behaviour& gate, TimerTemplate& timer, CurrencyValue& price) {
  auto check = [&gate](auto& value, const char* what) {
    if (std::isfinite(double(value)) && value >= 0) return;
    engine::Log::error(engine::cat(gate.type().name(), ": ", gate.name(), " has the ", what, " ", double(value),
                                   "; 0 is taken"));
    value = 0;
  };
  check(timer.duration, "cooldown");
  check(timer.speedUpTime, "speed-up time");
  check(price.amount, "price");
}

}  // namespace timednumbers
