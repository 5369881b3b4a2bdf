#pragma once
// Turns a span of time into a short text by bands (under a minute, a few minutes, under an hour,
// under a day, days), with unit words or as colon-separated numbers. Format texts take integer
// arguments written "{0:d}" ("{0:d2}" pads to two digits); scenes may change every text.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/reflect/Class.h"

class TimespanFormatter {
  TW_CLASS(TimespanFormatter, void)
public:
  TimespanFormatter() = default;
  virtual ~TimespanFormatter() = default;
  TimespanFormatter(const TimespanFormatter&) = default;
  TimespanFormatter& operator=(const TimespanFormatter&) = default;

  std::string getStringFromSecs(double seconds, bool includeUnit) const;
  std::string getStringFromTicks(int64_t ticks, bool includeUnit) const;
  // A span under an hour: minutes and seconds, or the even-minute text when no seconds remain.
  std::string formatUnderHour(int64_t ticks, const std::string& format) const;

  // Fills "{n}" and "{n:dK}" items with the arguments; other text (and "{{", "}}") as written.
  static std::string formatIntegers(const std::string& format, const std::vector<int64_t>& args);

  std::string underMinuteFormat = "{0:d} sec";               // whole seconds
  std::string underFewMinutesFormat = "{0:d} min {1:d} sec";  // minutes, seconds
  std::string underHourFormat = "{0:d} min {1:d} sec";        // minutes, seconds
  std::string evenMinuteFormat = "{0:d} min";                 // minutes
  std::string underDayFormat = "{0:d}h {1:d}min";             // hours, minutes
  std::string overDayFormat = "{0:d}days {1:d}h";             // days, hours
  std::string withoutUnitUnderHourFormat = "{0:d}:{1:d}";     // minutes, seconds
  std::string withoutUnitUnderDayFormat = "{0:d}:{1:d}:{2:d}";  // hours, minutes, seconds
  std::string withoutUnitOverDayFormat = "{0:d}:{1:d}:{2:d}:{3:d}";  // days, hours, minutes, seconds
  // Upper bound of the few-minutes band, in minutes.
  int fewMinutesIs = 5;
};
