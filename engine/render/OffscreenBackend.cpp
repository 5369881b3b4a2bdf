/*
 * Rasterizes frames in software, at once when eager and otherwise on the first read. drawFrame
 * stores just the frame's address, and each reader calls drawPending before it touches the
 * framebuffer, so a lazy backend draws the latest frame and skips those replaced before a read.
 */
#include "engine/render/OffscreenBackend.h"

#include "engine/core/Log.h"
#include "engine/render/SoftwareRasterizer.h"

namespace engine {

void OffscreenBackend::drawFrame(const RenderFrame& frame) {
  _pending = &frame;
  if (_eager) drawPending();
}

void OffscreenBackend::drawPending() {
  if (!_pending) return;
  SoftwareRasterizer::drawScreen(*_pending, _framebuffer, _large);
  // Further reads then reuse the framebuffer, and the frame's address is not followed again.
  _pending = nullptr;
}

const std::shared_ptr<Texture>& OffscreenBackend::framebuffer() {
  drawPending();
  return _framebuffer;
}

std::shared_ptr<Texture> OffscreenBackend::readScreen() {
  drawPending();
  if (!_framebuffer) return nullptr;
  return Texture::fromPixels(_framebuffer->width(), _framebuffer->height(), _framebuffer->pixels());
}

bool OffscreenBackend::savePNG(const std::string& path) {
  drawPending();
  if (!_framebuffer) {
    Log::error("OffscreenBackend: no frame drawn yet");
    return false;
  }
  return _framebuffer->savePNG(path);
}

}  // namespace engine
