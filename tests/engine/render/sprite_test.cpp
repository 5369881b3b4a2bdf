// Images, sprites and atlases from bytes and from the content folder.
#include <functional>

#include "RenderFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/SceneManager.h"
#include "engine/render/ImageFiles.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneBuilder.h"

namespace rendertest {
namespace {

using namespace engine;

// A small picture with distinct corners, so that flips and row order show.
std::shared_ptr<Texture> corners(int w, int h) {
  auto t = std::make_shared<Texture>(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) t->setPixel(x, y, Color32(uint8_t(x * 255 / (w - 1)), uint8_t(y * 255 / (h - 1)), 90, 255));
  t->setPixel(0, 0, Color32(255, 255, 255, 128));
  return t;
}

using RenderImage = RenderTest;

TEST_F(RenderImage, PngRoundTripsExactlyAndJpegClosely) {
  auto original = corners(12, 8);
  auto png = Texture::decode(original->encodePNG());
  ASSERT_TRUE(png);
  EXPECT_EQ(png->width(), 12);
  EXPECT_EQ(png->height(), 8);
  EXPECT_EQ(png->pixels(), original->pixels());
  EXPECT_EQ(png->getPixel(0, 0), Color32(255, 255, 255, 128));  // bottom-left stays bottom-left

  auto opaque = corners(16, 16);
  opaque->setPixel(0, 0, Color32(0, 0, 90, 255));
  auto jpeg = Texture::decode(opaque->encodeJPEG(95));
  ASSERT_TRUE(jpeg);
  ASSERT_EQ(jpeg->width(), 16);
  EXPECT_TRUE(sameColor(jpeg->getPixel(15, 15), opaque->getPixel(15, 15), 24));
  EXPECT_TRUE(sameColor(jpeg->getPixel(8, 2), opaque->getPixel(8, 2), 24));
}

TEST_F(RenderImage, BadBytesAndMissingFilesGiveNull) {
  LogCapture log;
  EXPECT_FALSE(Texture::decode({1, 2, 3, 4}));
  EXPECT_TRUE(log.contains(LogLevel::Error, "Texture: cannot decode"));
  EXPECT_FALSE(Texture::fromPixels(2, 2, std::vector<uint8_t>(15)));
  EXPECT_FALSE(Texture::load("sprites/none"));
  EXPECT_FALSE(Texture::load("../outside"));
  EXPECT_FALSE(Sprite::load("sprites/none"));
  EXPECT_FALSE(Sprite::load(""));
}

// A PNG whose header states another size, its chunk checksum made right again.
std::vector<uint8_t> pngStating(std::vector<uint8_t> png, uint32_t width, uint32_t height) {
  for (int i = 0; i < 4; ++i) {
    png[16 + size_t(i)] = uint8_t(width >> (24 - 8 * i));
    png[20 + size_t(i)] = uint8_t(height >> (24 - 8 * i));
  }
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 12; i < 29; ++i) {  // chunk type and the 13 bytes of IHDR
    crc ^= png[i];
    for (int b = 0; b < 8; ++b) crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
  }
  crc ^= 0xFFFFFFFFu;
  for (int i = 0; i < 4; ++i) png[29 + size_t(i)] = uint8_t(crc >> (24 - 8 * i));
  return png;
}

// The PNG with the chunk at `at` stating `length` bytes.
std::vector<uint8_t> statingLength(std::vector<uint8_t> png, size_t at, uint32_t length) {
  for (int i = 0; i < 4; ++i) png[at + size_t(i)] = uint8_t(length >> (24 - 8 * i));
  return png;
}

// A 2 x 1 BMP: a format the image library reads, but no content file is.
std::vector<uint8_t> tinyBmp() {
  std::vector<uint8_t> b;
  auto u16 = [&](uint32_t v) { b.push_back(uint8_t(v)), b.push_back(uint8_t(v >> 8)); };
  auto u32 = [&](uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
  b.push_back('B'), b.push_back('M'), u32(62), u32(0), u32(54);
  u32(40), u32(2), u32(1), u16(1), u16(24), u32(0), u32(8), u32(2835), u32(2835), u32(0), u32(0);
  for (int i = 0; i < 8; ++i) b.push_back(uint8_t(i < 6 ? 200 : 0));
  return b;
}

TEST_F(RenderImage, OnlyPngAndJpegOfAStorableSizeDecode) {
  const std::vector<uint8_t> png = corners(4, 4)->encodePNG();
  ASSERT_TRUE(Texture::decode(pngStating(png, 4, 4))) << "the checksum is made right";
  struct Case {
    std::vector<uint8_t> bytes;
    const char* error;
  };
  const Case cases[] = {
      {tinyBmp(), "not a PNG or JPEG image"},
      {pngStating(png, 100000, 100000), "an image of 100000 x 100000 pixels is larger than 16384 on a side"},
      {pngStating(png, 16384, 16384), "an image of 16384 x 16384 pixels is larger than"},
      {pngStating(png, 0, 4), ""},  // the decoder's own refusal
      {pngStating(png, 4, 0), ""},
      // The decoder is not told of a short read and would inflate stale bytes for seconds.
      {std::vector<uint8_t>(png.begin(), png.end() - 20), "a PNG whose IDAT chunk of"},
      {std::vector<uint8_t>(png.begin(), png.end() - 12), "a PNG cut short before its end chunk"},
      {statingLength(png, 33, 0x7FFFFFF0u), "a PNG whose IDAT chunk of 2147483632 bytes runs past its end"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    int w = -1, h = -1;
    std::vector<uint8_t> rgba;
    std::string error;
    EXPECT_FALSE(ImageFiles::decode(c.bytes, w, h, rgba, error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(rgba.empty());
  }
}

// A loaded PNG knows its size from the header, so sprite rectangles and layout do not wait for
// its pixels; whatever reads the pixels first decodes them, to the same image an eager decode
// gives.
TEST_F(RenderImage, ALoadedPngHasItsSizeBeforeItsPixelsAndDecodesAsEagerly) {
  const std::vector<uint8_t> bytes = corners(5, 3)->encodePNG();
  auto eager = Texture::decode(bytes);
  ASSERT_TRUE(eager);
  struct Case {
    const char* name;
    std::function<void(Texture&)> firstUse;
  };
  const Case cases[] = {
      {"pixels", [](Texture& t) { (void)t.pixels(); }},
      {"getPixel", [](Texture& t) { (void)t.getPixel(4, 2); }},
      {"setPixel", [](Texture& t) { t.setPixel(1, 1, Color32(1, 2, 3, 4)); }},
      {"encodePNG", [](Texture& t) { (void)t.encodePNG(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = cat("sprites/lazy_", c.name, ".png");
    writeContent(path, bytes);
    auto sprite = Sprite::load(path);
    ASSERT_TRUE(sprite);
    const Texture& t = *sprite->texture();
    EXPECT_FALSE(t.decoded());
    EXPECT_EQ(t.width(), 5);
    EXPECT_EQ(t.height(), 3);
    EXPECT_EQ(sprite->rect(), Rect(0, 0, 5, 3));
    EXPECT_FALSE(t.decoded()) << "the sprite's rectangle needed no pixels";
    c.firstUse(*sprite->texture());
    EXPECT_TRUE(t.decoded());
    std::vector<uint8_t> expected = eager->pixels();
    if (std::string_view(c.name) == "setPixel") {
      Texture copy = *eager;
      copy.setPixel(1, 1, Color32(1, 2, 3, 4));
      expected = copy.pixels();
    }
    EXPECT_EQ(t.pixels(), expected);
  }
}

// A PNG with a good header and a damaged body loads at its stated size; its first use logs why it
// does not decode and finds transparent pixels, so that nothing else changes with the frame that
// first drew it.
TEST_F(RenderImage, APngWhoseBodyDoesNotDecodeStaysTransparentAtItsStatedSize) {
  std::vector<uint8_t> bytes = corners(6, 4)->encodePNG();
  bytes.resize(45);  // the header chunk and a piece of the image data
  writeContent("sprites/broken.png", bytes);
  auto t = Texture::load("sprites/broken");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->width(), 6);
  EXPECT_EQ(t->height(), 4);
  LogCapture log;
  EXPECT_EQ(t->pixels(), std::vector<uint8_t>(6 * 4 * 4, 0));
  EXPECT_EQ(t->getPixel(5, 3), Color32(0, 0, 0, 0));
  EXPECT_TRUE(log.contains(LogLevel::Error, "Texture: cannot decode sprites/broken"));
}

TEST_F(RenderImage, LoadFindsTheExtensionAndSharesTheTexture) {
  writeContent("sprites/pet.png", corners(4, 6)->encodePNG());
  auto a = Texture::load("sprites/pet");
  auto b = Texture::load("sprites/pet.png");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->height(), 6);
  EXPECT_EQ(Texture::load("sprites/pet"), a);
  EXPECT_EQ(b->width(), 4);
  auto s = Sprite::load("sprites/pet");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->rect(), Rect(0, 0, 4, 6));
  EXPECT_EQ(s->pivot(), Vector2(0.5f, 0.5f));
  EXPECT_EQ(s->sourcePath, "sprites/pet");
  // A description beside the image sets pivot, scale and borders.
  writeContent("sprites/pet.sprite.json", R"({"pivot": [0, 1], "pixelsPerUnit": 2, "border": [1, 1, 1, 2]})");
  s = Sprite::load("sprites/pet");
  EXPECT_EQ(s->pivot(), Vector2(0, 1));
  EXPECT_FLOAT_EQ(s->pixelsPerUnit(), 2);
  EXPECT_EQ(s->worldSize(), Vector2(2, 3));
  EXPECT_EQ(s->border, Vector4(1, 1, 1, 2));
  EXPECT_EQ(s->bounds().center, Vector3(1, -1.5f, 0));
}

class RenderAtlas : public RenderTest {
protected:
  void SetUp() override {
    RenderTest::SetUp();
    writeContent("ui/icons.png", corners(64, 32)->encodePNG());
    writeContent("ui/icons.atlas.json", R"({
      "texture": "icons.png", "pixelsPerUnit": 32,
      "sprites": [
        {"name": "coin", "rect": [0, 0, 16, 16]},
        {"name": "star", "rect": [16, 0, 32, 32], "textureRect": [20, 4, 20, 24], "pivot": [0.5, 0]},
        {"name": "bar", "rect": [48, 0, 16, 32], "border": [2, 4, 2, 4]}
      ]})");
  }
};

TEST_F(RenderAtlas, SpritesKeepTheirFullAndTrimmedRects) {
  auto atlas = SpriteAtlas::load("ui/icons");
  ASSERT_TRUE(atlas);
  EXPECT_EQ(atlas->spriteCount(), 3u);
  struct Case {
    const char* name;
    Rect rect, textureRect;
    Vector2 offset, pivot;
  };
  const Case cases[] = {
      {"coin", {0, 0, 16, 16}, {0, 0, 16, 16}, {0, 0}, {0.5f, 0.5f}},
      {"star", {16, 0, 32, 32}, {20, 4, 20, 24}, {4, 4}, {0.5f, 0}},
      {"bar", {48, 0, 16, 32}, {48, 0, 16, 32}, {0, 0}, {0.5f, 0.5f}},
  };
  for (const Case& c : cases) {
    auto s = atlas->getSprite(c.name);
    ASSERT_TRUE(s) << c.name;
    EXPECT_EQ(s->rect(), c.rect) << c.name;
    EXPECT_EQ(s->textureRect(), c.textureRect) << c.name;
    EXPECT_EQ(s->textureRectOffset(), c.offset) << c.name;
    EXPECT_EQ(s->pivot(), c.pivot) << c.name;
    EXPECT_EQ(s->texture(), atlas->texture()) << c.name;
    EXPECT_FLOAT_EQ(s->pixelsPerUnit(), 32) << c.name;
    EXPECT_EQ(s->sourcePath, std::string("ui/icons#") + c.name);
  }
  EXPECT_EQ(atlas->getSprite("bar")->border, Vector4(2, 4, 2, 4));
  EXPECT_FALSE(atlas->getSprite("nope"));
  // The "atlas#name" path reaches the same sprites.
  auto star = Sprite::load("ui/icons#star");
  ASSERT_TRUE(star);
  EXPECT_EQ(star->textureRect(), Rect(20, 4, 20, 24));
  EXPECT_FALSE(Sprite::load("ui/icons#nope"));
  EXPECT_FALSE(Sprite::load("ui/none#coin"));
}

TEST_F(RenderAtlas, TrimmedSpriteDrawsItsPixelsWhereTheFullRectPutsThem) {
  // "star": full rect 32 x 32 texels (1 unit) with pivot at the bottom middle; the trimmed part
  // starts 4 texels in and up. At 9.6 pixels per unit the visible part starts 1.2 pixels right
  // of the full rect's left edge.
  makeCamera("Cam");
  GameObject* g = GameObject::create("Star");
  auto* r = g->addComponent<SpriteRenderer>();
  r->sprite = Sprite::load("ui/icons#star");
  Bounds b = r->bounds();
  EXPECT_NEAR(b.min().x, -0.5f + 4.0f / 32, 1e-5f);
  EXPECT_NEAR(b.min().y, 4.0f / 32, 1e-5f);
  EXPECT_NEAR(b.size().x, 20.0f / 32, 1e-5f);
  EXPECT_NEAR(b.size().y, 24.0f / 32, 1e-5f);
  r->flipX = true;
  EXPECT_NEAR(r->bounds().max().x, 0.5f - 4.0f / 32, 1e-5f);
}

TEST_F(RenderAtlas, BadAtlasFilesAreLoggedAndGiveNull) {
  writeContent("ui/broken.atlas.json", R"({"texture": "icons.png", "sprites": [{"name": "x"}]})");
  writeContent("ui/lost.atlas.json", R"({"texture": "missing.png", "sprites": []})");
  LogCapture log;
  EXPECT_FALSE(SpriteAtlas::load("ui/broken"));
  EXPECT_TRUE(log.contains(LogLevel::Error, "sprites[0]: rect"));
  EXPECT_FALSE(SpriteAtlas::load("ui/lost"));
  EXPECT_TRUE(log.contains(LogLevel::Error, "no texture at ui/missing.png"));
  EXPECT_FALSE(SpriteAtlas::load("ui/absent"));
}

TEST_F(RenderAtlas, SceneFilesSetSpritesColoursAndMaterials) {
  writeContent("scenes/s.json", R"({"objects": [
    {"name": "Coin", "components": [
      {"type": "SpriteRenderer", "sprite": "ui/icons#coin", "color": "#FF000080", "sortingOrder": 3,
       "material": {"color": [0, 1, 0, 1], "blend": "additive"}}]},
    {"name": "Plain", "components": [{"type": "SpriteRenderer", "sprite": "ui/icons.png"}]}]})");
  std::string error;
  auto built = SceneBuilder::buildFile("scenes/s.json", error);
  ASSERT_TRUE(built) << error;
  auto* r = built->roots[0]->getComponent<SpriteRenderer>();
  ASSERT_TRUE(r && r->sprite);
  EXPECT_EQ(r->sprite->name, "coin");
  EXPECT_NEAR(r->color().a, 128 / 255.0f, 1e-5f);
  EXPECT_EQ(r->sortingOrder, 3);
  ASSERT_TRUE(r->sharedMaterial);
  EXPECT_EQ(r->sharedMaterial->blend, BlendMode::Additive);
  EXPECT_EQ(built->roots[1]->getComponent<SpriteRenderer>()->sprite->rect(), Rect(0, 0, 64, 32));
  // The colour is a registered property, as tweens reach it.
  const FieldInfo* f = r->type().findField("color");
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->isProperty);

  writeContent("scenes/bad.json", R"({"objects": [{"name": "X", "components": [
    {"type": "SpriteRenderer", "sprite": "ui/icons#missing"}]}]})");
  EXPECT_FALSE(SceneBuilder::buildFile("scenes/bad.json", error));
  EXPECT_NE(error.find("no sprite at ui/icons#missing"), std::string::npos) << error;
}

}  // namespace
}  // namespace rendertest
