/*
 * Builds small canvases and checks which graphics a screen point hits, in what order, and how
 * canvas settings change the answer. Hits are compared as lists of object names, topmost first.
 * The cases on order, masks and nested canvases run no frame between a change and the hit test, so
 * raycastAll has to pick up the change by itself. Two cases also fill a RenderQueue through the
 * render hooks, to check that drawing agrees with hit testing. The last one compares CanvasWalk's
 * kept list with a fresh walk of the same tree. The screen is 540 x 960, so an overlay element at
 * offset (x, y) is centred on pixel (270 + x, 480 + y).
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UIFixture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask2D.h"

namespace uitest {

using namespace engine;

class UIRaycast : public UITest {
protected:
  // Keeps only the object names in hit order, so one comparison checks both which objects were hit
  // and how they are ranked.
  static std::vector<std::string> names(const std::vector<RaycastResult>& hits) {
    std::vector<std::string> out;
    for (auto& h : hits) out.push_back(h.gameObject->name());
    return out;
  }
};

TEST_F(UIRaycast, ListsEveryHitTopmostFirst) {
  // Two overlapping canvases: B sorts above A. In A, A2 is a later sibling of A1, and A1
  // has a child; the canvas roots have no graphic.
  Canvas* a = makeCanvas("A", 0);
  Canvas* b = makeCanvas("B", 1);
  Image* a1 = makeImage("A1", a->gameObject(), {200, 200});
  makeImage("A1Child", a1->gameObject(), {50, 50});
  Image* a2 = makeImage("A2", a->gameObject(), {100, 100}, {20, 0});
  Image* b1 = makeImage("B1", b->gameObject(), {300, 300});
  Vector2 centre{270, 480};
  // The order is the reverse of drawing: the higher canvas first, then the later sibling A2, then
  // a child before its parent. A2 spans x 240..340 and A1Child 245..295, so the centre lies in all
  // four images.
  EXPECT_EQ(names(EventSystem::raycastAll(centre)), (std::vector<std::string>{"B1", "A2", "A1Child", "A1"}));
  // Outside A2 and the child, inside the rest.
  EXPECT_EQ(names(EventSystem::raycastAll({190, 480})), (std::vector<std::string>{"B1", "A1"}));
  EXPECT_TRUE(EventSystem::raycastAll({10, 10}).empty());

  // A graphic that is no raycast target drops out of the list but does not stop the ones beneath
  // it from being found. It stays off to the end of this case, which is why A2 is missing from the
  // lists below.
  a2->raycastTarget = false;
  EXPECT_EQ(names(EventSystem::raycastAll(centre)), (std::vector<std::string>{"B1", "A1Child", "A1"}));

  // A group that lets raycasts through hides its whole subtree, drawn or not.
  b1->gameObject()->addComponent<CanvasGroup>()->blocksRaycasts = false;
  EXPECT_EQ(names(EventSystem::raycastAll(centre)), (std::vector<std::string>{"A1Child", "A1"}));

  // Raising A's order puts it first; inactive objects are not hit.
  b1->gameObject()->getComponent<CanvasGroup>()->blocksRaycasts = true;
  // 5 beats B's 1, so all of A's hits move ahead of B1 while their order within A stays the same.
  a->sortingOrder = 5;
  EXPECT_EQ(names(EventSystem::raycastAll(centre)), (std::vector<std::string>{"A1Child", "A1", "B1"}));
  // Hiding A1 takes A1Child with it, and A2 is still no target, so B1 alone is left.
  a1->gameObject()->setActive(false);
  EXPECT_EQ(names(EventSystem::raycastAll(centre)), (std::vector<std::string>{"B1"}));
}

TEST_F(UIRaycast, MasksClipHitsToTheirRectangle) {
  Canvas* c = makeCanvas("Canvas");
  // The viewport covers y 430..530 and has no graphic, so it clips without ever being a hit
  // itself. The image below it reaches from y 280 to 680, which puts 500 inside both and 600
  // inside the image only.
  RectTransform* view = makeRect("View", c->gameObject(), {100, 100});
  view->gameObject()->addComponent<RectMask2D>();
  makeImage("Tall", view->gameObject(), {50, 400});
  EXPECT_EQ(names(EventSystem::raycastAll({270, 500})), (std::vector<std::string>{"Tall"}));
  // Inside the image but outside the viewport.
  EXPECT_TRUE(EventSystem::raycastAll({270, 600}).empty());
}

TEST_F(UIRaycast, IsPointerOverUIFollowsThePointer) {
  Canvas* c = makeCanvas("Canvas");
  makeImage("Panel", c->gameObject(), {100, 100});
  // The panel covers x 220..320 and y 430..530: the first position is its centre, the second is
  // far outside.
  moveTo({270, 480});
  EXPECT_TRUE(EventSystem::isPointerOverUI());
  moveTo({10, 10});
  EXPECT_FALSE(EventSystem::isPointerOverUI());
}

}  // namespace uitest

#include "engine/render/Camera.h"
#include "engine/render/RenderHooks.h"
#include "engine/render/RenderQueue.h"
#include "engine/ui/LayoutRebuilder.h"

namespace uitest {

TEST_F(UIRaycast, CameraCanvasSitsInFrontOfItsCameraAndHitsThroughIt) {
  GameObject* camObj = GameObject::create("Camera");
  camObj->transform()->setPosition({3, 2, 10});
  Camera* cam = camObj->addComponent<Camera>();
  // Half the height of the view in world units, so 960 pixels cover 10 units and one canvas unit
  // becomes 10/960 of a world unit.
  cam->orthographicSize = 5;
  Canvas* c = makeCanvas("Canvas");
  c->renderMode = RenderMode::ScreenSpaceCamera;
  c->worldCamera = cam;
  c->planeDistance = 4;
  Image* img = makeImage("Button", c->gameObject(), {100, 100}, {100, 0});
  // The canvas root gets its place and scale from the camera during the frame; the world positions
  // below are read only after it.
  frames(1);
  // The root fills the camera's 10-unit-high view 4 units in front of it.
  Vector3 p = c->transform()->position();
  EXPECT_NEAR(p.x, 3, 1e-4f);
  EXPECT_NEAR(p.y, 2, 1e-4f);
  // The camera looks along negative z: 10 - 4 = 6.
  EXPECT_NEAR(p.z, 6, 1e-4f);
  EXPECT_NEAR(c->transform()->localScale().x, 10.0f / 960.0f, 1e-6f);
  Vector3 w[4];
  img->rectTransform()->getWorldCorners(w);
  // Corner 0 is the lower left one. The button is centred 100 pixels right of the middle and is
  // 100 wide, so its left edge lies 50 pixels, about 0.52 units, right of the camera's x.
  EXPECT_NEAR(w[0].x, 3 + 50.0f * 10.0f / 960.0f, 1e-4f);
  // The button covers screen x 320..420: 370 is its centre, while the screen's middle at 270
  // misses it.
  EXPECT_EQ(names(EventSystem::raycastAll({370, 480})), (std::vector<std::string>{"Button"}));
  EXPECT_TRUE(EventSystem::raycastAll({270, 480}).empty());

  // Its commands go to that camera, in screen pixels.
  LayoutRebuilder::rebuildAll();
  RenderQueue q;
  RenderHooks::run(q);
  ASSERT_EQ(q.size(), 1u);
  const auto& e = q.entries()[0];
  EXPECT_EQ(e.kind, RenderQueue::Entry::ForCamera);
  EXPECT_EQ(e.camera, cam);
  // Vertex positions are pixels although the canvas lives in world space: left edge 270 + 100 - 50
  // = 320, top edge 480 + 50 = 530.
  EXPECT_NEAR(e.command.vertices[0].position.x, 320, 1e-2f);
  EXPECT_NEAR(e.command.vertices[2].position.y, 530, 1e-2f);
}

TEST_F(UIRaycast, NestedCanvasWithItsOwnSortingGoesAboveItsRoot) {
  Canvas* root = makeCanvas("Root", 0);
  RectTransform* popupRect = makeRect("Popup", root->gameObject(), {200, 200});
  Canvas* popup = popupRect->gameObject()->addComponent<Canvas>();
  makeImage("PopupImage", popupRect->gameObject(), {100, 100});
  makeImage("Later", root->gameObject(), {100, 100});
  // Without overrideSorting the nested canvas is ranked by its place in the tree, so the later
  // sibling covers it.
  EXPECT_EQ(names(EventSystem::raycastAll({270, 480})), (std::vector<std::string>{"Later", "PopupImage"}));
  popup->overrideSorting = true;
  popup->sortingOrder = 10;
  EXPECT_EQ(names(EventSystem::raycastAll({270, 480})), (std::vector<std::string>{"PopupImage", "Later"}));
  LayoutRebuilder::rebuildAll();
  RenderQueue q;
  RenderHooks::run(q);
  // One command for each canvas's image; they carry different orders and so cannot share one.
  ASSERT_EQ(q.size(), 2u);
  std::vector<int> orders;
  for (auto& e : q.entries()) orders.push_back(e.command.order);
  // Only the set of orders matters here, not the sequence in which the hooks added the commands.
  std::sort(orders.begin(), orders.end());
  EXPECT_EQ(orders, (std::vector<int>{0, 10}));
}

}  // namespace uitest

#include <functional>
#include <sstream>

#include "engine/ui/CanvasWalk.h"

namespace uitest {

// Fresh walks the tree anew, Kept goes through the stored list; the Targets forms are limited to
// what a hit test looks at.
enum class Walk { Fresh, Kept, FreshTargets, KeptTargets };

// Each visit as a line: object, alpha, raycast blocking, clip, shown, draw order. The fresh
// walk's targets are its visits a hit test looks at, picked here.
std::vector<std::string> describe(Canvas* canvas, Walk walk) {
  std::vector<std::string> out;
  auto add = [&out, walk](const GraphicVisit& v) {
    // Filters the fresh walk only. KeptTargets is left unfiltered, so a wrong entry in the kept
    // target list shows up as an extra line.
    if (walk == Walk::FreshTargets && (!v.graphic->raycastTarget || !v.blocksRaycasts)) return;
    std::ostringstream line;
    line << v.graphic->gameObject()->name() << " a" << v.alpha << (v.blocksRaycasts ? " blocks" : " through");
    if (v.clip) line << " clip " << v.clip->xMin() << "," << v.clip->yMin() << "," << v.clip->xMax() << "," << v.clip->yMax();
    // The depth comes from the unfiltered walk, so a kept target must carry the number it has
    // among all the graphics, not its position among the targets.
    line << (v.visible ? "" : " hidden") << " #" << v.depth;
    out.push_back(line.str());
  };
  if (walk == Walk::Fresh || walk == Walk::FreshTargets) CanvasWalk::visit(canvas, add);
  else CanvasWalk::visitKept(canvas, add, walk == Walk::KeptTargets);
  return out;
}

// The hit test's kept list against a fresh walk, each change applied after the list was
// made, one after the other on one tree.
TEST_F(UIRaycast, KeptWalkSeesEveryChangeAFreshWalkSees) {
  Canvas* root = makeCanvas("Root");
  Image* panel = makeImage("Panel", root->gameObject(), {300, 300});
  CanvasGroup* group = panel->gameObject()->addComponent<CanvasGroup>();
  Image* button = makeImage("Button", panel->gameObject(), {100, 100});
  makeImage("Label", button->gameObject(), {50, 50});
  RectTransform* view = makeRect("View", root->gameObject(), {100, 100}, {200, 0});
  RectMask2D* mask = view->gameObject()->addComponent<RectMask2D>();
  Image* item = makeImage("Item", view->gameObject(), {50, 400});
  Image* nestedImage = makeImage("Nested", root->gameObject(), {80, 80}, {-200, 0});
  Canvas* nested = nestedImage->gameObject()->addComponent<Canvas>();
  makeImage("NestedChild", nestedImage->gameObject(), {40, 40});
  RectTransform* plain = makeRect("Plain", root->gameObject(), {60, 60});
  // Made by one case and destroyed by a later one; the lambdas capture it by reference so that the
  // later case sees the pointer.
  CanvasGroup* inner = nullptr;

  struct Case {
    const char* change;
    std::function<void()> apply;
  };
  // The order matters: each case starts from the tree the previous ones left, many undo the one
  // before, and the button is destroyed last because earlier cases still use it.
  const Case cases[] = {
      {"an object hidden", [&] { button->gameObject()->setActive(false); }},
      {"shown again", [&] { button->gameObject()->setActive(true); }},
      {"a graphic disabled", [&] { button->setEnabled(false); }},
      {"enabled again", [&] { button->setEnabled(true); }},
      {"a graphic added", [&] { plain->gameObject()->addComponent<Image>(); }},
      {"that graphic removed", [&] { Object::destroyImmediate(plain->gameObject()->getComponent<Image>()); }},
      {"siblings reordered", [&] { view->gameObject()->setSiblingIndex(0); }},
      {"an object moved under another parent", [&] { item->gameObject()->setParent(panel->gameObject(), false); }},
      {"moved back under the mask", [&] { item->gameObject()->setParent(view->gameObject(), false); }},
      {"a nested canvas sorting on its own", [&] { nested->overrideSorting = true; }},
      {"sorting with its root again", [&] { nested->overrideSorting = false; }},
      {"the nested canvas disabled", [&] { nested->setEnabled(false); }},
      {"the nested canvas enabled", [&] { nested->setEnabled(true); }},
      {"a graphic no raycast target", [&] { item->raycastTarget = false; }},
      {"a raycast target again", [&] { item->raycastTarget = true; }},
      {"a group letting raycasts through", [&] { group->blocksRaycasts = false; }},
      {"a group below ignoring it", [&] { inner = button->gameObject()->addComponent<CanvasGroup>(); inner->ignoreParentGroups = true; }},
      {"a group disabled", [&] { group->setEnabled(false); }},
      {"the inner group removed", [&] { Object::destroyImmediate(inner); }},
      {"the mask moved", [&] { view->setAnchoredPosition({150, 40}); }},
      {"the mask disabled", [&] { mask->setEnabled(false); }},
      {"an object with graphics below destroyed", [&] { Object::destroyImmediate(button->gameObject()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    // Makes sure a list from before the change exists. Without it the first kept walk would be
    // built from the already changed tree and could not be out of date.
    describe(root, Walk::Kept);
    c.apply();
    EXPECT_EQ(describe(root, Walk::Kept), describe(root, Walk::Fresh));
    EXPECT_EQ(describe(root, Walk::KeptTargets), describe(root, Walk::FreshTargets));
  }
}

}  // namespace uitest
