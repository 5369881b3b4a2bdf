#pragma once
// Draws frames with the software rasterizer into a framebuffer of the screen's size; used by
// headless runs and tests. The framebuffer can be written out as a PNG. A backend made to
// draw only when read keeps the last frame and rasterizes it when the screen is asked for
// (long headless runs then cost no drawing); the frame it was given must still exist then.
#include <memory>
#include <string>

#include "engine/render/RenderBackend.h"
#include "engine/render/Texture.h"

namespace engine {

class OffscreenBackend final : public RenderBackend {
public:
  explicit OffscreenBackend(bool drawEveryFrame = true) : _eager(drawEveryFrame) {}

  void drawFrame(const RenderFrame& frame) override;
  std::shared_ptr<Texture> readScreen() override;
  const char* name() const override { return "offscreen"; }
  bool drawsEveryFrame() const override { return _eager; }

  // The last frame; null before the first.
  const std::shared_ptr<Texture>& framebuffer();
  bool savePNG(const std::string& path);

private:
  void drawPending();

  bool _eager;
  const RenderFrame* _pending = nullptr;
  std::shared_ptr<Texture> _framebuffer;
  std::unique_ptr<Texture> _large;  // supersampled frame
};

}  // namespace engine
