/*
 * Holds pixel buffers, loads them from content files and encodes them back to image bytes. load()
 * shares textures through two caches, one by requested path and one by file found, and may keep
 * only a PNG's compressed bytes; the first call to pixels() or mutablePixels() then runs
 * decodeFile(). Code here must therefore reach existing pixels through those accessors, since
 * _pixels is empty while _encoded is set. The version number tells users of the pixels when their
 * copy is out of date.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <optional>
#include <filesystem>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/platform/FileUtil.h"
#include "engine/render/ImageFiles.h"
#include "engine/render/ContentFile.h"
#include "engine/scene/SceneBuilder.h"

namespace engine {

Texture::Texture(int width, int height)
    : _width(std::max(1, width)), _height(std::max(1, height)) {
  _pixels.assign(size_t(_width) * size_t(_height) * 4, 0);
}

void Texture::reshape(int width, int height) {
  _width = std::max(1, width);
  _height = std::max(1, height);
  _pixels.assign(size_t(_width) * size_t(_height) * 4, 0);
  // Bytes still waiting to be decoded must go, or the next pixels() call would decode the old file
  // over the new buffer.
  _encoded.reset();
  ++_version;
}

std::shared_ptr<Texture> Texture::fromPixels(int width, int height, std::vector<uint8_t> rgba) {
  // The product is formed in size_t, so large dimensions do not overflow int before the
  // comparison.
  if (width < 1 || height < 1 || rgba.size() != size_t(width) * size_t(height) * 4) {
    Log::error(cat("Texture: ", rgba.size(), " bytes do not make a ", width, " x ", height, " RGBA image"));
    return nullptr;
  }
  auto t = std::make_shared<Texture>(width, height);
  t->_pixels = std::move(rgba);
  return t;
}

std::shared_ptr<Texture> Texture::decode(const std::vector<uint8_t>& bytes) {
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  std::string error;
  if (!ImageFiles::decode(bytes, w, h, rgba, error)) {
    Log::error(cat("Texture: cannot decode ", bytes.size(), " bytes: ", error));
    return nullptr;
  }
  return fromPixels(w, h, std::move(rgba));
}

namespace {
// Keyed by the full file path, so "sprites/pet" and "sprites/pet.png" can lead to one texture. The
// weak pointers keep no texture alive; an expired entry stays until the same file is loaded again
// and overwrites it.
std::unordered_map<std::string, std::weak_ptr<Texture>>& textureCache() {
  static std::unordered_map<std::string, std::weak_ptr<Texture>> cache;
  return cache;
}

// Loaded textures by the path asked for, in the content folder of the time (no extension
// tried yet).
std::unordered_map<std::string, std::weak_ptr<Texture>>& askedCache() {
  static std::unordered_map<std::string, std::weak_ptr<Texture>> cache;
  return cache;
}

// The full path of an image for a content path, trying the usual extensions.
std::optional<std::string> findImage(std::string_view path, std::string& relative) {
  static const char* const suffixes[] = {"", ".png", ".jpg", ".jpeg"};
  // The order decides ties: the path as given comes first, and with both pet.png and pet.jpg
  // present "pet" finds the PNG.
  for (const char* s : suffixes) {
    std::string rel = std::string(path) + s;
    if (auto full = ContentFile::find(rel)) {
      relative = rel;
      return full;
    }
  }
  return std::nullopt;
}
}  // namespace

std::shared_ptr<Texture> Texture::load(std::string_view path) {
  // A scene names the same few images many times: one still in use is found by the path asked
  // for, without looking for its file again.
  auto& asked = askedCache();
  const std::optional<std::string> askedFor = SceneBuilder::resolve(path);
  if (!askedFor) return nullptr;
  if (auto it = asked.find(*askedFor); it != asked.end())
    if (auto t = it->second.lock()) return t;
  std::string relative;
  auto full = findImage(path, relative);
  if (!full) return nullptr;
  auto& cache = textureCache();
  // The same file may be in use under another spelling of its path; this spelling is then recorded
  // too, so the next request skips the file search.
  if (auto it = cache.find(*full); it != cache.end())
    if (auto t = it->second.lock()) {
      asked[*askedFor] = t;
      return t;
    }
  auto bytes = FileUtil::readFile(*full);
  if (!bytes) return nullptr;
  int w = 0, h = 0;
  std::shared_ptr<Texture> t;
  // Only the header is read here. The 1 x 1 texture is a shell whose size is overwritten, so
  // width() and height() are right at once while the pixels wait in compressed form.
  if (ImageFiles::pngSize(*bytes, w, h)) {
    t = std::make_shared<Texture>(1, 1);
    t->_width = w;
    t->_height = h;
    t->_pixels.clear();
    t->_encoded = std::make_shared<const std::vector<uint8_t>>(std::move(*bytes));
  } else {
    // Other formats are decoded at once, so a damaged one gives null here, whereas a damaged PNG
    // may show only at first use.
    std::vector<uint8_t> rgba;
    std::string error;
    if (!ImageFiles::decode(*bytes, w, h, rgba, error)) {
      Log::error(cat("Texture: cannot decode ", relative, ": ", error));
      return nullptr;
    }
    t = fromPixels(w, h, std::move(rgba));
    if (!t) return nullptr;
  }
  // Keeps the path as requested, without the extension that was found. When several spellings
  // share the texture, the one that loaded it is kept and is what gets written to scenes.
  t->_sourcePath = std::string(path);
  t->name = std::filesystem::path(relative).stem().string();
  cache[*full] = t;
  asked[*askedFor] = t;
  return t;
}

// Runs from const accessors, so even a first read changes the mutable _pixels and _encoded. The
// version stays as it was, because the image itself has not changed, only its storage.
void Texture::decodeFile() const {
  // The bytes are taken out before decoding, so whatever the outcome there is a single attempt and
  // a single log line.
  std::shared_ptr<const std::vector<uint8_t>> bytes = std::move(_encoded);
  _encoded.reset();
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  std::string error;
  // The size must match the header's, because callers have already been given _width and _height,
  // and getPixel() computes its offsets from them.
  if (ImageFiles::decode(*bytes, w, h, rgba, error) && w == _width && h == _height) {
    _pixels = std::move(rgba);
    return;
  }
  // An empty error text here is taken to mean that decoding worked but the sizes disagree.
  if (error.empty()) error = cat("it holds ", w, " x ", h, " pixels, its header states ", _width, " x ", _height);
  Log::error(cat("Texture: cannot decode ", _sourcePath, ": ", error, "; it stays transparent"));
  _pixels.assign(size_t(_width) * size_t(_height) * 4, 0);
}

Color32 Texture::getPixel(int x, int y) const {
  x = std::clamp(x, 0, _width - 1);
  y = std::clamp(y, 0, _height - 1);
  // Flips y, since rows are stored top first. In a 10 x 4 image, (2, 0) lies in stored row 3, at
  // byte (3 * 10 + 2) * 4 = 128.
  const uint8_t* p = &pixels()[(size_t(_height - 1 - y) * _width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

void Texture::setPixel(int x, int y, Color32 c) {
  // Writes outside the image are dropped, unlike reads, which clamp to the edge.
  if (x < 0 || y < 0 || x >= _width || y >= _height) return;
  uint8_t* p = &mutablePixels()[(size_t(_height - 1 - y) * _width + x) * 4];
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  p[3] = c.a;
  ++_version;
}

void Texture::fill(Color32 c) {
  // Going through mutablePixels() decodes a waiting file first, though its pixels are about to be
  // overwritten; otherwise the buffer would be empty and the loop would fill nothing.
  std::vector<uint8_t>& px = mutablePixels();
  for (size_t i = 0; i < px.size(); i += 4) {
    px[i] = c.r;
    px[i + 1] = c.g;
    px[i + 2] = c.b;
    px[i + 3] = c.a;
  }
  ++_version;
}

std::vector<uint8_t> Texture::encodePNG() const {
  std::string error;
  auto out = ImageFiles::encode(_width, _height, pixels(), ImageFiles::Format::PNG, 0, error);
  // An empty result is the failure signal that savePNG() relies on to avoid writing an empty file.
  if (out.empty()) Log::error(cat("Texture: cannot encode ", name.empty() ? "a texture" : name, " as PNG: ", error));
  return out;
}

std::vector<uint8_t> Texture::encodeJPEG(int quality) const {
  std::string error;
  auto out = ImageFiles::encode(_width, _height, pixels(), ImageFiles::Format::JPEG, quality, error);
  if (out.empty()) Log::error(cat("Texture: cannot encode ", name.empty() ? "a texture" : name, " as JPEG: ", error));
  return out;
}

bool Texture::savePNG(const std::string& path) const {
  auto bytes = encodePNG();
  if (bytes.empty()) return false;
  return FileUtil::writeFileAtomic(path, std::span<const uint8_t>(bytes.data(), bytes.size()));
}

// Only the path is stored, so pixels changed in code are not saved with the scene.
JSONNode FieldCodec<std::shared_ptr<Texture>>::write(const std::shared_ptr<Texture>& v) {
  if (!v || v->sourcePath().empty()) return JSONNode::null();
  return JSONNode(v->sourcePath());
}

bool FieldCodec<std::shared_ptr<Texture>>::read(const JSONNode& j, std::shared_ptr<Texture>& v, LoadContext*,
                                                std::string& err) {
  if (j.isNull()) {
    v.reset();
    return true;
  }
  if (!j.isString()) return detail::wrongKind("a texture path", j, err);
  if (j.stringValue().empty()) {
    v.reset();
    return true;
  }
  // Replaces the old texture even when loading fails, leaving `v` null beside the error. Null and
  // the empty string were handled above as a valid "no texture".
  v = Texture::load(j.stringValue());
  if (!v) {
    err = cat("no texture at ", j.stringValue());
    return false;
  }
  return true;
}

}  // namespace engine
