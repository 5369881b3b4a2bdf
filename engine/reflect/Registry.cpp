/*
 * Collects one type function per class and turns them into a name table when one is first needed.
 * enroll() only stores the function; find(), all() and problems() go through index(), which runs
 * those still waiting, while call() starts from the object's own type. All share one
 * RegistryState.
 */
#include "engine/reflect/Registry.h"

#include <deque>
#include <map>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace engine {

namespace {
struct RegistryState {
  std::vector<const TypeInfo& (*)()> enrolled;
  // A deque, because references handed out by newType() must survive later additions.
  std::deque<TypeInfo> types;
  std::map<std::string, const TypeInfo*, std::less<>> byName;
  std::vector<std::string> problems;
  size_t indexed = 0;
};

RegistryState& state() {
  // Built on first use, so enrolling works whichever unit's static initialisers run first.
  static RegistryState s;
  return s;
}

void index() {
  RegistryState& s = state();
  while (s.indexed < s.enrolled.size()) {
    const TypeInfo& t = s.enrolled[s.indexed++]();
    auto [it, inserted] = s.byName.emplace(t.name(), &t);
    // The first class keeps the name; the pointer check lets one class enrol twice without a
    // report.
    if (!inserted && it->second != &t) {
      s.problems.push_back("Registry: two classes are registered as " + t.name());
      Log::error(s.problems.back());
    }
  }
}
}  // namespace

bool Registry::enroll(const TypeInfo& (*typeFn)()) {
  state().enrolled.push_back(typeFn);
  return true;
}

TypeInfo& Registry::newType() { return state().types.emplace_back(); }

const TypeInfo* Registry::find(std::string_view name) {
  index();
  auto& m = state().byName;
  auto it = m.find(name);
  return it == m.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> Registry::all() {
  index();
  std::vector<const TypeInfo*> out;
  for (auto& [n, t] : state().byName) out.push_back(t);
  return out;
}

std::vector<std::string> Registry::problems() {
  index();
  return state().problems;
}

bool Registry::call(Object* object, std::string_view method, const Arg& arg, bool* found) {
  if (found) *found = false;
  if (!object) return false;
  const TypeInfo& type = object->type();
  const MethodInfo* m = type.findMethod(method);
  if (!m) return false;
  if (found) *found = true;
  // The callee expects a pointer to the declaring class, whose address within the object may
  // differ.
  void* self = m->isStatic ? nullptr : m->owner->fromObject(object);
  return m->call(self, arg);
}

}  // namespace engine
