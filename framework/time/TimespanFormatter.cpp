/*
 * Cuts a span of time into whole days, hours, minutes and seconds and writes them into the format
 * text of its band. Seconds enter through getStringFromSecs, which turns them into a bounded tick
 * count; getStringFromTicks then picks the band and divides, and formatIntegers fills in the
 * numbers. Division drops what is left below the smallest unit shown, so nothing is rounded up.
 */
#include "framework/time/TimespanFormatter.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/reflect/Registry.h"
#include "framework/time/TimeTools.h"

namespace {
constexpr int64_t S = TimeTools::SECOND, M = TimeTools::MINUTE, H = TimeTools::HOUR, D = TimeTools::DAY;
}

std::string TimespanFormatter::formatIntegers(const std::string& format, const std::vector<int64_t>& args) {
  std::string out;
  out.reserve(format.size() + 8);
  for (size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    // Doubled braces are taken before items, so "{{0}}" comes out as the literal "{0}" and not as
    // an argument.
    if ((c == '{' || c == '}') && i + 1 < format.size() && format[i + 1] == c) {
      out += c;
      ++i;
      continue;
    }
    size_t close = c == '{' ? format.find('}', i) : std::string::npos;
    if (close == std::string::npos) {
      out += c;
      continue;
    }
    // "{index}" or "{index:dWidth}"; anything else stays as written.
    std::string_view item(format.data() + i + 1, close - i - 1);
    std::string_view indexText = item.substr(0, item.find(':'));
    std::string_view spec = item.size() > indexText.size() ? item.substr(indexText.size() + 1) : std::string_view();
    size_t index = 0;
    auto [p, ec] = std::from_chars(indexText.data(), indexText.data() + indexText.size(), index);
    int width = 0;
    // The whole index text must parse and name an existing argument, so "{1x}", or "{2}" with two
    // arguments, is copied unchanged.
    bool ok = ec == std::errc() && p == indexText.data() + indexText.size() && index < args.size();
    if (ok && !spec.empty()) {
      ok = spec[0] == 'd' || spec[0] == 'D';
      if (ok && spec.size() > 1) {
        auto [q, ec2] = std::from_chars(spec.data() + 1, spec.data() + spec.size(), width);
        ok = ec2 == std::errc() && q == spec.data() + spec.size();
      }
    }
    if (!ok) {
      out.append(format, i, close - i + 1);
    } else {
      int64_t v = args[index];
      std::string digits = std::to_string(v < 0 ? -v : v);
      // The width counts digits without the sign: -5 under "d2" gives "-05".
      if (int(digits.size()) < width) digits.insert(0, size_t(width) - digits.size(), '0');
      if (v < 0) out += '-';
      out += digits;
    }
    i = close;
  }
  return out;
}

std::string TimespanFormatter::getStringFromSecs(double seconds, bool includeUnit) const {
  // Whatever a stored time gave: no number shows as none, more ticks than fit as the most.
  double ticks = seconds * double(S);
  // This has to come before the clamp, which would pass NaN on to an integer cast that is
  // undefined for it.
  if (std::isnan(ticks)) ticks = 0;
  ticks = std::clamp(ticks, -9.2e18, 9.2e18);
  return getStringFromTicks(int64_t(ticks), includeUnit);
}

// Bands are closed at the top, so an exact hour or day counts in full minutes or hours there
// ("60 min", "24h 0min") rather than as a wrapped-around component.
std::string TimespanFormatter::formatUnderHour(int64_t t, const std::string& format) const {
  int64_t minutes = t / M, seconds = t / S % 60;
  // Part seconds are already gone here, so 2 minutes 0.9 seconds reads "2 min".
  if (seconds != 0) return formatIntegers(format, {minutes, seconds});
  return formatIntegers(evenMinuteFormat, {minutes});
}

std::string TimespanFormatter::getStringFromTicks(int64_t t, bool includeUnit) const {
  if (includeUnit) {
    // This band runs to just under 61 seconds, so a full minute reads "60 sec" and 61 seconds "1
    // min 1 sec". Negative spans end up here too.
    if (t < S + M) return formatIntegers(underMinuteFormat, {t / S});
    if (t <= int64_t(fewMinutesIs) * M) return formatUnderHour(t, underFewMinutesFormat);
    if (t <= H) return formatUnderHour(t, underHourFormat);
    if (t <= D) return formatIntegers(underDayFormat, {t / H, t / M % 60});
    return formatIntegers(overDayFormat, {t / D, t / H % 24});
  }
  // There is no even-minute case here, and the default texts do not pad: 65 seconds gives "1:5",
  // an exact hour "60:0".
  if (t <= H) return formatIntegers(withoutUnitUnderHourFormat, {t / M, t / S % 60});
  if (t <= D) return formatIntegers(withoutUnitUnderDayFormat, {t / H, t / M % 60, t / S % 60});
  return formatIntegers(withoutUnitOverDayFormat, {t / D, t / H % 24, t / M % 60, t / S % 60});
}

TW_REGISTER(TimespanFormatter) {
  r.field("underMinuteFormat", &TimespanFormatter::underMinuteFormat);
  r.field("underFewMinutesFormat", &TimespanFormatter::underFewMinutesFormat);
  r.field("underHourFormat", &TimespanFormatter::underHourFormat);
  r.field("evenMinuteFormat", &TimespanFormatter::evenMinuteFormat);
  r.field("underDayFormat", &TimespanFormatter::underDayFormat);
  r.field("overDayFormat", &TimespanFormatter::overDayFormat);
  r.field("withoutUnitUnderHourFormat", &TimespanFormatter::withoutUnitUnderHourFormat);
  r.field("withoutUnitUnderDayFormat", &TimespanFormatter::withoutUnitUnderDayFormat);
  r.field("withoutUnitOverDayFormat", &TimespanFormatter::withoutUnitOverDayFormat);
  r.field("fewMinutesIs", &TimespanFormatter::fewMinutesIs);
}
