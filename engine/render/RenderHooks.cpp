#include "engine/render/RenderHooks.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {
struct Hook {
  int id;
  int order;
  std::function<void(RenderQueue&)> fn;
};
struct State {
  std::vector<Hook> hooks;  // by order, then by id
  int nextId = 1;
};
State& state() {
  static State s;
  return s;
}
}  // namespace

int RenderHooks::add(std::function<void(RenderQueue&)> fn, int order) {
  State& s = state();
  int id = s.nextId++;
  auto at = std::upper_bound(s.hooks.begin(), s.hooks.end(), order, [](int o, const Hook& h) { return o < h.order; });
  s.hooks.insert(at, Hook{id, order, std::move(fn)});
  return id;
}

void RenderHooks::remove(int id) {
  std::erase_if(state().hooks, [id](const Hook& h) { return h.id == id; });
}

void RenderHooks::run(RenderQueue& queue) {
  State& s = state();
  // Hooks added during the run wait for the next frame; removed ones are skipped.
  std::vector<int> ids;
  ids.reserve(s.hooks.size());
  for (const Hook& h : s.hooks) ids.push_back(h.id);
  for (int id : ids) {
    auto it = std::find_if(s.hooks.begin(), s.hooks.end(), [id](const Hook& h) { return h.id == id; });
    if (it == s.hooks.end()) continue;
    auto fn = it->fn;  // the hook may remove itself while running
    fn(queue);
  }
}

int RenderHooks::count() { return int(state().hooks.size()); }

}  // namespace engine
