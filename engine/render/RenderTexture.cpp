/*
 * Creates render textures, resizes them only when the size really changes, and copies their pixels
 * into plain textures.
 */
#include "engine/render/RenderTexture.h"

#include <algorithm>

namespace engine {

std::shared_ptr<RenderTexture> RenderTexture::create(int width, int height) {
  return std::make_shared<RenderTexture>(width, height);
}

void RenderTexture::resize(int width, int height) {
  // Compares sizes raised to 1, so asking 0 x 0 of a 1 x 1 texture keeps its pixels.
  if (std::max(1, width) == this->width() && std::max(1, height) == this->height()) return;
  reshape(width, height);
}

std::shared_ptr<Texture> RenderTexture::snapshot() const {
  auto t = Texture::fromPixels(width(), height(), _pixels);
  if (t) t->name = name;
  return t;
}

}  // namespace engine
