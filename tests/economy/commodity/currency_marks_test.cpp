// A currency's marks in a scene with a mark animator: a gain with dialogs flies marks into the
// counter, which counts the gain in as they arrive; a payment flies marks away from it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "CommodityFixture.h"
#include "MarksStage.h"
#include "engine/core/Time.h"

namespace economytest {
namespace {

using namespace engine;

class CurrencyMarksTest : public CommodityTest {
protected:
  void SetUp() override {
    CommodityTest::SetUp();
    engine_->addModule(&tweens);
    stage.build();
    coins = make<Currency>("Coins");
    coins->add(100, false, false);
    display = stage.counter(coins);
    frames(2);
    ASSERT_EQ(shown(), "100");
  }
  std::string shown() const { return display->text->text(); }
  float shownValue() const { return display->countingText->value; }
  void until(double t) {
    while (Time::time() < t - 1e-9) frames(1);
  }

  TweenModule tweens;
  MarksStage stage;
  Currency* coins = nullptr;
  CurrencyDisplay* display = nullptr;
};

TEST_F(CurrencyMarksTest, AGainCountsInAsItsMarksArrive) {
  const double start = Time::time();
  ASSERT_TRUE(coins->add(12, true, false));
  EXPECT_FLOAT_EQ(coins->amount, 112) << "the amount is the player's at once";
  ASSERT_EQ(stage.marks().size(), 6u);
  for (FlyingMark* m : stage.marks()) EXPECT_EQ(m->text->text(), "+2");
  // The counter holds the gain back until the marks bring it, then counts it in mark by mark.
  std::vector<float> seen;
  double firstChange = -1;
  while (Time::time() < start + 3) {
    frames(1);
    if (seen.empty() || seen.back() != shownValue()) {
      if (!seen.empty() && firstChange < 0) firstChange = Time::time() - start;
      seen.push_back(shownValue());
    }
  }
  EXPECT_GE(firstChange, 1.0 - 1e-6) << "no count before the first mark arrives (a flight lasts 1 to 1.75 s)";
  EXPECT_EQ(shown(), "112");
  EXPECT_FLOAT_EQ(display->incoming(), 0);
  ASSERT_GE(seen.size(), 4u) << "the count moves with the arrivals, not in one jump";
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]) << "it only counts up";
  EXPECT_TRUE(stage.marks().empty());
}

// 200 in 6 marks: "+33" on each made 198, and the counter stepped by 33.33 to 300.
TEST_F(CurrencyMarksTest, EachArrivingMarkCountsInWhatItShows) {
  ASSERT_TRUE(coins->add(200, true, false));
  int shown = 0;
  for (FlyingMark* m : stage.marks()) shown += std::stoi(m->text->text());
  EXPECT_EQ(shown, 200) << "the marks add up to the gain";
  std::vector<float> targets;
  const double start = Time::time();
  while (Time::time() < start + 3) {
    frames(1);
    float target = display->countingText->targetValue;
    if (targets.empty() || targets.back() != target) targets.push_back(target);
  }
  ASSERT_GE(targets.size(), 2u);
  for (float t : targets) EXPECT_EQ(t, std::trunc(t)) << "the counter counts to whole coins only";
  EXPECT_EQ(targets.back(), 300);
  EXPECT_FLOAT_EQ(display->incoming(), 0);
}

TEST_F(CurrencyMarksTest, AGainWithoutDialogsShowsAtOnceWithoutMarks) {
  ASSERT_TRUE(coins->add(12, false, false));
  EXPECT_TRUE(stage.marks().empty());
  EXPECT_FLOAT_EQ(display->countingText->targetValue, 112);
  EXPECT_FLOAT_EQ(display->incoming(), 0);
}

TEST_F(CurrencyMarksTest, APaymentFliesMarksAwayFromTheCounterAndCountsDownAtOnce) {
  ASSERT_TRUE(coins->dec(3, false));
  EXPECT_FLOAT_EQ(display->countingText->targetValue, 97) << "a payment is not held back";
  std::vector<FlyingMark*> flying = stage.marks();
  ASSERT_EQ(flying.size(), 3u) << "at most maxMarkAmountDec marks, even without dialogs";
  for (FlyingMark* m : flying) {
    EXPECT_EQ(m->text->text(), "-1");
    // They start on the counter's icon: the icon's 100 x 100 box at (-390, 800) of the canvas.
    Vector3 at = RectTransform::of(m->gameObject())->anchoredPosition3D();
    EXPECT_NEAR(at.x, -390, 50 + 1e-3);
    EXPECT_NEAR(at.y, 800, 50 + 1e-3);
  }
  EXPECT_EQ(stage.animator->targetArea.type(), UIArea::AreaType::NONE);
}

TEST_F(CurrencyMarksTest, AGainThatDoesNotFitShowsTheMaximumAtOnce) {
  coins->hasMaxLimit = true;
  coins->maxAmount = 105;
  stage.animator->setTargetArea(UIArea().setAsPoint({0, 0, 0}));
  EXPECT_FALSE(coins->add(20, true, true));
  EXPECT_FLOAT_EQ(coins->amount, 105);
  EXPECT_TRUE(stage.marks().empty());
  EXPECT_FLOAT_EQ(display->incoming(), 0);
  EXPECT_FLOAT_EQ(display->countingText->targetValue, 105);
  EXPECT_EQ(stage.animator->targetArea.type(), UIArea::AreaType::NONE) << "the target was for that gain only";
}

TEST_F(CurrencyMarksTest, MarksThatNeverArriveDoNotLeaveTheCounterShort) {
  ASSERT_TRUE(coins->add(12, true, false));
  ASSERT_FLOAT_EQ(display->incoming(), 12);
  // The animator goes (its interface unloaded) while the marks fly.
  Object::destroy(stage.animator->gameObject());
  stage.animator = nullptr;
  frames(2);
  until(Time::time() + 1.2);
  EXPECT_FLOAT_EQ(display->incoming(), 0);
  EXPECT_EQ(shown(), "112");
  // Without an animator a gain shows at once.
  ASSERT_TRUE(coins->add(8, true, false));
  EXPECT_FLOAT_EQ(display->incoming(), 0);
  until(Time::time() + 1.2);
  EXPECT_EQ(shown(), "120");
}

}  // namespace
}  // namespace economytest
