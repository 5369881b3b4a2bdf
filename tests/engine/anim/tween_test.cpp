// Tweens on the virtual clock: timing, easing, delays, cancelling and dying targets.
#include <cmath>

#include "AnimFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

using namespace engine;
using animtest::Probe;
using animtest::Tinted;

namespace {
class TweenTest : public animtest::AnimTest {};
float x(GameObject* o) { return o->transform()->localPosition().x; }
}  // namespace

TEST(TweenEase, EndsAreExactAndShapesAreRight) {
  struct Case {
    Ease ease;
    float half;  // the value at t = 0.5
  };
  // The Out forms mirror the In forms, so their halves add up to 1 (0.25 and 0.75 for Quad), and
  // each InOut passes through 0.5. Back and Elastic leave the 0..1 range on the way: InBack is
  // 0.25 * (2.70158 * 0.5 - 1.70158) = -0.0876975, and InElastic is -1/64.
  const Case cases[] = {
      {Ease::Linear, 0.5f},        {Ease::InSine, 1.0f - std::sqrt(0.5f)}, {Ease::OutSine, std::sqrt(0.5f)},
      {Ease::InOutSine, 0.5f},     {Ease::InQuad, 0.25f},                  {Ease::OutQuad, 0.75f},
      {Ease::InOutQuad, 0.5f},     {Ease::InCubic, 0.125f},                {Ease::OutCubic, 0.875f},
      {Ease::InOutCubic, 0.5f},    {Ease::InBack, -0.0876975f},            {Ease::OutBack, 1.0876975f},
      {Ease::InOutBack, 0.5f},     {Ease::InElastic, -0.015625f},          {Ease::OutElastic, 1.015625f},
      {Ease::InOutElastic, 0.5f},  {Ease::InBounce, 0.234375f},            {Ease::OutBounce, 0.765625f},
      {Ease::InOutBounce, 0.5f},
  };
  // An easing added to the enum without a row here fails at this line.
  ASSERT_EQ(std::size(cases), size_t(easeCount));
  for (const Case& c : cases) {
    SCOPED_TRACE(easeName(c.ease));
    // The ends are compared exactly, because a tween's last value must be its target and not
    // merely near it. Times outside 0..1 are clamped to the ends.
    EXPECT_EQ(ease(c.ease, 0.0f), 0.0f);
    EXPECT_EQ(ease(c.ease, 1.0f), 1.0f);
    EXPECT_EQ(ease(c.ease, -0.5f), 0.0f);
    EXPECT_EQ(ease(c.ease, 1.5f), 1.0f);
    EXPECT_NEAR(ease(c.ease, 0.5f), c.half, 1e-5f);
    EXPECT_EQ(easeFromName(easeName(c.ease)), c.ease);
  }
  // Names are also accepted with an "ease" prefix and without regard to case.
  EXPECT_EQ(easeFromName("easeInOutCubic"), Ease::InOutCubic);
  EXPECT_EQ(easeFromName("outbounce"), Ease::OutBounce);
  EXPECT_FALSE(easeFromName("Wobble"));
  // Scene files may name an easing or give its number.
  Ease e = Ease::Linear;
  std::string err;
  EXPECT_TRUE(FieldCodec<Ease>::read(JSONNode("InQuad"), e, nullptr, err));
  EXPECT_EQ(e, Ease::InQuad);
  // Numbers count from 0 in the order of the table above, so 9 is InOutCubic. The 99 below lies
  // past the last one and is refused, like an unknown name.
  EXPECT_TRUE(FieldCodec<Ease>::read(JSONNode(9), e, nullptr, err));
  EXPECT_EQ(e, Ease::InOutCubic);
  EXPECT_FALSE(FieldCodec<Ease>::read(JSONNode("Wobble"), e, nullptr, err));
  EXPECT_EQ(err, "unknown easing \"Wobble\"");
  EXPECT_FALSE(FieldCodec<Ease>::read(JSONNode(99), e, nullptr, err));
}

