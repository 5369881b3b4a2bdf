/*
 * Drives buttons, a scroll view and event triggers with simulated pointer gestures and checks
 * which object reacts. UIEvents adds an event system, a canvas and a shared click counter to
 * UITest; UIScrollDrag puts a masked scroll view with a button inside its content on top of that.
 * Positions are screen pixels with y upwards, and the canvas centre lies at (270, 480) on the 540
 * x 960 screen. The gesture helpers step the engine, so results can be read straight after them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UIFixture.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"

namespace uitest {

using namespace engine;

namespace {
// Writes down the drag events it gets, beside a ScrollRect on the same object.
class DragWatcher : public Behaviour, public IBeginDragHandler, public IEndDragHandler {
  TW_CLASS(DragWatcher, Behaviour)
public:
  std::vector<std::string> log;
  void onBeginDrag(PointerEventData&) override { log.push_back("begin"); }
  void onEndDrag(PointerEventData&) override { log.push_back("end"); }
};

// A target for listeners set in scene files.
class HitCounter : public Behaviour {
  TW_CLASS(HitCounter, Behaviour)
public:
  int hits = 0;
  void hit() { ++hits; }
};
}  // namespace

TW_REGISTER(DragWatcher) {}
// The name given here is what the "method" entries in the scene file are matched against.
TW_REGISTER(HitCounter) { r.method("hit", &HitCounter::hit); }

class UIEvents : public UITest {
protected:
  void SetUp() override {
    UITest::SetUp();
    makeEventSystem();
    canvas = makeCanvas("Canvas");
  }
  Button* makeButton(const std::string& name, Vector2 size, Vector2 pos = {}) {
    Image* img = makeImage(name, canvas->gameObject(), size, pos);
    Button* b = img->gameObject()->addComponent<Button>();
    b->onClick.addPermanentListener([this] { ++clicks; });
    return b;
  }
  Canvas* canvas = nullptr;
  int clicks = 0;
};

TEST_F(UIEvents, ButtonClicksWhenPressedAndReleasedOverIt) {
  Button* b = makeButton("Button", {100, 50});
  // A label child takes the hit; the click bubbles to the button.
  makeImage("Label", b->gameObject(), {40, 20});
  // The button spans x 220 to 320 and y 455 to 505, the label only 250 to 290 and 470 to 490. This
  // tap lands on the label, the one at (300, 490) beside it on the button itself.
  tap({270, 480});
  EXPECT_EQ(clicks, 1);
  tap({300, 490});
  EXPECT_EQ(clicks, 2);

  // Press on it, leave, release elsewhere: no click. Press elsewhere, release on it: none.
  pressAt({270, 480});
  EXPECT_TRUE(b->isPressed());
  moveTo({100, 100});
  releaseAt({100, 100});
  EXPECT_FALSE(b->isPressed());
  pressAt({100, 100});
  releaseAt({270, 480});
  EXPECT_EQ(clicks, 2);

  b->setInteractable(false);
  tap({270, 480});
  EXPECT_EQ(clicks, 2);
}

TEST_F(UIEvents, TopmostObjectTakesThePress) {
  makeButton("Below", {200, 200});
  Image* cover = makeImage("Cover", canvas->gameObject(), {100, 100});
  tap({270, 480});
  EXPECT_EQ(clicks, 0);  // the cover has no handler and sits on top
  cover->raycastTarget = false;
  tap({270, 480});
  EXPECT_EQ(clicks, 1);
}

class UIScrollDrag : public UIEvents {
protected:
  void SetUp() override {
    UIEvents::SetUp();
    // A 200 x 200 view at the centre, content 200 x 600 hanging from its top edge.
    Image* viewImg = makeImage("Scroll", canvas->gameObject(), {200, 200});
    GameObject* view = viewImg->gameObject();
    view->addComponent<RectMask2D>();
    content = makeRect("Content", view, {200, 600}, {0, 0}, {0.5f, 1});
    // With the pivot on the top edge too, an anchored y of 0 lines up the content's top with the
    // view's. Scrolling down raises the content, by at most 600 - 200 = 400.
    content->setPivot({0.5f, 1});
    scroll = view->addComponent<ScrollRect>();
    scroll->content = content;
    scroll->horizontal = false;
    scroll->movementType = ScrollRect::MovementType::Clamped;
    // Without inertia the content stays where the release left it, so its position can be checked
    // against exact figures.
    scroll->inertia = false;
    watcher = view->addComponent<DragWatcher>();
    Image* item = makeImage("Item", content->gameObject(), {100, 40}, {0, -100}, {0.5f, 1});
    button = item->gameObject()->addComponent<Button>();
    button->onClick.addPermanentListener([this] { ++clicks; });
    frames(1);
  }
  RectTransform* content = nullptr;
  ScrollRect* scroll = nullptr;
  DragWatcher* watcher = nullptr;
  Button* button = nullptr;
};

TEST_F(UIScrollDrag, DragEventsReachEveryHandlerOnTheScrollObjectAndMoveTheContent) {
  // The item's centre: view top 580, 100 down.
  Vector2 start{270, 480};
  pressAt(start);
  moveTo(start + Vector2{0, 3});  // under the 5-pixel threshold
  EXPECT_TRUE(watcher->log.empty());
  EXPECT_FLOAT_EQ(content->anchoredPosition().y, 0);
  moveTo(start + Vector2{0, 10});
  EXPECT_EQ(watcher->log, (std::vector<std::string>{"begin"}));
  EXPECT_TRUE(scroll->isDragging());
  EXPECT_FALSE(button->isPressed());  // the drag took the pointer from the button
  // The content follows the pointer from where the drag began.
  moveTo(start + Vector2{0, 60});
  // The drag began at 10, so the pointer at 60 gives 60 - 10 = 50; the first 10 pixels do not move
  // the content.
  EXPECT_NEAR(content->anchoredPosition().y, 50, 1e-3f);
  moveTo(start + Vector2{0, 110});
  releaseAt(start + Vector2{0, 110});
  EXPECT_EQ(watcher->log, (std::vector<std::string>{"begin", "end"}));
  EXPECT_FALSE(scroll->isDragging());
  EXPECT_NEAR(content->anchoredPosition().y, 100, 1e-3f);
  EXPECT_EQ(clicks, 0);
  // 1 is the top and 0 the bottom, so 100 of the 400 units scrolled give 0.75.
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f - 100.0f / 400.0f, 1e-4f);
}

TEST_F(UIScrollDrag, ClampedContentStopsAtItsEdges) {
  Vector2 start{270, 480};
  pressAt(start);
  moveTo(start + Vector2{0, -30});
  // The drag began at -30, so unclamped the content would now sit at -50.
  moveTo(start + Vector2{0, -80});
  releaseAt(start + Vector2{0, -80});
  EXPECT_NEAR(content->anchoredPosition().y, 0, 1e-3f);  // already at the top
  pressAt(start);
  moveTo(start + Vector2{0, 10});
  // This is 590 units past the drag's start and above the 960-pixel screen; the drag goes on out
  // there, and the clamp holds the content at 400.
  moveTo(start + Vector2{0, 600});
  releaseAt(start + Vector2{0, 600});
  EXPECT_NEAR(content->anchoredPosition().y, 400, 1e-3f);  // bottom edge reached
}

TEST_F(UIScrollDrag, InertiaCarriesTheContentAfterRelease) {
  scroll->inertia = true;
  // No edge may stop the content here, or its movement after the release would be cut short.
  scroll->movementType = ScrollRect::MovementType::Unrestricted;
  // Below the item, which spans y 460 to 500, so the press lands on the view itself.
  Vector2 start{270, 400};
  pressAt(start);
  for (int i = 1; i <= 4; ++i) moveTo(start + Vector2{0, 20.0f * float(i)});
  releaseAt(start + Vector2{0, 80});
  float atRelease = content->anchoredPosition().y;
  float v0 = scroll->velocity.y;
  EXPECT_GT(v0, 100.0f);
  frames(10);
  float later = content->anchoredPosition().y;
  EXPECT_GT(later, atRelease + 5.0f);
  EXPECT_LT(scroll->velocity.y, v0);
  // Switched off, it stops at once.
  scroll->inertia = false;
  // The scroll view needs a frame to act on the switch and clear its velocity; the resting
  // position is read after that.
  frames(1);
  float stopped = content->anchoredPosition().y;
  frames(3);
  EXPECT_FLOAT_EQ(content->anchoredPosition().y, stopped);
  EXPECT_EQ(scroll->velocity, Vector2());
}

TEST_F(UIEvents, SceneFileWiresButtonsAndEventTriggers) {
  // Play's centre is 100 left of the canvas centre, at (170, 480), and Pad's 100 right of it, at
  // (370, 480). A tap on Play adds 1 hit and one on Pad adds 2, since both of Pad's entries call
  // the same method.
  const char* doc = R"({"objects": [
    {"name": "Ui", "components": [{"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": 2}],
     "children": [
       {"name": "Counter", "components": [{"type": "HitCounter"}]},
       {"name": "Play", "components": [
          {"type": "RectTransform", "sizeDelta": [100, 100], "anchoredPosition": [-100, 0]},
          {"type": "Image", "color": "#FF0000"},
          {"type": "Button", "onClick": [{"target": "Ui/Counter", "component": "HitCounter", "method": "hit"}]}]},
       {"name": "Pad", "components": [
          {"type": "RectTransform", "sizeDelta": [100, 100], "anchoredPosition": [100, 0]},
          {"type": "Image", "raycastTarget": true},
          {"type": "EventTrigger", "triggers": [
             {"eventID": 2, "callback": [{"target": "Ui/Counter", "component": "HitCounter", "method": "hit"}]},
             {"eventID": 3, "callback": [{"target": "Ui/Counter", "component": "HitCounter", "method": "hit"}]}]}]}
     ]}]})";
  std::string err;
  auto parsed = JSONNode::parse(doc, &err);
  ASSERT_TRUE(parsed) << err;
  auto built = SceneBuilder::build(*parsed, "ui.json", err);
  ASSERT_TRUE(built) << err;
  SceneBuilder::attach(scene, std::move(*built));
  auto* counter = scene->find("Ui/Counter")->getComponent<HitCounter>();
  ASSERT_NE(counter, nullptr);
  EXPECT_EQ(scene->find("Ui/Play")->getComponent<Image>()->color(), Color(1, 0, 0, 1));
  tap({170, 480});
  EXPECT_EQ(counter->hits, 1);
  tap({370, 480});  // pointer down and up entries
  EXPECT_EQ(counter->hits, 3);
}

}  // namespace uitest
