/*
 * Converts between tick counts and calendar dates with integer day arithmetic, and shifts times
 * between local and universal. Both value constructors raise negative ticks to 0, so no result
 * built through them lies before 0001-01-01. Year, month and day are worked out on each call from
 * the days since 1970, with no cached fields. The zone conversions share one process-wide offset
 * function, which setLocalZone replaces.
 */
#include "framework/time/DateTime.h"

#include <cmath>
#include <ctime>

#include "engine/core/Time.h"

namespace {

constexpr int64_t unixEpochTicks = 621'355'968'000'000'000;  // 1970-01-01 in ticks

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
int64_t daysFromCivil(int64_t y, int64_t m, int64_t d) {
  // January and February count as months of the year before, which puts the leap day at the end of
  // the shifted year.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Months run from March = 0, so April gives (153 * 1 + 2) / 5 = 31 days before it.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void civilFromDays(int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  day = int(doy - (153 * mp + 2) / 5 + 1);
  // Here mp is 0 for March, so 10 and 11 are January and February, which belong to the next
  // calendar year.
  month = int(mp < 10 ? mp + 3 : mp - 9);
  year = int(yoe + era * 400 + (month <= 2));
}

int64_t systemOffset(int64_t utcUnixSeconds) {
  std::time_t t = std::time_t(utcUnixSeconds);
  std::tm tm{};
  if (!localtime_r(&t, &tm)) return 0;
  return tm.tm_gmtoff;
}

DateTime::ZoneOffset& zone() {
  static DateTime::ZoneOffset z = systemOffset;
  return z;
}

// Rounds down where plain division rounds toward zero: one second before 1970 is day -1, not day
// 0.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

}  // namespace

DateTime::DateTime(int64_t ticks, DateTimeKind kind) : _ticks(ticks < 0 ? 0 : ticks), _kind(kind) {}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, DateTimeKind kind) : _kind(kind) {
  // Months carry into years first, the rest adds up as a span.
  int64_t m0 = int64_t(month) - 1;
  // Month 0 gives m0 = -1, a carry of -1 and m = 12, so December of the previous year.
  int64_t y = year + floorDiv(m0, 12);
  int64_t m = m0 - floorDiv(m0, 12) * 12 + 1;
  int64_t days = daysFromCivil(y, m, 1) + (day - 1);
  int64_t t = unixEpochTicks + days * TicksPerDay + (int64_t(hour) * 3600 + int64_t(minute) * 60 + second) * TicksPerSecond;
  _ticks = t < 0 ? 0 : t;
}

DateTime DateTime::fromTimePoint(std::chrono::system_clock::time_point t) {
  int64_t units = std::chrono::duration_cast<std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>>(
                      t.time_since_epoch())
                      .count();
  return DateTime(unixEpochTicks + units, DateTimeKind::Utc);
}

DateTime DateTime::utcNow() { return fromTimePoint(engine::Time::now()); }

DateTime DateTime::now() { return utcNow().toLocalTime(); }

int DateTime::year() const {
  int y, m, d;
  civilFromDays(floorDiv(_ticks - unixEpochTicks, TicksPerDay), y, m, d);
  return y;
}

int DateTime::month() const {
  int y, m, d;
  civilFromDays(floorDiv(_ticks - unixEpochTicks, TicksPerDay), y, m, d);
  return m;
}

int DateTime::day() const {
  int y, m, d;
  civilFromDays(floorDiv(_ticks - unixEpochTicks, TicksPerDay), y, m, d);
  return d;
}

DateTime DateTime::addSeconds(double seconds) const {
  return DateTime(_ticks + int64_t(std::llround(seconds * double(TicksPerSecond))), _kind);
}

DateTime DateTime::addDays(double days) const {
  return DateTime(_ticks + int64_t(std::llround(days * double(TicksPerDay))), _kind);
}

DateTime DateTime::toLocalTime() const {
  if (_kind == DateTimeKind::Local) return *this;
  int64_t unix = floorDiv(_ticks - unixEpochTicks, TicksPerSecond);
  return DateTime(_ticks + zone()(unix) * TicksPerSecond, DateTimeKind::Local);
}

DateTime DateTime::toUniversalTime() const {
  if (_kind == DateTimeKind::Utc) return *this;
  // The offset belongs to the universal instant: guess it from the local reading, then refine.
  int64_t localUnix = floorDiv(_ticks - unixEpochTicks, TicksPerSecond);
  int64_t offset = zone()(localUnix);
  // With a zone going from +1 to +2 at 01:00 universal, local 01:30 that day first guesses +2;
  // looking again at 23:30 the evening before gives +1, so the result is 00:30.
  offset = zone()(localUnix - offset);
  return DateTime(_ticks - offset * TicksPerSecond, DateTimeKind::Utc);
}

// An empty function brings back the system zone, so zone() is never left without a target.
void DateTime::setLocalZone(ZoneOffset offset) { zone() = offset ? std::move(offset) : ZoneOffset(systemOffset); }
