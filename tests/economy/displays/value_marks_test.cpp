// A value display that flies marks when it is set: the marks of the value's commodity fly
// through the scene's mark animator from beside the display (or from the given source) into it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>

#include "../commodity/CommodityFixture.h"
#include "../commodity/MarksStage.h"
#include "economy/CommodityValue.h"
#include "economy/displays/CommodityValueDisplay.h"
#include "engine/anim/Tween.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"

namespace economytest {
namespace {

using namespace engine;

class ValueMarksTest : public CommodityTest {
protected:
  void SetUp() override {
    CommodityTest::SetUp();
    engine_->addModule(&tweens);
    stage.build();
    coins = make<Currency>("Coins", [](Currency& c) { c.maxAmount = 1000; });
    // A reward display at (200, 300) of the canvas, 300 x 100.
    GameObject* o = MarksStage::rect("Reward", stage.canvasObject, {200, 300}, {300, 100})->gameObject();
    o->setActive(false);
    display = o->addComponent<CommodityValueDisplay>();
    display->text = Ref<Text>(o->addComponent<Text>());
    display->flyMarksToDisplayWhenSet = true;
    o->setActive(true);
    frames(1);
  }
  // Whether a point lies in the box of that centre and size (edges included).
  static bool inside(Vector3 p, Vector2 centre, Vector2 size) {
    return std::fabs(p.x - centre.x) <= size.x / 2 + 1e-3f && std::fabs(p.y - centre.y) <= size.y / 2 + 1e-3f;
  }
  static Vector3 at(FlyingMark* m) { return RectTransform::of(m->gameObject())->anchoredPosition3D(); }

  TweenModule tweens;
  MarksStage stage;
  Currency* coins = nullptr;
  CommodityValueDisplay* display = nullptr;
};

TEST_F(ValueMarksTest, MarksFlyFromBesideTheDisplayIntoIt) {
  const Vector2 own{200, 300}, ownSize{300, 100};
  const Vector2 beside{100, 300};  // moved by DEFAULT_OFFSET_FOR_MARKS
  // The marks' texts, in any order: together they make up the amount (a mark of 1 shows none).
  struct Case {
    float amount;
    size_t marks;
    std::vector<std::string> texts;
  } cases[] = {{25, 10, {"+2", "+2", "+2", "+2", "+2", "+3", "+3", "+3", "+3", "+3"}},
               {4, 4, {"", "", "", ""}},
               {-30, 10, std::vector<std::string>(10, "-3")}};
  for (const Case& c : cases) {
    CommodityValue value(coins, c.amount);
    display->setTo(&value);
    std::vector<FlyingMark*> flying = stage.marks();
    ASSERT_EQ(flying.size(), c.marks) << c.amount << ": at most 10 marks";
    std::vector<std::string> texts;
    for (FlyingMark* m : flying) texts.push_back(m->text->gameObject()->activeSelf() ? m->text->text() : std::string());
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, c.texts) << c.amount;
    for (FlyingMark* m : flying) {
      // A gain starts beside the display; a loss starts on it and flies away.
      EXPECT_TRUE(inside(at(m), c.amount > 0 ? beside : own, ownSize)) << c.amount << " starts at " << at(m).x << ", " << at(m).y;
    }
    EXPECT_EQ(stage.animator->targetArea.type(), UIArea::AreaType::NONE) << "both ends were for this flight only";
    EXPECT_EQ(stage.animator->containerArea.type(), UIArea::AreaType::NONE);
    // Each mark goes when its flight ends (1 to 1.75 s).
    const double start = Time::time();
    while (Time::time() < start + 2) frames(1);
    EXPECT_TRUE(stage.marks().empty()) << c.amount;
  }
  EXPECT_FLOAT_EQ(coins->amount, 0) << "showing a value never grants it";
}

TEST_F(ValueMarksTest, AGainLandsOnTheDisplayAndALossBesideIt) {
  struct Case {
    float amount;
    Vector2 landing;
  } cases[] = {{6, {200, 300}}, {-6, {100, 300}}};
  for (const Case& c : cases) {
    CommodityValue value(coins, c.amount);
    display->setTo(&value);
    ASSERT_EQ(stage.marks().size(), 6u);
    // Where each mark was last seen before its flight ended and it went.
    std::map<FlyingMark*, Vector3> last;
    for (int i = 0; i < 150 && !stage.marks().empty(); ++i) {
      for (FlyingMark* m : stage.marks()) last[m] = at(m);
      frames(1);
    }
    ASSERT_TRUE(stage.marks().empty());
    ASSERT_EQ(last.size(), 6u);
    for (const auto& [mark, p] : last)
      EXPECT_TRUE(inside(p, c.landing, {300 + 10, 100 + 10})) << c.amount << " lands at " << p.x << ", " << p.y;
  }
}

TEST_F(ValueMarksTest, MarksStartFromTheGivenSource) {
  display->flyMarksFrom = Ref<RectTransform>(MarksStage::rect("Chest", stage.canvasObject, {-300, -500}, {80, 80}));
  CommodityValue value(coins, 3);
  display->setTo(&value);
  std::vector<FlyingMark*> flying = stage.marks();
  ASSERT_EQ(flying.size(), 3u);
  for (FlyingMark* m : flying) EXPECT_TRUE(inside(at(m), {-300, -500}, {80, 80})) << at(m).x << ", " << at(m).y;
}

TEST_F(ValueMarksTest, NothingFliesWithoutTheSwitchACommodityOrANumber) {
  struct Case {
    const char* what;
    bool fly;
    bool withCommodity;
    float amount;
  } cases[] = {{"switch off", false, true, 25},
               {"no commodity", true, false, 25},
               {"not a number", true, true, std::numeric_limits<float>::quiet_NaN()},
               {"infinite", true, true, std::numeric_limits<float>::infinity()},
               {"zero", true, true, 0}};
  for (const Case& c : cases) {
    display->flyMarksToDisplayWhenSet = c.fly;
    CommodityValue value(c.withCommodity ? coins : nullptr, c.amount);
    display->setTo(&value);
    EXPECT_TRUE(stage.marks().empty()) << c.what;
  }
  // A flight a caller prepared for something else is left alone by a display that flies nothing.
  stage.animator->setTargetArea(UIArea().setAsPoint({1, 2, 0}));
  display->flyMarksToDisplayWhenSet = false;
  CommodityValue value(coins, 5);
  display->setTo(&value);
  EXPECT_EQ(stage.animator->targetArea.type(), UIArea::AreaType::POINT);
}

}  // namespace
}  // namespace economytest
