// A background enlarged to cover a camera's view: by the least factor, never shrunk, on the
// axes asked for, and drawn to the screen's edges.
#include <functional>

#include "RenderFixture.h"
#include "engine/core/Transform.h"
#include "engine/render/CoverCameraView.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"

namespace rendertest {
namespace {

using namespace engine;

using CoverCamera = RenderTest;

// A 5.4 x 9.6 sky, as the levels' art, under screens and views of several shapes.
TEST_F(CoverCamera, ScalesBySmallestFactorThatReachesEveryEdge) {
  struct Case {
    const char* what;
    int w, h;            // screen pixels
    float size;          // the camera's half height
    float skyY;          // the sky's height against the camera's
    bool width, height, keepAspect;
    Vector3 scale;
  };
  const Case cases[] = {
      {"9:16 as drawn", 540, 960, 4.8f, 0, true, true, true, {1, 1, 1}},
      {"tall phone, wider view", 1080, 2340, 6.0f, 0, true, true, true, {1.25f, 1.25f, 1}},
      {"tablet: the width decides", 768, 1024, 4.8f, 0, true, true, true, {1.3333f, 1.3333f, 1}},
      {"off centre: the far edge decides", 540, 960, 4.8f, 0.6f, true, true, true, {1.125f, 1.125f, 1}},
      {"sideways only", 1080, 2340, 6.0f, 0, true, false, false, {1.0256f, 1, 1}},
      {"a smaller view does not shrink it", 540, 960, 3.0f, 0, true, true, true, {1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Screen::setSize(c.w, c.h);
    Camera* cam = makeCamera("Cam", c.size);
    GameObject* sky = GameObject::create("Sky");
    sky->transform()->setPosition({0, c.skyY, 0});
    sky->addComponent<SpriteRenderer>()->sprite = Sprite::create(solid(540, 960, {40, 60, 90, 255}), {0, 0, 540, 960});
    auto* cover = sky->addComponent<CoverCameraView>();
    cover->camera = Ref<Camera>(cam);
    cover->width = c.width;
    cover->height = c.height;
    cover->keepAspect = c.keepAspect;
    frames(1);
    Vector3 s = sky->transform()->localScale();
    EXPECT_NEAR(s.x, c.scale.x, 1e-3f);
    EXPECT_NEAR(s.y, c.scale.y, 1e-3f);
    EXPECT_NEAR(s.z, c.scale.z, 1e-3f);
    Object::destroyImmediate(sky);
    Object::destroyImmediate(cam->gameObject());
  }
}

// Frame after frame the cover follows the view as it changes, and the sprite renderer the
// object has now: the first one while it exists, the next once it goes, one added later.
TEST_F(CoverCamera, FollowsTheViewAndTheRendererFromFrameToFrame) {
  Screen::setSize(540, 960);
  Camera* cam = makeCamera("Cam", 4.8f);
  GameObject* sky = GameObject::create("Sky");
  auto* cover = sky->addComponent<CoverCameraView>();
  cover->camera = Ref<Camera>(cam);
  auto sprite = [](int w, int h) { return Sprite::create(solid(w, h, {40, 60, 90, 255}), {0, 0, float(w), float(h)}); };
  auto addRenderer = [&](int w, int h) {
    auto* r = sky->addComponent<SpriteRenderer>();
    r->sprite = sprite(w, h);
    return r;
  };
  SpriteRenderer* full = addRenderer(540, 960);
  SpriteRenderer* half = nullptr;
  struct Step {
    const char* what;
    std::function<void()> change;
    float scale;
  };
  const Step steps[] = {
      {"as drawn", [] {}, 1.0f},
      {"the view grows", [&] { cam->orthographicSize = 6.0f; }, 1.25f},
      {"and shrinks back", [&] { cam->orthographicSize = 4.8f; }, 1.0f},
      {"a second renderer does not decide", [&] { half = addRenderer(270, 480); }, 1.0f},
      {"the first goes: the second decides", [&] { Object::destroyImmediate(full); }, 2.0f},
      {"no renderer: the scale stays", [&] { Object::destroyImmediate(half); }, 2.0f},
      {"one added later decides", [&] { addRenderer(540, 960); }, 1.0f},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    frames(1);
    Vector3 s = sky->transform()->localScale();
    EXPECT_NEAR(s.x, step.scale, 1e-4f);
    EXPECT_NEAR(s.y, step.scale, 1e-4f);
  }
}

// Drawn: a sprite smaller than the view leaves the clear colour at the edges until covered.
TEST_F(CoverCamera, TheCoveredSpriteReachesTheScreenEdges) {
  Camera* cam = makeCamera("Cam", 5.0f, Color::black());
  GameObject* sky = makeSprite("Sky", {200, 10, 10, 255}, {0, 0, 0}, 300);  // 3 x 3 in a 6.7 x 10 view
  frames(1);
  EXPECT_TRUE(sameColor(pixel(0, 0), {0, 0, 0, 255}));
  auto* cover = sky->addComponent<CoverCameraView>();
  cover->camera = Ref<Camera>(cam);
  frames(1);
  for (auto [x, y] : {std::pair{0, 0}, {63, 0}, {0, 95}, {63, 95}, {32, 48}})
    EXPECT_TRUE(sameColor(pixel(x, y), {200, 10, 10, 255})) << x << "," << y;
}

}  // namespace
}  // namespace rendertest
