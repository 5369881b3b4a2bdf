// Prints the registry of the program as the game links it, for scripts/check-reached:
//   class NAME BASE|- creatable|abstract object|value
//   holds OWNER FIELD value|shared|reference CLASS
// one "holds" line per registered field whose value (or element) is a registered class: held
// by value, by shared_ptr (the JSON transfer creates it) or as a handle to a scene object.
#include <cstdio>

#include "engine/reflect/Registry.h"

using namespace engine;

int main() {
  for (const TypeInfo* t : Registry::all()) {
    std::printf("class %s %s %s %s\n", t->name().c_str(), t->base() ? t->base()->name().c_str() : "-",
                t->canCreate() ? "creatable" : "abstract", t->isObject() ? "object" : "value");
    for (const FieldInfo& f : t->ownFields()) {
      const TypeInfo* held = f.valueType();
      if (!held) continue;
      FieldKind kind = f.kind == FieldKind::Array ? f.elementKind : f.kind;
      const char* how = kind == FieldKind::Struct ? "value" : held->isObject() ? "reference" : "shared";
      std::printf("holds %s %s %s %s\n", t->name().c_str(), f.name.c_str(), how, held->name().c_str());
    }
  }
  for (const std::string& p : Registry::problems()) std::fprintf(stderr, "%s\n", p.c_str());
  return Registry::problems().empty() ? 0 : 1;
}
