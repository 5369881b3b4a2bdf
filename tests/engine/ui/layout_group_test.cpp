/*
 * Checks the places and sizes that layout groups, ContentSizeFitter and RatioKeeper give to
 * rectangles, against values worked out by hand. A test builds its rectangles under one canvas,
 * sets up the layout component, and lets the layout run through LayoutRebuilder::forceRebuild or a
 * frame. Child positions are read back with inGroup, whose origin is the group's centre and whose
 * y points up, so rows run from high y to low.
 */
#include <gtest/gtest.h>

#include <vector>

#include "UIFixture.h"
#include "engine/ui/RatioKeeper.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace uitest {

using namespace engine;

class UILayoutGroup : public UITest {
protected:
  // A group of the given size at the canvas centre, with children of the given sizes.
  RectTransform* makeGroup(Vector2 size, const std::vector<Vector2>& children) {
    if (!canvas) canvas = makeCanvas("Canvas");
    RectTransform* g = makeRect("Group", canvas->gameObject(), size);
    for (size_t i = 0; i < children.size(); ++i) makeRect("Child" + std::to_string(i), g->gameObject(), children[i]);
    return g;
  }
  // A child's rectangle in the group's space, as (xMin, yMin, width, height).
  static Rect inGroup(RectTransform* group, size_t i) {
    RectTransform* c = RectTransform::of(group->gameObject()->child(i));
    Vector3 p = c->transform()->localPosition();
    Rect r = c->rect();
    // The local position is where the pivot sits and the rect is measured from that pivot, so
    // their sum is the lower-left corner. A 40 x 20 child centred at (-70, 35) has a rect starting
    // at (-20, -10) and gives (-90, 25).
    return {p.x + r.x, p.y + r.y, r.width, r.height};
  }
  static void expectRect(Rect got, Rect want) {
    EXPECT_NEAR(got.x, want.x, 1e-3f);
    EXPECT_NEAR(got.y, want.y, 1e-3f);
    EXPECT_NEAR(got.width, want.width, 1e-3f);
    EXPECT_NEAR(got.height, want.height, 1e-3f);
  }
  Canvas* canvas = nullptr;
};

TEST_F(UILayoutGroup, HorizontalGroupPlacesChildrenInARow) {
  struct Case {
    const char* name;
    bool control, expand;
    TextAnchor align;
    Rect first, second;  // in the group's space; the group is 200 x 100 centred (-100..100, -50..50)
  };
  // Padding 10 left, 5 top; spacing 10; children 40 x 20 and 60 x 30.
  const Case cases[] = {
      {"own sizes, upper left", false, false, TextAnchor::UpperLeft, {-90, 25, 40, 20}, {-40, 15, 60, 30}},
      {"own sizes, middle centre", false, false, TextAnchor::MiddleCenter, {-50, -12.5f, 40, 20}, {0, -17.5f, 60, 30}},
      {"own sizes spread over cells", false, true, TextAnchor::UpperLeft, {-90, 25, 40, 20}, {0, 15, 60, 30}},
      {"controlled and expanded", true, true, TextAnchor::UpperLeft, {-90, -50, 90, 95}, {10, -50, 90, 95}},
  };
  // Padding leaves 190 x 95, and the row needs 40 + 10 + 60 = 110, so 80 is spare. Centred, the
  // row starts 40 further in, at -50. Spread, each cell gains 40, so the second starts at -90 + 80
  // + 10 = 0. Controlled and expanded, the children share 190 - 10 as 90 each, at the full height
  // of 95.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RectTransform* g = makeGroup({200, 100}, {{40, 20}, {60, 30}});
    auto* h = g->gameObject()->addComponent<HorizontalLayoutGroup>();
    h->padding = RectOffset(10, 0, 5, 0);
    h->spacing = 10;
    h->childControlWidth = h->childControlHeight = c.control;
    h->childForceExpandWidth = h->childForceExpandHeight = c.expand;
    h->childAlignment = c.align;
    LayoutRebuilder::forceRebuild(g);
    expectRect(inGroup(g, 0), c.first);
    expectRect(inGroup(g, 1), c.second);
    Object::destroyImmediate(g->gameObject());
  }
}

