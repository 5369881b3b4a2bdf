// The offscreen frame of a small scene against a stored picture, and the drawing rules that
// decide single pixels: sort order, blending, clipping, layers, render textures, tints.
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "RenderFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/platform/FileUtil.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Screen.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/SpriteRenderer.h"

namespace rendertest {
namespace {

using namespace engine;

const Color32 red(255, 0, 0), green(0, 255, 0), blue(0, 0, 255), white(255, 255, 255);

// Builds the reference scene: two sprites (one textured with nearest sampling, one
// translucent, mirrored and turned), a mesh with vertex colours, a line, particles off.
class RenderFrameTest : public RenderTest {
protected:
  void build() {
    Screen::setSize(120, 160);
    makeCamera("Camera", 4.0f, Color(0.1f, 0.2f, 0.3f));

    auto checker = std::make_shared<Texture>(32, 32);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) checker->setPixel(x, y, ((x / 4 + y / 4) % 2) ? red : white);
    checker->filterMode = FilterMode::Point;
    spriteA = GameObject::create("A");
    spriteA->transform()->setPosition({-1.2f, 1.5f, 0});
    spriteA->addComponent<SpriteRenderer>()->sprite = Sprite::ofTexture(checker, {0.5f, 0.5f}, 16);

    auto gradient = std::make_shared<Texture>(16, 16);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) gradient->setPixel(x, y, Color32(uint8_t(x * 16), uint8_t(y * 16), 200, 255));
    GameObject* b = GameObject::create("B");
    b->transform()->setPosition({0.6f, 1.0f, 0});
    b->transform()->setRotation(Quaternion::euler(0, 0, 30));
    auto* rb = b->addComponent<SpriteRenderer>();
    rb->sprite = Sprite::ofTexture(gradient, {0.25f, 0.5f}, 8);
    rb->setColor(Color(1, 1, 1, 0.6f));
    rb->flipX = true;
    rb->sortingOrder = 1;

    GameObject* m = GameObject::create("Mesh");
    auto mesh = Mesh::create("Triangle");
    mesh->vertices = {{-2.5f, -3, 0}, {0, -3, 0}, {-1.25f, -0.5f, 0}};
    mesh->colors = {Color::red(), Color::green(), Color::blue()};
    mesh->triangles = {0, 1, 2};
    m->addComponent<MeshFilter>()->mesh = mesh;
    m->addComponent<MeshRenderer>();

    GameObject* l = GameObject::create("Line");
    auto* line = l->addComponent<LineRenderer>();
    line->positions = {{0.5f, -3, 0}, {2, -1, 0}, {2.4f, -3, 0}};
    line->startWidth = 0.4f;
    line->endWidth = 0.1f;
    line->startColor = Color::yellow();
    line->endColor = Color(1, 0, 1, 1);

    GameObject* p = GameObject::create("Sparks");
    auto* ps = p->addComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->stop();
  }

  static std::string referencePath() { return std::string(TW_SOURCE_DIR) + "/tests/engine/render/data/scene_reference.png"; }

  GameObject* spriteA = nullptr;
};

TEST_F(RenderFrameTest, SmallSceneMatchesTheStoredPicture) {
  build();
  frames(1);
  if (std::getenv("TW_UPDATE_REFERENCE")) {
    ASSERT_TRUE(screen().savePNG(referencePath()));
    GTEST_SKIP() << "wrote " << referencePath();
  }
  auto bytes = FileUtil::readFile(referencePath());
  ASSERT_TRUE(bytes) << "no reference picture; run once with TW_UPDATE_REFERENCE=1";
  auto reference = Texture::decode(*bytes);
  ASSERT_TRUE(reference);
  ImageDiff d = ImageDiff::of(screen(), *reference, 8);
  EXPECT_TRUE(d.matches(120 * 160)) << d.differing << " pixels differ, mean difference " << d.meanDifference;

  // The comparison sees a real change: the checker sprite a quarter unit (5 pixels) to the right.
  spriteA->transform()->setPosition({-0.95f, 1.5f, 0});
  frames(1);
  ImageDiff moved = ImageDiff::of(screen(), *reference, 8);
  EXPECT_FALSE(moved.matches(120 * 160)) << moved.differing << " pixels differ";
}

