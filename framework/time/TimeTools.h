#pragma once
// The game's time base: times are seconds (double) or ticks (100 ns) since 2001-01-01 00:00, on
// the device clock and on a trusted clock that the player cannot move; durations are seconds.
//
// The `universal` flag is honoured: true counts universal time, false the local date-time.
// Countdowns use universal time on both clocks, so a daylight-saving change or a trip across time
// zones neither shortens nor stretches them, and both clocks count from the same epoch.
#include <cstdint>

#include "framework/time/DateTime.h"

class TimeTools {
public:
  static constexpr int64_t SECOND = 10'000'000;
  static constexpr int64_t MINUTE = 60 * SECOND;
  static constexpr int64_t HOUR = 60 * MINUTE;
  static constexpr int64_t DAY = 24 * HOUR;
  static constexpr int64_t WEEK = 7 * DAY;

  // 2001-01-01 00:00, a date-time without zone.
  static DateTime centuryBegin();

  // Now on the device clock, since the epoch.
  static double getNowSecs(bool universal = false);
  static int64_t getNowTicks(bool universal = false);
  // A date-time since the epoch; with `universal` it is first converted to universal time.
  static double getSecs(const DateTime& dateTime, bool universal = false);
  static int64_t getTicks(const DateTime& dateTime, bool universal = false);
  // Now on the trusted clock (universal), since the epoch; -1 while the trusted clock has no
  // time yet, so callers fall back to the device clock.
  static double getNowSecsUnbiased();
  static double getNowTicksUnbiased();
  static bool hasTrustedTime();
  // The epoch plus the seconds or ticks.
  static DateTime getDateTimeFromSecs(double secs);
  static DateTime getDateTimeFromTics(int64_t ticks);
};
