/*
 * Formats numbers and currency with a culture's signs and separators, rounding on decimal text
 * instead of on the binary value. The format methods turn the value into its shortest digits,
 * build() rounds, trims and groups these, and the sign comes back through a flag so that the
 * caller can place it. One process-wide current culture is held here, English until it is
 * replaced.
 */
#include "framework/core/Culture.h"

#include <charconv>
#include <cmath>

namespace {

Culture& currentCulture() {
  static Culture c = Culture::english();
  return c;
}

template <class F>
std::string shortestFixed(F value) {
  char buf[512];
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  return std::string(buf, res.ptr);
}

}  // namespace

Culture Culture::english() {
  Culture c;
  c.dayNames = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  c.abbreviatedDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  c.monthNames = {"January", "February", "March",     "April",   "May",      "June",
                  "July",    "August",   "September", "October", "November", "December"};
  c.abbreviatedMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  return c;
}

const Culture& Culture::current() { return currentCulture(); }

// Assigns into the one shared object, so references taken from current() stay valid and show the
// new culture.
void Culture::setCurrent(Culture culture) { currentCulture() = std::move(culture); }

// `shortest` is the value's shortest fixed form ("-12.345"); the result has `decimals` decimals
// (or up to them with trimZeros), rounded half away from zero, without its sign.
std::string Culture::build(std::string shortest, int decimals, bool groups, bool trimZeros, bool& negative) const {
  if (decimals < 0) decimals = 0;
  negative = !shortest.empty() && shortest[0] == '-';
  if (negative) shortest.erase(0, 1);
  if (shortest == "inf" || shortest == "nan") return shortest == "inf" ? "Infinity" : "NaN";
  size_t dot = shortest.find('.');
  std::string whole = dot == std::string::npos ? shortest : shortest.substr(0, dot);
  std::string frac = dot == std::string::npos ? std::string() : shortest.substr(dot + 1);
  // Looks at the first dropped digit, so it must run before resize cuts that off. 2.675 at 2
  // decimals sees '5' and gives 2.68, although the stored double lies slightly below 2.675.
  bool roundUp = frac.size() > size_t(decimals) && frac[decimals] >= '5';
  frac.resize(decimals, '0');
  if (roundUp) {
    // Carry through the decimals, then the whole part.
    int i = decimals - 1;
    for (; i >= 0; --i) {
      if (frac[i] == '9') {
        frac[i] = '0';
      } else {
        ++frac[i];
        break;
      }
    }
    // Reached with no decimals, or when all of them were 9: 9.996 at 2 decimals turns "99" into
    // "00" and "9" into "0", then a leading 1 makes it 10.00.
    if (i < 0) {
      int j = int(whole.size()) - 1;
      for (; j >= 0; --j) {
        if (whole[j] == '9') {
          whole[j] = '0';
        } else {
          ++whole[j];
          break;
        }
      }
      if (j < 0) whole.insert(whole.begin(), '1');
    }
  }
  if (trimZeros)
    while (!frac.empty() && frac.back() == '0') frac.pop_back();
  // Checked after rounding, so that -0.004 at 2 decimals gives 0.00 without a sign.
  if (whole.find_first_not_of('0') == std::string::npos && frac.find_first_not_of('0') == std::string::npos)
    negative = false;  // no "-0"
  std::string out;
  if (groups && whole.size() > 3) {
    // The leading group takes the remainder: 7 digits split 1-3-3. For 6 digits the remainder 0
    // becomes 3, or the text would start with a separator.
    size_t first = whole.size() % 3 == 0 ? 3 : whole.size() % 3;
    out = whole.substr(0, first);
    for (size_t i = first; i < whole.size(); i += 3) out += groupSeparator + whole.substr(i, 3);
  } else {
    out = whole;
  }
  if (!frac.empty()) out += decimalSeparator + frac;
  return out;
}

std::string Culture::formatNumber(double value, int decimals, bool groups) const {
  bool negative = false;
  std::string digits = build(shortestFixed(value), decimals, groups, false, negative);
  return negative ? negativeSign + digits : digits;
}

std::string Culture::formatNumber(float value, int decimals, bool groups) const {
  bool negative = false;
  std::string digits = build(shortestFixed(value), decimals, groups, false, negative);
  return negative ? negativeSign + digits : digits;
}

// The sign goes in front of the finished amount, so with a leading symbol it comes before the
// symbol, not between symbol and digits.
std::string Culture::formatCurrency(double value, int decimals) const {
  bool negative = false;
  std::string digits = build(shortestFixed(value), decimals, true, false, negative);
  std::string amount = currencySymbolFirst ? currencySymbol + digits : digits + currencySymbol;
  return negative ? negativeSign + amount : amount;
}

std::string Culture::formatCurrency(float value, int decimals) const {
  bool negative = false;
  std::string digits = build(shortestFixed(value), decimals, true, false, negative);
  std::string amount = currencySymbolFirst ? currencySymbol + digits : digits + currencySymbol;
  return negative ? negativeSign + amount : amount;
}

std::string Culture::formatUpTo(double value, int decimals) const {
  bool negative = false;
  std::string digits = build(shortestFixed(value), decimals, false, true, negative);
  return negative ? negativeSign + digits : digits;
}
