#include "engine/render/ImageFiles.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>

namespace engine {

bool ImageFiles::decode(const std::vector<uint8_t>& bytes, int& width, int& height, std::vector<uint8_t>& rgba,
                        std::string& error) {
  if (bytes.empty()) {
    error = "no bytes";
    return false;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
  SDL_Surface* loaded = rw ? IMG_Load_RW(rw, 1) : nullptr;
  if (!loaded) {
    error = IMG_GetError();
    return false;
  }
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!s) {
    error = SDL_GetError();
    return false;
  }
  width = s->w;
  height = s->h;
  rgba.resize(size_t(width) * size_t(height) * 4);
  SDL_LockSurface(s);
  for (int y = 0; y < height; ++y)
    std::memcpy(&rgba[size_t(y) * width * 4], static_cast<const uint8_t*>(s->pixels) + size_t(y) * s->pitch,
                size_t(width) * 4);
  SDL_UnlockSurface(s);
  SDL_FreeSurface(s);
  return true;
}

namespace {
// An SDL stream that appends to a byte vector.
struct Sink {
  std::vector<uint8_t>* out;
  size_t pos = 0;
};

Sint64 sinkSize(SDL_RWops* rw) { return Sint64(static_cast<Sink*>(rw->hidden.unknown.data1)->out->size()); }
Sint64 sinkSeek(SDL_RWops* rw, Sint64 offset, int whence) {
  Sink* s = static_cast<Sink*>(rw->hidden.unknown.data1);
  Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? Sint64(s->pos) : Sint64(s->out->size());
  Sint64 p = base + offset;
  if (p < 0) return -1;
  s->pos = size_t(p);
  return p;
}
size_t sinkRead(SDL_RWops*, void*, size_t, size_t) { return 0; }
size_t sinkWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
  Sink* s = static_cast<Sink*>(rw->hidden.unknown.data1);
  size_t n = size * count;
  if (s->pos + n > s->out->size()) s->out->resize(s->pos + n);
  std::memcpy(s->out->data() + s->pos, data, n);
  s->pos += n;
  return count;
}
int sinkClose(SDL_RWops* rw) {
  SDL_FreeRW(rw);
  return 0;
}
}  // namespace

std::vector<uint8_t> ImageFiles::encode(int width, int height, const std::vector<uint8_t>& rgba, Format format,
                                        int quality, std::string& error) {
  std::vector<uint8_t> out;
  if (width < 1 || height < 1 || rgba.size() != size_t(width) * size_t(height) * 4) {
    error = "pixels do not match the size";
    return out;
  }
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), width, height, 32,
                                                      width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    error = SDL_GetError();
    return out;
  }
  Sink sink{&out};
  SDL_RWops* rw = SDL_AllocRW();
  rw->size = sinkSize;
  rw->seek = sinkSeek;
  rw->read = sinkRead;
  rw->write = sinkWrite;
  rw->close = sinkClose;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = &sink;
  int rc = format == Format::PNG ? IMG_SavePNG_RW(s, rw, 1) : IMG_SaveJPG_RW(s, rw, 1, std::clamp(quality, 1, 100));
  SDL_FreeSurface(s);
  if (rc != 0) {
    error = IMG_GetError();
    out.clear();
  }
  return out;
}

}  // namespace engine
