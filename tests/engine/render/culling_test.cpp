// Which frames get built, and what each camera's pass keeps: renderers outside a camera's
// view are left out before sorting, those overlapping it stay.
#include "RenderFixture.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Screen.h"

namespace rendertest {
namespace {

using namespace engine;

const Color32 red(255, 0, 0), green(0, 255, 0);

// The 64 x 96 screen through an orthographic camera of half height 5 sees x in -3.33..3.33
// and y in -5..5; each sprite is one unit square.
using RenderCulling = RenderTest;

TEST_F(RenderCulling, KeepsWhatOverlapsTheViewAndDropsTheRest) {
  makeCamera("Cam", 5.0f);
  struct Case {
    const char* name;
    Vector3 position;
    bool kept;
  };
  const Case cases[] = {
      {"in the middle", {0, 0, 0}, true},
      {"across the right edge", {3.6f, 0, 0}, true},
      {"across a corner", {-3.7f, 5.4f, 0}, true},
      {"just beyond the right edge", {3.9f, 0, 0}, false},
      {"above the view", {0, 6, 0}, false},
      {"far below", {0, -40, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* s = makeSprite("S", red, c.position);
    const RenderFrame& f = render->buildFrame();
    ASSERT_EQ(f.passCount, 2u);  // the camera, then the screen
    EXPECT_EQ(f.passes[0].triangleCount(), c.kept ? 2u : 0u);
    Object::destroyImmediate(s);
  }
}

TEST_F(RenderCulling, EachCameraKeepsWhatItSees) {
  // The left camera looks at x = -20; a render-texture camera looks at x = +20.
  Camera* left = makeCamera("Left", 5.0f);
  left->transform()->setPosition({-20, 0, 10});
  Camera* right = makeCamera("Right", 5.0f);
  right->transform()->setPosition({20, 0, 10});
  right->targetTexture = RenderTexture::create(32, 32);
  makeSprite("L", red, {-20, 0, 0});
  makeSprite("R", green, {20, 0, 0});
  makeSprite("Between", green, {0, 0, 0});
  const RenderFrame& f = render->buildFrame();
  ASSERT_EQ(f.passCount, 3u);  // render texture first, then the screen camera, then the screen
  EXPECT_EQ(f.passes[0].target, right->targetTexture);
  EXPECT_EQ(f.passes[0].triangleCount(), 2u);
  EXPECT_EQ(f.passes[1].triangleCount(), 2u);
  // And the pixels: the sprite each camera sees, in the middle of its view.
  frames(1);
  EXPECT_TRUE(sameColor(pixel(32, 48), red));
  EXPECT_TRUE(sameColor(right->targetTexture->getPixel(16, 16), green));
}

TEST_F(RenderCulling, SpriteAcrossTheEdgeStillDrawsItsVisiblePart) {
  makeCamera("Cam", 5.0f);
  // Spans x 2.9..3.9: the last pixel columns of the screen (x > 2.9 units is column 60 on).
  makeSprite("Edge", red, {3.4f, 0, 0});
  frames(1);
  EXPECT_TRUE(sameColor(pixel(63, 48), red));
  EXPECT_TRUE(sameColor(pixel(58, 48), Color32(0, 0, 0)));
}

// A backend that draws only when read is given only the frames that will be read.
class RenderOnDemand : public RenderTest {
protected:
  void SetUp() override {
    RenderTest::SetUp();
    engine_->removeModule(render.get());
    lazy = std::make_unique<OffscreenBackend>(false);
    module = std::make_unique<RenderModule>(lazy.get());
    engine_->addModule(module.get());
    makeCamera("Cam", 5.0f);
    sprite = makeSprite("S", red, {0, 0, 0});
  }
  void TearDown() override {
    engine_->removeModule(module.get());
    module.reset();
    lazy.reset();
    RenderTest::TearDown();
  }
  std::unique_ptr<OffscreenBackend> lazy;
  std::unique_ptr<RenderModule> module;
  GameObject* sprite = nullptr;
};

TEST_F(RenderOnDemand, BuildsOnlyTheFramesAskedFor) {
  frames(3);
  EXPECT_EQ(module->renderedFrames(), 3);
  EXPECT_EQ(module->drawnFrames(), 0);
  module->requestFrame(Time::frameCount() + 2);
  frames(1);
  EXPECT_EQ(module->drawnFrames(), 0);
  frames(1);
  EXPECT_EQ(module->drawnFrames(), 1);
  frames(2);
  EXPECT_EQ(module->drawnFrames(), 1);
  module->setDrawEveryFrame(true);
  frames(3);
  EXPECT_EQ(module->drawnFrames(), 4);
  // A window shows every frame, asked or not.
  EXPECT_TRUE(OffscreenBackend(true).drawsEveryFrame());
  EXPECT_FALSE(lazy->drawsEveryFrame());
}

TEST_F(RenderOnDemand, RenderTexturesAreDrawnInFramesNotShown) {
  Camera* rtCam = makeCamera("RTCam", 1.0f, Color::blue());
  rtCam->transform()->setPosition({100, 0, 10});
  rtCam->targetTexture = RenderTexture::create(16, 16);
  GameObject* g = makeSprite("Green", green, {100, 0, 0});
  frames(1);
  EXPECT_EQ(module->drawnFrames(), 0);
  EXPECT_TRUE(sameColor(rtCam->targetTexture->getPixel(8, 8), green));
  g->setActive(false);
  frames(1);
  EXPECT_TRUE(sameColor(rtCam->targetTexture->getPixel(8, 8), Color32(0, 0, 255)));
}

TEST_F(RenderOnDemand, ReadingTheScreenBuildsAFrameThatWasSkipped) {
  frames(2);
  EXPECT_EQ(module->drawnFrames(), 0);
  sprite->transform()->setPosition({-2.5f, 0, 0});
  auto shot = module->readScreen();
  ASSERT_TRUE(shot);
  EXPECT_EQ(module->drawnFrames(), 1);
  // The scene as it is now: the sprite moved to the left edge.
  EXPECT_TRUE(sameColor(shot->getPixel(8, 48), red));
  EXPECT_TRUE(sameColor(shot->getPixel(32, 48), Color32(0, 0, 0)));
  // Read again in the same frame: nothing new is built.
  module->readScreen();
  EXPECT_EQ(module->drawnFrames(), 1);
}

}  // namespace
}  // namespace rendertest
