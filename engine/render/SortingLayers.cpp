/*
 * Keeps one process-wide list of layer names and turns a name into its signed distance from
 * "Default" and back. Lookups and updates share a single function-local state, so a new list
 * changes the values of names from then on. Values are positions, not stable ids.
 */
#include "engine/render/SortingLayers.h"

#include <algorithm>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/Text.h"

namespace engine {

namespace {
struct State {
  std::vector<std::string> names{"Default"};
  int defaultIndex = 0;
  std::set<std::string, std::less<>> warned;
};
State& state() {
  static State s;
  return s;
}
}  // namespace

void SortingLayers::setNames(std::vector<std::string> names) {
  State& s = state();
  s.names.clear();
  for (auto& n : names)
    if (std::find(s.names.begin(), s.names.end(), n) == s.names.end()) s.names.push_back(std::move(n));
  if (std::find(s.names.begin(), s.names.end(), "Default") == s.names.end()) s.names.insert(s.names.begin(), "Default");
  // With the names "Back", "Default", "Front" this index is 1, so value() gives -1, 0 and 1, and
  // nameOf(-1) adds 1 again to reach "Back".
  s.defaultIndex = int(std::find(s.names.begin(), s.names.end(), "Default") - s.names.begin());
  // A name unknown to the old list may warn once more under the new one.
  s.warned.clear();
}

const std::vector<std::string>& SortingLayers::names() { return state().names; }

int SortingLayers::value(std::string_view name) {
  State& s = state();
  auto it = std::find(s.names.begin(), s.names.end(), name);
  if (it == s.names.end()) {
    if (s.warned.insert(std::string(name)).second)
      Log::warning(cat("SortingLayers: no sorting layer \"", name, "\"; drawing it in Default"));
    return 0;
  }
  return int(it - s.names.begin()) - s.defaultIndex;
}

bool SortingLayers::exists(std::string_view name) {
  auto& n = state().names;
  return std::find(n.begin(), n.end(), name) != n.end();
}

std::string SortingLayers::nameOf(int value) {
  State& s = state();
  int i = value + s.defaultIndex;
  return i >= 0 && i < int(s.names.size()) ? s.names[size_t(i)] : std::string();
}

void SortingLayers::reset() { state() = State{}; }

}  // namespace engine
