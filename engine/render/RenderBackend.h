#pragma once
// Where frames end up: the offscreen rasterizer (headless runs, tests) or the window.
// Backends draw the screen passes of a frame; render-texture passes are drawn in software by
// the render module before, so that their pixels are readable and the same on every backend.
#include <memory>

namespace engine {

struct RenderFrame;
class Texture;

class RenderBackend {
public:
  virtual ~RenderBackend() = default;
  // Draws the frame's screen passes over a black screen and shows the result.
  virtual void drawFrame(const RenderFrame& frame) = 0;
  // The last frame shown, as pixels (screenshots); null before the first frame.
  virtual std::shared_ptr<Texture> readScreen() = 0;
  virtual const char* name() const = 0;
  // Whether every frame is shown (a window); false for one that draws only when read, which
  // then needs only the frames that will be read.
  virtual bool drawsEveryFrame() const { return true; }
};

}  // namespace engine
