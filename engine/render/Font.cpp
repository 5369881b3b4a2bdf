/*
 * Opens TrueType fonts through SDL_ttf and turns text into sizes, wrapped lines and RGBA textures.
 * `load` resolves the path and shares fonts through a cache keyed by file and pixel size.
 * `measure`, `render` and `wrap` split text at '\n' with one helper. `render` allocates its
 * texture from `measure` and then steps down by `lineHeight`, so a change to line spacing must be
 * made in both.
 */
#include "engine/render/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/render/ContentFile.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {
// The static is initialised by the first call, so a failed start is remembered: later loads return
// null without another attempt or log line.
bool ttfReady() {
  static bool ok = [] {
    if (TTF_WasInit() || TTF_Init() == 0) return true;
    Log::error(cat("Font: cannot start the font library: ", TTF_GetError()));
    return false;
  }();
  return ok;
}

// Weak pointers let a font close when its last user drops it. The expired entry stays until the
// same key is loaded again and overwrites it.
std::map<std::pair<std::string, int>, std::weak_ptr<Font>>& fontCache() {
  static std::map<std::pair<std::string, int>, std::weak_ptr<Font>> cache;
  return cache;
}

// The views point into `text`, which must outlive them. There is at least one line: "" gives one
// empty line and "a\n" gives "a" and "", so `measure` can subtract 1 from the count.
std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (true) {
    size_t nl = text.find('\n', start);
    lines.push_back(text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start));
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return lines;
}

// Length of the UTF-8 sequence starting with this byte.
size_t utf8Length(unsigned char c) {
  if (c < 0x80) return 1;
  if ((c >> 5) == 0x6) return 2;
  if ((c >> 4) == 0xE) return 3;
  if ((c >> 3) == 0x1E) return 4;
  // A stray continuation or invalid byte counts as one character, so `wrap` still moves forward on
  // malformed text.
  return 1;
}
}  // namespace

Font::~Font() {
  if (_font) TTF_CloseFont(static_cast<TTF_Font*>(_font));
}

const std::string& Font::defaultPath() {
  static const std::string path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  return path;
}

std::shared_ptr<Font> Font::load(const std::string& pathOrDefault, int pixelSize) {
  if (!ttfReady()) return nullptr;
  std::string file;
  if (pathOrDefault.empty() || pathOrDefault == "default") {
    file = defaultPath();
  } else if (pathOrDefault.front() == '/') {
    file = pathOrDefault;
  } else if (auto found = ContentFile::find(pathOrDefault)) {
    file = *found;
  } else {
    Log::error(cat("Font: no font file ", pathOrDefault, " in the content folder"));
    return nullptr;
  }
  // Clamped before the key is made, so sizes 0 and -3 share the font of size 1. The key holds the
  // resolved file, so "" and "default" share one too.
  pixelSize = std::max(1, pixelSize);
  auto key = std::make_pair(file, pixelSize);
  auto& cache = fontCache();
  if (auto it = cache.find(key); it != cache.end())
    if (auto f = it->second.lock()) return f;
  TTF_Font* ttf = TTF_OpenFont(file.c_str(), pixelSize);
  if (!ttf) {
    Log::error(cat("Font: cannot open ", file, ": ", TTF_GetError()));
    return nullptr;
  }
  // The constructor is private, which rules out `std::make_shared`.
  std::shared_ptr<Font> f(new Font());
  f->_font = ttf;
  f->_size = pixelSize;
  f->_path = file;
  cache[key] = f;
  return f;
}

int Font::lineHeight() const { return TTF_FontLineSkip(static_cast<TTF_Font*>(_font)); }
int Font::ascent() const { return TTF_FontAscent(static_cast<TTF_Font*>(_font)); }
// SDL_ttf gives the descent as a negative offset from the baseline: -5 becomes 5.
int Font::descent() const { return -TTF_FontDescent(static_cast<TTF_Font*>(_font)); }

int Font::width(std::string_view line) const {
  if (line.empty()) return 0;
  // SDL_ttf needs a terminated string, which a view into a longer text is not.
  std::string s(line);
  int w = 0, h = 0;
  if (TTF_SizeUTF8(static_cast<TTF_Font*>(_font), s.c_str(), &w, &h) != 0) return 0;
  return w;
}