TEST_F(RenderFrameTest, SpritesLandOnTheirPixels) {
  build();
  frames(1);
  // The background where nothing is drawn.
  EXPECT_TRUE(sameColor(pixel(2, 2), Color32(26, 51, 77)));
  // 20 pixels per unit: the checker (2 units, 40 pixels) spans x 16..56 around (-1.2, 1.5) -> (36, 110);
  // its bottom-left cell (4 texels = 5 pixels) is white, the next one red.
  EXPECT_TRUE(sameColor(pixel(17, 91), white));
  EXPECT_TRUE(sameColor(pixel(22, 91), red));
  EXPECT_TRUE(sameColor(pixel(15, 91), Color32(26, 51, 77)));
  // The mesh's corners keep their vertex colours: near the bottom-left corner, mostly red.
  Color32 c = pixel(11, 21);
  EXPECT_GT(c.r, 200);
  EXPECT_LT(c.g, 60);
}

using RenderSort = RenderTest;

TEST_F(RenderSort, LayerThenOrderThenSubmission) {
  SortingLayers::setNames({"Back", "Default", "Front"});
  struct Case {
    const char* layerA;
    int orderA;
    const char* layerB;
    int orderB;
    bool aOnTop;
  };
  const Case cases[] = {
      {"Default", 0, "Default", 0, false},  // same keys: the later one (B) on top
      {"Default", 1, "Default", 0, true},
      {"Front", 0, "Default", 5, true},
      {"Back", 9, "Default", 0, false},
      {"Default", -1, "Back", 3, true},
      {"Unknown", 0, "Default", -1, true},  // an unknown layer draws in Default
  };
  makeCamera("Cam");
  GameObject* a = makeSprite("A", red, {0, 0, 0}, 1000);
  GameObject* b = makeSprite("B", blue, {0, 0, 0}, 1000);
  for (const Case& c : cases) {
    auto* ra = a->getComponent<SpriteRenderer>();
    auto* rb = b->getComponent<SpriteRenderer>();
    ra->sortingLayerName = c.layerA;
    ra->sortingOrder = c.orderA;
    rb->sortingLayerName = c.layerB;
    rb->sortingOrder = c.orderB;
    frames(1);
    EXPECT_TRUE(sameColor(pixel(32, 48), c.aOnTop ? red : blue)) << c.layerA << " " << c.orderA << " / " << c.layerB << " " << c.orderB;
  }
}

TEST_F(RenderSort, ScreenCommandsDrawOverCamerasAndCameraCommandsSortWithTheWorld) {
  Camera* cam = makeCamera("Cam");
  makeSprite("Red", red, {0, 0, 0}, 1000)->getComponent<SpriteRenderer>()->sortingOrder = 5;
  auto quad = [](Color c, int order) {
    DrawCommand cmd;
    cmd.order = order;
    cmd.vertices = {{{0, 0}, c, {}}, {{32, 0}, c, {}}, {{32, 96}, c, {}}, {{0, 96}, c, {}}};
    cmd.indices = {0, 1, 2, 0, 2, 3};
    return cmd;
  };
  int hook = RenderHooks::add([&](RenderQueue& q) {
    q.submitForCamera(quad(Color::green(), 4), cam);  // under the sprite (order 5)
    DrawCommand over = quad(Color::blue(), -100);
    for (auto& v : over.vertices) v.position.x += 32;
    q.submitScreen(over);  // over everything, whatever its order
  });
  frames(1);
  RenderHooks::remove(hook);
  EXPECT_TRUE(sameColor(pixel(10, 48), red));
  EXPECT_TRUE(sameColor(pixel(50, 48), blue));
  // The green camera command wins once it sorts after the sprite.
  hook = RenderHooks::add([&](RenderQueue& q) { q.submitForCamera(quad(Color::green(), 6), cam); });
  frames(1);
  RenderHooks::remove(hook);
  EXPECT_TRUE(sameColor(pixel(10, 48), green));
}

