#include "engine/render/ImageFiles.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>

#include "engine/core/Text.h"

namespace engine {

namespace {
// The caller makes sure that `at + bytes` lies within `b`. The bytes 0x01 0x00 give 256.
uint32_t bigEndian(const std::vector<uint8_t>& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = v << 8 | b[at + size_t(i)];
  return v;
}

// The size a PNG or JPEG header states, read before the decoder allocates for it; false when
// the header is not found (the decoder then refuses the file itself).
bool statedSize(const std::vector<uint8_t>& b, bool png, uint32_t& width, uint32_t& height) {
  if (png) {
    if (b.size() < 24 || std::memcmp(&b[12], "IHDR", 4) != 0) return false;
    width = bigEndian(b, 16, 4);
    height = bigEndian(b, 20, 4);
    return true;
  }
  // JPEG: the segments after the start marker, up to the first frame header.
  size_t at = 2;
  while (at + 4 <= b.size()) {
    if (b[at] != 0xFF) return false;
    uint8_t marker = b[at + 1];
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {  // no length
      at += 2;
      continue;
    }
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (at + 9 > b.size()) return false;
      height = bigEndian(b, at + 5, 2);
      width = bigEndian(b, at + 7, 2);
      return true;
    }
    at += 2 + bigEndian(b, at + 2, 2);
  }
  return false;
}
// Whether every chunk of a PNG, up to its end chunk, lies within the bytes; the reason when not.
// The decoder is not told a short read: a chunk stated longer than the file can keep it
// inflating stale bytes for many seconds.
bool pngChunksWithin(const std::vector<uint8_t>& b, std::string& problem) {
  size_t at = 8;
  while (at + 8 <= b.size()) {
    const uint32_t length = bigEndian(b, at, 4);
    const std::string type(reinterpret_cast<const char*>(&b[at + 4]), 4);
    if (length > 0x7FFFFFFFu || uint64_t(length) + 12 > b.size() - at) {
      problem = cat("a PNG whose ", type, " chunk of ", length, " bytes runs past its end");
      return false;
    }
    if (type == "IEND") return true;
    at += 12 + size_t(length);
  }
  problem = "a PNG cut short before its end chunk";
  return false;
}
}  // namespace

bool ImageFiles::pngSize(const std::vector<uint8_t>& bytes, int& width, int& height) {
  static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  uint32_t w = 0, h = 0;
  // 33 bytes are the signature (8) and a whole IHDR chunk (25).
  if (bytes.size() < 33 || std::memcmp(bytes.data(), signature, 8) != 0 || !statedSize(bytes, true, w, h)) return false;
  // The product is taken in 64 bits. 16384 x 4096 is exactly `maxPixels` and passes; 16384 x 16384
  // passes the side limit but not this one.
  if (w < 1 || h < 1 || w > uint32_t(maxSide) || h > uint32_t(maxSide) || uint64_t(w) * h > uint64_t(maxPixels))
    return false;
  width = int(w);
  height = int(h);
  return true;
}

bool ImageFiles::decode(const std::vector<uint8_t>& bytes, int& width, int& height, std::vector<uint8_t>& rgba,
                        std::string& error) {
  if (bytes.empty()) {
    error = "no bytes";
    return false;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
  if (!rw) {
    error = SDL_GetError();
    return false;
  }
  // Only the formats the content is made of: the other loaders of the library would read any
  // file handed to them, and none of them is needed.
  const bool png = IMG_isPNG(rw);
  if (!png && !IMG_isJPG(rw)) {
    SDL_RWclose(rw);
    error = "not a PNG or JPEG image";
    return false;
  }
  if (uint32_t w = 0, h = 0; statedSize(bytes, png, w, h) && (w > uint32_t(maxSide) || h > uint32_t(maxSide) ||
                                                              uint64_t(w) * h > uint64_t(maxPixels))) {
    SDL_RWclose(rw);
    error = cat("an image of ", w, " x ", h, " pixels is larger than ", maxSide, " on a side or ", maxPixels,
                " pixels");
    return false;
  }
  if (std::string problem; png && !pngChunksWithin(bytes, problem)) {
    SDL_RWclose(rw);
    error = problem;
    return false;
  }
  SDL_Surface* loaded = png ? IMG_LoadPNG_RW(rw) : IMG_LoadJPG_RW(rw);
  SDL_RWclose(rw);
  if (!loaded) {
    error = IMG_GetError();
    return false;
  }
  if (loaded->w < 1 || loaded->h < 1) {
    error = cat("an image of ", loaded->w, " x ", loaded->h, " pixels has no pixels");
    SDL_FreeSurface(loaded);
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
// Moves the write position, possibly past the end; a position before the start is refused and
// changes nothing. With 100 bytes, -8 from the end gives 92.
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
  // Overwrites what is there and grows only by the excess: 4 bytes at position 98 of 100 make 102.
  // A gap left by a seek is filled with zeros.
  if (s->pos + n > s->out->size()) s->out->resize(s->pos + n);
  std::memcpy(s->out->data() + s->pos, data, n);
  s->pos += n;
  return count;
}
// Frees the stream alone: the Sink is a local of `encode` and the vector is its result.
int sinkClose(SDL_RWops* rw) {
  SDL_FreeRW(rw);
  return 0;
}
}  // namespace

std::vector<uint8_t> ImageFiles::encode(int width, int height, const std::vector<uint8_t>& rgba, Format format,
                                        int quality, std::string& error) {
  std::vector<uint8_t> out;
  // The surface reads the caller's memory directly, so the vector must hold exactly width * height
  // * 4 bytes.
  if (width < 1 || height < 1 || rgba.size() != size_t(width) * size_t(height) * 4) {
    error = "pixels do not match the size";
    return out;
  }
  // Borrows the pixels: freeing the surface leaves them alone.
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
  // The argument 1 makes the library close the stream, so `rw` must not be used or closed
  // afterwards.
  int rc = format == Format::PNG ? IMG_SavePNG_RW(s, rw, 1) : IMG_SaveJPG_RW(s, rw, 1, std::clamp(quality, 1, 100));
  SDL_FreeSurface(s);
  if (rc != 0) {
    error = IMG_GetError();
    // Drops partly written output, so that an empty result means failure.
    out.clear();
  }
  return out;
}

}  // namespace engine
