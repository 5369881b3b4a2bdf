// The automatic entry animation: each depth below an animated root enters by its own motion,
// every element ends exactly at its recorded resting state, hiding the root puts everything
// back at once, and the exceptions (left out, children left out, waiting in place, a paused
// game, the first frames parked behind the camera).
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "ui/anim/AutoUIAnimated.h"
#include "ui/anim/AutoUIAnimationSettings.h"
#include "ui/anim/AutoUIAnimator.h"
#include "ui/support/UiWorld.h"

using namespace engine;

namespace {

using Method = AutoUIAnimator::AnimMethod;

AutoUIAnimator::DepthSettings depth(Method method, float effect = 1) {
  AutoUIAnimator::DepthSettings s;
  s.method = method;
  s.easing = Ease::Linear;
  s.time = VariedValue(1, 0, VariedValue::VariationMode::Center);
  s.effectScale = VariedValue(effect, 0, VariedValue::VariationMode::Center);
  return s;
}

class AutoUIAnimation : public uitest::UiWorld {
protected:
  void SetUp() override {
    UiWorld::SetUp();
    GameObject* o = GameObject::create("AutoUIAnimator");
    o->setActive(false);
    animator = o->addComponent<AutoUIAnimator>();
  }
  void TearDown() override {
    Time::setTimeScale(1);
    UiWorld::TearDown();
  }
  // A 100 x 50 element anchored at the centre, at (10, 20), with an image of alpha 0.8.
  RectTransform* element(const std::string& name, GameObject* parent) {
    RectTransform* r = makeRect(name, parent, {10, 20});
    r->setSizeDelta({100, 50});
    r->gameObject()->addComponent<Image>()->setColor(Color(1, 1, 1, 0.8f));
    return r;
  }
  // root > a > b > c, each an element; the root carries AutoUIAnimated (not yet active).
  void makeTree(std::vector<AutoUIAnimator::DepthSettings> settings, int recursiveDepth = 3) {
    animator->depthSettings = std::move(settings);
    animator->gameObject()->setActive(true);
    GameObject* holder = GameObject::create("Canvas");
    makeRect("Screen", holder)->setSizeDelta({1000, 1000});
    root = element("Root", holder->child(0));
    root->gameObject()->setActive(false);
    a = element("A", root->gameObject());
    b = element("B", a->gameObject());
    c = element("C", b->gameObject());
    animated = root->gameObject()->addComponent<AutoUIAnimated>();
    animated->recursiveDepth = recursiveDepth;
  }
  static float alpha(RectTransform* r) { return r->gameObject()->getComponent<Image>()->color().a; }
  static float angle(RectTransform* r) {
    float z = r->transform()->localEulerAngles().z;
    return z > 180 ? z - 360 : z;
  }
  // Every element of the tree at rest.
  void expectAtRest(const char* when) {
    SCOPED_TRACE(when);
    for (RectTransform* r : {root, a, b, c}) {
      EXPECT_NEAR(r->anchoredPosition().x, 10, 1e-3) << r->gameObject()->name();
      EXPECT_NEAR(r->anchoredPosition().y, 20, 1e-3) << r->gameObject()->name();
      EXPECT_NEAR(angle(r), 0, 1e-3) << r->gameObject()->name();
      EXPECT_NEAR(r->transform()->localScale().x, 1, 1e-4) << r->gameObject()->name();
      EXPECT_NEAR(alpha(r), 0.8f, 1e-4) << r->gameObject()->name();
    }
  }

