/*
 * Lays out a string in its rectangle, draws the lines into one texture and shows that texture on a
 * single quad. layout picks the pixel size, breaks the lines and drops those that do not fit;
 * rebuildTexture paints them, and onPopulateMesh places the result by the alignment. Fonts and
 * textures work in screen pixels, while rectangles and reported sizes are in canvas units, with
 * pixelScale converting between them. String keys built from the inputs guard the costly steps, so
 * a new setting that affects the result has to join the matching key.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"
#include "engine/render/Font.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

TW_REGISTER(Text) {
  r.property("text", &Text::text, &Text::setText);
  r.field("font", &Text::font);
  r.field("fontSize", &Text::fontSize);
  r.field("lineSpacing", &Text::lineSpacing);
  r.field("alignment", &Text::alignment);
  r.field("horizontalOverflow", &Text::horizontalOverflow);
  r.field("verticalOverflow", &Text::verticalOverflow);
  r.field("bestFit", &Text::bestFit);
  r.field("bestFitMinSize", &Text::bestFitMinSize);
  r.field("bestFitMaxSize", &Text::bestFitMaxSize);
}

namespace {
std::vector<std::string> splitLines(const std::string& s) {
  // Starts with one line, so an empty string gives one empty line and "a\n" gives "a" and an empty
  // one.
  std::vector<std::string> out(1);
  for (char c : s) {
    if (c == '\n') out.emplace_back();
    else out.back() += c;
  }
  return out;
}
int lineStep(const Font& f, float spacing) { return std::max(1, int(std::lround(float(f.lineHeight()) * spacing))); }
float blockHeight(const Font& f, float spacing, size_t lines) {
  if (lines == 0) return 0.0f;
  // The last line counts at its full height, without spacing: 3 lines of height 20 at spacing 1.5
  // have a step of 30 and take 2 * 30 + 20 = 80.
  return float(lines - 1) * float(lineStep(f, spacing)) + float(f.lineHeight());
}
}  // namespace

float Text::pixelScale() const {
  Canvas* c = canvas();
  if (!c) return 1.0f;
  Canvas* root = c->rootCanvas();
  return root->renderMode == RenderMode::WorldSpace ? 1.0f : root->scaleFactor();
}

std::shared_ptr<Font> Text::fontAt(int pixelSize) const {
  // A font path that failed to load is skipped while _badFont holds it; a different path is tried
  // as usual.
  if (!_badFont.empty() && _badFont == font) return nullptr;
  auto f = Font::load(font.empty() ? Font::defaultPath() : font, std::max(1, pixelSize));
  if (!f) _badFont = font.empty() ? std::string("default") : font;
  return f;
}

std::vector<std::string> Text::breakLines(const Font& f, float widthPx) const {
  if (_text.empty()) return {};
  if (horizontalOverflow == HorizontalWrapMode::Wrap) return f.wrap(_text, std::max(1.0f, widthPx));
  return splitLines(_text);
}

Text::Layout Text::layout(bool keepDropped) const {
  Layout out;
  out.scale = pixelScale();
  Rect r = drawRect();
  float widthPx = r.width * out.scale, heightPx = r.height * out.scale;
  // Half a pixel of tolerance keeps rounding from rejecting a text that just fits.
  auto fits = [&](const Font& f, const std::vector<std::string>& lines) {
    if (blockHeight(f, lineSpacing, lines.size()) > heightPx + 0.5f) return false;
    for (auto& l : lines)
      if (f.measure(l).x > widthPx + 0.5f) return false;
    return true;
  };
  int size = fontSize;
  if (bestFit && !_text.empty()) {
    int lo = std::max(1, bestFitMinSize), hi = std::max(lo, bestFitMaxSize);
    size = lo;
    // Binary search for the largest size that fits, in canvas units; fontSize plays no part. From
    // 10 to 40 it tries 25, then 32 or 33 if that fits, or 17 if not. If nothing fits, the
    // smallest size stays.
    while (lo <= hi) {
      int mid = (lo + hi) / 2;
      auto f = fontAt(int(std::lround(float(mid) * out.scale)));
      if (!f) break;
      if (fits(*f, breakLines(*f, widthPx))) {
        size = mid;
        lo = mid + 1;
      } else {
        hi = mid - 1;
      }
    }
  }
  out.pixelSize = std::max(1, int(std::lround(float(size) * out.scale)));
  out.font = fontAt(out.pixelSize);
  // Without a font the pixel size and scale are still filled in, but there are no lines; callers
  // test the font.
  if (!out.font) return out;
  out.lines = breakLines(*out.font, widthPx);
  out.drawn = out.lines.size();
  // Whole lines go from the end: with a height of 50 and a step and line height of 20, three lines
  // need 60, so two remain. A rectangle lower than one line can lose them all.
  if (verticalOverflow == VerticalWrapMode::Truncate)
    while (out.drawn > 0 && blockHeight(*out.font, lineSpacing, out.drawn) > heightPx + 0.5f) --out.drawn;
  if (!keepDropped) out.lines.resize(out.drawn);
  return out;
}

std::vector<std::string> Text::lines() const { return layout().lines; }

Text::Block Text::block() const {
  Layout l = layout(true);
  Block b;
  // Back to canvas units: 21 pixels at scale 1.5 is size 14.
  b.fontSize = int(std::lround(float(l.pixelSize) / l.scale));
  if (!l.font) return b;
  b.lines = l.lines;
  b.shown = l.drawn;
  for (auto& line : l.lines) b.widths.push_back(l.font->measure(line).x / l.scale);
  b.shownHeight = blockHeight(*l.font, lineSpacing, b.shown) / l.scale;
  b.height = blockHeight(*l.font, lineSpacing, l.lines.size()) / l.scale;
  return b;
}

int Text::shownFontSize() const {
  Layout l = layout();
  return int(std::lround(float(l.pixelSize) / l.scale));
}

// The preferred size does not depend on the height, so its key holds 0 there and a change of
// height alone does not recompute it. bestFit is left out of that key as well, since the preferred
// size is measured at fontSize.
std::string Text::inputKey(bool withHeight) const {
  Rect r = drawRect();
  std::string key = cat(font, "|", fontSize, "|", pixelScale(), "|", r.width, "|", withHeight ? r.height : 0.0f, "|",
                        lineSpacing, "|", int(alignment), "|", int(horizontalOverflow), "|", int(verticalOverflow), "|");
  if (withHeight && bestFit) key += cat(bestFitMinSize, "-", bestFitMaxSize, "|");
  key += _text;
  return key;
}

void Text::computePreferred() const {
  std::string key = inputKey(false);
  if (key == _preferredKey) return;
  // Stored before the font is tried, so a failure also counts as computed and gives zero sizes
  // until an input changes.
  _preferredKey = key;
  _preferred = Vector2();
  float scale = pixelScale();
  auto f = fontAt(int(std::lround(float(fontSize) * scale)));
  if (!f || _text.empty()) return;
  auto lines = breakLines(*f, drawRect().width * scale);
  // The width is measured on the unwrapped text, while the height counts the lines as broken at
  // the current width.
  _preferred = {f->measure(_text).x / scale, blockHeight(*f, lineSpacing, lines.size()) / scale};
}

float Text::preferredWidth() const {
  computePreferred();
  return _preferred.x;
}

float Text::preferredHeight() const {
  computePreferred();
  return _preferred.y;
}

void Text::rebuildTexture() const {
  std::string in = inputKey(true);
  if (in == _inputKey) return;
  _inputKey = in;
  Layout l = layout();
  _shownFont = l.font;
  Vector2 align = textAnchorFraction(alignment);
  // A second key, made from the laid-out result: a resize that leaves the lines and size alike
  // keeps the texture. Only the horizontal alignment is in it, because the vertical one just moves
  // the quad.
  std::string key = cat(l.pixelSize, "|", l.scale, "|", lineSpacing, "|", align.x, "|", l.font ? l.font->path() : "", "|");
  for (auto& line : l.lines) key += line + "\n";
  if (key == _key) return;
  _key = key;
  // Cleared before the early return, so an empty text or a missing font leaves no texture and
  // onPopulateMesh adds no quad.
  _texture.reset();
  _blockSize = Vector2();
  if (!l.font || l.lines.empty()) return;
  const Font& f = *l.font;
  int step = lineStep(f, lineSpacing);
  std::vector<int> widths;
  int w = 1;
  for (auto& line : l.lines) {
    widths.push_back(int(std::ceil(f.measure(line).x)));
    w = std::max(w, widths.back());
  }
  int h = std::max(1, int(std::ceil(blockHeight(f, lineSpacing, l.lines.size()))));
  std::vector<uint8_t> px(size_t(w) * size_t(h) * 4, 0);
  for (size_t i = 0; i < l.lines.size(); ++i) {
    if (l.lines[i].empty()) continue;
    // Drawn in white because the text colour comes from the quad's vertices; a colour change needs
    // no new texture.
    auto tex = f.render(l.lines[i], Color::white());
    if (!tex) continue;
    // Each line is aligned within the widest one: a line of 60 in a block of 100 starts at 20 when
    // centred and at 40 when right-aligned.
    int x0 = int(std::lround(float(w - widths[i]) * align.x));
    int y0 = int(i) * step;
    const auto& src = tex->pixels();
    for (int y = 0; y < tex->height() && y0 + y < h; ++y)
      for (int x = 0; x < tex->width() && x0 + x < w; ++x) {
        if (x0 + x < 0) continue;
        const uint8_t* s = &src[(size_t(y) * size_t(tex->width()) + size_t(x)) * 4];
        uint8_t* d = &px[(size_t(y0 + y) * size_t(w) + size_t(x0 + x)) * 4];
        // Overlapping lines keep the stronger pixel.
        for (int k = 0; k < 4; ++k) d[k] = std::max(d[k], s[k]);
      }
  }
  _texture = Texture::fromPixels(w, h, std::move(px));
  _blockSize = Vector2{float(w), float(h)} / l.scale;
}

std::shared_ptr<Texture> Text::mainTexture() const {
  rebuildTexture();
  return _texture;
}

void Text::onPopulateMesh(VertexHelper& vh) {
  vh.clear();
  // Repeated here so that _blockSize is current whether or not mainTexture was asked first; with
  // unchanged inputs it returns at once.
  rebuildTexture();
  if (!_texture) return;
  Rect r = drawRect();
  Vector2 a = textAnchorFraction(alignment);
  // A block wider than the rectangle makes the difference negative: 140 in 100, centred, starts 20
  // units left of the edge and runs over equally on both sides.
  float x = r.xMin() + (r.width - _blockSize.x) * a.x;
  float y = r.yMin() + (r.height - _blockSize.y) * a.y;
  vh.addRect(x, y, x + _blockSize.x, y + _blockSize.y, _color, {0, 0}, {1, 1});
}

}  // namespace engine