TEST_F(TweenTest, MovesFrameByFrameAndCompletesOnTheLastFrame) {
  GameObject* obj = GameObject::create("Obj");
  // The y of 2 is the same at start and end, so the final comparison also shows that an unchanged
  // axis stays as it was.
  obj->transform()->setLocalPosition({0, 2, 0});
  int completed = 0;
  float xAtComplete = -1;
  TweenHandle h = Tween::moveLocal(obj, {1, 2, 0}, 0.5f).setOnComplete([&] {
    ++completed;
    xAtComplete = x(obj);
  });
  ASSERT_TRUE(h);
  EXPECT_EQ(h.target(), obj);
  EXPECT_FLOAT_EQ(x(obj), 0.0f);  // nothing moves before the next frame
  // 0.5 s is 30 frames, so frame f stands at f/30. The loop stops at 29 to show that the
  // completion has not run one frame early.
  for (int f = 1; f <= 29; ++f) {
    frames(1);
    ASSERT_NEAR(x(obj), f / 30.0f, 1e-5f) << "frame " << f;
  }
  EXPECT_EQ(completed, 0);
  EXPECT_TRUE(Tween::isTweening(obj));
  frames(1);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(xAtComplete, 1.0f);  // the end value is written exactly, before the completion
  EXPECT_EQ(obj->transform()->localPosition(), Vector3(1, 2, 0));
  EXPECT_FALSE(h.isRunning());
  EXPECT_EQ(Tween::count(), 0);
  // The finished tween is gone, so further frames must not run its completion again.
  frames(5);
  EXPECT_EQ(completed, 1);
}

// Seven tweens of 0.5 s run side by side on three objects and are checked at half time and at the
// end. Half-time values allow for rounding, while most end values are compared exactly.
TEST_F(TweenTest, KindsReachTheirTargets) {
  GameObject* obj = GameObject::create("Obj");
  auto* probe = obj->addComponent<Probe>();
  probe->setColor(Color(0.1f, 0.2f, 0.3f, 1.0f));
  GameObject* tinted = GameObject::create("Tinted");
  auto* graphic = tinted->addComponent<Tinted>();
  GameObject* child = GameObject::create("Child", obj);
  obj->transform()->setLocalPosition({10, 0, 0});
  // Going from 350 to 10 the short way passes 0 at half time. The checks use deltaAngle because
  // the same angle may be read back as 0 or as 360.
  obj->transform()->setLocalEulerAngles({0, 0, 350});
  float seen = -1;
  ASSERT_TRUE(Tween::anchoredPosition(obj, {4, -8}, 0.5f).setEase(Ease::OutQuad));
  ASSERT_TRUE(Tween::scale(child, {2, 2, 1}, 0.5f));
  ASSERT_TRUE(Tween::rotateZ(obj, 10, 0.5f));  // 20 degrees forward, not 340 back
  ASSERT_TRUE(Tween::alpha(obj, 0.0f, 0.5f));  // the float alpha property comes first
  ASSERT_TRUE(Tween::alpha(tinted, 0.5f, 0.5f));  // else the colour's alpha
  ASSERT_TRUE(Tween::move(child, {0, 5, 0}, 0.5f));  // world position under a moved parent
  ASSERT_TRUE(Tween::value(obj, 10, 20, 0.5f, [&](float v) { seen = v; }));
  EXPECT_EQ(Tween::count(), 7);
  frames(15);
  // OutQuad gives 0.75 at half time, so x is 3. The other tweens set no easing and run linearly:
  // the tint's alpha goes from 1 to 0.5 and reads 0.75, with its blue left alone.
  EXPECT_NEAR(probe->getAnchored().x, 4 * 0.75f, 1e-4f);  // OutQuad at half time
  EXPECT_NEAR(Mathf::deltaAngle(obj->transform()->localEulerAngles().z, 0.0f), 0.0f, 1e-3f);
  EXPECT_NEAR(probe->getAlpha(), 0.5f, 1e-4f);
  EXPECT_NEAR(graphic->getColor().a, 0.75f, 1e-4f);
  EXPECT_FLOAT_EQ(graphic->getColor().b, 0.6f);
  EXPECT_NEAR(seen, 15.0f, 1e-4f);
  frames(15);
  EXPECT_EQ(probe->getAnchored(), Vector2(4, -8));
  EXPECT_EQ(child->transform()->localScale(), Vector3(2, 2, 1));
  EXPECT_NEAR(Mathf::deltaAngle(obj->transform()->localEulerAngles().z, 10.0f), 0.0f, 1e-3f);
  EXPECT_EQ(probe->getAlpha(), 0.0f);
  EXPECT_EQ(graphic->getColor().a, 0.5f);
  // The parent turns while the child moves, so the world target is reached through a changing
  // parent transform; hence the tolerance.
  EXPECT_TRUE(Vector3::approximately(child->transform()->position(), {0, 5, 0}, 1e-4f));
  EXPECT_EQ(seen, 20.0f);
  EXPECT_EQ(Tween::count(), 0);
  EXPECT_EQ(probe->getColor().a, 1.0f);  // the alpha property was taken, not the colour

  LogCapture log;
  GameObject* plain = GameObject::create("Plain");
  // A refused tween gives back an empty handle and a warning, and leaves nothing in the count.
  EXPECT_FALSE(Tween::alpha(plain, 0, 1));
  EXPECT_FALSE(Tween::anchoredPosition(plain, {}, 1));
  EXPECT_FALSE(Tween::moveLocal(nullptr, {}, 1));
  EXPECT_TRUE(log.contains(LogLevel::Warning, "Tween: alpha: Plain has no component with an alpha or color property"));
  EXPECT_TRUE(log.contains(LogLevel::Warning, "Plain has no component with a \"anchoredPosition\" property"));
  EXPECT_TRUE(log.contains(LogLevel::Warning, "Tween: moveLocal: no target object"));
  EXPECT_EQ(Tween::count(), 0);
}

