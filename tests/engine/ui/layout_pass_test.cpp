// When the layout pass runs: in the frame after a change of what it reads (and in the next
// ones while a pass still moves rectangles), and not in frames where nothing changed; and a hit test right after a change sees the new rectangles without any
// frame (nor any drawing) in between.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "UIFixture.h"
#include "engine/render/Screen.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Text.h"

namespace uitest {

using namespace engine;

// A row 200 x 100 at the canvas centre with children A (40 x 20) and B (60 x 20) placed from
// its upper left at their own sizes; a screen of 540 x 960 and canvas units of one pixel.
class UILayoutPass : public UITest {
public:  // the cases' lambdas reach in
  using UITest::makeRect;
  void build() {
    canvas = makeCanvas("Canvas");
    row = makeRect("Row", canvas->gameObject(), {200, 100});
    group = row->gameObject()->addComponent<HorizontalLayoutGroup>();
    group->childControlWidth = group->childControlHeight = false;
    group->childForceExpandWidth = group->childForceExpandHeight = false;
    a = makeImage("A", row->gameObject(), {40, 20})->rectTransform();
    b = makeImage("B", row->gameObject(), {60, 20})->rectTransform();
  }
  // The left edge of a child in the row's space.
  float left(RectTransform* child) const {
    return child->transform()->localPosition().x + child->rect().xMin();
  }
  static std::vector<std::string> names(const std::vector<RaycastResult>& hits) {
    std::vector<std::string> out;
    for (auto& h : hits) out.push_back(h.gameObject->name());
    return out;
  }
  Canvas* canvas = nullptr;
  RectTransform* row = nullptr;
  HorizontalLayoutGroup* group = nullptr;
  RectTransform* a = nullptr;
  RectTransform* b = nullptr;
};

TEST_F(UILayoutPass, EachChangeLaysOutAndNoChangeNever) {
  struct Case {
    const char* what;
    std::function<void(UILayoutPass&)> change;
    std::function<void(UILayoutPass&)> expect;
  };
  const Case cases[] = {
      {"a rectangle's size", [](UILayoutPass& t) { t.row->setSizeDelta({300, 100}); },
       [](UILayoutPass& t) { EXPECT_FLOAT_EQ(t.left(t.b), -110); }},
      {"a child added", [](UILayoutPass& t) { t.makeRect("C", t.row->gameObject(), {30, 20}); },
       [](UILayoutPass& t) {
         EXPECT_FLOAT_EQ(t.left(RectTransform::of(t.row->gameObject()->child(2))), t.left(t.b) + t.b->rect().width);
       }},
      {"a child hidden", [](UILayoutPass& t) { t.a->gameObject()->setActive(false); },
       [](UILayoutPass& t) { EXPECT_FLOAT_EQ(t.left(t.b), -100); }},
      {"a child moved out", [](UILayoutPass& t) { t.a->gameObject()->setParent(t.canvas->gameObject()); },
       [](UILayoutPass& t) { EXPECT_FLOAT_EQ(t.left(t.b), -100); }},
      {"the children's order", [](UILayoutPass& t) { t.b->gameObject()->setSiblingIndex(0); },
       [](UILayoutPass& t) { EXPECT_FLOAT_EQ(t.left(t.b), -100); }},
      {"a layout element's value (a field, no setter)",
       [](UILayoutPass& t) { t.a->gameObject()->getComponent<LayoutElement>()->preferredWidthValue = 70; },
       [](UILayoutPass& t) { EXPECT_FLOAT_EQ(t.left(t.b), -30); }},
      {"a text's content",
       [](UILayoutPass& t) { t.b->gameObject()->getComponent<Text>()->setText("a much longer line of text"); },
       [](UILayoutPass& t) { EXPECT_GT(t.b->rect().width, 150); }},
      {"the screen size", [](UILayoutPass&) { Screen::setSize(600, 960); },
       [](UILayoutPass& t) { EXPECT_FLOAT_EQ(t.canvas->rectTransform()->rect().width, 600); }},
      {"a scaler's setting (a field, no setter)",
       [](UILayoutPass& t) { t.canvas->getComponent<CanvasScaler>()->scaleFactor = 2; },
       [](UILayoutPass& t) { EXPECT_FLOAT_EQ(t.canvas->rectTransform()->rect().width, 270); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Screen::setSize(540, 960);
    build();
    // What some cases change: A sized by a fitter from its layout element, B by one from a text.
    auto* fitA = a->gameObject()->addComponent<ContentSizeFitter>();
    fitA->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    a->gameObject()->addComponent<LayoutElement>()->preferredWidthValue = 40;
    GameObject* textObject = b->gameObject();
    Object::destroyImmediate(textObject->getComponent<Image>());
    Text* text = textObject->addComponent<Text>();
    text->horizontalOverflow = Text::HorizontalWrapMode::Overflow;
    text->fontSize = 20;
    text->setText("B");
    auto* fitB = textObject->addComponent<ContentSizeFitter>();
    fitB->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    canvas->gameObject()->addComponent<CanvasScaler>();
    frames(5);  // a pass that changed rectangles is followed by one more, until one changes none
    int64_t settled = LayoutRebuilder::passCount();
    frames(3);
    EXPECT_EQ(LayoutRebuilder::passCount(), settled) << "no change, no pass";
    c.change(*this);
    frames(1);
    EXPECT_GT(LayoutRebuilder::passCount(), settled) << "the next frame lays out";
    frames(2);
    c.expect(*this);
    int64_t after = LayoutRebuilder::passCount();
    frames(3);
    EXPECT_EQ(LayoutRebuilder::passCount(), after) << "settled again: no more passes";
    Object::destroyImmediate(canvas->gameObject());
  }
}

// A move by hand changes no other rectangle and asks for no pass; hit tests see it at once. A
// child that its parent's group places is put back by the pass its move asks for.
TEST_F(UILayoutPass, AMoveAsksForAPassOnlyWhereAGroupPlacesTheObject) {
  build();
  RectTransform* loose = makeImage("Loose", canvas->gameObject(), {40, 20})->rectTransform();
  frames(5);
  int64_t passes = LayoutRebuilder::passCount();
  loose->setAnchoredPosition({100, 0});
  frames(2);
  EXPECT_EQ(LayoutRebuilder::passCount(), passes) << "a loose rectangle moved";
  EXPECT_EQ(names(EventSystem::raycastAll({370, 480})), (std::vector<std::string>{"Loose"}));
  EXPECT_TRUE(EventSystem::raycastAll({270, 480}).empty());

  a->setAnchoredPosition({30, -40});
  frames(2);
  EXPECT_GT(LayoutRebuilder::passCount(), passes) << "a child of the row moved";
  EXPECT_FLOAT_EQ(left(a), -100);
}

TEST_F(UILayoutPass, HitTestAfterAChangeSeesTheNewRectanglesWithoutAFrame) {
  build();
  frames(1);
  // A spans screen x 170..210 and B 210..270, both y 510..530.
  EXPECT_EQ(names(EventSystem::raycastAll({240, 520})), (std::vector<std::string>{"B"}));
  EXPECT_TRUE(EventSystem::raycastAll({340, 520}).empty());
  int64_t passes = LayoutRebuilder::passCount();
  EventSystem::raycastAll({240, 520});
  EXPECT_EQ(LayoutRebuilder::passCount(), passes) << "nothing changed: the hit test lays nothing out";
  // A grows to 140: B moves to 310..370, at once.
  a->setSizeDelta({140, 20});
  EXPECT_EQ(names(EventSystem::raycastAll({240, 520})), (std::vector<std::string>{"A"}));
  EXPECT_EQ(names(EventSystem::raycastAll({340, 520})), (std::vector<std::string>{"B"}));
  EXPECT_EQ(LayoutRebuilder::passCount(), passes + 1);
}

}  // namespace uitest
