#pragma once
// Draws frames in a window through an SDL renderer (hardware or software): one geometry call
// per batch, textures uploaded once and again only when their pixels change, repeating
// texture coordinates split at texture edges (SDL clamps them), supersampling through a
// target texture when the quality level antialiases.
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/render/RenderBackend.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class Texture;

class SdlWindowBackend final : public RenderBackend {
public:
  // Draws with the renderer (not owned).
  explicit SdlWindowBackend(SDL_Renderer* renderer);
  ~SdlWindowBackend() override;

  void drawFrame(const RenderFrame& frame) override;
  // Rasterizes the last frame again in software: the same frame, as pixels. The frame
  // given to drawFrame must still exist.
  std::shared_ptr<Texture> readScreen() override;
  const char* name() const override { return "window"; }

  // Textures uploaded now.
  size_t cachedTextures() const { return _cache.size(); }

private:
  struct Cached;
  SDL_Texture* upload(const std::shared_ptr<Texture>& texture);
  void evictDead();

  SDL_Renderer* _renderer;
  std::unordered_map<const Texture*, std::unique_ptr<Cached>> _cache;
  SDL_Texture* _large = nullptr;
  int _largeW = 0, _largeH = 0;
  const RenderFrame* _last = nullptr;
};

}  // namespace engine