using RenderDraw = RenderTest;

TEST_F(RenderDraw, BlendingAndClipping) {
  makeCamera("Cam", 5.0f, Color::blue());
  DrawCommand half;
  Color c(1, 0, 0, 0.5f);
  half.vertices = {{{0, 0}, c, {}}, {{64, 0}, c, {}}, {{64, 96}, c, {}}, {{0, 96}, c, {}}};
  half.indices = {0, 1, 2, 0, 2, 3};
  DrawCommand add = half;
  add.blend = BlendMode::Additive;
  for (auto& v : add.vertices) v.color = Color(0, 1, 0, 0.5f);
  add.clip = Rect(10, 20, 10, 10);
  int hook = RenderHooks::add([&](RenderQueue& q) {
    q.submitScreen(half);
    q.submitScreen(add);
  });
  frames(1);
  RenderHooks::remove(hook);
  // Half red over blue; the two triangles share their diagonal without blending it twice.
  EXPECT_TRUE(sameColor(pixel(5, 5), Color32(128, 0, 128)));
  EXPECT_TRUE(sameColor(pixel(32, 48), Color32(128, 0, 128)));
  // Additive green only inside the clip rectangle.
  EXPECT_TRUE(sameColor(pixel(15, 25), Color32(128, 128, 128)));
  EXPECT_TRUE(sameColor(pixel(25, 25), Color32(128, 0, 128)));
  EXPECT_TRUE(sameColor(pixel(15, 31), Color32(128, 0, 128)));
}

TEST_F(RenderDraw, SharedEdgesDrawEachPixelOnce) {
  // Half-transparent quads turned at odd angles: a pixel drawn twice along the diagonal would
  // be brighter, one missed would show the black behind.
  makeCamera("Cam", 5.0f, Color::black());
  struct Case {
    Vector2 centre;
    float halfW, halfH, degrees;
  };
  // Squares whose corners differ by whole pixels in x and y put pixel centres exactly on
  // their diagonals; corners that floats cannot hold exactly make the edge tests round.
  const Case cases[] = {{{32.12f, 48.12f}, 20.44f, 20.44f, 0}, {{30.56f, 45.56f}, 17.37f, 17.37f, 0},
                        {{32, 48}, 20, 20, 0},       {{31.5f, 47.5f}, 16.5f, 16.5f, 0}, {{32, 48}, 12, 12, 90},
                        {{31.37f, 47.81f}, 17.3f, 23.1f, 7.3f}, {{32, 48}, 15, 15, 45},  {{30.2f, 50.9f}, 11, 25, 61.7f},
                        {{33, 45}, 18, 9, 123.4f}};
  for (int quality : {0, 2}) {
    QualitySettings::setQualityLevel(quality);
    for (const Case& k : cases) {
      float a = k.degrees * Mathf::Deg2Rad, deg = k.degrees;
      Vector2 ax(std::cos(a), std::sin(a)), ay(-std::sin(a), std::cos(a));
      Vector2 c = k.centre;
      Color col(1, 0, 0, 0.5f);
      DrawCommand q;
      q.vertices = {{c - ax * k.halfW - ay * k.halfH, col, {}}, {c + ax * k.halfW - ay * k.halfH, col, {}},
                    {c + ax * k.halfW + ay * k.halfH, col, {}}, {c - ax * k.halfW + ay * k.halfH, col, {}}};
      q.indices = {0, 1, 2, 0, 2, 3};
      int hook = RenderHooks::add([&](RenderQueue& rq) { rq.submitScreen(q); });
      frames(1);
      RenderHooks::remove(hook);
      int wrong = 0;
      for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 64; ++x) {
          Vector2 d = Vector2(x + 0.5f, y + 0.5f) - c;
          bool deepInside = std::abs(Vector2::dot(d, ax)) < k.halfW - 1 && std::abs(Vector2::dot(d, ay)) < k.halfH - 1;
          int r = pixel(x, y).r;
          if (r > 130 || (deepInside && r < 126)) ++wrong;
        }
      EXPECT_EQ(wrong, 0) << "angle " << deg << " at " << c.x << ", " << c.y << ", quality " << quality;
    }
  }
}