TEST_F(TweenTest, DelayedTweenTakesItsStartWhenTheDelayEnds) {
  GameObject* obj = GameObject::create("Obj");
  obj->transform()->setLocalPosition({5, 0, 0});
  // 0.25 s of delay is 15 frames, and the loop covers the first 14.
  Tween::moveLocal(obj, {15, 0, 0}, 0.5f).setDelay(0.25f);
  for (int f = 1; f <= 14; ++f) {
    // Someone else moves it during the delay; the tween leaves it alone.
    obj->transform()->setLocalPosition({float(f), 0, 0});
    frames(1);
    ASSERT_FLOAT_EQ(x(obj), float(f)) << "frame " << f;
  }
  obj->transform()->setLocalPosition({7, 0, 0});
  frames(1);  // the delay ends: the tween starts from 7
  EXPECT_NEAR(x(obj), 7.0f, 1e-4f);
  // Half of the way from 7 to 15 is 11. Had the start been taken when the tween was made, at 5,
  // this would read 10.
  frames(15);
  EXPECT_NEAR(x(obj), 11.0f, 1e-4f);
  frames(15);
  EXPECT_EQ(x(obj), 15.0f);
  EXPECT_EQ(Tween::count(), 0);
}

TEST_F(TweenTest, CancelWithAndWithoutCompletion) {
  GameObject* a = GameObject::create("A");
  GameObject* b = GameObject::create("B");
  int doneA1 = 0, doneA2 = 0, doneB = 0;
  TweenHandle a1 = Tween::moveLocal(a, {1, 0, 0}, 1).setOnComplete([&] { ++doneA1; });
  TweenHandle a2 = Tween::scale(a, {3, 3, 3}, 1).setOnComplete([&] { ++doneA2; });
  TweenHandle b1 = Tween::moveLocal(b, {1, 0, 0}, 1).setOnComplete([&] { ++doneB; });
  // Ids grow in the order the tweens are made.
  EXPECT_LT(a1.id, a2.id);
  EXPECT_LT(a2.id, b1.id);
  frames(30);
  EXPECT_TRUE(Tween::cancel(a1.id));
  EXPECT_FALSE(Tween::cancel(a1.id));  // gone already
  EXPECT_EQ(doneA1, 0);
  float held = x(a);
  EXPECT_NEAR(held, 0.5f, 1e-4f);
  frames(5);
  EXPECT_EQ(x(a), held);  // a cancelled tween stops where it was
  EXPECT_TRUE(Tween::isTweening(a));
  // Cancelling with true runs the completion but writes no end value: after 35 of 60 frames the
  // scale stays near 2.17.
  a2.cancel(true);
  EXPECT_EQ(doneA2, 1);  // the completion runs; the value is not forced to the end
  EXPECT_LT(a->transform()->localScale().x, 3.0f);
  EXPECT_FALSE(Tween::isTweening(a));
  EXPECT_TRUE(Tween::isTweening(b));

  TweenHandle c1 = Tween::moveLocal(a, {0, 0, 0}, 1).setOnComplete([&] { ++doneA1; });
  Tween::rotateZBy(a, 90, 1).setOnComplete([&] { ++doneA1; });
  Tween::value(a, 0, 1, 1, [](float) {});
  // The return value counts the cancelled tweens, with or without a completion: three go, but only
  // two have one to run, so doneA1 becomes 2. The tween on b is the one left in the count.
  EXPECT_EQ(Tween::cancelAll(a, true), 3);
  EXPECT_EQ(doneA1, 2);
  EXPECT_FALSE(c1.isRunning());
  EXPECT_EQ(Tween::cancelAll(a), 0);
  EXPECT_EQ(Tween::count(), 1);
  // The tween on b has had 35 of its 60 frames, so 30 more carry it past the end.
  frames(30);
  EXPECT_EQ(doneB, 1);
}

