// The software rasterizer on hand-made passes: the pixel runs it reads a texture in (repeating
// tiles, magnified bilinear rows, clamped borders), triangles reaching far outside the screen,
// and screen passes that a later pass's clear hides.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/render/QualitySettings.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/SoftwareRasterizer.h"
#include "engine/render/Texture.h"

namespace {

using namespace engine;

// A quad of the given pixels with texture coordinates u0..u1 x v0..v1.
void addQuad(RenderPass& pass, const std::shared_ptr<Texture>& texture, Rect px, Vector2 uv0, Vector2 uv1,
             Color color = Color::white()) {
  const Vertex2D v[4] = {{{px.x, px.y}, color, {uv0.x, uv0.y}},
                         {{px.xMax(), px.y}, color, {uv1.x, uv0.y}},
                         {{px.xMax(), px.yMax()}, color, {uv1.x, uv1.y}},
                         {{px.x, px.yMax()}, color, {uv0.x, uv1.y}}};
  const uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
  pass.append(texture, BlendMode::Alpha, std::nullopt, v, 4, idx, 6);
}

RenderPass passOf(int w, int h) {
  RenderPass pass;
  pass.width = w;
  pass.height = h;
  pass.viewport = Rect(0, 0, float(w), float(h));
  return pass;
}

TEST(SoftwareRasterizer, RepeatingTextureTilesTexelForTexel) {
  // Every texel different; drawn at its own size across many tiles, starting in a negative one.
  auto tile = std::make_shared<Texture>(4, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) tile->setPixel(x, y, Color32(uint8_t(x * 60), uint8_t(y * 100), 7, 255));
  tile->wrapMode = TextureWrapMode::Repeat;
  for (bool bilinear : {false, true}) {
    RenderPass pass = passOf(40, 30);
    addQuad(pass, tile, Rect(0, 0, 40, 30), {-2, -1}, {8, 9});
    Texture target(40, 30);
    SoftwareRasterizer::drawPass(pass, target, 1, bilinear);
    int wrong = 0;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) wrong += target.getPixel(x, y) != tile->getPixel(x % 4, y % 3);
    EXPECT_EQ(wrong, 0) << (bilinear ? "bilinear" : "nearest");
  }
}

TEST(SoftwareRasterizer, MagnifiedRowsMixNeighbouringTexels) {
  // Red texels 0, 255, 0, 255, ... drawn twice their size: pixel centres fall a quarter texel
  // to either side of a texel's centre, so bilinear pixels take a quarter of the neighbour;
  // the first and last pixel reach past the border, which clamps.
  auto stripes = std::make_shared<Texture>(12, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 12; ++x) stripes->setPixel(x, y, Color32(x % 2 ? 255 : 0, 0, 0, 255));
  struct Case {
    bool bilinear;
    std::vector<int> red;  // of pixels 0..7 and of the last one
  };
  const Case cases[] = {
      {true, {0, 64, 191, 191, 64, 64, 191, 191, 255}},
      {false, {0, 0, 255, 255, 0, 0, 255, 255, 255}},
  };
  for (const Case& c : cases) {
    RenderPass pass = passOf(24, 4);
    addQuad(pass, stripes, Rect(0, 0, 24, 4), {0, 0}, {1, 1});
    Texture target(24, 4);
    SoftwareRasterizer::drawPass(pass, target, 1, c.bilinear);
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 8; ++x) EXPECT_EQ(target.getPixel(x, y).r, c.red[size_t(x)]) << "pixel " << x << ", bilinear " << c.bilinear;
      EXPECT_EQ(target.getPixel(23, y).r, c.red[8]) << "last pixel, bilinear " << c.bilinear;
    }
  }
}

TEST(SoftwareRasterizer, HugeTrianglesCoverWhatTheyReach) {
  // Corners millions of pixels away: the screen is still covered exactly on the triangle's side
  // of its edge, with colours and texture coordinates from the whole triangle.
  RenderPass pass = passOf(32, 32);
  const float far = 3.0e7f;
  pass.vertices = {{{-far, -far}, Color::red(), {}}, {{3 * far, -far}, Color::red(), {}}, {{-far, 3 * far}, Color::red(), {}}};
  pass.indices = {0, 1, 2};
  pass.batches.push_back({nullptr, BlendMode::Alpha, std::nullopt, 0, 3});
  Texture target(32, 32);
  target.fill(Color32(0, 0, 255, 255));
  SoftwareRasterizer::drawPass(pass, target, 1, true);
  // The hypotenuse runs along x + y = 2 far, far above-right of the screen.
  int wrong = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) wrong += target.getPixel(x, y) != Color32(255, 0, 0, 255);
  EXPECT_EQ(wrong, 0);

  // One crossing the screen diagonally: x + y < 32 is inside.
  RenderPass cut = passOf(32, 32);
  cut.vertices = {{{-far, -far}, Color::green(), {}}, {{far + 32, -far}, Color::green(), {}}, {{-far, far + 32}, Color::green(), {}}};
  cut.indices = {0, 1, 2};
  cut.batches.push_back({nullptr, BlendMode::Alpha, std::nullopt, 0, 3});
  target.fill(Color32(0, 0, 0, 255));
  SoftwareRasterizer::drawPass(cut, target, 1, true);
  wrong = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      if (x + y == 31) continue;  // centres within half a pixel of the edge
      bool inside = float(x) + float(y) + 1.0f < 32.0f;
      wrong += (target.getPixel(x, y).g == 255) != inside;
    }
  EXPECT_EQ(wrong, 0);
}

TEST(SoftwareRasterizer, OnlyPassesALaterClearHidesAreLeftOut) {
  // Three screen passes: red everywhere, then one clearing the left half green, then one
  // clearing nothing but drawing a blue square. The red shows on the right, at each quality.
  struct Case {
    Rect secondViewport;
    Color32 left, right;
  };
  const Case cases[] = {
      {Rect(0, 0, 8, 8), Color32(0, 255, 0, 255), Color32(255, 0, 0, 255)},
      {Rect(0, 0, 16, 8), Color32(0, 255, 0, 255), Color32(0, 255, 0, 255)},
  };
  for (int quality : {0, 3}) {
    QualitySettings::setQualityLevel(quality);
    for (const Case& c : cases) {
      RenderFrame frame;
      frame.screenWidth = 16;
      frame.screenHeight = 8;
      RenderPass& first = frame.addPass();
      first = passOf(16, 8);
      first.clear = true;
      first.clearColor = Color::red();
      RenderPass& second = frame.addPass();
      second = passOf(16, 8);
      second.viewport = c.secondViewport;
      second.clear = true;
      second.clearColor = Color::green();
      RenderPass& third = frame.addPass();
      third = passOf(16, 8);
      addQuad(third, nullptr, Rect(6, 2, 4, 4), {0, 0}, {1, 1}, Color::blue());
      std::shared_ptr<Texture> screen;
      std::unique_ptr<Texture> scratch;
      SoftwareRasterizer::drawScreen(frame, screen, scratch);
      ASSERT_TRUE(screen);
      EXPECT_EQ(screen->getPixel(1, 1), c.left) << "quality " << quality;
      EXPECT_EQ(screen->getPixel(14, 6), c.right) << "quality " << quality;
      EXPECT_EQ(screen->getPixel(7, 3), Color32(0, 0, 255, 255)) << "quality " << quality;
    }
  }
  QualitySettings::reset();
}

}  // namespace
