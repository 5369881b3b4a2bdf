#pragma once
// Draws a sprite at its object: the trimmed part of the sprite as a quad, placed by the
// pivot, tinted by `color` (and the material's colour), mirrored by flipX / flipY about the
// pivot.
#include <memory>

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

enum class SpriteDrawMode { Simple };

class SpriteRenderer : public Renderer {
  TW_CLASS(SpriteRenderer, Renderer)
public:
  std::shared_ptr<Sprite> sprite;  // what it draws; nothing when null
  bool flipX = false;              // mirrored left to right
  bool flipY = false;              // mirrored top to bottom
  SpriteDrawMode drawMode = SpriteDrawMode::Simple;  // the sprite at its own size

  // Tint with opacity; registered as the property "color".
  Color color() const { return _color; }
  void setColor(Color c) { _color = c; }

  Bounds bounds() const override;
  void submit(RenderQueue& queue) override;

private:
  Color _color = Color::white();
};

}  // namespace engine
