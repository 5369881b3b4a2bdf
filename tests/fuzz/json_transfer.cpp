// JSON transfer into the registered classes that carry the transfer mark, as catalog records,
// stored values and remote settings fill them: the first byte picks the class, the rest is the
// JSON text. Scene components are left out: they need a scene object to live on.
#include <algorithm>

#include "FuzzInput.h"
#include "engine/reflect/Registry.h"
#include "framework/data/JSONTransfer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::quiet();
  static const std::vector<const engine::TypeInfo*> classes = [] {
    std::vector<const engine::TypeInfo*> out;
    for (const engine::TypeInfo* t : engine::Registry::all())
      if (t->canCreate() && !t->isObject() && JSONTransfer::isTransferrableObject(*t)) out.push_back(t);
    std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->name() < b->name(); });
    return out;
  }();
  if (size == 0 || classes.empty()) return 0;
  const engine::TypeInfo* type = classes[data[0] % classes.size()];
  auto json = engine::JSONNode::parse(fuzz::text(data + 1, size - 1));
  if (!json) return 0;
  void* object = type->create();
  JSONTransfer::JSONToObject(*json, type, object);
  engine::JSONNode back = JSONTransfer::objectToJSON(*type, object);
  // What was written reads into a fresh object and writes the same again.
  void* copy = type->create();
  JSONTransfer::JSONToObject(back, type, copy);
  if (JSONTransfer::objectToJSON(*type, copy).toJSON() != back.toJSON()) __builtin_trap();
  type->destroyInstance(copy);
  type->destroyInstance(object);
  return 0;
}
