#pragma once
// Shows amounts as text: a plain number or currency with a set number of decimals, and from
// 10,000 up abbreviated with K, M or B, cut rather than rounded so a value never shows larger
// than it is (19,999 shows 19.9K). Digits and separators come from the current Culture.
#include <string>

#include "engine/reflect/Class.h"

class NumberFormatter {
  TW_CLASS(NumberFormatter, void)
public:
  NumberFormatter() = default;
  virtual ~NumberFormatter() = default;
  NumberFormatter(const NumberFormatter&) = default;
  NumberFormatter& operator=(const NumberFormatter&) = default;

  enum class ValueType { NUMBER = 0, CURRENCY = 1 };

  std::string getString(float value);
  std::string getString(double value);
  std::string getString(int value);
  // Chooses the plain format ("N" or "C" and the decimals) for the value.
  void makeFormatString(double value);
  // The value as text by the rows of abbreviation; formatString must be set.
  std::string formatNumber(double n) const;

  // Plain number or currency.
  ValueType valueType = ValueType::NUMBER;
  // Decimals of the plain format.
  int decimalAmount = 0;
  // Whole values drop their decimals.
  bool showOnlyNonzeroDecimals = false;
  // Values always show in full, without K, M or B.
  bool useLongNumberAbbreviations = false;
  // The plain format in use ("N2", "C0"), built on first use; not stored.
  std::string formatString;

private:
  template <class V>
  std::string format(V value);
};
