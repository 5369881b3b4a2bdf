#pragma once
// PNG and JPEG bytes to and from RGBA8 pixels (rows top first), through SDL_image; needs no
// window.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class ImageFiles {
public:
  enum class Format { PNG, JPEG };
  // Largest image decode takes: more is no sprite, and would not fit in memory.
  static constexpr int maxSide = 16384;
  static constexpr int64_t maxPixels = int64_t(8192) * 8192;
  // The size a PNG file's header states, read without decoding; false for anything else (other
  // formats, a size decode refuses). The decoded image has that size or does not decode.
  static bool pngSize(const std::vector<uint8_t>& bytes, int& width, int& height);
  // PNG or JPEG only; false with the reason in `error`.
  static bool decode(const std::vector<uint8_t>& bytes, int& width, int& height, std::vector<uint8_t>& rgba,
                     std::string& error);
  // Empty with the reason in `error`; `quality` 1..100 for JPEG.
  static std::vector<uint8_t> encode(int width, int height, const std::vector<uint8_t>& rgba, Format format,
                                     int quality, std::string& error);
};

}  // namespace engine
