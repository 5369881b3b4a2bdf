#pragma once
// Base of the components that draw: a sorting layer and order, a shared material, and the
// list of enabled renderers that the render module walks each frame (in the order they were
// enabled, which is the submission order for equal sort keys).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Bounds.h"
#include "engine/render/Material.h"
#include "engine/render/RenderQueue.h"

namespace engine {

class RenderQueue;

class Renderer : public Behaviour {
  TW_CLASS(Renderer, Behaviour)
public:
  std::string sortingLayerName = "Default";  // see SortingLayers
  int sortingOrder = 0;                      // order within the sorting layer, higher on top
  std::shared_ptr<Material> sharedMaterial;  // shared with other renderers; may be null

  // This renderer's own copy of the shared material, made at first use (a plain white one
  // when there is none); changing it changes only this renderer.
  Material* material();
  int sortingLayerValue() const;
  // The world box of what it draws; a zero box at the position when it draws nothing.
  virtual Bounds bounds() const = 0;
  // Adds this frame's draw commands (called only while active and enabled).
  virtual void submit(RenderQueue& queue) = 0;

  // Enabled renderers in enable order. The list is kept between calls (no copy each frame);
  // a renderer disabled while it is walked leaves null in its place.
  static const std::vector<Renderer*>& enabledRenderers();

  void onEnable() override;
  void onDisable() override;

protected:
  // The tint and texture from the material (white and none without one).
  Color materialColor() const;
  std::shared_ptr<Texture> materialTexture() const;
  BlendMode materialBlend() const;
  // A command with this renderer's sort keys and its material's texture and blending.
  DrawCommand materialCommand() const;

private:
  size_t _slot = SIZE_MAX;
  std::shared_ptr<Material> _ownMaterial;
};

}  // namespace engine
