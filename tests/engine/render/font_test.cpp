/*
 * Checks font measuring, drawing, wrapping and failed loading. The checks compare the font's
 * results with each other or with loose bounds, so they do not depend on the exact glyph shapes of
 * the default font.
 */
#include "RenderFixture.h"
#include "engine/core/Log.h"
#include "engine/render/Font.h"

namespace rendertest {
namespace {

using namespace engine;

using RenderFont = RenderTest;

TEST_F(RenderFont, MeasuresRendersAndWraps) {
  auto font = Font::load("", 20);
  ASSERT_TRUE(font);
  EXPECT_EQ(font->path(), Font::defaultPath());
  EXPECT_EQ(Font::load("default", 20), font);  // shared
  EXPECT_GE(font->lineHeight(), 20);
  Vector2 one = font->measure("Hello");
  Vector2 two = font->measure("Hello, world");
  EXPECT_GT(one.x, 20);
  EXPECT_GT(two.x, one.x);
  // A text of several lines is as wide as its widest line, and each further line adds one
  // lineHeight.
  EXPECT_EQ(font->measure("Hello\nHello, world").x, two.x);
  EXPECT_FLOAT_EQ(font->measure("a\nb").y, one.y + float(font->lineHeight()));

  auto tex = font->render("Hi", Color(1, 0, 0, 1));
  ASSERT_TRUE(tex);
  EXPECT_EQ(tex->width(), int(font->measure("Hi").x));
  int ink = 0;
  for (int y = 0; y < tex->height(); ++y)
    for (int x = 0; x < tex->width(); ++x) {
      Color32 c = tex->getPixel(x, y);
      // Only nearly opaque pixels are judged, which leaves out the soft edges of the glyphs.
      if (c.a > 200) {
        ++ink;
        EXPECT_EQ(c.g, 0);
        EXPECT_GT(c.r, 200);
      }
    }
  EXPECT_GT(ink, 20);
  EXPECT_EQ(font->render("")->width(), 1);

  auto lines = font->wrap("the quick brown fox jumps over the lazy dog", 100);
  ASSERT_GT(lines.size(), 2u);
  for (auto& l : lines) EXPECT_LE(font->measure(l).x, 100) << l;
  // Joining with single spaces must restore the text, so wrapping may drop only the space at each
  // break.
  std::string joined;
  for (auto& l : lines) joined += (joined.empty() ? "" : " ") + l;
  EXPECT_EQ(joined, "the quick brown fox jumps over the lazy dog");
  // A word longer than the line breaks inside; explicit breaks stay.
  auto longWord = font->wrap("abcdefghijklmnopqrstuvwxyz", 60);
  EXPECT_GT(longWord.size(), 2u);
  EXPECT_EQ(font->wrap("a\nb", 500), (std::vector<std::string>{"a", "b"}));
}

TEST_F(RenderFont, MissingFontIsLogged) {
  // The capture has to exist before the load that logs.
  LogCapture log;
  EXPECT_FALSE(Font::load("fonts/none.ttf", 12));
  EXPECT_TRUE(log.contains(LogLevel::Error, "Font:"));
}

}  // namespace
}  // namespace rendertest
