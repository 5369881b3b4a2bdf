/*
 * Checks how a RectTransform turns anchors, pivot, size and anchored position into a local
 * rectangle and world corners, and how changes travel to children. Most tests hang a child under
 * one moved and scaled parent, so each expected number follows from the parent's size, position
 * and scale. Setters and getters are tested without a frame in between, as results must be current
 * at once. Notifications to behaviours come from the layout pass, so those tests run frames before
 * they read the counters.
 */
#include <gtest/gtest.h>

#include "UIFixture.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/UIBehaviour.h"

namespace uitest {

using namespace engine;

namespace {
// Counts the layout pass's notifications.
class RectWatcher : public UIBehaviour {
  TW_CLASS(RectWatcher, UIBehaviour)
public:
  // The counters only grow and are never reset, so a test compares them with running totals or
  // with a value saved earlier.
  int resized = 0;
  int reparented = 0;
  int canvasChanges = 0;
  void onRectTransformDimensionsChange() override { ++resized; }
  void onTransformParentChanged() override { ++reparented; }
  void onCanvasHierarchyChanged() override { ++canvasChanges; }
};
}  // namespace

TW_REGISTER(RectWatcher) {}

class UIRectTransform : public UITest {
protected:
  void SetUp() override {
    UITest::SetUp();
    // A 400 x 300 parent, moved and scaled, so world corners show the transform too.
    parent = GameObject::create("Parent");
    // The parent has no parent of its own, so its anchored position is its world position. Its
    // local rectangle runs from -200 to 200 and from -150 to 150, and the scale doubles every
    // child offset in world space.
    RectTransform* p = parent->addComponent<RectTransform>();
    p->setSizeDelta({400, 300});
    p->setAnchoredPosition({1000, 500});
    parent->transform()->setLocalScale({2, 2, 1});
  }
  GameObject* parent = nullptr;
};

// For "bottom-left" the anchor is the parent's corner (-200, -150); adding (10, 20) puts the pivot
// at (-190, -130), and doubling and shifting gives the world corner (620, 240). For "stretched
// with margins" the anchors span 400 x 300, and the size delta of (-20, -40) leaves 380 x 260.
TEST_F(UIRectTransform, RectAndWorldCornersFollowAnchorsPivotSizeAndPosition) {
  struct Case {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    // Measured from the pivot: x is minus pivot.x times the width, y likewise. A pivot of (0.25,
    // 0.75) in 80 x 40 gives (-20, -30).
    Rect rect;        // local rectangle
    Vector2 bl, tr;   // world corners
  };
  // world = (1000, 500) + 2 * (local position + corner)
  const Case cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0}, {-50, -25, 100, 50}, {900, 450}, {1100, 550}},
      {"bottom-left", {0, 0}, {0, 0}, {0, 0}, {100, 50}, {10, 20}, {0, 0, 100, 50}, {620, 240}, {820, 340}},
      {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -40}, {0, 0}, {-190, -130, 380, 260}, {620, 240}, {1380, 760}},
      {"top-right inset", {1, 1}, {1, 1}, {1, 1}, {50, 50}, {-5, -5}, {-50, -50, 50, 50}, {1290, 690}, {1390, 790}},
      {"horizontal band", {0, 0.5f}, {1, 0.5f}, {0.5f, 0}, {0, 30}, {0, 10}, {-200, 0, 400, 30}, {600, 520}, {1400, 580}},
      {"off-centre pivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.25f, 0.75f}, {80, 40}, {0, 0}, {-20, -30, 80, 40}, {960, 440}, {1120, 520}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* go = GameObject::create(c.name, parent);
    RectTransform* rt = go->addComponent<RectTransform>();
    rt->setAnchorMin(c.anchorMin);
    rt->setAnchorMax(c.anchorMax);
    rt->setPivot(c.pivot);
    rt->setSizeDelta(c.sizeDelta);
    rt->setAnchoredPosition(c.anchoredPosition);
    Rect r = rt->rect();
    EXPECT_FLOAT_EQ(r.x, c.rect.x);
    EXPECT_FLOAT_EQ(r.y, c.rect.y);
    EXPECT_FLOAT_EQ(r.width, c.rect.width);
    EXPECT_FLOAT_EQ(r.height, c.rect.height);
    Vector3 w[4];
    rt->getWorldCorners(w);
    EXPECT_NEAR(w[0].x, c.bl.x, 1e-3f);
    EXPECT_NEAR(w[0].y, c.bl.y, 1e-3f);
    EXPECT_NEAR(w[2].x, c.tr.x, 1e-3f);
    EXPECT_NEAR(w[2].y, c.tr.y, 1e-3f);
    // Corners go bottom-left, top-left, top-right, bottom-right.
    EXPECT_NEAR(w[1].x, c.bl.x, 1e-3f);
    EXPECT_NEAR(w[1].y, c.tr.y, 1e-3f);
    EXPECT_NEAR(w[3].x, c.tr.x, 1e-3f);
    EXPECT_NEAR(w[3].y, c.bl.y, 1e-3f);
  }
}

