// The expression evaluator on the level rules: refreshing the states of 200 levels evaluates
// each level's unlock and owning rules, parsing them anew each time as the level manager does;
// a second measure evaluates trees parsed once, to show what the parsing costs.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/expr/ExpressionParser.h"

namespace {

constexpr int levelCount = 200;

// The level model the rule functions read: states as bits (OWNED 4, PASSED 8) and a current level.
struct Levels {
  std::vector<int> state = std::vector<int>(levelCount, 0);
  int current = 0;

  int resolve(double index) const {
    int i = int(index);
    switch (i) {
      case -5: return 0;                    // first
      case -4: return current - 1;          // previous
      case -3: return current + 1;          // next
      case -2: return levelCount - 1;       // last
      case -1: return current;              // current
      default: return i;
    }
  }
  double has(const std::vector<double>& p, int bit) const {
    int i = resolve(p.empty() ? -1 : p[0]);
    return i >= 0 && i < levelCount && (state[i] & bit) ? 1.0 : 0.0;
  }
};

void registerLevelRules(ExpressionParser& parser, Levels& levels) {
  parser.AddFunc("LevelOwned", [&levels](const std::vector<double>& p) { return levels.has(p, 4); });
  parser.AddFunc("LevelUnlocked", [&levels](const std::vector<double>& p) { return levels.has(p, 2); });
  parser.AddFunc("LevelPassed", [&levels](const std::vector<double>& p) { return levels.has(p, 8); });
  parser.AddConst("IsFirstLevel", [&levels] { return levels.current == 0 ? 1.0 : 0.0; });
  parser.AddConst("LevelIndexFirst", [] { return -5.0; });
  parser.AddConst("LevelIndexPrevious", [] { return -4.0; });
  parser.AddConst("LevelIndexNext", [] { return -3.0; });
  parser.AddConst("LevelIndexLast", [] { return -2.0; });
  parser.AddConst("LevelIndexCurrent", [] { return -1.0; });
}

// Rules as level data holds them; every fourth level has a rule with a bracketed comparison.
std::vector<std::string> unlockRules() {
  std::vector<std::string> rules;
  for (int i = 0; i < levelCount; ++i)
    rules.push_back(i % 4 == 3 ? "(LevelPassed(LevelIndexPrevious) > 0) && LevelOwned(LevelIndexCurrent)"
                               : "LevelPassed(LevelIndexPrevious) && LevelOwned(LevelIndexCurrent)");
  return rules;
}
const std::string owningRule = "IsFirstLevel||LevelPassed(LevelIndexPrevious)||LevelOwned(LevelIndexNext)";

void BM_LevelRules200(benchmark::State& state) {
  Levels levels;
  for (int i = 0; i < levelCount; i += 2) levels.state[i] = 4 | 8;
  ExpressionParser parser;
  registerLevelRules(parser, levels);
  auto rules = unlockRules();
  for (auto _ : state) {
    int unlocked = 0;
    for (int i = 0; i < levelCount; ++i) {
      levels.current = i;
      if (parser.Evaluate(owningRule) > 0) ++unlocked;
      if (parser.Evaluate(rules[i]) > 0) ++unlocked;
    }
    benchmark::DoNotOptimize(unlocked);
  }
  state.SetItemsProcessed(state.iterations() * levelCount * 2);
}
BENCHMARK(BM_LevelRules200)->Unit(benchmark::kMicrosecond);

void BM_LevelRules200ParsedOnce(benchmark::State& state) {
  Levels levels;
  for (int i = 0; i < levelCount; i += 2) levels.state[i] = 4 | 8;
  ExpressionParser parser;
  registerLevelRules(parser, levels);
  auto rules = unlockRules();
  std::vector<std::shared_ptr<Expression>> unlock, owning;
  for (int i = 0; i < levelCount; ++i) {
    unlock.push_back(parser.EvaluateExpression(rules[i]));
    owning.push_back(parser.EvaluateExpression(owningRule));
  }
  for (auto _ : state) {
    int unlocked = 0;
    for (int i = 0; i < levelCount; ++i) {
      levels.current = i;
      if (owning[i]->Value() > 0) ++unlocked;
      if (unlock[i]->Value() > 0) ++unlocked;
    }
    benchmark::DoNotOptimize(unlocked);
  }
  state.SetItemsProcessed(state.iterations() * levelCount * 2);
}
BENCHMARK(BM_LevelRules200ParsedOnce)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
