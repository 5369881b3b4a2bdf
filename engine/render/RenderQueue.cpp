/*
 * Collects the draw commands of one frame in submission order. All submit methods go through push,
 * which tags the entry with its kind and target; the module then picks entries by kind.
 */
#include "engine/render/RenderQueue.h"

namespace engine {

void RenderQueue::push(DrawCommand&& cmd, Entry::Kind kind, int layer, const Camera* camera) {
  Entry& e = _entries.emplace_back();
  e.command = std::move(cmd);
  e.kind = kind;
  e.layer = layer;
  e.camera = camera;
  // Equals the entry's index until clear(), so the module can use it for lookup as well as for
  // ordering.
  e.sequence = uint32_t(_entries.size() - 1);
}

void RenderQueue::submitWorld(DrawCommand cmd, int layer) { push(std::move(cmd), Entry::World, layer, nullptr); }

void RenderQueue::submitWorld(DrawCommand cmd, int layer, const GameObject* source) {
  push(std::move(cmd), Entry::World, layer, nullptr);
  _entries.back().source = source;
}

void RenderQueue::submitScreen(DrawCommand cmd) { push(std::move(cmd), Entry::Screen, 0, nullptr); }

void RenderQueue::submitForCamera(DrawCommand cmd, const Camera* camera) {
  push(std::move(cmd), Entry::ForCamera, 0, camera);
}

// Screen and camera entries in the range are skipped, as they have no world box.
void RenderQueue::setBounds(size_t first, const Bounds& bounds) {
  for (size_t i = first; i < _entries.size(); ++i)
    if (_entries[i].kind == Entry::World) {
      _entries[i].bounded = true;
      _entries[i].bounds = bounds;
    }
}

}  // namespace engine