// The steps build on each other: each call starts from the anchors and offsets the one before left
// behind, so their order matters.
TEST_F(UIRectTransform, SizeHelpersKeepAnchorsOrMoveToAnEdge) {
  RectTransform* rt = makeRect("Child", parent, {100, 100});
  rt->setAnchorMin({0, 0});
  rt->setAnchorMax({0.5f, 1});
  rt->setSizeDelta({0, 0});
  rt->setSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 150);
  EXPECT_FLOAT_EQ(rt->rect().width, 150);
  EXPECT_FLOAT_EQ(rt->sizeDelta().x, -50);  // the anchors already span 200
  EXPECT_EQ(rt->anchorMax(), Vector2(0.5f, 1));

  // Pinning to the top sets both vertical anchors to 1, so the distance to that edge survives a
  // resize of the parent. The horizontal axis is handled separately by the Left call below.
  rt->setInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 10, 40);
  EXPECT_EQ(rt->anchorMin().y, 1.0f);
  EXPECT_EQ(rt->anchorMax().y, 1.0f);
  Vector3 w[4];
  // Subtracting the parent's position and halving undoes its transform, so the results below are
  // in the parent's local units.
  rt->getWorldCorners(w);
  // Parent top edge at local y 150: the child spans 140 down to 100.
  EXPECT_NEAR((w[1].y - 500) / 2, 140, 1e-3f);
  EXPECT_NEAR((w[0].y - 500) / 2, 100, 1e-3f);

  rt->setInsetAndSizeFromParentEdge(RectTransform::Edge::Left, 5, 60);
  rt->getWorldCorners(w);
  // The parent's left edge is at -200: an inset of 5 gives -195, and the width of 60 ends at -135.
  EXPECT_NEAR((w[0].x - 1000) / 2, -195, 1e-3f);
  EXPECT_NEAR((w[2].x - 1000) / 2, -135, 1e-3f);

  // Both horizontal anchors are now at the left edge, with the offsets at 5 and 65. Raising the
  // lower one to 10 has to shrink the width to 55 and not shift the rectangle.
  rt->setOffsetMin({10, 10});
  EXPECT_EQ(rt->offsetMin(), Vector2(10, 10));
  EXPECT_NEAR(rt->offsetMax().x, 65, 1e-4f);  // the right edge stays
}

// The child is a point anchored to the top-right corner, so its local x is half the parent's
// width: 200 at 400, then 300 at 600. No frame or rebuild runs in between, so the setter alone
// must update it.
TEST_F(UIRectTransform, ResizingAParentMovesStretchedChildrenAtOnce) {
  RectTransform* child = makeRect("Child", parent, {0, 0});
  child->setAnchorMin({1, 1});
  child->setAnchorMax({1, 1});
  RectTransform* p = RectTransform::of(parent);
  EXPECT_FLOAT_EQ(child->transform()->localPosition().x, 200);
  p->setSizeDelta({600, 300});
  EXPECT_FLOAT_EQ(child->transform()->localPosition().x, 300);
}

