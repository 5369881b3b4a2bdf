/*
 * Each flight test here sets the two end areas with aim(), launches marks with flyMarks, steps the
 * world's clock with frames() or until(), and reads the live marks through marks(). flyMarks
 * consumes both areas on every call, so a test has to aim again before each launch. Arrivals are
 * seen through the callback passed to flyMarks, whose third argument is the signed share of the
 * amount that the mark carries. The tests of MarkAnimator::shares and of UIArea call those
 * directly and launch nothing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/support/UiWorld.h"
#include "ui/marks/FlyingMark.h"
#include "ui/marks/MarkAnimator.h"
#include "ui/marks/UIArea.h"

using namespace engine;

namespace uitest {
namespace {

// A canvas with the mark animator on it and a mark template: a faded group with an icon and a
// text.
class MarksTest : public UiWorld {
protected:
  void SetUp() override {
    UiWorld::SetUp();
    GameObject* ui = GameObject::create("UI");
    canvasRect = ui->addComponent<RectTransform>();
    canvasRect->setSizeDelta({1080, 1920});
    canvas = ui->addComponent<Canvas>();
    RectTransform* marksRect = makeRect("Marks", ui);
    // Anchors at opposite corners with a zero size delta stretch this rectangle over the whole
    // canvas.
    marksRect->setAnchorMin({0, 0});
    marksRect->setAnchorMax({1, 1});
    marksRect->setSizeDelta({0, 0});
    GameObject* proto = makeRect("MarkTemplate", marksRect->gameObject())->gameObject();
    proto->addComponent<CanvasGroup>();
    auto* mark = proto->addComponent<FlyingMark>();
    mark->icon = Ref<Image>(makeRect("Icon", proto)->gameObject()->addComponent<Image>());
    mark->text = Ref<Text>(makeRect("Text", proto)->gameObject()->addComponent<Text>());
    // The template sits under the animator's own object, so it has to be inactive: marks() skips
    // inactive children and would otherwise count it as a mark in flight.
    proto->setActive(false);
    animatorObject = marksRect->gameObject();
    animator = animatorObject->addComponent<MarkAnimator>();
    animator->markProto = Ref<GameObject>(proto);
    frames(1);
  }

  // The marks in flight: the animator's active children with a FlyingMark.
  std::vector<FlyingMark*> marks() const {
    std::vector<FlyingMark*> out;
    // The false leaves out inactive objects. The tests index the result against the expected
    // texts, so they rely on the children coming back in launch order.
    for (FlyingMark* m : animatorObject->getComponentsInChildren<FlyingMark>(false)) out.push_back(m);
    return out;
  }
  // Points rather than circles or rectangles make the start and end of a flight exact, so
  // positions can be compared without random spread.
  void aim(Vector3 target, Vector3 container) {
    animator->setTargetArea(UIArea().setAsPoint(target)).setContainerArea(UIArea().setAsPoint(container));
  }

  RectTransform* canvasRect = nullptr;
  Canvas* canvas = nullptr;
  GameObject* animatorObject = nullptr;
  MarkAnimator* animator = nullptr;
};

struct MarkCase {
  float amount;
  // This is an upper limit: fewer marks fly when the amount has fewer whole units, as with -7 and
  // 10, which give seven.
  int markAmount;
  std::vector<std::string> texts;  // each mark's text in order of flight; empty: the text is hidden
};

TEST_F(MarksTest, MarkCountsAndTextsFollowTheAmount) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const MarkCase cases[] = {
      {200, 6, {"+34", "+34", "+33", "+33", "+33", "+33"}},  // they add up to the amount
      {25, 6, {"+5", "+4", "+4", "+4", "+4", "+4"}},
      {-200, 3, {"-67", "-67", "-66"}},
      {-7, 10, {"-1", "-1", "-1", "-1", "-1", "-1", "-1"}},  // one mark per unit, minus sign
      {1, 6, {""}},                                          // a mark worth 1 shows no text by default
      {2.9f, 6, {"", ""}},                                   // whole units only: 2 marks of 1
      {-2.5f, 3, {"-1", "-1"}},
      {0.5f, 6, {}},  // below one unit: nothing to divide among
      {40, 0, {}},    // no marks asked for
      {0, 6, {}},
      {nan, 6, {}},
      {inf, 6, {}},
  };
  for (const MarkCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "amount " << c.amount << ", markAmount " << c.markAmount);
    // Needed in every pass, because the previous flyMarks call cleared both areas.
    aim({0, 0, 0}, {300, 600, 0});
    int arrivals = 0, arrivedWorth = 0;
    // The return value is the number of marks launched, so it equals the number of expected texts,
    // hidden ones included.
    EXPECT_EQ(animator->flyMarks(nullptr, c.amount, c.markAmount, 1,
                                 [&](int, int, int share) {
                                   ++arrivals;
                                   arrivedWorth += share;
                                 }),
              int(c.texts.size()));
    std::vector<FlyingMark*> flying = marks();
    // The loop below indexes the expected texts by mark, so a wrong count has to stop the test
    // here.
    ASSERT_EQ(flying.size(), c.texts.size());
    for (size_t i = 0; i < flying.size(); ++i) {
      EXPECT_EQ(flying[i]->text->gameObject()->activeSelf(), !c.texts[i].empty()) << "mark " << i;
      if (!c.texts[i].empty()) {
        EXPECT_EQ(flying[i]->text->text(), c.texts[i]) << "mark " << i;
      }
    }
    // With a factor of 1 the longest flight takes 1.75 seconds, so two seconds see every mark home
    // and leave none over for the next case.
    until(Time::time() + 2);
    EXPECT_TRUE(marks().empty()) << "every mark removes itself after its flight";
    EXPECT_EQ(arrivals, int(c.texts.size()));
    // The empty cases are left out because 40 with no marks brings nothing home, and because
    // converting NaN or infinity to int is undefined.
    if (!c.texts.empty()) {
      // Truncation goes towards zero: -2.5 becomes -2, carried by two marks of -1 each.
      EXPECT_EQ(arrivedWorth, int(std::trunc(c.amount))) << "the arrivals bring what the marks show";
    }
  }
}

TEST(MarkShares, TheSharesAddUpToTheWholeUnitsAndDifferByOneAtMost) {
  const float amounts[] = {1, 5, 6, 7, 25, 99, 100, 199, 200, 201, 1000, -1, -7, -200, -201, 2.9f, -2.5f, 123456};
  for (float amount : amounts)
    for (int count = 1; count <= 10; ++count) {
      SCOPED_TRACE(testing::Message() << amount << " in " << count);
      std::vector<int> shares = MarkAnimator::shares(amount, count);
      // The count is kept even when there are fewer units than parts, so splitting 1 in 6 gives
      // zeros as well. It is flyMarks that launches fewer marks.
      ASSERT_EQ(int(shares.size()), count);
      long long sum = 0;
      for (int s : shares) sum += s;
      EXPECT_EQ(sum, (long long)std::trunc(amount));
      auto [low, high] = std::minmax_element(shares.begin(), shares.end());
      // Signed values work for losses too: -200 in 3 gives -67 as the lowest and -66 as the
      // highest, one apart.
      EXPECT_LE(*high - *low, 1);
      // The larger shares come first, so that a flight's first marks show them.
      EXPECT_TRUE(std::is_sorted(shares.begin(), shares.end(), [](int a, int b) { return std::abs(a) > std::abs(b); }));
    }
  // 200 is 6 times 33 with 2 left over, and the first two shares take one extra unit each.
  EXPECT_EQ(MarkAnimator::shares(200, 6), (std::vector<int>{34, 34, 33, 33, 33, 33}));
  EXPECT_EQ(MarkAnimator::shares(-10, 4), (std::vector<int>{-3, -3, -2, -2}));
  EXPECT_TRUE(MarkAnimator::shares(5, 0).empty());
  // An amount that can't be split still yields one zero per part, so the length stays what the
  // caller asked for.
  EXPECT_EQ(MarkAnimator::shares(std::numeric_limits<float>::quiet_NaN(), 2), (std::vector<int>{0, 0}));
  EXPECT_EQ(MarkAnimator::shares(1e30f, 2), (std::vector<int>{0, 0})) << "past int's range nothing is split";
}

TEST_F(MarksTest, AMarkWorthOneShowsItsTextWhenAsked) {
  animator->showAmountForOne = true;
  aim({0, 0, 0}, {300, 600, 0});
  // Six marks are allowed, but three units give only three marks worth 1 each, the one worth whose
  // text is hidden by default.
  ASSERT_EQ(animator->flyMarks(nullptr, 3, 6, 1), 3);
  for (FlyingMark* m : marks()) {
    EXPECT_TRUE(m->text->gameObject()->activeSelf());
    EXPECT_EQ(m->text->text(), "+1");
  }
}

TEST_F(MarksTest, AGainFliesToTheContainerAndALossFromIt) {
  const Vector3 target{-200, -300, 0}, container{300, 600, 0};
  for (float amount : {5.0f, -5.0f}) {
    SCOPED_TRACE(amount);
    aim(target, container);
    ASSERT_EQ(animator->flyMarks(nullptr, amount, 2, 1), 2);
    // The sign picks the direction: +5 starts at (-200, -300) and ends at (300, 600), and -5 flies
    // the same line backwards.
    const Vector3 from = amount > 0 ? target : container, to = amount > 0 ? container : target;
    // No frame has run since the launch, so the marks still stand exactly on their start point.
    for (FlyingMark* m : marks()) {
      Vector3 at = RectTransform::of(m->gameObject())->anchoredPosition3D();
      EXPECT_NEAR(at.x, from.x, 1e-3);
      EXPECT_NEAR(at.y, from.y, 1e-3);
    }
    // Half way through the shortest flight every mark has left its start towards the other end.
    until(Time::time() + 0.5);
    for (FlyingMark* m : marks()) {
      Vector3 at = RectTransform::of(m->gameObject())->anchoredPosition3D();
      // The mark has to be more than one unit nearer to its end than the start was, so rounding
      // noise can't pass for movement.
      EXPECT_LT((at - to).magnitude(), (from - to).magnitude() - 1);
      EXPECT_LT(m->gameObject()->getComponent<CanvasGroup>()->alpha(), 1) << "a mark fades as it goes";
    }
    // Lets these marks finish, or marks() would mix them with those of the second direction.
    until(Time::time() + 2);
  }
}

TEST_F(MarksTest, FlightsLastOneToOneAndThreeQuarterSecondsTimesTheFactor) {
  for (float factor : {1.0f, 0.3f}) {
    SCOPED_TRACE(factor);
    aim({0, 0, 0}, {300, 600, 0});
    const double start = Time::time();
    std::vector<double> arrivals;
    ASSERT_EQ(animator->flyMarks(nullptr, 6, 6, factor, [&](int, int, int) { arrivals.push_back(Time::time() - start); }), 6);
    // The wait is the longest flight plus a small margin: 0.575 seconds for a factor of 0.3.
    until(start + 1.75 * factor + 0.05);
    ASSERT_EQ(arrivals.size(), 6u);
    for (double t : arrivals) {
      // Arrivals are noticed only on frame steps, hence one frame of slack at both ends. For a
      // factor of 0.3 the accepted span is about 0.283 to 0.542 seconds.
      EXPECT_GE(t, 1.0 * factor - 1.0 / 60);
      EXPECT_LE(t, 1.75 * factor + 1.0 / 60);
    }
  }
}

// Both ends are for one flight: an early return (no amount, no marks to divide among) used to
// keep them, and the next flight that set only its container flew from the stale target.
TEST_F(MarksTest, EveryFlightClearsBothAreasAlsoWhenItFliesNothing) {
  // 0 and 0.5 hold no whole unit and launch nothing, while 4 really flies, so both ways out of
  // flyMarks are covered.
  for (float amount : {0.0f, 0.5f, 4.0f}) {
    SCOPED_TRACE(amount);
    aim({450, 900, 0}, {300, 600, 0});
    animator->flyMarks(nullptr, amount, 6, 1);
    EXPECT_EQ(animator->targetArea.type(), UIArea::AreaType::NONE);
    EXPECT_EQ(animator->containerArea.type(), UIArea::AreaType::NONE);
  }
  // The reverse case: a target alone is not enough, as the container has no default to fall back
  // on, and the target is cleared all the same.
  animator->setTargetArea(UIArea().setAsPoint({450, 900, 0}));
  EXPECT_EQ(animator->flyMarks(nullptr, 4, 6, 1), 0) << "no container: nothing flies";
  EXPECT_EQ(animator->targetArea.type(), UIArea::AreaType::NONE);
  // The last pass of the loop launched four marks. They have to be gone before marks()[0] below
  // can mean the new one.
  until(Time::time() + 2);

  // A flight with only its container set starts around the pointer, not at an old target.
  animator->setContainerArea(UIArea().setAsPoint({300, 600, 0}));
  ASSERT_EQ(animator->flyMarks(nullptr, 1, 1, 1), 1);
  Vector3 start = RectTransform::of(marks()[0]->gameObject())->anchoredPosition3D();
  // The distance only has to rule out the old target, since the default area scatters the start
  // around the pointer.
  EXPECT_GT((start - Vector3(450, 900, 0)).magnitude(), 200);
  EXPECT_EQ(MarkAnimator::DEFAULT_TARGET_AREA.type(), UIArea::AreaType::MOUSEPOS);
}

TEST_F(MarksTest, WithoutATemplateNothingFliesButTheArrivalIsToldAtOnce) {
  animator->markProto = Ref<GameObject>();
  aim({0, 0, 0}, {300, 600, 0});
  std::vector<int> told;
  // Each call is packed into one number, so 23 means the second arrival of three. The return value
  // is still 3 although no mark object exists.
  EXPECT_EQ(animator->flyMarks(nullptr, 3, 3, 1, [&](int arrived, int count, int) { told.push_back(arrived * 10 + count); }), 3);
  EXPECT_EQ(told, (std::vector<int>{13, 23, 33}));
  EXPECT_TRUE(marks().empty());
}

TEST_F(MarksTest, AMarkDestroyedBeforeItArrivesStillTellsItsArrival) {
  aim({0, 0, 0}, {300, 600, 0});
  int arrivals = 0;
  ASSERT_EQ(animator->flyMarks(nullptr, 2, 2, 1, [&](int, int, int) { ++arrivals; }), 2);
  Object::destroy(animatorObject);
  // Two frames are far shorter than the one second a flight takes at least, so the arrivals
  // counted below can only come from the destruction.
  frames(2);
  EXPECT_EQ(arrivals, 2) << "a counter waiting for the marks would wait for good";
}

TEST_F(MarksTest, AreasDrawTheirPoints) {
  // A fixed seed makes the drawn points the same in every run.
  Random random(7);
  UIArea point = UIArea().setAsPoint({10, 20, 0}).setOffset({5, 5, 0});
  UIArea circle = UIArea().setAsCircle({-50, 30, 0}, 40).setOffset({500, 0, 0});
  RectTransform* box = makeRect("Box", canvasRect->gameObject(), {100, 50});
  box->setSizeDelta({80, 40});
  frames(1);
  UIArea rect = UIArea().setAsRect(box).setOffset({0, -100, 0});
  EXPECT_EQ(rect.canvas.get(), canvas) << "the rectangle's canvas is found among its parents";
  for (int i = 0; i < 200; ++i) {
    EXPECT_EQ(point.getRandomPointInside(random), Vector3(10, 20, 0)) << "a point ignores its offset";
    Vector3 c = circle.getRandomPointInside(random);
    EXPECT_LE((c - Vector3(-50, 30, 0)).magnitude(), 40 + 1e-3) << "a circle ignores its offset";
    Vector3 r = rect.getRandomPointInside(random);
    // The box is 80 by 40 around (100, 50), so x runs from 60 to 140 and y from 30 to 70. The
    // offset of -100 moves y to the span from -70 to -30.
    EXPECT_GE(r.x, 60 - 1e-3);
    EXPECT_LE(r.x, 140 + 1e-3);
    EXPECT_GE(r.y, -70 - 1e-3) << "a rectangle adds its offset";
    EXPECT_LE(r.y, -30 + 1e-3);
  }
  // Without a canvas or a rectangle to measure, an area yields the origin instead of failing.
  EXPECT_EQ(UIArea().setAsMousePoint(nullptr, 50).getRandomPointInside(random), Vector3());
  EXPECT_EQ(UIArea().setAsRect(nullptr).getRandomPointInside(random), Vector3());
}

TEST_F(MarksTest, DiscPointsSpreadOverTheWholeDisc) {
  // Uniform over the area: about a quarter of the points fall within half the radius.
  Random random(3);
  // A radius drawn evenly from 0 to 10 would put half of the points in this inner disc and crowd
  // the centre.
  int inner = 0;
  const int n = 4000;
  for (int i = 0; i < n; ++i)
    if (UIArea::randomPointInDisc(random, 10).magnitude() <= 5) ++inner;
  // With 4000 points the share strays by about 0.007 as a standard deviation, so 0.03 leaves ample
  // room while still telling 0.25 from 0.5.
  EXPECT_NEAR(double(inner) / n, 0.25, 0.03);
}

}  // namespace
}  // namespace uitest
