// The lifecycle tells behaviours apart from other components by the registry's class chain, not
// by dynamic_cast: a class that names a base outside its real chain would be skipped on
// deactivation and destruction. Every component class the game registers must agree.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/reflect/Registry.h"

namespace {

using namespace engine;

TEST(ClassChain, EveryComponentClassIsABehaviourExactlyWhenItDerivesFromOne) {
  Engine engine;
  std::vector<std::string> disagree;
  size_t checked = 0;
  for (const TypeInfo* t : Registry::all()) {
    if (!t->isA(Component::staticType()) || !t->canCreate()) continue;
    std::unique_ptr<Object> o = t->createObject();
    if (!o) continue;
    auto* c = static_cast<Component*>(o.get());
    ++checked;
    if (Behaviour::of(c) != dynamic_cast<Behaviour*>(c)) disagree.push_back(t->name());
  }
  EXPECT_GT(checked, 300u) << "the game's classes are not all registered here";
  EXPECT_EQ(disagree, std::vector<std::string>{});
}

}  // namespace
