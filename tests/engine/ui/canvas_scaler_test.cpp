#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "UIFixture.h"
#include "engine/render/Screen.h"
#include "engine/ui/CanvasScaler.h"

namespace uitest {

using namespace engine;

class UICanvasScaler : public UITest {};

TEST_F(UICanvasScaler, MatchBlendsWidthAndHeightLogarithmically) {
  struct Case {
    int w, h;
    float match;
    float scale;
  };
  // Reference 1080 x 1920. A 540 x 960 screen halves both axes; 1080 x 2400 keeps the width
  // (1) and stretches the height (1.25): the half match is their geometric mean.
  const Case cases[] = {
      {540, 960, 0.0f, 0.5f},   {540, 960, 0.5f, 0.5f},    {540, 960, 1.0f, 0.5f},
      {1080, 2400, 0.0f, 1.0f}, {1080, 2400, 0.5f, std::sqrt(1.25f)}, {1080, 2400, 1.0f, 1.25f},
  };
  Canvas* canvas = makeCanvas("Canvas");
  auto* scaler = canvas->gameObject()->addComponent<CanvasScaler>();
  scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {1080, 1920};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " match " << c.match);
    Screen::setSize(c.w, c.h);
    scaler->matchWidthOrHeight = c.match;  // changed at run time, taken by the next frame
    frames(1);
    EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-5f);
    Rect r = canvas->rectTransform()->rect();
    EXPECT_NEAR(r.width, float(c.w) / c.scale, 1e-2f);
    EXPECT_NEAR(r.height, float(c.h) / c.scale, 1e-2f);
  }
}

TEST_F(UICanvasScaler, ConstantPixelSizeUsesItsFactorAndExpandShrinkPickAnAxis) {
  CanvasScaler s;
  s.scaleFactor = 1.5f;
  EXPECT_FLOAT_EQ(s.computeScaleFactor({100, 100}), 1.5f);
  s.uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
  s.referenceResolution = {100, 200};
  s.screenMatchMode = CanvasScaler::ScreenMatchMode::Expand;
  EXPECT_FLOAT_EQ(s.computeScaleFactor({200, 200}), 1.0f);
  s.screenMatchMode = CanvasScaler::ScreenMatchMode::Shrink;
  EXPECT_FLOAT_EQ(s.computeScaleFactor({200, 200}), 2.0f);
}

TEST_F(UICanvasScaler, ChildrenAnchoredToTheEdgesFollowTheScaledScreen) {
  Canvas* canvas = makeCanvas("Canvas");
  auto* scaler = canvas->gameObject()->addComponent<CanvasScaler>();
  scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {270, 480};
  RectTransform* corner = makeRect("Corner", canvas->gameObject(), {10, 10}, {-5, -5}, {1, 1});
  frames(1);
  Vector3 w[4];
  corner->getWorldCorners(w);
  // Factor 2: a 10-unit square centred 5 units in from the top-right corner fills the
  // corner's last 20 pixels.
  EXPECT_NEAR(w[2].x, 540, 1e-3f);
  EXPECT_NEAR(w[2].y, 960, 1e-3f);
  EXPECT_NEAR(w[0].x, 520, 1e-3f);
  EXPECT_NEAR(w[0].y, 940, 1e-3f);
}

}  // namespace uitest

namespace uitest {

// The pass keeps which scaler sits beside a canvas between frames: one added later, or a
// second one once the first is gone, still sets the factor.
TEST_F(UICanvasScaler, AScalerAddedOrReplacedLaterTakesOver) {
  Canvas* canvas = makeCanvas("Canvas");
  frames(1);
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.0f);
  auto* first = canvas->gameObject()->addComponent<CanvasScaler>();
  first->scaleFactor = 2.0f;
  frames(1);
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.0f);
  Object::destroyImmediate(first);
  frames(1);
  auto* second = canvas->gameObject()->addComponent<CanvasScaler>();
  second->scaleFactor = 3.0f;
  frames(1);
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 3.0f);
}

}  // namespace uitest

namespace uitest {

// The scaler keeps its last factor while its settings and the screen stay the same: each
// change, one after the other on one scaler, gives the factor a fresh computation gives.
TEST_F(UICanvasScaler, EachSettingOrScreenChangeGivesTheFreshFactor) {
  Canvas* canvas = makeCanvas("Canvas");
  auto* scaler = canvas->gameObject()->addComponent<CanvasScaler>();
  scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {1080, 1920};
  Screen::setSize(540, 960);
  frames(1);
  struct Case {
    const char* change;
    std::function<void()> apply;
  };
  const Case cases[] = {
      {"the screen", [] { Screen::setSize(1080, 2400); }},
      {"the match", [&] { scaler->matchWidthOrHeight = 1.0f; }},
      {"the reference resolution", [&] { scaler->referenceResolution = {540, 1000}; }},
      {"the match mode", [&] { scaler->screenMatchMode = CanvasScaler::ScreenMatchMode::Expand; }},
      {"the scale mode", [&] { scaler->uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize; }},
      {"the constant factor", [&] { scaler->scaleFactor = 1.5f; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    float before = canvas->scaleFactor();
    c.apply();
    frames(1);
    float fresh = scaler->computeScaleFactor(Canvas::screenSize());
    ASSERT_NE(fresh, before) << "the change must move the factor";
    EXPECT_EQ(canvas->scaleFactor(), fresh);
  }
}

}  // namespace uitest
