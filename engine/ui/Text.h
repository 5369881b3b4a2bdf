#pragma once
// A text in a rectangle: a font file at a size (rendered at the canvas's pixel scale so it
// stays sharp), lines broken at the rectangle's width or left running over, aligned to one
// of nine anchors; lines that do not fit the height are dropped unless the vertical overflow
// allows them. With bestFit the size shrinks (down to bestFitMinSize) until the text fits.
#include <memory>
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

class Font;

class Text : public Graphic, public ILayoutElement {
  TW_CLASS(Text, Graphic)
public:
  enum class HorizontalWrapMode { Wrap, Overflow };
  enum class VerticalWrapMode { Truncate, Overflow };

  std::string font;                  // font file (content path or absolute); "" is Font::defaultPath()
  int fontSize = 14;                 // size in canvas units
  float lineSpacing = 1.0f;          // line distance as a multiple of the font's
  TextAnchor alignment = TextAnchor::UpperLeft;  // where the block and each line sit
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;  // wrap at the width or run over
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;    // drop lines below the rectangle or not
  bool bestFit = false;              // shrink the size until the text fits
  int bestFitMinSize = 10;           // smallest size bestFit tries
  int bestFitMaxSize = 40;           // largest size bestFit tries

  const std::string& text() const { return _text; }
  void setText(std::string t) { _text = std::move(t); }

  std::shared_ptr<Texture> mainTexture() const override;
  void onPopulateMesh(VertexHelper& vh) override;

  // The lines as drawn now (after wrapping and truncation), and the size used.
  std::vector<std::string> lines() const;
  int shownFontSize() const;

  // The text as laid out now, before the truncation drops lines, in canvas units: what tells
  // whether it fits its rectangle.
  struct Block {
    std::vector<std::string> lines;  // every line at the size used
    std::vector<float> widths;       // the width of each
    size_t shown = 0;                // the first lines that are drawn
    float shownHeight = 0;           // of the drawn lines
    float height = 0;                // of every line
    int fontSize = 0;                // the size used
  };
  Block block() const;

  float minWidth() const override { return 0.0f; }
  float preferredWidth() const override;
  float flexibleWidth() const override { return -1.0f; }
  float minHeight() const override { return 0.0f; }
  float preferredHeight() const override;
  float flexibleHeight() const override { return -1.0f; }

private:
  struct Layout {
    std::shared_ptr<Font> font;
    int pixelSize = 0;               // font pixel size
    float scale = 1.0f;              // screen pixels per canvas unit
    std::vector<std::string> lines;
    size_t drawn = 0;                // the first lines, those the truncation keeps
  };
  float pixelScale() const;
  std::shared_ptr<Font> fontAt(int pixelSize) const;
  // Lines of the text at a pixel size for a width (pixels); wrapping per settings.
  std::vector<std::string> breakLines(const Font& f, float widthPx) const;
  // With `keepDropped`, `lines` keeps the lines the truncation drops.
  Layout layout(bool keepDropped = false) const;
  void rebuildTexture() const;

  std::string _text;
  // The rendered block and what it was made from.
  mutable std::shared_ptr<Texture> _texture;
  mutable std::string _key;
  mutable Vector2 _blockSize;  // in canvas units
  mutable std::shared_ptr<Font> _shownFont;  // held so that the loaded font stays shared
  mutable std::string _badFont;  // a font that failed to open, not retried every frame
  // What the texture and the preferred sizes were computed from, to skip the work when
  // nothing changed.
  mutable std::string _inputKey;
  mutable std::string _preferredKey;
  mutable Vector2 _preferred;
  std::string inputKey(bool withHeight) const;
  void computePreferred() const;
};

}  // namespace engine
