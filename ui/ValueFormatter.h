#pragma once
// The formatters that value views and timed gates share, set once in the scene: time spans,
// numbers and dates.
#include "engine/core/Behaviour.h"
#include "framework/core/NumberFormatter.h"
#include "framework/time/DateTimeFormatter.h"
#include "framework/time/TimespanFormatter.h"

class ValueFormatter : public engine::Behaviour {
  TW_CLASS(ValueFormatter, engine::Behaviour)
public:
  TimespanFormatter timespanFormat;
  NumberFormatter numberFormat;
  DateTimeFormatter dateTimeFormat;
};