  AutoUIAnimator* animator = nullptr;
  AutoUIAnimated* animated = nullptr;
  RectTransform *root = nullptr, *a = nullptr, *b = nullptr, *c = nullptr;
};

// Depth 0 slides, 1 rotates, 2 scales, 3 fades: each starts from its own offset and all arrive.
TEST_F(AutoUIAnimation, EachDepthEntersByItsOwnMotionAndArrivesAtRest) {
  makeTree({depth(Method::Slide), depth(Method::Rotate, 0.5f), depth(Method::Scale, 0.75f), depth(Method::Alpha, 0.5f)});
  root->gameObject()->setActive(true);
  frames(1);  // start: the entry begins
  // Slide: a centred element comes from one height (50) above.
  EXPECT_NEAR(root->anchoredPosition().y, 70, 1e-3);
  EXPECT_NEAR(root->anchoredPosition().x, 10, 1e-3);
  EXPECT_NEAR(angle(a), 15, 1e-3);                           // 30 degrees x 0.5
  EXPECT_NEAR(b->transform()->localScale().x, 0.25f, 1e-4);  // 1 x (1 - 0.75)
  EXPECT_NEAR(alpha(c), 0.4f, 1e-4);                         // 0.8 x (1 - 0.5)
  // Each depth moves only in its own way.
  EXPECT_NEAR(a->anchoredPosition().y, 20, 1e-3);
  EXPECT_NEAR(c->transform()->localScale().x, 1, 1e-4);
  until(0.5);
  EXPECT_GT(root->anchoredPosition().y, 20.5f);
  EXPECT_LT(root->anchoredPosition().y, 69.5f);
  EXPECT_GT(angle(a), 0.5f);
  until(1.2);
  expectAtRest("after the entry");
}

// The side an element slides in from follows its anchors; one anchored off the edges comes
// from the top.
TEST_F(AutoUIAnimation, SlideComesFromTheSideOfTheAnchors) {
  struct Case {
    const char* name;
    Vector2 anchorMin, anchorMax;
    Vector2 offset;  // start minus rest
  };
  const Case cases[] = {
      {"top", {0.5f, 1}, {0.5f, 1}, {0, 50}},
      {"top stretched", {0, 1}, {1, 1}, {0, 50}},
      {"bottom", {0.5f, 0}, {0.5f, 0}, {0, -50}},
      {"right", {1, 0.5f}, {1, 0.5f}, {100, 0}},
      {"left", {0, 0.5f}, {0, 0.5f}, {-100, 0}},
      {"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 50}},
      {"off the edges", {0.3f, 0.2f}, {0.3f, 0.2f}, {0, 50}},
  };
  makeTree({depth(Method::None), depth(Method::Slide)}, 1);
  GameObject* screen = root->gameObject();
  std::vector<RectTransform*> kids;
  for (const Case& k : cases) {
    RectTransform* r = element(k.name, screen);
    r->setAnchorMin(k.anchorMin);
    r->setAnchorMax(k.anchorMax);
    r->setSizeDelta({100, 50});
    r->setAnchoredPosition({10, 20});
    kids.push_back(r);
  }
  screen->setActive(true);
  frames(1);
  for (size_t i = 0; i < kids.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_NEAR(kids[i]->anchoredPosition().x, 10 + cases[i].offset.x, 1e-3);
    EXPECT_NEAR(kids[i]->anchoredPosition().y, 20 + cases[i].offset.y, 1e-3);
  }
  // Depth 0 has no motion: the root stays.
  EXPECT_NEAR(root->anchoredPosition().y, 20, 1e-3);
  until(1.2);
  for (RectTransform* r : kids) EXPECT_NEAR(r->anchoredPosition().y, 20, 1e-3) << r->gameObject()->name();
}

// Hidden in the middle of the entry, every element is back at rest at once and stays there;
// shown again, the entry plays again from the start.
TEST_F(AutoUIAnimation, HidingRestoresAndShowingEntersAgain) {
  makeTree({depth(Method::Slide), depth(Method::Rotate), depth(Method::Scale), depth(Method::Alpha)});
  root->gameObject()->setActive(true);
  frames(1);
  until(0.4);
  ASSERT_GT(root->anchoredPosition().y, 21);
  root->gameObject()->setActive(false);
  expectAtRest("at once when hidden");
  frames(30);
  expectAtRest("while hidden");
  EXPECT_FALSE(animated->tweenReady);
  root->gameObject()->setActive(true);
  EXPECT_NEAR(root->anchoredPosition().y, 70, 1e-3);
  EXPECT_NEAR(b->transform()->localScale().x, 0, 1e-4);
  frames(90);
  expectAtRest("after the second entry");

  // The canvas laid out anew (the parent moved): hiding keeps each element at its anchored
  // place in the new layout, not at the world position it had when recorded.
  GameObject* parent = root->gameObject()->parent();
  parent->transform()->setPosition(parent->transform()->position() + Vector3(300, 0, 0));
  root->gameObject()->setActive(false);
  expectAtRest("after a new layout");
  EXPECT_NEAR(root->transform()->position().x, parent->transform()->position().x + 10, 1e-2);
}

// Below recursiveDepth nothing moves; settings leave an element or its children out, or make
// it wait in place.
TEST_F(AutoUIAnimation, ExceptionsAndDepthLimit) {
  struct Case {
    const char* name;
    int recursiveDepth;
    void (*setup)(RectTransform* a);
    bool aMoves, bMoves;
  };
  const Case cases[] = {
      {"both depths", 2, [](RectTransform*) {}, true, true},
      {"depth limit 1", 1, [](RectTransform*) {}, true, false},
      {"a left out, its child still enters", 2,
       [](RectTransform* r) { r->gameObject()->addComponent<AutoUIAnimationSettings>()->animateThis = false; }, false,
       true},
      {"a's children left out", 2,
       [](RectTransform* r) { r->gameObject()->addComponent<AutoUIAnimationSettings>()->animateChildren = false; }, true,
       false},
      {"a waits in place", 2,
       [](RectTransform* r) { r->gameObject()->addComponent<AutoUIAnimationSettings>()->stayStill = true; }, false, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TearDown();
    SetUp();
    // The root stays, so each element's own motion shows in its anchored position.
    makeTree({depth(Method::None), depth(Method::Slide), depth(Method::Slide)}, k.recursiveDepth);
    k.setup(a);
    root->gameObject()->setActive(true);
    frames(1);
    EXPECT_EQ(std::fabs(a->anchoredPosition().y - 20) > 1, k.aMoves);
    EXPECT_EQ(std::fabs(b->anchoredPosition().y - 20) > 1, k.bMoves);
    EXPECT_NEAR(c->anchoredPosition().y, 20, 1e-3);
    until(1.2);
    expectAtRest("after the entry");
  }
}

// A paused game shows screens at rest; the wait parks the root far behind the camera and the
// entry starts on the frame the wait ends.
TEST_F(AutoUIAnimation, PausedGameAndFirstFramesWait) {
  makeTree({depth(Method::Slide), depth(Method::Slide)}, 1);
  Time::setTimeScale(0);
  root->gameObject()->setActive(true);
  frames(3);
  EXPECT_FALSE(animated->tweenReady);
  expectAtRest("paused");
  root->gameObject()->setActive(false);
  Time::setTimeScale(1);

  TearDown();
  SetUp();
  // The root has no motion of its own: it still comes back into view when the wait ends.
  makeTree({depth(Method::None), depth(Method::Slide)}, 1);
  animated->uploadFramesBeforeAnimation = 3;
  root->gameObject()->setActive(true);
  frames(1);
  EXPECT_FLOAT_EQ(root->transform()->position().z, AutoUIAnimated::HIDE_Z_COORDINATE);
  EXPECT_FALSE(animated->tweenReady);
  frames(3);
  EXPECT_TRUE(animated->tweenReady);
  EXPECT_NEAR(root->transform()->localPosition().z, 0, 1e-3);
  EXPECT_NEAR(a->anchoredPosition().y, 70, 1e-3);
  until(1.5);
  expectAtRest("after the delayed entry");
}

// Recording happens once per element; a depth without settings is refused.
TEST_F(AutoUIAnimation, RecordsOnceAndOnlyDepthsWithSettings) {
  makeTree({depth(Method::Slide)}, 1);
  GameObject* o = a->gameObject();
  EXPECT_TRUE(animator->createInitialStateFor(o, 0));
  a->setAnchoredPosition({99, 99});
  EXPECT_TRUE(animator->createInitialStateFor(o, 0));  // kept: the first record stands
  ASSERT_TRUE(animator->stateOf(o));
  EXPECT_NEAR(animator->stateOf(o)->place.x, 10, 1e-4);
  EXPECT_FALSE(animator->createInitialStateFor(b->gameObject(), 1));
  EXPECT_FALSE(animator->initTweenFor(o, 1));
  EXPECT_EQ(animator->stateOf(b->gameObject()), nullptr);
}

}  // namespace
