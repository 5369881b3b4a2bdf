/*
 * Draws finished frames into an SDL window. drawFrame clears the target, then for each pass
 * without a render texture clips, uploads textures and sends the batches as SDL geometry, and
 * finally presents. Uploaded textures are cached by address and refreshed when their version
 * changes. With strong anti-aliasing the frame is drawn at double size into _large and scaled
 * down. readScreen redraws the last frame in software instead of reading the window.
 */
#include "engine/render/SdlWindowBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/SoftwareRasterizer.h"
#include "engine/render/Texture.h"

namespace engine {

struct SdlWindowBackend::Cached {
  // Weak, so the cache does not keep a texture alive; expiry is how evictDead finds entries to
  // drop.
  std::weak_ptr<Texture> source;
  SDL_Texture* texture = nullptr;
  uint64_t version = 0;
  int width = 0, height = 0;
  bool linear = false;
  bool scaleSet = false;
  ~Cached() {
    if (texture) SDL_DestroyTexture(texture);
  }
};

namespace {
SDL_Color toSdl(const Color& c) {
  Color32 b(c);
  return {b.r, b.g, b.b, b.a};
}

struct Corner {
  Vector2 pos;
  Color color;
  Vector2 uv;
};

Corner mix(const Corner& a, const Corner& b, float t) {
  return {Vector2::lerpUnclamped(a.pos, b.pos, t), Color::lerpUnclamped(a.color, b.color, t),
          Vector2::lerpUnclamped(a.uv, b.uv, t)};
}

// Cuts a polygon at the line where texture coordinate `axis` equals k, keeping one side.
void cut(std::vector<Corner>& poly, std::vector<Corner>& out, int axis, float k, bool keepAbove) {
  // The result goes to out, which must be a different vector from poly. An empty polygon stays
  // empty.
  out.clear();
  auto d = [&](const Corner& c) { return (axis == 0 ? c.uv.x : c.uv.y) - k; };
  for (size_t i = 0; i < poly.size(); ++i) {
    const Corner& a = poly[i];
    const Corner& b = poly[(i + 1) % poly.size()];
    float da = d(a), db = d(b);
    // Points exactly on the line count as inside for both directions, so neighbouring pieces share
    // their edge without a gap.
    bool ina = keepAbove ? da >= 0 : da <= 0, inb = keepAbove ? db >= 0 : db <= 0;
    if (ina) out.push_back(a);
    if (ina != inb) out.push_back(mix(a, b, da / (da - db)));
  }
}
}  // namespace

SdlWindowBackend::SdlWindowBackend(SDL_Renderer* renderer) : _renderer(renderer) {}

SdlWindowBackend::~SdlWindowBackend() {
  // Destroys the cached SDL textures, so the renderer must still exist here. The renderer itself
  // is not destroyed.
  _cache.clear();
  if (_large) SDL_DestroyTexture(_large);
}

void SdlWindowBackend::evictDead() {
  for (auto it = _cache.begin(); it != _cache.end();)
    it = it->second->source.expired() ? _cache.erase(it) : std::next(it);
}

SDL_Texture* SdlWindowBackend::upload(const std::shared_ptr<Texture>& texture) {
  bool linear = QualitySettings::current().bilinearFiltering && texture->filterMode == FilterMode::Bilinear;
  auto& slot = _cache[texture.get()];
  // The key is a bare address, which a new texture may reuse after an old one died. Comparing the
  // weak pointer catches that; a size change needs a new SDL texture too.
  if (slot && (slot->source.lock() != texture || slot->width != texture->width() || slot->height != texture->height()))
    slot.reset();
  if (!slot) {
    slot = std::make_unique<Cached>();
    slot->source = texture;
    slot->width = texture->width();
    slot->height = texture->height();
    slot->texture = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, slot->width, slot->height);
    if (!slot->texture) {
      Log::error(cat("SdlWindowBackend: cannot make a texture of ", slot->width, " x ", slot->height, ": ", SDL_GetError()));
      return nullptr;
    }
    SDL_SetTextureBlendMode(slot->texture, SDL_BLENDMODE_BLEND);
  }
  if (slot->version != texture->version()) {
    // The last argument is the byte length of a row, four bytes to a pixel.
    SDL_UpdateTexture(slot->texture, nullptr, texture->pixels().data(), texture->width() * 4);
    slot->version = texture->version();
  }
  // scaleSet makes sure the mode is set once on a fresh texture, even when linear equals its
  // initial false.
  if (!slot->scaleSet || slot->linear != linear) {
    SDL_SetTextureScaleMode(slot->texture, linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    slot->linear = linear;
    slot->scaleSet = true;
  }
  return slot->texture;
}

void SdlWindowBackend::drawFrame(const RenderFrame& frame) {
  // At 4 or more, a 540 x 960 screen is drawn at 1080 x 1920.
  int scale = QualitySettings::current().antiAliasing >= 4 ? 2 : 1;
  int w = frame.screenWidth * scale, h = frame.screenHeight * scale;
  if (scale > 1 && (!_large || _largeW != w || _largeH != h)) {
    if (_large) SDL_DestroyTexture(_large);
    _large = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
    _largeW = w;
    _largeH = h;
    if (_large) SDL_SetTextureScaleMode(_large, SDL_ScaleModeLinear);
  }
  bool supersample = scale > 1 && _large;
  // If the large target could not be made, the frame is drawn at normal size straight to the
  // window.
  if (!supersample) scale = 1;
  SDL_SetRenderTarget(_renderer, supersample ? _large : nullptr);
  SDL_RenderSetClipRect(_renderer, nullptr);
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
  SDL_RenderClear(_renderer);
  float fs = float(scale);
  float height = float(frame.screenHeight);
  // Our pixels have y up; SDL's go down.
  auto sdlRect = [&](const Rect& r) {
    // Takes the pixels whose centres lie inside: an edge at 10.5 starts at pixel 10, one at 10.6
    // at 11. Rectangles that share an edge thus neither overlap nor leave a gap. On a 960 high
    // screen, y from 0 to 100 becomes rows 860 to 960.
    int x0 = int(std::ceil(r.x * fs - 0.5f)), x1 = int(std::ceil(r.xMax() * fs - 0.5f));
    int y0 = int(std::ceil((height - r.yMax()) * fs - 0.5f)), y1 = int(std::ceil((height - r.y) * fs - 0.5f));
    return SDL_Rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  };
  std::vector<SDL_Vertex> verts;
  std::vector<int> idx;
  std::vector<Corner> poly, tmp;
  for (size_t p = 0; p < frame.passCount; ++p) {
    const RenderPass& pass = frame.passes[p];
    // These were drawn in software before the frame arrived here.
    if (pass.target) continue;
    SDL_Rect view = sdlRect(pass.viewport);
    if (pass.clear) {
      // The clip of an earlier batch would still be set and cut the fill.
      SDL_RenderSetClipRect(_renderer, nullptr);
      SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
      SDL_Color c = toSdl(pass.clearColor);
      SDL_SetRenderDrawColor(_renderer, c.r, c.g, c.b, c.a);
      SDL_RenderFillRect(_renderer, &view);
    }
    for (const RenderBatch& b : pass.batches) {
      SDL_Rect clip = view;
      if (b.clip) {
        SDL_Rect c = sdlRect(*b.clip);
        // No overlap with the camera's view means nothing of the batch can show.
        if (!SDL_IntersectRect(&view, &c, &clip)) continue;
      }
      SDL_RenderSetClipRect(_renderer, &clip);
      SDL_Texture* tex = b.texture ? upload(b.texture) : nullptr;
      if (b.texture && !tex) continue;
      // Set for each batch, since batches with different blending may share one cached texture.
      if (tex) SDL_SetTextureBlendMode(tex, b.blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
      bool repeat = b.texture && b.texture->wrapMode == TextureWrapMode::Repeat;
      verts.clear();
      idx.clear();
      auto put = [&](const Corner& c) {
        SDL_Vertex v;
        v.position = {c.pos.x * fs, (height - c.pos.y) * fs};
        v.color = toSdl(c.color);
        // Our v runs up from the bottom, SDL's down from the top.
        v.tex_coord = {c.uv.x, 1.0f - c.uv.y};
        verts.push_back(v);
      };
      for (uint32_t i = b.firstIndex; i + 2 < b.firstIndex + b.indexCount; i += 3) {
        Corner c[3];
        for (int k = 0; k < 3; ++k) {
          const Vertex2D& v = pass.vertices[pass.indices[i + k]];
          c[k] = {v.position, v.color, v.uv};
        }
        float lo[2] = {std::min({c[0].uv.x, c[1].uv.x, c[2].uv.x}), std::min({c[0].uv.y, c[1].uv.y, c[2].uv.y})};
        float hi[2] = {std::max({c[0].uv.x, c[1].uv.x, c[2].uv.x}), std::max({c[0].uv.y, c[1].uv.y, c[2].uv.y})};
        float tile[2] = {std::floor(lo[0]), std::floor(lo[1])};
        // Coordinates from 2.25 to 2.75 lie in tile 2 and need just a shift to 0.25 to 0.75. From
        // 0.5 to 1.5 they span tiles 0 and 1 and the triangle must be split.
        bool inOneTile = std::ceil(hi[0]) - tile[0] <= 1.0f && std::ceil(hi[1]) - tile[1] <= 1.0f;
        if (!repeat || inOneTile) {
          int base = int(verts.size());
          for (int k = 0; k < 3; ++k) {
            if (repeat) c[k].uv = c[k].uv - Vector2(tile[0], tile[1]);
            put(c[k]);
          }
          idx.insert(idx.end(), {base, base + 1, base + 2});
          continue;
        }
        // SDL clamps texture coordinates: split the triangle at each texture edge it crosses.
        for (float tx = tile[0]; tx < hi[0]; tx += 1.0f)
          for (float ty = tile[1]; ty < hi[1]; ty += 1.0f) {
            // Starts again from the whole triangle for each tile, then trims it to tx..tx + 1 and
            // ty..ty + 1. The two buffers swap roles, so after four cuts the piece is back in
            // poly.
            poly.assign(c, c + 3);
            cut(poly, tmp, 0, tx, true);
            cut(tmp, poly, 0, tx + 1.0f, false);
            cut(poly, tmp, 1, ty, true);
            cut(tmp, poly, 1, ty + 1.0f, false);
            // The triangle's coordinate box covers this tile but the triangle itself misses it.
            if (poly.size() < 3) continue;
            int base = int(verts.size());
            for (Corner& k : poly) {
              k.uv = k.uv - Vector2(tx, ty);
              put(k);
            }
            for (int k = 1; k + 1 < int(poly.size()); ++k) idx.insert(idx.end(), {base, base + k, base + k + 1});
          }
      }
      // Without a texture SDL blends geometry by the renderer's draw mode; with one, by the
      // texture's mode set above.
      if (!tex) SDL_SetRenderDrawBlendMode(_renderer, b.blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
      if (!idx.empty() && SDL_RenderGeometry(_renderer, tex, verts.data(), int(verts.size()), idx.data(), int(idx.size())) != 0)
        Log::error(cat("SdlWindowBackend: drawing failed: ", SDL_GetError()));
    }
  }
  SDL_RenderSetClipRect(_renderer, nullptr);
  if (supersample) {
    SDL_SetRenderTarget(_renderer, nullptr);
    // The finished picture replaces the window's content instead of blending with it.
    SDL_SetTextureBlendMode(_large, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(_renderer, _large, nullptr, nullptr);
  }
  SDL_RenderPresent(_renderer);
  // Keeps only the address: the frame must outlive later readScreen calls, which show whatever it
  // holds by then.
  _last = &frame;
  // Textures still in use stay, so the cache can remain above 64.
  if (_cache.size() > 64) evictDead();
}

std::shared_ptr<Texture> SdlWindowBackend::readScreen() {
  if (!_last) return nullptr;
  std::shared_ptr<Texture> out;
  std::unique_ptr<Texture> scratch;
  SoftwareRasterizer::drawScreen(*_last, out, scratch);
  return out;
}

}  // namespace engine
