#pragma once
// A texture that cameras draw into (Camera::targetTexture). It is drawn in software each
// frame before the screen, so its pixels are readable right after, and it can be shown by
// anything that shows a texture.
#include <memory>

#include "engine/render/Texture.h"

namespace engine {

class RenderTexture : public Texture {
public:
  RenderTexture(int width, int height) : Texture(width, height) {}
  static std::shared_ptr<RenderTexture> create(int width, int height);
  // Changes the size (the pixels become transparent).
  void resize(int width, int height);
  // A copy of the current pixels as a plain texture.
  std::shared_ptr<Texture> snapshot() const;
};

}  // namespace engine