TEST_F(UILayoutGroup, VerticalGroupSharesSpareRoomByFlexibleSize) {
  RectTransform* g = makeGroup({100, 300}, {{10, 10}, {10, 10}, {10, 10}});
  auto* v = g->gameObject()->addComponent<VerticalLayoutGroup>();
  // With forced expansion off, only flexible heights share the spare room, so child 0 stays at 50.
  v->childForceExpandHeight = false;
  v->spacing = 20;
  // Preferred heights 50, 50 and 30; the last two share the spare 130 as 1:3.
  GameObject* kids[3] = {g->gameObject()->child(0), g->gameObject()->child(1), g->gameObject()->child(2)};
  auto* e0 = kids[0]->addComponent<LayoutElement>();
  e0->preferredHeightValue = 50;
  auto* e1 = kids[1]->addComponent<LayoutElement>();
  e1->preferredHeightValue = 50;
  e1->flexibleHeightValue = 1;
  auto* e2 = kids[2]->addComponent<LayoutElement>();
  e2->preferredHeightValue = 30;
  e2->flexibleHeightValue = 3;
  // Two gaps of 20 leave 260, of which 130 is preferred. The spare 130 splits into 32.5 and 97.5,
  // so the last two heights become 82.5 and 127.5.
  frames(1);
  // Top of the group is y 150; rows go down from it.
  expectRect(inGroup(g, 0), {-50, 100, 100, 50});
  expectRect(inGroup(g, 1), {-50, 80 - 82.5f, 100, 82.5f});
  expectRect(inGroup(g, 2), {-50, -150, 100, 127.5f});
  // An ignored child is left alone and takes no room.
  kids[0]->getComponent<LayoutElement>()->ignore = true;
  frames(1);
  // With one gap left there is 280 to share: 80 is preferred and 200 spare, so this child gets 50
  // + 50 = 100.
  expectRect(inGroup(g, 1), {-50, 50, 100, 100});
}

TEST_F(UILayoutGroup, GridFillsCellsFromTheStartCorner) {
  struct Case {
    const char* name;
    GridLayoutGroup::Constraint constraint;
    GridLayoutGroup::Corner corner;
    GridLayoutGroup::Axis axis;
    Vector2 cell3;  // lower-left corner of the fourth child, in the group's space
  };
  // Group 200 x 200 (-100..100); cells 50 x 40, spacing 10; 5 children.
  const Case cases[] = {
      {"flexible rows, upper left", GridLayoutGroup::Constraint::Flexible, GridLayoutGroup::Corner::UpperLeft,
       GridLayoutGroup::Axis::Horizontal, {-100, 10}},
      {"two columns", GridLayoutGroup::Constraint::FixedColumnCount, GridLayoutGroup::Corner::UpperLeft,
       GridLayoutGroup::Axis::Horizontal, {-40, 10}},
      {"two rows, columns first", GridLayoutGroup::Constraint::FixedRowCount, GridLayoutGroup::Corner::UpperLeft,
       GridLayoutGroup::Axis::Vertical, {-40, 10}},
      {"flexible from lower right", GridLayoutGroup::Constraint::Flexible, GridLayoutGroup::Corner::LowerRight,
       GridLayoutGroup::Axis::Horizontal, {20, 60}},
  };
  // Three columns fit when flexible, as 3 x 50 + 2 x 10 = 170 is within 200 and a fourth would
  // need 230; the fourth child then opens the second row. From the lower right, the 170 x 90 block
  // still sits at the group's upper left, so its right column starts at x 20 and its upper row at
  // y 60.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RectTransform* g = makeGroup({200, 200}, std::vector<Vector2>(5, Vector2{10, 10}));
    auto* grid = g->gameObject()->addComponent<GridLayoutGroup>();
    grid->cellSize = {50, 40};
    grid->spacing = {10, 10};
    grid->constraint = c.constraint;
    // The flexible cases ignore this count: with two columns the first case would put the fourth
    // child at x -40, not -100.
    grid->constraintCount = 2;
    grid->startCorner = c.corner;
    grid->startAxis = c.axis;
    LayoutRebuilder::forceRebuild(g);
    Rect r = inGroup(g, 3);
    EXPECT_NEAR(r.x, c.cell3.x, 1e-3f);
    EXPECT_NEAR(r.y, c.cell3.y, 1e-3f);
    EXPECT_NEAR(r.width, 50, 1e-3f);
    EXPECT_NEAR(r.height, 40, 1e-3f);
    Object::destroyImmediate(g->gameObject());
  }
}