TEST_F(UIRectTransform, LayoutPassReportsSizeAndParentChanges) {
  Canvas* canvas = makeCanvas("Canvas");
  RectTransform* a = makeRect("A", canvas->gameObject(), {100, 100});
  RectTransform* b = makeRect("B", canvas->gameObject(), {50, 50});
  RectTransform* child = makeRect("Child", a->gameObject(), {0, 0});
  child->setAnchorMin({0, 0});
  child->setAnchorMax({1, 1});
  auto* watch = child->gameObject()->addComponent<RectWatcher>();
  frames(1);
  // The first layout of a new object is not reported as a resize.
  EXPECT_EQ(watch->resized, 0);
  a->setSizeDelta({120, 100});
  frames(1);
  EXPECT_EQ(watch->resized, 1);
  frames(2);
  EXPECT_EQ(watch->resized, 1);  // nothing changed since
  // Passing false keeps the offsets and not the world position, so the stretched child takes B's
  // width of 50 instead of 120. One move therefore raises both the parent and the resize counter.
  child->gameObject()->setParent(b->gameObject(), false);
  frames(1);
  EXPECT_EQ(watch->reparented, 1);
  EXPECT_EQ(watch->resized, 2);  // now stretched over B
  EXPECT_FLOAT_EQ(child->rect().width, 50);
  // How many canvas notifications came before is left open. Saving the count lets the next check
  // demand exactly one more when B becomes the child's nearest canvas.
  int before = watch->canvasChanges;
  EXPECT_GE(before, 1);  // the move
  b->gameObject()->addComponent<Canvas>();
  frames(1);
  EXPECT_EQ(watch->canvasChanges, before + 1);
}

// The anchored position starts at (5, 5), and the move by (7, -3) must be folded into it, giving
// (12, 2).
TEST_F(UIRectTransform, MovingTheTransformMovesTheAnchoredPosition) {
  RectTransform* rt = makeRect("Child", parent, {10, 10}, {5, 5});
  Vector3 p = rt->transform()->localPosition();
  rt->transform()->setLocalPosition(p + Vector3{7, -3, 0});
  EXPECT_EQ(rt->anchoredPosition(), Vector2(12, 2));
  // Kept through a later resize of the parent, and through a re-parenting that keeps the
  // world position.
  RectTransform::of(parent)->setSizeDelta({500, 300});
  EXPECT_EQ(rt->anchoredPosition(), Vector2(12, 2));
  Vector3 world = rt->transform()->position();
  GameObject* other = makeRect("Other", nullptr, {100, 100}, {-300, 0})->gameObject();
  rt->gameObject()->setParent(other, true);
  // The rebuild would expose an anchored position left over from the old parent, because the
  // layout would then pull the child away from its kept world position.
  LayoutRebuilder::forceRebuild(RectTransform::of(other));
  EXPECT_TRUE(Vector3::approximately(rt->transform()->position(), world, 1e-3f));
  // Setting it explicitly wins over an earlier Transform move.
  rt->transform()->setLocalPosition({1, 1, 0});
  rt->setAnchoredPosition({0, 0});
  EXPECT_EQ(rt->transform()->localPosition(), Vector3(0, 0, 0));
}

// Scale factor 2 halves the root's size in its own units, 540 x 960 becoming 270 x 480, while its
// world corners still cover the full screen in pixels.
TEST_F(UIRectTransform, CanvasRootCoversTheScreenInCanvasUnits) {
  Canvas* canvas = makeCanvas("Canvas");
  canvas->setScaleFactor(2);
  frames(1);
  RectTransform* root = canvas->rectTransform();
  EXPECT_FLOAT_EQ(root->rect().width, 270);
  EXPECT_FLOAT_EQ(root->rect().height, 480);
  Vector3 w[4];
  root->getWorldCorners(w);
  EXPECT_NEAR(w[0].x, 0, 1e-3f);
  EXPECT_NEAR(w[0].y, 0, 1e-3f);
  EXPECT_NEAR(w[2].x, 540, 1e-3f);
  EXPECT_NEAR(w[2].y, 960, 1e-3f);
}

// Fields are looked up by name, so renaming one breaks whatever refers to it by string. The value
// set through reflection must also reach the Transform: (3, 4) on centred anchors gives local x 3.
TEST_F(UIRectTransform, PropertiesAreRegisteredForScenesAndTweens) {
  const TypeInfo& t = RectTransform::staticType();
  for (const char* name : {"anchoredPosition", "sizeDelta", "anchorMin", "anchorMax", "pivot"})
    EXPECT_NE(t.findField(name), nullptr) << name;
  RectTransform* rt = makeRect("R", parent, {10, 10});
  std::string err;
  ASSERT_TRUE(t.findField("anchoredPosition")->set(rt, *JSONNode::parse("[3, 4]"), nullptr, err)) << err;
  EXPECT_EQ(rt->anchoredPosition(), Vector2(3, 4));
  EXPECT_FLOAT_EQ(rt->transform()->localPosition().x, 3);
}

}  // namespace uitest
