/*
 * Turns a value into text in one of two ways. getString leads to format, which prepares
 * formatString and passes small or unabbreviated values to the current Culture. Larger ones go to
 * formatNumber, which picks a row by size and cuts the value to that row's digits.
 */
#include "framework/core/NumberFormatter.h"

#include <cmath>

#include "engine/reflect/Registry.h"
#include "framework/core/Culture.h"

using namespace engine;

namespace {

struct Abbreviation {
  double below;  // the row applies under this value
  double scale;  // 1,000, 1,000,000 or 1,000,000,000
  int decimals;  // decimals shown
  const char* suffix;
};

// Sorted by rising limit, because the first row whose limit exceeds the value is taken.
const Abbreviation rows[] = {
    {1e5, 1e3, 1, "K"}, {1e6, 1e3, 0, "K"}, {1e7, 1e6, 2, "M"}, {1e8, 1e6, 1, "M"}, {1e9, 1e6, 0, "M"},
};
const Abbreviation billions = {0, 1e9, 2, "B"};

// The value cut (not rounded) to the row's last shown digit, in the row's unit.
std::string abbreviate(double n, const Abbreviation& row) {
  // The step is the size of the last shown digit: for 19,999 it is 1,000 / 10 = 100, so 199 whole
  // steps remain and 19.9 is shown.
  double step = row.scale / std::pow(10.0, row.decimals);
  double shown = std::floor(n / step) * step / row.scale;
  return Culture::current().formatUpTo(shown, row.decimals) + row.suffix;
}

}  // namespace

void NumberFormatter::makeFormatString(double value) {
  // With two decimals, 5.004 has a fraction below 0.01 and gets "N0", while 5.25 keeps "N2".
  int d = decimalAmount;
  // Measured on the size of the fraction, so negative values behave like positive ones.
  if (showOnlyNonzeroDecimals && std::abs(value - std::trunc(value)) < 1.0 / std::pow(10.0, d)) d = 0;
  formatString = cat(valueType == ValueType::CURRENCY ? "C" : "N", d);
}

// Kept generic so that a float reaches Culture's float overload and is rounded on its own shortest
// form.
template <class V>
std::string NumberFormatter::format(V value) {
  // The format depends on the value when whole numbers drop their decimals, so it is rebuilt each
  // time. Otherwise it is kept, and later changes to valueType or decimalAmount need a call to
  // makeFormatString.
  if (formatString.empty() || showOnlyNonzeroDecimals) makeFormatString(double(value));
  // Negative values also pass this test, so they are shown in full whatever their size.
  if (double(value) < 10000 || useLongNumberAbbreviations) {
    int decimals = std::atoi(formatString.c_str() + 1);
    const Culture& c = Culture::current();
    return formatString[0] == 'C' ? c.formatCurrency(value, decimals) : c.formatNumber(value, decimals);
  }
  return formatNumber(double(value));
}

std::string NumberFormatter::getString(float value) { return format(value); }
std::string NumberFormatter::getString(double value) { return format(value); }
std::string NumberFormatter::getString(int value) { return format(double(value)); }

std::string NumberFormatter::formatNumber(double n) const {
  if (n < 10000 || useLongNumberAbbreviations) {
    int decimals = formatString.empty() ? decimalAmount : std::atoi(formatString.c_str() + 1);
    const Culture& c = Culture::current();
    return !formatString.empty() && formatString[0] == 'C' ? c.formatCurrency(n, decimals) : c.formatNumber(n, decimals);
  }
  for (const auto& row : rows)
    if (n < row.below) return abbreviate(n, row);
  return abbreviate(n, billions);
}

TW_REGISTER(NumberFormatter) {
  r.field("valueType", &NumberFormatter::valueType);
  r.field("decimalAmount", &NumberFormatter::decimalAmount);
  r.field("showOnlyNonzeroDecimals", &NumberFormatter::showOnlyNonzeroDecimals);
  r.field("useLongNumberAbbreviations", &NumberFormatter::useLongNumberAbbreviations);
}
