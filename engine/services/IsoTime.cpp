/*
 * Converts between wall-clock time points and fixed-width UTC text, working in whole seconds plus
 * a separate millisecond part. Reading checks the shape first, then the field ranges, then that
 * the calendar has such a day, and last that the clock can hold it; each check relies on the ones
 * before it.
 */
#include "engine/services/IsoTime.h"

#include <cstdio>
#include <ctime>

namespace engine {

using namespace std::chrono;

std::string IsoTime::format(system_clock::time_point time) {
  auto ms = duration_cast<milliseconds>(time.time_since_epoch()).count();
  long long seconds = ms / 1000;
  long long fraction = ms % 1000;
  // One millisecond before 1970 gives seconds 0 and fraction -1, which become -1 and 999:
  // 23:59:59.999 on the last day of 1969.
  if (fraction < 0) {  // before 1970: floor, so the fraction stays positive
    fraction += 1000;
    --seconds;
  }
  std::time_t t = std::time_t(seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[96];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, int(fraction));
  return buf;
}

bool IsoTime::inClockRange(int64_t unixSeconds) {
  // A second short of each end, so that a fraction added still fits.
  constexpr int64_t first = duration_cast<seconds>(system_clock::time_point::min().time_since_epoch()).count() + 1;
  constexpr int64_t last = duration_cast<seconds>(system_clock::time_point::max().time_since_epoch()).count() - 1;
  return unixSeconds >= first && unixSeconds <= last;
}

std::optional<system_clock::time_point> IsoTime::parse(std::string_view text) {
  // Only the exact shapes, so sscanf's leniency (blanks, signs) cannot let odd text through.
  auto digitsAt = [&](std::initializer_list<size_t> at) {
    for (size_t i : at)
      if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
    return true;
  };
  // 20 characters without a fraction, 24 with one; the fixed indexes below rely on this.
  if (text.size() != 20 && text.size() != 24) return std::nullopt;
  if (!digitsAt({0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18})) return std::nullopt;
  if (text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':') return std::nullopt;
  int millis = 0;
  if (text.size() == 24) {
    if (text[19] != '.' || !digitsAt({20, 21, 22}) || text[23] != 'Z') return std::nullopt;
    millis = (text[20] - '0') * 100 + (text[21] - '0') * 10 + (text[22] - '0');
  } else if (text[19] != 'Z') {
    return std::nullopt;
  }
  auto number = [&](size_t from, size_t count) {
    int v = 0;
    for (size_t i = from; i < from + count; ++i) v = v * 10 + (text[i] - '0');
    return v;
  };
  std::tm tm{};
  tm.tm_year = number(0, 4) - 1900;
  tm.tm_mon = number(5, 2) - 1;
  tm.tm_mday = number(8, 2);
  tm.tm_hour = number(11, 2);
  tm.tm_min = number(14, 2);
  tm.tm_sec = number(17, 2);
  if (tm.tm_mon > 11 || tm.tm_mday < 1 || tm.tm_mday > 31 || tm.tm_hour > 23 || tm.tm_min > 59 || tm.tm_sec > 59)
    return std::nullopt;
  std::tm check = tm;
  // timegm rewrites its argument, so it gets a copy and the fields as read stay for comparison:
  // 2023-02-31 comes back as 3 March.
  std::time_t t = timegm(&check);
  // timegm normalises 31 February into March; such a date was not a real one.
  if (check.tm_mday != tm.tm_mday || check.tm_mon != tm.tm_mon) return std::nullopt;
  // Tested before the conversion below, where seconds outside the range would overflow the clock's
  // ticks.
  if (!inClockRange(int64_t(t))) return std::nullopt;
  return system_clock::time_point(seconds(t)) + milliseconds(millis);
}

}  // namespace engine