TEST_F(RenderDraw, CullingMaskLeavesOutLayers) {
  Camera* cam = makeCamera("Cam", 5.0f, Color::black());
  GameObject* s = makeSprite("S", red, {0, 0, 0}, 1000);
  s->setLayer(3);
  cam->cullingMask = ~(1u << 3);
  frames(1);
  EXPECT_TRUE(sameColor(pixel(32, 48), Color32(0, 0, 0)));
  cam->cullingMask = 1u << 3;
  frames(1);
  EXPECT_TRUE(sameColor(pixel(32, 48), red));
}

TEST_F(RenderDraw, RenderTextureIsDrawnFirstAndReadable) {
  // A camera far away looks at a green sprite and draws into a texture...
  Camera* rtCam = makeCamera("RTCam", 1.0f, Color::blue());
  rtCam->transform()->setPosition({100, 0, 10});
  auto rt = RenderTexture::create(16, 16);
  rtCam->targetTexture = rt;
  makeSprite("Green", green, {100, 0, 0}, 100)->transform()->setLocalScale({1, 1, 1});
  // ...which a sprite in front of the main camera shows in the same frame.
  makeCamera("Main", 5.0f, Color::black());
  GameObject* screenSprite = GameObject::create("Shows");
  screenSprite->addComponent<SpriteRenderer>()->sprite = Sprite::ofTexture(rt, {0.5f, 0.5f}, 1.6f);
  frames(1);
  EXPECT_TRUE(sameColor(rt->getPixel(8, 8), green));   // the sprite fills the middle
  EXPECT_TRUE(sameColor(rt->getPixel(0, 0), blue));    // the background around it
  EXPECT_TRUE(sameColor(pixel(32, 48), green));
  EXPECT_TRUE(sameColor(pixel(32, 48 + 45), blue));
  EXPECT_TRUE(sameColor(rt->snapshot()->getPixel(8, 8), green));
}

TEST_F(RenderDraw, CameraTintsForVertexLitAndReplacement) {
  Camera* cam = makeCamera("Cam", 5.0f, Color::black());
  GameObject* left = makeSprite("Left", white, {-1.5f, 0, 0});
  GameObject* right = makeSprite("Right", white, {1.5f, 0, 0});
  right->setTag("Glow");
  cam->setReplacementShader(Material::create(Color(1, 0.5f, 0, 1)), "Glow");
  frames(1);
  EXPECT_TRUE(sameColor(pixel(32 - 14, 48), white));
  EXPECT_TRUE(sameColor(pixel(32 + 14, 48), Color32(255, 128, 0)));
  cam->resetReplacementShader();
  cam->lightRenderMode = LightRenderMode::ForceVertex;
  frames(1);
  EXPECT_TRUE(sameColor(pixel(32 + 14, 48), Color32(217, 217, 217)));
  EXPECT_TRUE(sameColor(pixel(32 - 14, 48), Color32(217, 217, 217)));
  (void)left;
}

