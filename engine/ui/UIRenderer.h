#pragma once
// Turns a canvas's graphics into draw commands: each graphic's mesh, tinted and faded by its
// canvas groups, placed on screen (or in the world) and clipped by the masks above it, in
// draw order with the canvas's sorting layer and order.
namespace engine {

class Canvas;
class RenderQueue;

class UIRenderer {
public:
  static void draw(Canvas* canvas, RenderQueue& queue);
};

}  // namespace engine
