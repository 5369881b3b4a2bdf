#pragma once
// The culture that every displayed number and date uses: separators, the currency sign and the
// day and month names. One culture is current; it is fixed (English with a decimal point) unless
// the game installs another, so texts never depend on the machine's locale settings.
#include <array>
#include <string>

class Culture {
public:
  std::string decimalSeparator = ".";  // between whole part and decimals
  std::string groupSeparator = ",";    // between groups of three digits
  std::string negativeSign = "-";      // before a negative number
  std::string currencySymbol = "$";    // the currency sign
  bool currencySymbolFirst = true;     // "$5.00" rather than "5.00$"
  std::array<std::string, 7> dayNames;              // Sunday first
  std::array<std::string, 7> abbreviatedDayNames;   // Sunday first
  std::array<std::string, 12> monthNames;           // January first
  std::array<std::string, 12> abbreviatedMonthNames;  // January first

  // English names, decimal point, comma groups, dollar sign.
  static Culture english();
  static const Culture& current();
  static void setCurrent(Culture culture);

  // The value with exactly `decimals` decimals, halves rounded away from zero on the value's
  // shortest decimal form (so 2.675f gives 2.68), with group separators when asked.
  std::string formatNumber(double value, int decimals, bool groups = true) const;
  std::string formatNumber(float value, int decimals, bool groups = true) const;
  // The same as an amount of money: sign, currency symbol, grouped number.
  std::string formatCurrency(double value, int decimals) const;
  std::string formatCurrency(float value, int decimals) const;
  // At most `decimals` decimals, trailing zeros dropped, no groups ("0.##").
  std::string formatUpTo(double value, int decimals) const;

private:
  std::string build(std::string shortest, int decimals, bool groups, bool trimZeros, bool& negative) const;
};
