/*
 * Keeps the list of enabled renderers and gives subclasses their sort keys and material values.
 * Enabling appends to the list and stores the slot; disabling empties that slot, and the next
 * enabledRenderers() call closes the gaps.
 */
#include "engine/render/Renderer.h"

#include "engine/reflect/Registry.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/Texture.h"

namespace engine {

TW_REGISTER(Renderer) {
  r.field("sortingLayerName", &Renderer::sortingLayerName);
  r.field("sortingOrder", &Renderer::sortingOrder);
  r.field("material", &Renderer::sharedMaterial);
}

namespace {
// Enabled renderers in enable order; disabled ones leave a hole until the next compaction.
struct EnabledList {
  std::vector<Renderer*> slots;
  size_t holes = 0;
};
EnabledList& list() {
  static EnabledList r;
  return r;
}
}  // namespace

void Renderer::onEnable() {
  EnabledList& l = list();
  _slot = l.slots.size();
  l.slots.push_back(this);
}

void Renderer::onDisable() {
  EnabledList& l = list();
  if (_slot < l.slots.size() && l.slots[_slot] == this) {
    // Nulling instead of erasing keeps the indices of a walk in progress valid.
    l.slots[_slot] = nullptr;
    ++l.holes;
  }
  _slot = SIZE_MAX;
}

const std::vector<Renderer*>& Renderer::enabledRenderers() {
  EnabledList& l = list();
  if (l.holes > 0) {
    size_t n = 0;
    for (Renderer* r : l.slots)
      if (r) {
        // Each moved renderer learns its new slot, or its onDisable would miss it. Order is kept.
        r->_slot = n;
        l.slots[n++] = r;
      }
    l.slots.resize(n);
    l.holes = 0;
  }
  return l.slots;
}

Material* Renderer::material() {
  // Also true when another material was assigned since the last call: that one is copied and the
  // earlier copy let go.
  if (!_ownMaterial || sharedMaterial != _ownMaterial) {
    _ownMaterial = sharedMaterial ? std::make_shared<Material>(*sharedMaterial) : Material::create();
    _ownMaterial->sourcePath.clear();
    // From here on the renderer draws with the copy, so changes to it show.
    sharedMaterial = _ownMaterial;
  }
  return _ownMaterial.get();
}

int Renderer::sortingLayerValue() const { return SortingLayers::value(sortingLayerName); }

Color Renderer::materialColor() const { return sharedMaterial ? sharedMaterial->color : Color::white(); }

std::shared_ptr<Texture> Renderer::materialTexture() const {
  return sharedMaterial ? sharedMaterial->mainTexture : nullptr;
}

BlendMode Renderer::materialBlend() const { return sharedMaterial ? sharedMaterial->blend : BlendMode::Alpha; }

DrawCommand Renderer::materialCommand() const {
  DrawCommand cmd;
  cmd.sortingLayer = sortingLayerValue();
  cmd.order = sortingOrder;
  cmd.texture = materialTexture();
  cmd.blend = materialBlend();
  return cmd;
}

}  // namespace engine