TEST_F(RenderDraw, PerspectiveClipsGeometryCrossingTheCamera) {
  Camera* cam = makeCamera("Cam");
  cam->orthographic = false;
  cam->fieldOfView = 90;
  // A floor under the camera reaching from far in front to behind it.
  GameObject* g = GameObject::create("Floor");
  auto mesh = Mesh::create("Floor");
  mesh->vertices = {{-5, -2, -50}, {5, -2, -50}, {5, -2, 20}, {-5, -2, 20}};
  mesh->triangles = {0, 1, 2, 0, 2, 3};
  mesh->colors.assign(4, Color::green());
  g->addComponent<MeshFilter>()->mesh = mesh;
  g->addComponent<MeshRenderer>();
  frames(1);
  EXPECT_TRUE(sameColor(pixel(32, 2), green));   // near the camera the floor fills the bottom
  EXPECT_TRUE(sameColor(pixel(32, 90), Color32(0, 0, 0)));  // no floor above the horizon
}

TEST_F(RenderDraw, MaterialPlacesARepeatingTexture) {
  makeCamera("Cam", 5.0f, Color::black());
  // Two texels, red then blue, repeated twice across a mesh that fills the screen.
  auto stripes = std::make_shared<Texture>(2, 1);
  stripes->setPixel(0, 0, red);
  stripes->setPixel(1, 0, blue);
  stripes->filterMode = FilterMode::Point;
  stripes->wrapMode = TextureWrapMode::Repeat;
  GameObject* g = GameObject::create("Wall");
  auto mesh = Mesh::create("Wall");
  mesh->vertices = {{-4, -6, 0}, {4, -6, 0}, {4, 6, 0}, {-4, 6, 0}};
  mesh->uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  mesh->triangles = {0, 1, 2, 0, 2, 3};
  g->addComponent<MeshFilter>()->mesh = mesh;
  auto* r = g->addComponent<MeshRenderer>();
  r->sharedMaterial = Material::create(Color::white(), stripes);
  r->sharedMaterial->mainTextureScale = {2, 1};
  // The mesh is 8 units (76.8 pixels) wide around x = 32: quarters start at -6.4, 12.8, 32, 51.2.
  struct Case {
    float offset;
    Color32 quarters[4];
  };
  const Case cases[] = {{0.0f, {red, blue, red, blue}}, {0.5f, {blue, red, blue, red}}};
  for (const Case& c : cases) {
    r->sharedMaterial->mainTextureOffset = {c.offset, 0};
    frames(1);
    const int columns[4] = {5, 22, 41, 60};
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(sameColor(pixel(columns[i], 48), c.quarters[i])) << "offset " << c.offset << ", quarter " << i;
  }
}

TEST_F(RenderDraw, LoopedLineClosesItsShape) {
  makeCamera("Cam", 5.0f, Color::black());
  GameObject* g = GameObject::create("Box");
  auto* line = g->addComponent<LineRenderer>();
  line->positions = {{-2, -2, 0}, {2, -2, 0}, {2, 2, 0}, {-2, 2, 0}};
  line->startWidth = line->endWidth = 0.5f;
  frames(1);
  // 9.6 pixels per unit around (32, 48): the left side (x = -2) is only drawn when looping.
  EXPECT_TRUE(sameColor(pixel(51, 48), white));
  EXPECT_TRUE(sameColor(pixel(12, 48), Color32(0, 0, 0)));
  line->loop = true;
  frames(1);
  EXPECT_TRUE(sameColor(pixel(12, 48), white));
  EXPECT_TRUE(sameColor(pixel(32, 48), Color32(0, 0, 0)));
}

TEST_F(RenderDraw, BadMeshIsSkippedAndLoggedOnce) {
  makeCamera("Cam");
  GameObject* g = GameObject::create("Bad");
  auto mesh = Mesh::create("Bad");
  mesh->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  mesh->triangles = {0, 1, 7};
  g->addComponent<MeshFilter>()->mesh = mesh;
  g->addComponent<MeshRenderer>();
  LogCapture log;
  frames(3);
  EXPECT_EQ(log.count(LogLevel::Error), 1);
  EXPECT_TRUE(log.contains("triangle index 7"));
}

}  // namespace
}  // namespace rendertest