TEST_F(TweenTest, OfADestroyedTargetEndsSilently) {
  GameObject* obj = GameObject::create("Obj");
  auto* probe = obj->addComponent<Probe>();
  GameObject* other = GameObject::create("Other");
  int completed = 0;
  Tween::moveLocal(obj, {1, 0, 0}, 1).setOnComplete([&] { ++completed; });
  Tween::alpha(obj, 0, 1).setOnComplete([&] { ++completed; });
  TweenHandle v = Tween::value(obj, 0, 1, 1, [&](float) { ++completed; });
  Tween::alpha(other, 0, 1);  // no alpha: refused
  // A tween whose property's component dies ends too, though its object lives.
  Tween::anchoredPosition(other, {1, 1}, 1);
  auto* otherProbe = other->addComponent<Probe>();
  // Other now has a Probe, so this call succeeds where the same one two lines earlier was refused.
  TweenHandle p = Tween::anchoredPosition(other, {1, 1}, 1).setOnComplete([&] { ++completed; });
  frames(10);
  // The value tween adds to this counter in each frame, so the ten frames before the destruction
  // are wiped out first.
  completed = 0;
  Object::destroy(obj);
  Object::destroy(otherProbe);
  (void)probe;
  frames(1);  // destroyed at the end of this frame
  // Destruction waits for the end of the frame, so the value callback may still run once in it.
  // The count is taken after that frame and must not change again.
  int afterLastFrame = completed;
  // The tweens had 1 s to run and about 10 frames are gone, so 60 more would bring any survivor to
  // its completion.
  frames(60);
  EXPECT_EQ(completed, afterLastFrame);
  EXPECT_EQ(Tween::count(), 0);
  EXPECT_FALSE(v.isRunning());
  EXPECT_FALSE(p.isRunning());
}

