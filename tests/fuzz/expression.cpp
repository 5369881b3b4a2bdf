// Rule expressions of the level catalog: any text parses or raises ParseException, in time
// linear in its length, and a parsed tree evaluates.
#include "FuzzInput.h"
#include "framework/expr/ExpressionParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::quiet();
  ExpressionParser parser;
  // The level vocabulary's shape: functions of the first argument, constants.
  parser.AddFunc("LevelOwned", [](const std::vector<double>& a) { return a.empty() ? 0.0 : a[0] > 0 ? 1.0 : 0.0; });
  parser.AddFunc("LevelPassed", [](const std::vector<double>& a) { return double(a.size()); });
  parser.AddConst("IsFirstLevel", [] { return 1.0; });
  parser.AddConst("LevelIndexPrevious", [] { return -4.0; });
  try {
    auto e = parser.EvaluateExpression(fuzz::text(data, size));
    e->Value();
    e->MultiValue();
    (void)e->ExpressionTree->ToString();
  } catch (const ExpressionParser::ParseException&) {
  }
  return 0;
}
