// Sorting layers, quality levels, render hooks and trails.
#include "RenderFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"

namespace rendertest {
namespace {

using namespace engine;

using RenderSettings = RenderTest;

TEST_F(RenderSettings, SortingLayerValuesAreRelativeToDefault) {
  SortingLayers::setNames({"Background", "Back", "Default", "UI", "Back"});
  EXPECT_EQ(SortingLayers::names().size(), 4u);
  EXPECT_EQ(SortingLayers::value("Background"), -2);
  EXPECT_EQ(SortingLayers::value("Default"), 0);
  EXPECT_EQ(SortingLayers::value("UI"), 1);
  EXPECT_EQ(SortingLayers::nameOf(-1), "Back");
  LogCapture log;
  EXPECT_EQ(SortingLayers::value("Nope"), 0);
  EXPECT_EQ(SortingLayers::value("Nope"), 0);
  EXPECT_EQ(log.count(LogLevel::Warning), 1);
  SortingLayers::setNames({"Sky"});
  EXPECT_EQ(SortingLayers::names(), (std::vector<std::string>{"Default", "Sky"}));
}

TEST_F(RenderSettings, QualityLevelsAndAntialiasing) {
  ASSERT_GE(QualitySettings::levelCount(), 4);
  EXPECT_EQ(QualitySettings::names()[0], "Low");
  QualitySettings::setQualityLevel(99);
  EXPECT_EQ(QualitySettings::getQualityLevel(), QualitySettings::levelCount() - 1);
  QualitySettings::setQualityLevel(-3);
  EXPECT_EQ(QualitySettings::getQualityLevel(), 0);

  // A sprite edge through the middle of a pixel column: all or nothing without
  // antialiasing, a blend with it.
  makeCamera("Cam", 4.8f, Color::black());  // 10 pixels per unit
  GameObject* s = makeSprite("White", Color32(255, 255, 255), {0.05f, 0, 0}, 100);
  (void)s;
  frames(1);
  Color32 edge = pixel(27, 48);  // the sprite's left edge is at x = 27.5
  EXPECT_TRUE(edge.r == 0 || edge.r == 255) << int(edge.r);
  QualitySettings::setQualityLevel(2);
  ASSERT_GE(QualitySettings::current().antiAliasing, 4);
  frames(1);
  edge = pixel(27, 48);
  EXPECT_GT(edge.r, 60);
  EXPECT_LT(edge.r, 200);
  EXPECT_TRUE(sameColor(pixel(32, 48), Color32(255, 255, 255)));
}

TEST_F(RenderSettings, HooksRunByOrderAndMayRemoveThemselves) {
  std::vector<std::string> ran;
  int late = RenderHooks::add([&](RenderQueue&) { ran.push_back("late"); }, 10);
  int self = 0;
  self = RenderHooks::add([&](RenderQueue&) {
    ran.push_back("once");
    RenderHooks::remove(self);
  });
  int early = RenderHooks::add([&](RenderQueue&) { ran.push_back("early"); }, -5);
  frames(2);
  RenderHooks::remove(late);
  RenderHooks::remove(early);
  EXPECT_EQ(ran, (std::vector<std::string>{"early", "once", "late", "early", "late"}));
}

TEST_F(RenderSettings, TrailsGrowWithMovementAndFadeWithTime) {
  GameObject* g = GameObject::create("Comet");
  auto* trail = g->addComponent<TrailRenderer>();
  trail->time = 0.5f;
  trail->minVertexDistance = 0.5f;
  for (int i = 0; i < 10; ++i) {
    g->transform()->setPosition({i * 0.3f, 0, 0});
    frames(1);
  }
  // 0.3 per frame: a point every second frame.
  EXPECT_EQ(trail->positionCount(), 5);
  EXPECT_EQ(trail->getPosition(1), Vector3(0.6f, 0, 0));
  frames(20);  // a third of a second without moving: all younger than half a second
  EXPECT_EQ(trail->positionCount(), 5);
  frames(4);   // the two oldest pass half a second
  EXPECT_EQ(trail->positionCount(), 3);
  frames(20);  // a trail that stands still does not grow again
  EXPECT_EQ(trail->positionCount(), 0);
  g->transform()->setPosition({5, 0, 0});
  frames(1);
  trail->clear();
  EXPECT_EQ(trail->positionCount(), 0);
}

}  // namespace
}  // namespace rendertest
