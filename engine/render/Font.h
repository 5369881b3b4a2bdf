#pragma once
// A TrueType font at one pixel size, for texts: measuring, wrapping and rendering into
// textures. Works without a window.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"

namespace engine {

class Texture;

class Font {
public:
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Debian's DejaVu Sans.
  static const std::string& defaultPath();
  // The font file at a content path, an absolute path, or the default for "" or "default";
  // shared while in use. Null with a log line when it cannot be opened.
  static std::shared_ptr<Font> load(const std::string& pathOrDefault, int pixelSize);

  int pixelSize() const { return _size; }
  // Distance between the baselines of two lines, pixels.
  int lineHeight() const;
  // Height above and depth below the baseline, pixels (descent is positive).
  int ascent() const;
  int descent() const;
  // Width of the widest line and height of all lines ('\n' breaks lines), pixels.
  Vector2 measure(std::string_view utf8) const;
  // The text's pixels in the colour on transparent, lines left-aligned; white when the colour
  // is applied by vertices. A 1 x 1 transparent texture for an empty text.
  std::shared_ptr<Texture> render(std::string_view utf8, Color color = Color::white()) const;
  // Lines no wider than maxWidth: breaks at spaces and at '\n', and inside words longer
  // than a line.
  std::vector<std::string> wrap(std::string_view utf8, float maxWidth) const;

  const std::string& path() const { return _path; }

private:
  Font() = default;
  int width(std::string_view line) const;
  void* _font = nullptr;  // TTF_Font
  int _size = 0;
  std::string _path;
};

}  // namespace engine
