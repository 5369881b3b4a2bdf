#pragma once
// An image in memory: RGBA8 pixels, straight (not premultiplied) alpha. The raw buffer holds
// rows top first, as image files do; every coordinate in the API (getPixel, texture
// coordinates, sprite rectangles) has its origin at the bottom-left, y up.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/reflect/FieldCodec.h"

namespace engine {

enum class FilterMode { Point, Bilinear };
enum class TextureWrapMode { Clamp, Repeat };

class Texture {
public:
  // A transparent image; sizes below 1 become 1.
  Texture(int width, int height);
  virtual ~Texture() = default;

  // A texture over the pixels (width * height * 4 bytes, rows top first); null with a log
  // line when the size does not match.
  static std::shared_ptr<Texture> fromPixels(int width, int height, std::vector<uint8_t> rgba);
  // Decodes PNG or JPEG bytes; null with a log line when they are not an image.
  static std::shared_ptr<Texture> decode(const std::vector<uint8_t>& pngOrJpeg);
  // The image at a content path ("sprites/pet" finds sprites/pet.png, .jpg or .jpeg too);
  // shared while in use. Null when missing or bad (the caller logs). A PNG's size comes from
  // its header and its pixels are decoded at their first use: a headless run draws few of
  // them. One that then does not decode is logged and stays transparent, at the stated size.
  static std::shared_ptr<Texture> load(std::string_view path);

  int width() const { return _width; }
  int height() const { return _height; }
  // Rows top first, 4 bytes per pixel.
  const std::vector<uint8_t>& pixels() const {
    if (_encoded) decodeFile();
    return _pixels;
  }
  // For writing in place; call markChanged() afterwards so that drawers upload it again.
  std::vector<uint8_t>& mutablePixels() {
    if (_encoded) decodeFile();
    return _pixels;
  }
  // False while a loaded image waits for its first use to be decoded.
  bool decoded() const { return !_encoded; }
  void markChanged() { ++_version; }
  // Grows with every change of the pixels.
  uint64_t version() const { return _version; }

  // Pixel at (x, y) from the bottom-left; clamped to the edges.
  Color32 getPixel(int x, int y) const;
  void setPixel(int x, int y, Color32 c);
  // Every pixel one colour.
  void fill(Color32 c);

  // PNG or JPEG bytes of the image; empty with a log line on failure.
  std::vector<uint8_t> encodePNG() const;
  std::vector<uint8_t> encodeJPEG(int quality = 90) const;
  // Writes a PNG file (any path); false with a log line.
  bool savePNG(const std::string& path) const;

  FilterMode filterMode = FilterMode::Bilinear;    // sampling between pixels
  TextureWrapMode wrapMode = TextureWrapMode::Clamp;  // texture coordinates outside 0..1
  std::string name;                                // for log lines
  // The content path it was loaded from; empty for textures made in code.
  const std::string& sourcePath() const { return _sourcePath; }

protected:
  // New size, all pixels transparent.
  void reshape(int width, int height);
  // Filled from _encoded at first use when the image was loaded from a file.
  mutable std::vector<uint8_t> _pixels;

private:
  void decodeFile() const;

  int _width;
  int _height;
  uint64_t _version = 1;
  std::string _sourcePath;
  // The file's bytes until the pixels are decoded.
  mutable std::shared_ptr<const std::vector<uint8_t>> _encoded;
};

// Scene files name a texture by its content path.
template <>
struct FieldCodec<std::shared_ptr<Texture>> {
  static constexpr FieldKind kind = FieldKind::String;
  static JSONNode write(const std::shared_ptr<Texture>& v);
  static bool read(const JSONNode& j, std::shared_ptr<Texture>& v, LoadContext*, std::string& err);
  static void remap(std::shared_ptr<Texture>&, const RemapTable&) {}
};

}  // namespace engine