TEST_F(UILayoutGroup, ContentSizeFitterTakesTheGroupsPreferredSize) {
  RectTransform* g = makeGroup({10, 10}, {{30, 20}, {30, 40}});
  auto* v = g->gameObject()->addComponent<VerticalLayoutGroup>();
  v->childControlWidth = v->childControlHeight = false;
  v->childForceExpandWidth = v->childForceExpandHeight = false;
  v->padding = RectOffset(1, 2, 3, 4);
  v->spacing = 5;
  auto* fit = g->gameObject()->addComponent<ContentSizeFitter>();
  fit->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
  fit->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  frames(1);
  // The widest child plus left and right padding; the height below adds both children, one gap and
  // 3 + 4 of padding.
  EXPECT_FLOAT_EQ(g->rect().width, 30 + 3);
  EXPECT_FLOAT_EQ(g->rect().height, 20 + 40 + 5 + 7);
  makeRect("Third", g->gameObject(), {50, 10});
  frames(1);
  EXPECT_FLOAT_EQ(g->rect().width, 50 + 3);
  // The third child adds its own 10 and a second gap of 5.
  EXPECT_FLOAT_EQ(g->rect().height, 20 + 40 + 10 + 10 + 7);
}

// Each mode keeps the ratio: one side from the other, or inside / over a 400x200 parent.
TEST_F(UILayoutGroup, RatioKeeperKeepsItsRatio) {
  using Mode = RatioKeeper::RatioRule;
  struct Case {
    Mode mode;
    // Width over height: at 2, a width of 300 gives a height of 150. In the 400 x 200 parent a
    // ratio of 1 gives 200 x 200 inside and 400 x 400 when covering.
    float ratio;
    Vector2 size;
  };
  const Case cases[] = {
      {Mode::None, 2, {300, 100}},
      {Mode::HeightFromWidth, 2, {300, 150}},
      {Mode::WidthFromHeight, 2, {200, 100}},
      {Mode::InsideParent, 1, {200, 200}},
      {Mode::InsideParent, 4, {400, 100}},
      {Mode::CoverParent, 1, {400, 400}},
      {Mode::CoverParent, 4, {800, 200}},
  };
  RectTransform* parent = makeGroup({400, 200}, {});
  for (const Case& c : cases) {
    RectTransform* r = makeRect("Fitted", parent->gameObject(), {300, 100});
    auto* fit = r->gameObject()->addComponent<RatioKeeper>();
    fit->rule = c.mode;
    fit->setRatio(c.ratio);
    frames(1);
    EXPECT_FLOAT_EQ(r->rect().width, c.size.x) << int(c.mode) << " " << c.ratio;
    EXPECT_FLOAT_EQ(r->rect().height, c.size.y) << int(c.mode) << " " << c.ratio;
    fit->setRatio(0);
    EXPECT_FLOAT_EQ(fit->ratio, c.ratio) << "a ratio without height is ignored";
    Object::destroyImmediate(r->gameObject());
  }
}

}  // namespace uitest
