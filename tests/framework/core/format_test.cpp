/*
 * Compares the exact strings that come from number formatting, units, text templates, readable
 * lists and unique ids. Cases are mostly tables of input and expected text, with the input added
 * to the failure message. The current culture is shared by the whole process and read while
 * formatting, so the test that replaces it has to put English back before it ends.
 */
#include <gtest/gtest.h>

#include "engine/platform/Guid.h"
#include "framework/core/Culture.h"
#include "framework/core/NumberFormatter.h"
#include "framework/core/StringTemplate.h"
#include "framework/core/TextTools.h"
#include "framework/core/UniqueID.h"
#include "framework/core/Unit.h"

using engine::JSONNode;

namespace {

// The value is a double because the table goes beyond the range of a 32-bit int.
struct NumberCase {
  double value;
  const char* text;
};

// Default formatter (a number, no decimals): full below 10,000 and for negatives, then cut to
// the last digit shown.
const NumberCase abbreviationCases[] = {
    {0, "0"},
    {9999, "9,999"},
    {10000, "10K"},
    {12345, "12.3K"},
    {19999, "19.9K"},
    {99999, "99.9K"},
    {100000, "100K"},
    {999999, "999K"},
    {1000000, "1M"},
    {1234567, "1.23M"},
    {9999999, "9.99M"},
    {10000000, "10M"},
    {45678901, "45.6M"},
    {999999999, "999M"},
    {1000000000, "1B"},
    {2512345678, "2.51B"},
    {-5, "-5"},
    {-9999, "-9,999"},
    {-2500000, "-2,500,000"},
    {-2512345678, "-2,512,345,678"},
};

TEST(FormatNumbers, AbbreviationBoundariesAndNegatives) {
  for (const auto& c : abbreviationCases) {
    // A new formatter for each case keeps one value's formatting from influencing the next.
    NumberFormatter f;
    EXPECT_EQ(f.getString(c.value), c.text) << c.value;
  }
  NumberFormatter f;
  // As a float this number becomes 2512345600, which is still cut to 2.51B.
  EXPECT_EQ(f.getString(2512345678.0f), "2.51B") << "floats reach the billions too";
  EXPECT_EQ(f.getString(12345), "12.3K");
}

TEST(FormatNumbers, PlainFormatsDecimalsAndCurrency) {
  NumberFormatter two;
  two.decimalAmount = 2;
  EXPECT_EQ(two.getString(9999.0), "9,999.00");
  EXPECT_EQ(two.getString(1234.567), "1,234.57");
  // The float nearest to 2.675 is slightly smaller, so rounding its exact value would give 2.67.
  // Rounding the shortest decimal text "2.675" gives 2.68.
  EXPECT_EQ(two.getString(2.675f), "2.68") << "halves round away from zero on the shortest form";
  EXPECT_EQ(two.getString(-0.001), "0.00") << "no negative zero";
  // Rounding comes before grouping: the carry creates a fourth digit, which then needs a
  // separator.
  EXPECT_EQ(two.getString(999.999), "1,000.00");

  NumberFormatter money;
  money.valueType = NumberFormatter::ValueType::CURRENCY;
  money.decimalAmount = 2;
  EXPECT_EQ(money.getString(1234.5f), "$1,234.50");
  // The sign stands before the currency symbol, not between symbol and digits.
  EXPECT_EQ(money.getString(-3), "-$3.00");
  EXPECT_EQ(money.formatString, "C2");

  NumberFormatter full;
  full.useLongNumberAbbreviations = true;
  // With this flag set the number is written in full, where a default formatter would shorten it
  // to millions.
  EXPECT_EQ(full.getString(2500000), "2,500,000");
}

TEST(FormatNumbers, OnlyNonzeroDecimals) {
  NumberFormatter f;
  f.decimalAmount = 2;
  f.showOnlyNonzeroDecimals = true;
  // The choice is between all decimals and none: 3.5 becomes 3.50, not 3.5.
  EXPECT_EQ(f.getString(3.5f), "3.50");
  EXPECT_EQ(f.getString(3.0f), "3");
  EXPECT_EQ(f.getString(3), "3");
  EXPECT_EQ(f.getString(-3.5f), "-3.50") << "a negative fraction keeps its decimals";
  // At two decimals 3.001 would read 3.00, so it is treated like the whole number 3.
  EXPECT_EQ(f.getString(3.001f), "3") << "a fraction below the last decimal counts as none";
}

TEST(FormatNumbers, CultureIsInjectable) {
  Culture german = Culture::english();
  // Whole strings: g++ 12 at -O3 takes a literal assigned here for an overlapping copy (-Wrestrict).
  german.decimalSeparator = std::string(",");
  german.groupSeparator = std::string(".");
  german.currencySymbol = " EUR";
  german.currencySymbolFirst = false;
  Culture::setCurrent(german);
  NumberFormatter f;
  f.decimalAmount = 1;
  EXPECT_EQ(f.getString(1234.5), "1.234,5");
  // The abbreviated form uses the culture's decimal separator as well.
  EXPECT_EQ(f.getString(12345), "12,3K");
  NumberFormatter money;
  money.valueType = NumberFormatter::ValueType::CURRENCY;
  EXPECT_EQ(money.getString(5), "5 EUR");
  Culture::setCurrent(Culture::english());
  // The same formatter now gives English text, so it does not keep the culture it was first used
  // with.
  EXPECT_EQ(f.getString(1234.5), "1,234.5");
}

TEST(FormatUnits, SingularOnlyForExactlyOne) {
  Unit coins;
  coins.name = "coin";
  coins.namePlural = "coins";
  EXPECT_EQ(coins.getAmountString(1, true), "1 coin");
  EXPECT_EQ(coins.getAmountString(0, true), "0 coins");
  EXPECT_EQ(coins.getAmountString(2.0f, true), "2 coins");
  EXPECT_EQ(coins.getAmountString(2, false), "2");
  // The amount goes through the abbreviating number format before the unit's name is added.
  EXPECT_EQ(coins.getAmountString(25000, true), "25K coins");
}

struct TemplateCase {
  const char* text;
  const char* filled;
};

TEST(FormatTemplates, PlaceholdersOfGivenKeysOnly) {
  // The value of n looks like a placeholder itself, to show that filled text is not scanned again.
  // An empty value counts as given and removes its placeholder, while an unknown key leaves it
  // standing.
  StringTemplate::Replaces values{{"id", "A7"}, {"n", "${id}"}, {"empty", ""}};
  const TemplateCase cases[] = {
      {"placement_${id}", "placement_A7"},
      {"${id}${id}", "A7A7"},
      {"${other} stays", "${other} stays"},
      {"${n}", "${id}"},  // a filled value is not filled again
      {"[${empty}]", "[]"},
      {"${}", "${}"},
      {"${id", "${id"},
      {"$ {id}", "$ {id}"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(StringTemplate::fill(c.text, values), c.filled) << c.text;
}

TEST(FormatTemplates, ShortFormsUseTheSharedDictionary) {
  EXPECT_EQ(StringTemplate::fill("${a}-${b}", "a", "1", "b", "2"), "1-2");
  // Had the value of a survived from the call before, this would read "1-3".
  EXPECT_EQ(StringTemplate::fill("${a}-${b}", "b", "3"), "${a}-3") << "the dict is cleared by each call";
  EXPECT_EQ(StringTemplate::fill("${a}${b}${c}${d}", "a", "1", "b", "2", "c", "3", "d", "4"), "1234");
  // The input holds a backslash followed by n, which becomes a line break; the single backslash at
  // the end has no partner and stays.
  EXPECT_EQ(StringTemplate::activateLineBreaks("one\\ntwo\\"), "one\ntwo\\");
}

TEST(FormatTemplates, NumberedPlaceholders) {
  struct Case {
    const char* text;
    const char* filled;
  };
  const Case cases[] = {
      {"Claim {0} now!", "Claim Crown now!"},
      {"{1} days for {0}", "2 days for Crown"},
      {"{0}{0}", "CrownCrown"},
      {"{2} and {x} and {} stay", "{2} and {x} and {} stay"},
      {"{{0}}", "{Crown}"},
      {"open {0", "open {0"},
      {"", ""},
  };
  // Two values are given, so {2} is out of range and stays as written. In "{{0}}" the inner pair
  // is replaced and the outer braces remain.
  for (const auto& c : cases) EXPECT_EQ(StringTemplate::fillNumbered(c.text, {"Crown", "2"}), c.filled) << c.text;
  // Replacing {0} and then {1} over the whole text would give "b+b".
  EXPECT_EQ(StringTemplate::fillNumbered("{0}+{1}", {"{1}", "b"}), "{1}+b") << "a value is not filled again";
}

TEST(FormatTexts, ReadableLists) {
  auto item = [](const char* title) {
    JSONNode o = JSONNode::object();
    o.set("title", JSONNode(title));
    return o;
  };
  EXPECT_EQ(TextTools::getTitleStrings({}), "");
  EXPECT_EQ(TextTools::getTitleStrings({item("a")}), "a");
  EXPECT_EQ(TextTools::getTitleStrings({item("a"), item("b")}), "a and b");
  EXPECT_EQ(TextTools::getTitleStrings({item("a"), item("b"), item("c")}), "a ,b and c");
  // An object without the requested key still takes its place in the list, as empty text.
  EXPECT_EQ(TextTools::getStrings({item("a"), JSONNode::object()}, "title"), "a and ");
}

TEST(FormatTexts, UniqueIdsAreFreshGuids) {
  std::string a = UniqueID::consumeNext(), b = UniqueID::consumeNext();
  EXPECT_TRUE(engine::Guid::isValid(a));
  // 36 characters are 32 hexadecimal digits and four hyphens; the last check requires the letters
  // to be lower case.
  EXPECT_EQ(a.size(), 36u);
  EXPECT_NE(a, b);
  EXPECT_EQ(a.find_first_of("ABCDEF"), std::string::npos);
}

}  // namespace