Vector2 Font::measure(std::string_view utf8) const {
  auto lines = splitLines(utf8);
  int w = 0;
  for (auto l : lines) w = std::max(w, width(l));
  // The last line takes the full font height, the ones before it the line skip: three lines with
  // skip 20 and height 19 are 2 * 20 + 19 = 59 pixels high.
  int h = int(lines.size() - 1) * lineHeight() + TTF_FontHeight(static_cast<TTF_Font*>(_font));
  return {float(w), float(h)};
}

std::shared_ptr<Texture> Font::render(std::string_view utf8, Color color) const {
  Vector2 size = measure(utf8);
  if (utf8.empty() || size.x < 1) return std::make_shared<Texture>(1, 1);
  auto tex = std::make_shared<Texture>(int(size.x), int(size.y));
  std::vector<uint8_t>& px = tex->mutablePixels();
  Color32 tint(color);
  int row = 0;
  for (auto line : splitLines(utf8)) {
    // SDL_ttf refuses text of zero width, so an empty line only moves `row` down.
    if (!line.empty()) {
      std::string s(line);
      SDL_Surface* glyphs = TTF_RenderUTF8_Blended(static_cast<TTF_Font*>(_font), s.c_str(), SDL_Color{255, 255, 255, 255});
      SDL_Surface* rgba = glyphs ? SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
      if (glyphs) SDL_FreeSurface(glyphs);
      if (!rgba) {
        Log::error(cat("Font: cannot render \"", line, "\": ", TTF_GetError()));
        return tex;
      }
      SDL_LockSurface(rgba);
      int w = std::min(rgba->w, tex->width());
      for (int y = 0; y < rgba->h && row + y < tex->height(); ++y) {
        // Surface rows may be padded, so the source steps by `pitch` while the texture's rows are
        // exactly width * 4 bytes.
        const uint8_t* src = static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * rgba->pitch;
        uint8_t* dst = &px[(size_t(row + y) * tex->width()) * 4];
        for (int x = 0; x < w; ++x) {
          // The glyphs are drawn white with their coverage in alpha, so multiplying applies the
          // tint: alpha 128 under a tint alpha of 128 becomes 128 * 128 / 255 = 64.
          dst[x * 4] = uint8_t(src[x * 4] * tint.r / 255);
          dst[x * 4 + 1] = uint8_t(src[x * 4 + 1] * tint.g / 255);
          dst[x * 4 + 2] = uint8_t(src[x * 4 + 2] * tint.b / 255);
          dst[x * 4 + 3] = uint8_t(src[x * 4 + 3] * tint.a / 255);
        }
      }
      SDL_UnlockSurface(rgba);
      SDL_FreeSurface(rgba);
    }
    row += lineHeight();
  }
  tex->markChanged();
  return tex;
}

// Fills lines greedily, measuring the whole candidate line each time. At 10 pixels a character and
// a maxWidth of 50, "abc defgh" gives "abc" and "defgh". The space at a break is dropped, and an
// empty paragraph still yields one empty line.
std::vector<std::string> Font::wrap(std::string_view utf8, float maxWidth) const {
  std::vector<std::string> out;
  for (auto paragraph : splitLines(utf8)) {
    std::string line;
    size_t pos = 0;
    // Tells an empty line before the first word from one holding an empty word, so leading spaces
    // are kept.
    bool any = false;
    while (pos <= paragraph.size()) {
      size_t space = paragraph.find(' ', pos);
      std::string_view word = paragraph.substr(pos, space == std::string_view::npos ? std::string_view::npos : space - pos);
      std::string candidate = line.empty() && !any ? std::string(word) : line + " " + std::string(word);
      if (width(candidate) <= maxWidth) {
        line = std::move(candidate);
      } else {
        if (any || !line.empty()) out.push_back(line);
        line.clear();
        // A word wider than the line breaks between characters.
        std::string part;
        for (size_t i = 0; i < word.size();) {
          size_t n = std::min(utf8Length(static_cast<unsigned char>(word[i])), word.size() - i);
          std::string next = part + std::string(word.substr(i, n));
          // A line takes at least one character even when that alone is too wide; otherwise empty
          // lines would be pushed.
          if (!part.empty() && width(next) > maxWidth) {
            out.push_back(part);
            part = std::string(word.substr(i, n));
          } else {
            part = std::move(next);
          }
          i += n;
        }
        // The last piece stays open, so the next word can join it.
        line = part;
      }
      any = true;
      if (space == std::string_view::npos) break;
      pos = space + 1;
    }
    out.push_back(line);
  }
  return out;
}

}  // namespace engine
