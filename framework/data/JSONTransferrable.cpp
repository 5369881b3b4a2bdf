#include "framework/data/JSONTransferrable.h"

#include <unordered_set>
#include <vector>

#include "engine/reflect/TypeInfo.h"

namespace {

struct Marks {
  std::vector<const engine::TypeInfo& (*)()> pending;  // enrolled at static initialisation
  std::unordered_set<const engine::TypeInfo*> marked;
};

Marks& marks() {
  static Marks m;
  return m;
}

}  // namespace

bool JSONTransferrable::mark(const engine::TypeInfo& (*typeFn)()) {
  // Resolved on first use: the class may not be defined yet during static initialisation.
  marks().pending.push_back(typeFn);
  return true;
}

bool JSONTransferrable::isMarked(const engine::TypeInfo& type) {
  Marks& m = marks();
  if (!m.pending.empty()) {
    auto pending = std::move(m.pending);
    m.pending.clear();
    for (auto fn : pending) m.marked.insert(&fn());
  }
  for (const engine::TypeInfo* t = &type; t; t = t->base())
    if (m.marked.count(t)) return true;
  return false;
}