TEST_F(TweenTest, TimeBaseLoopsAndChains) {
  GameObject* obj = GameObject::create("Obj");
  GameObject* ui = GameObject::create("UI");
  Time::setTimeScale(0);
  Tween::moveLocal(obj, {1, 0, 0}, 0.5f);
  Tween::moveLocal(ui, {1, 0, 0}, 0.5f).setIgnoreTimeScale();
  frames(15);
  EXPECT_EQ(x(obj), 0.0f);  // game time stands still
  EXPECT_NEAR(x(ui), 0.5f, 1e-4f);
  Time::setTimeScale(2);
  // Eight frames at double speed are 16/60 s of game time, or 16/30 of the 0.5 s tween.
  frames(8);
  EXPECT_NEAR(x(obj), 16.0f / 30.0f, 1e-4f);
  Time::setTimeScale(1);
  // Both tweens are still under way. They are removed so that they do not write to the same
  // positions as the tweens below.
  Tween::cancelAll(obj);
  Tween::cancelAll(ui);

  // Two passes back and forth: out in 0.25 s, back in 0.25 s, then complete at the start value.
  obj->transform()->setLocalPosition({0, 0, 0});
  int completed = 0;
  Tween::moveLocal(obj, {1, 0, 0}, 0.25f).setLoops(2, true).setOnComplete([&] { ++completed; });
  frames(15);
  EXPECT_FLOAT_EQ(x(obj), 1.0f);
  // The way back takes 15 frames, so after 8 of them x is 1 - 8/15 = 7/15. The last 7 bring it to
  // 0 and run the completion once for both passes.
  frames(8);
  EXPECT_NEAR(x(obj), 7.0f / 15.0f, 1e-4f);
  frames(7);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(x(obj), 0.0f);

  // A completion may start the next tween; it moves from the next frame on.
  std::vector<uint64_t> ids;
  // 1/6 s is 10 frames. The outer id is stored as soon as the tween is made and the inner one when
  // the completion runs, so ids[0] is the older tween.
  ids.push_back(Tween::moveLocal(obj, {2, 0, 0}, 1.0f / 6).setOnComplete([&] {
    ids.push_back(Tween::moveLocal(obj, {0, 0, 0}, 1.0f / 6).id);
  }).id);
  // x is exactly 2 after the tenth frame, which shows that the tween started in the completion has
  // not moved it yet.
  frames(10);
  EXPECT_EQ(x(obj), 2.0f);
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_GT(ids[1], ids[0]);
  frames(5);
  EXPECT_NEAR(x(obj), 1.0f, 1e-4f);
  frames(5);
  EXPECT_EQ(x(obj), 0.0f);

  // Endless loops run until cancelled.
  TweenHandle spin = Tween::rotateZBy(obj, 360, 0.5f).setLoops(-1);
  // 120 frames are 2 s, or four full turns of 0.5 s each.
  frames(120);
  EXPECT_TRUE(spin.isRunning());
  spin.cancel();
  EXPECT_EQ(Tween::count(), 0);
}

// A plain TEST without the fixture, so no module exists at first. Making a TweenModule makes it
// the current one, and its destruction at the end of the inner block leaves none.
TEST(TweenModule, WithoutAModuleNoTweenIsMade) {
  GameObject* none = nullptr;
  LogCapture log;
  TweenHandle h = Tween::value(none, 0, 1, 1, [](float) {});
  EXPECT_FALSE(h);
  EXPECT_FALSE(h.isRunning());
  h.setDelay(1).setEase(Ease::InQuad);  // harmless on an empty handle
  EXPECT_TRUE(log.contains(LogLevel::Warning, "Tween: value: no TweenModule runs, no tween made"));
  EXPECT_EQ(Tween::count(), 0);
  {
    TweenModule module;
    int calls = 0;
    // A value tween needs no target object. Two steps of 0.05 s fill its 0.1 s, so the callback
    // runs once per step and the tween is then gone.
    Tween::value(nullptr, 0, 1, 0.1f, [&](float) { ++calls; });
    module.advance(0.05f, 0.05f);
    module.advance(0.05f, 0.05f);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(Tween::count(), 0);
  }
  EXPECT_EQ(TweenModule::current(), nullptr);
}
