// Rule expressions of the level catalog: any text parses or raises ParseException, in time
// linear in its length, and a parsed tree evaluates; with a stand-in vocabulary and with the
// level manager's own (whose rule functions take whatever number a rule computes).
#include <cstdlib>

#include "FuzzInput.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "framework/expr/ExpressionParser.h"
#include "gameplay/levels/LevelManager.h"

namespace {

void evaluate(ExpressionParser& parser, std::string_view text) {
  try {
    auto e = parser.EvaluateExpression(std::string(text));
    e->Value();
    e->MultiValue();
    (void)e->ExpressionTree->ToString();
  } catch (const ExpressionParser::ParseException&) {
  }
}

// A level manager started in a scene of its own, without levels: its vocabulary registered.
// The engine goes at exit before the statics its scene uses (registered after them, it is
// destroyed first).
engine::Engine* rulesEngine = nullptr;

LevelManager& levelManager() {
  static LevelManager* manager = [] {
    rulesEngine = new engine::Engine();
    engine::SceneManager::createScene("FuzzRules");
    engine::GameObject* g = engine::GameObject::create("LevelManager");
    g->setActive(false);
    LevelManager* m = g->addComponent<LevelManager>();
    m->loadFirstLevelOnStart = false;
    g->setActive(true);
    rulesEngine->step();
    std::atexit([] { delete rulesEngine; });
    return m;
  }();
  return *manager;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::quiet();
  ExpressionParser parser;
  // The level vocabulary's shape: functions of the first argument, constants.
  parser.AddFunc("LevelOwned", [](const std::vector<double>& a) { return a.empty() ? 0.0 : a[0] > 0 ? 1.0 : 0.0; });
  parser.AddFunc("LevelPassed", [](const std::vector<double>& a) { return double(a.size()); });
  parser.AddConst("IsFirstLevel", [] { return 1.0; });
  parser.AddConst("LevelIndexPrevious", [] { return -4.0; });
  evaluate(parser, fuzz::text(data, size));
  evaluate(levelManager().parser(), fuzz::text(data, size));
  return 0;
}
