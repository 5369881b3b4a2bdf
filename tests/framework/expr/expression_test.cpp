/*
 * Checks how rule texts are parsed and computed, with numbers standing for truth values as well:
 * comparisons and logic answer 1 or 0. Evaluate parses and computes in one go, while
 * EvaluateExpression returns a tree that can be asked again after the game state behind its
 * functions has changed. A malformed text throws ParseException, which tryEvaluate turns into a
 * log entry and an empty optional. Tables of texts cover values and failures, and a fixture with
 * registered functions and constants covers the use in rules.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "framework/expr/ExpressionParser.h"

using engine::LogCapture;
using engine::LogLevel;

namespace {

constexpr double pi = std::numbers::pi;

// Some rows look wrong but are the rule: "1 > 0 && 2 > 3" is cut at the first ">" and means 1 > (0
// && 2 > 3), which is 1. "(2==2)==1" is 0 because the brackets do not shield it: all three values
// must be equal. "1 != 2 != 1" is 0 because all values must differ from one another.
struct ValueCase {
  const char* text;
  // An unknown name such as "pi" counts as 0, since names are matched with their case. Missing
  // arguments make min(4) answer 0, surplus ones are ignored, and a plain list has the value of
  // its first entry. Halves round to even: 2.5 gives 2, 3.5 gives 4.
  double value;
};

// Operators, binding and the built-ins, with the values the rule language gives them.
const ValueCase valueCases[] = {
    {"1 + 2 * 3", 7},
    {"(1 + 2) * 3", 9},
    {"2 - 3 - 4", -5},
    {"8 / 2 / 2", 2},
    {"-2^2", -4},
    {"2^3^2", 512},
    {"2*(-3)", -6},
    {"1e5", 100000},
    {"0.25 * 4", 1},
    {"+", 0},
    {"-", 0},
    {"+5", 5},
    {"pi", 0},
    {"PI", pi},
    {"e", std::numbers::e},
    {"sqrt (4)", 4},
    {"2(3)", 3},
    {"((((((7))))))", 7},
    // comparisons and logic
    {"1 == 1 == 1", 1},
    {"(2==2)==1", 0},
    {"1 != 2 != 1", 0},
    {"1 != 2 != 3", 1},
    {"(1 > 0) && (2 > 3)", 0},
    {"1 > 0 && 2 > 3", 1},
    {"(1 > 0) || (2 > 3)", 1},
    {"0 || 0", 0},
    {"2 >= 2", 1},
    {"1 >= 2", 0},
    {"1 <= 1", 1},
    {"2 < 1", 0},
    {"3 < 2 <= 1", 0},  // cut at the first "<", two characters skipped: 3 <= (2 <= 1)
    {"0 < 2 <= 1", 1},  // 0 <= (2 <= 1)
    {"a < b <= c", 1},
    {"-1 && 1", 0},
    {"0.5 && 1", 1},
    // built-ins
    {"sqrt(9)", 3},
    {"abs(0-3)", 3},
    {"ln(e)", 1},
    {"floor(2.7)", 2},
    {"floor(0-2.5)", -3},
    {"ceiling(2.1)", 3},
    {"round(5/2)", 2},
    {"round(3.5)", 4},
    {"sin(PI/2)", 1},
    {"cos(0)", 1},
    {"tan(0)", 0},
    {"asin(1)", pi / 2},
    {"acos(1)", 0},
    {"atan(1)", pi / 4},
    {"atan2(1, 0)", pi / 2},
    {"atan2(0, 0-1)", pi},
    {"min(3, 7)", 3},
    {"max(3, 7)", 7},
    {"min(4)", 0},
    {"max(3, 7, 100)", 7},
    {"1, 2, 3", 1},
};

TEST(ExpressionValues, OperatorsPrecedenceAndBuiltins) {
  ExpressionParser parser;
  for (const auto& c : valueCases) {
    double v = parser.Evaluate(c.text);
    // A tolerance is needed because results such as sin(PI/2) or ln(e) need not be exact in
    // floating point.
    EXPECT_NEAR(v, c.value, 1e-12) << c.text;
  }
}

struct FailCase {
  const char* text;
  const char* message;
};

// Spacing decides for "3<2<=1": two characters are skipped at the first "<", which swallows the 2
// and leaves "<=1" with nothing on its left. A sign right after an operator fails too, so "2*-3"
// has to be written "2*(-3)". The "&7;" form is the notation the parser puts in place of a
// bracket, and is refused in a rule text.
const FailCase failCases[] = {
    {"2*-3", "Reached unexpected end within the parsing tree"},
    {"1e-5", "Reached unexpected end within the parsing tree"},
    {"rnd", "Reached unexpected end within the parsing tree"},
    {"sqrt", "Reached unexpected end within the parsing tree"},
    {"3abc", "Reached unexpected end within the parsing tree"},
    {"a b", "Reached unexpected end within the parsing tree"},
    {"3<2<=1", "Reached unexpected end within the parsing tree"},
    {"", "Reached unexpected end within the parsing tree"},
    {"rnd()", "Bracket not closed!"},
    {"(1 + 2", "Bracket not closed!"},
    {"max(1, (2)", "Bracket not closed!"},
    {"&7;", "Can't parse substitude token"},
    {"x &y;", "Can't parse substitude token"},
    {"(1) + &0;", "Can't parse substitude token"},      // a written token naming a cut bracket
    {"&1; + (2) + (3)", "Can't parse substitude token"},
};

TEST(ExpressionErrors, MalformedTextsRaiseParseErrorsWithTheirMessage) {
  ExpressionParser parser;
  for (const auto& c : failCases) {
    try {
      parser.Evaluate(c.text);
      // Reached only when nothing was thrown; without it, a text that parses would pass unnoticed.
      ADD_FAILURE() << c.text << " parsed";
    } catch (const ExpressionParser::ParseException& e) {
      EXPECT_STREQ(e.what(), c.message) << c.text;
    }
  }
  EXPECT_EQ(parser.Evaluate("2 + 2"), 4) << "a failed parse leaves nothing behind for the next one";
}

TEST(ExpressionErrors, NestingDepthIsBounded) {
  ExpressionParser parser;
  std::string deep = std::string(50, '(') + "1" + std::string(50, ')');
  EXPECT_EQ(parser.Evaluate(deep), 1);

  // Deep enough to exhaust the stack if the recursion had no limit. The brackets balance, so depth
  // is the only reason to refuse the text.
  std::string tooDeep = std::string(100000, '(') + "1" + std::string(100000, ')');
  EXPECT_THROW(parser.Evaluate(tooDeep), ExpressionParser::ParseException);

  std::string longChain;
  // Nested calls must count towards the same limit as plain brackets, so this goes to twice
  // maxDepth through a function name.
  for (int i = 0; i < ExpressionParser::maxDepth * 2; ++i) longChain += "sqrt(";
  longChain += "1" + std::string(ExpressionParser::maxDepth * 2, ')');
  EXPECT_THROW(parser.Evaluate(longChain), ExpressionParser::ParseException);
}

// A written token re-parses the bracket it names; each link of such a chain would double the
// work, so forty of them would keep the parser busy for hours.
TEST(ExpressionErrors, ChainOfWrittenTokensFailsAtOnce) {
  ExpressionParser parser;
  std::string chain = "(1)";
  // Each link names the bracket before it twice: "(1)" is number 0, the first link "(&0;+&0;)" is
  // number 1, and the next one names &1; twice. Followed to the end, that is 2^40 readings of the
  // first bracket.
  for (int i = 0; i < 40; ++i) chain += engine::cat("+(&", i, ";+&", i, ";)");
  try {
    parser.Evaluate(chain);
    ADD_FAILURE() << "the chain parsed";
  } catch (const ExpressionParser::ParseException& e) {
    EXPECT_STREQ(e.what(), "Can't parse substitude token");
  }
}

TEST(ExpressionValues, ManyBracketsInOneText) {
  ExpressionParser parser;
  std::string sum;
  // Brackets side by side do not add depth, so thousands of them are fine where the same number
  // nested would be refused.
  for (int i = 0; i < 5000; ++i) sum += i ? "+(1)" : "(1)";
  EXPECT_EQ(parser.Evaluate(sum), 5000);
  std::string nested = "max(1, (2 + (3 * (4))))";
  for (int i = 0; i < 100; ++i) nested += engine::cat(" + min(", i, ", (", i, "))");
  // The first part is max(1, 2 + 3 * 4) = 14, and the terms min(i, i) for 0 to 99 add up to 4950.
  EXPECT_EQ(parser.Evaluate(nested), 14 + 4950);
}

TEST(ExpressionErrors, TryEvaluateLogsAndAnswersNone) {
  ExpressionParser parser;
  LogCapture log;
  EXPECT_EQ(parser.tryEvaluate("LevelPassed("), std::nullopt);
  EXPECT_TRUE(log.contains(LogLevel::Error, "ExpressionParser: cannot evaluate \"LevelPassed(\": Bracket not closed!"));
  // The same parser still answers after the failed call.
  EXPECT_EQ(parser.tryEvaluate("1 + 1"), 2.0);
}

TEST(ExpressionValues, ArithmeticOddities) {
  ExpressionParser parser;
  EXPECT_TRUE(std::isinf(parser.Evaluate("1/0")));
  EXPECT_TRUE(std::isinf(parser.Evaluate("ln(0)")));
  EXPECT_TRUE(std::isnan(parser.Evaluate("sqrt(0-1)")));
  EXPECT_EQ(parser.Evaluate("sqrt(0-1) || 0"), 0) << "a not-a-number value counts as false";
  // Not-a-number is unequal even to itself, so identical sides still give 0.
  EXPECT_EQ(parser.Evaluate("sqrt(0-1) == sqrt(0-1)"), 0);
}

TEST(ExpressionValues, RndStaysInItsRange) {
  ExpressionParser parser;
  for (int i = 0; i < 200; ++i) {
    double a = parser.Evaluate("rnd(10)");
    EXPECT_GE(a, 0);
    EXPECT_LT(a, 10);
    double b = parser.Evaluate("rnd(5, 6)");
    EXPECT_GE(b, 5);
    EXPECT_LT(b, 6);
    // With three arguments none of them is used as a bound: the value falls in the default range
    // from 0 to 1.
    double c = parser.Evaluate("rnd(1, 2, 3)");
    EXPECT_GE(c, 0);
    EXPECT_LT(c, 1);
  }
  // A tree keeps working after its parser is gone.
  auto orphan = Expression::Parse("rnd(5)");
  double d = orphan->Value();
  EXPECT_GE(d, 0);
  EXPECT_LT(d, 5);
}

// The level manager's way of using the parser: functions and constants of the game's state.
class ExpressionRules : public ::testing::Test {
protected:
  void SetUp() override {
    // Constants are registered as callbacks, so one like IsFirstLevel follows the fixture's flag
    // instead of keeping the value it had at registration.
    parser.AddConst("LevelIndexPrevious", [] { return -4; });
    parser.AddConst("LevelIndexCurrent", [] { return -1; });
    parser.AddConst("IsFirstLevel", [this] { return first ? 1.0 : 0.0; });
    parser.AddFunc("LevelPassed", [this](const std::vector<double>& p) {
      // Keeps the first argument of each call, so a test can check what the rule passed in.
      calls.push_back(p.empty() ? 0 : p[0]);
      return passed ? 1.0 : 0.0;
    });
    parser.AddFunc("LevelOwned", [this](const std::vector<double>& p) { return owned ? 1.0 : 0.0; });
  }
  ExpressionParser parser;
  bool first = false, passed = false, owned = false;
  std::vector<double> calls;
};

TEST_F(ExpressionRules, RegisteredFunctionsAndConstantsSeeTheCurrentState) {
  const char* rule = "IsFirstLevel||LevelPassed(LevelIndexPrevious)||LevelOwned(LevelIndexNext)";
  auto e = parser.EvaluateExpression(rule);
  EXPECT_EQ(e->Value(), 0);
  passed = true;
  // The same tree as before, not parsed again: only the flag behind LevelPassed has changed.
  EXPECT_EQ(e->Value(), 1) << "the tree is evaluated afresh";
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back(), -4);
  EXPECT_EQ(e->Parameters.count("LevelIndexNext"), 1u) << "an unregistered name is a parameter";
  passed = false;
  first = true;
  EXPECT_EQ(parser.Evaluate(rule), 1);
}

TEST_F(ExpressionRules, ReplacingAndRemovingEntries) {
  parser.AddFunc("LevelOwned", [](const std::vector<double>&) { return 5.0; });
  EXPECT_EQ(parser.Evaluate("LevelOwned(1)"), 5);
  parser.RemoveFunc("LevelOwned");
  EXPECT_EQ(parser.Evaluate("LevelOwned(1)"), 1) << "an unknown name before brackets is dropped";
  parser.ClearConsts();
  EXPECT_EQ(parser.Evaluate("PI"), 0) << "built-in constants go too";
  // Removing a name that is not there must simply do nothing.
  parser.RemoveConst("missing");
}

TEST_F(ExpressionRules, ParametersInvokeAndArgumentLists) {
  auto e = parser.EvaluateExpression("x * 2 + y");
  EXPECT_EQ(e->Value(), 0);
  // Values and names are paired by position: x is 3 and y is 1, so 3 * 2 + 1 = 7. The delegate
  // below is given the order y, x, and gets 10 * 2 + 1 = 21.
  EXPECT_EQ(e->Invoke({3, 1}, {"x", "y"}), 7);
  auto fn = e->ToDelegate({"y", "x"});
  EXPECT_EQ(fn({1, 10}), 21);
  auto list = parser.EvaluateExpression("1 + 1, x, 3");
  EXPECT_EQ(list->MultiValue(), (std::vector<double>{2, 0, 3}));
  EXPECT_EQ(Expression::Parse("2^10")->Value(), 1024);
  EXPECT_EQ(ExpressionParser::Eval("max(1, 2)"), 2);
}

TEST_F(ExpressionRules, SameParameterNodeIsSharedAndBracketsDoNotShieldFlattening) {
  auto e = parser.EvaluateExpression("(q == q) == q");
  ASSERT_EQ(e->Parameters.size(), 1u);
  auto* eq = dynamic_cast<expr::OperationEquals*>(e->ExpressionTree.get());
  ASSERT_NE(eq, nullptr);
  ASSERT_EQ(eq->m_Values.size(), 3u);
  // Pointer equality: each q in the text is one shared node, so setting the parameter once reaches
  // all its uses.
  EXPECT_EQ(eq->m_Values[0], eq->m_Values[2]);
  auto productExpression = parser.EvaluateExpression("(2*3)*4");
  auto* product = dynamic_cast<expr::OperationProduct*>(productExpression->ExpressionTree.get());
  ASSERT_NE(product, nullptr);
  // The two operands are the inner product 2*3 and the 4, in contrast to the chain of "==" above,
  // which became a single node with three values.
  EXPECT_EQ(product->m_Values.size(), 2u) << "products are not flattened";
}

}  // namespace
