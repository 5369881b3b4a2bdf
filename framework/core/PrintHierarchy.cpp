/*
 * Climbs from the object to its root, then reads the collected chain backwards so that the root
 * comes first. A null transform gives an empty string.
 */
#include "framework/core/PrintHierarchy.h"

#include <vector>

#include "engine/core/Transform.h"

std::string PrintHierarchy::ForTransform(const engine::Transform* t,
                                         const std::function<std::string(const engine::Transform*)>& textOf) {
  std::vector<const engine::Transform*> chain;
  for (; t; t = t->parent()) chain.push_back(t);
  std::string out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!out.empty()) out += " \xC2\xBB ";
    out += textOf ? textOf(*it) : (*it)->name();
  }
  return out;
}
