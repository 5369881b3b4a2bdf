/*
 * Measures times as distances from 2001-01-01 by subtracting tick counts, and converts them back
 * by adding to that date. The seconds forms divide the tick forms, so both share one rounding
 * base.
 */
#include "framework/time/TimeTools.h"

#include <cmath>

#include "engine/core/Time.h"

DateTime TimeTools::centuryBegin() { return DateTime(2001, 1, 1); }

int64_t TimeTools::getTicks(const DateTime& dateTime, bool universal) {
  DateTime t = universal ? dateTime.toUniversalTime() : dateTime;
  return t.ticks() - centuryBegin().ticks();
}

double TimeTools::getSecs(const DateTime& dateTime, bool universal) {
  return double(getTicks(dateTime, universal)) / double(SECOND);
}

int64_t TimeTools::getNowTicks(bool universal) {
  // The clock reading is already of the wanted kind, so getTicks is told not to convert it again.
  return getTicks(universal ? DateTime::utcNow() : DateTime::now(), false);
}

double TimeTools::getNowSecs(bool universal) { return double(getNowTicks(universal)) / double(SECOND); }

bool TimeTools::hasTrustedTime() { return engine::Time::trustedNow().has_value(); }

double TimeTools::getNowTicksUnbiased() {
  auto trusted = engine::Time::trustedNow();
  if (!trusted) return -1;
  return double(getTicks(DateTime::fromTimePoint(*trusted), false));
}

double TimeTools::getNowSecsUnbiased() {
  double ticks = getNowTicksUnbiased();
  // The -1 mark is passed on as it is; divided by SECOND it would no longer equal -1.
  return ticks < 0 ? -1 : ticks / double(SECOND);
}

DateTime TimeTools::getDateTimeFromSecs(double secs) {
  return centuryBegin().addTicks(int64_t(std::llround(secs * double(SECOND))));
}

DateTime TimeTools::getDateTimeFromTics(int64_t ticks) { return centuryBegin().addTicks(ticks); }
