// Screen adaptation: tall-screen margins, low-resolution fonts and shadows, size fitting,
// trimmed-sprite centring, list strips and the visibility test of level objects.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "support/LevelStandIn.h"
#include "support/ScopedContract.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"
#include "ui/GameCameraSource.h"
#include "ui/screen/CenterUIImageBounds.h"
#include "ui/screen/EnableWhenVisible.h"
#include "ui/screen/LineBetweenChildren.h"
#include "ui/screen/LowResolutionModifier.h"
#include "ui/screen/StretchToFitUiRect.h"
#include "ui/screen/UltraWideScreenModifier.h"
#include "ui/screen/VisibilityChecker.h"
#include "ui/support/UiWorld.h"

using namespace engine;

namespace {

class ScreenAdaptationTest : public uitest::UiWorld {
protected:
  void TearDown() override {
    Screen::reset();
    UiWorld::TearDown();
  }
  GameObject* makeInactive(const char* name, GameObject* parent = nullptr) {
    GameObject* o = GameObject::create(name, parent);
    o->setActive(false);
    return o;
  }
};

}  // namespace

// 1080 × 1920 (ratio 1.7778) is not ultra wide, 1080 × 1921 is; the content gets the margins
// and the scaler matches the width only on the tall one.
TEST_F(ScreenAdaptationTest, UltraWideScreensGetMarginsAndMatchTheWidth) {
  struct Case {
    int w, h;
    bool wide;
  };
  const Case cases[] = {{1080, 1920, false}, {1080, 1921, true}, {540, 960, false}, {1080, 2400, true}, {1920, 1080, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    Screen::setSize(c.w, c.h);
    GameObject* ui = makeInactive("UI");
    auto* scaler = ui->addComponent<CanvasScaler>();
    scaler->matchWidthOrHeight = 0.5f;
    RectTransform* content = makeRect("Content", ui);
    auto* m = ui->addComponent<UltraWideScreenModifier>();
    m->canvasScaler = Ref<CanvasScaler>(scaler);
    m->content = Ref<RectTransform>(content);
    ui->setActive(true);  // adjusts at creation
    EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, c.wide ? 0.0f : 1.0f);
    EXPECT_EQ(content->anchorMin(), c.wide ? Vector2(0, 0.05f) : Vector2(0, 0));
    EXPECT_EQ(content->anchorMax(), c.wide ? Vector2(1, 0.95f) : Vector2(1, 1));
    Object::destroyImmediate(ui);
  }
}

TEST_F(ScreenAdaptationTest, UltraWideDoesNothingInLandscape) {
  Screen::setSize(1080, 2400);
  GameObject* ui = makeInactive("UI");
  RectTransform* content = makeRect("Content", ui);
  content->setAnchorMin({0.2f, 0.2f});
  auto* m = ui->addComponent<UltraWideScreenModifier>();
  m->content = Ref<RectTransform>(content);
  m->portrait = false;
  LogCapture log;
  ui->setActive(true);
  EXPECT_TRUE(log.contains("Ultrawide modifier for Landscape does not do anything at the moment..."));
  EXPECT_EQ(content->anchorMin(), Vector2(0.2f, 0.2f));
}

// A screen 750 pixels high is adapted and one 751 high is not; sizes round half to even
// (21 × 0.5 → 10, 23 × 0.5 → 12); a swap can feed a later one; shadows double.
TEST_F(ScreenAdaptationTest, LowResolutionSwapsFontsAndStrengthensShadows) {
  struct Case {
    int height;
    bool adapted;
  };
  for (const Case& c : {Case{750, true}, Case{751, false}}) {
    SCOPED_TRACE(c.height);
    Screen::setSize(400, c.height);
    GameObject* root = GameObject::create("UIRoot");
    auto text = [&](const char* name, const char* font, int size, bool active) {
      GameObject* o = GameObject::create(name, root);
      Text* t = o->addComponent<Text>();
      t->font = font;
      t->fontSize = size;
      o->setActive(active);
      return t;
    };
    Text* a = text("A", "fonts/big", 21, true);
    Text* b = text("B", "fonts/big", 23, false);  // inactive ones too
    Text* other = text("C", "fonts/other", 30, true);
    Shadow* shadow = root->addComponent<Shadow>();
    shadow->effectDistance = {1, -1};

    GameObject* host = makeInactive("Modifier");
    auto* m = host->addComponent<LowResolutionModifier>();
    m->uiRoot = Ref<GameObject>(root);
    m->fontSubstitutions = {{"fonts/big", "fonts/small", 0.5f}, {"fonts/small", "fonts/tiny", 1.0f}, {"", "fonts/x", 2.0f}};
    host->setActive(true);
    frames(1);  // processes at start
    if (c.adapted) {
      EXPECT_EQ(a->font, "fonts/tiny");
      EXPECT_EQ(a->fontSize, 10);
      EXPECT_EQ(b->fontSize, 12);
      EXPECT_EQ(shadow->effectDistance, Vector2(2, -2));
    } else {
      EXPECT_EQ(a->font, "fonts/big");
      EXPECT_EQ(a->fontSize, 21);
      EXPECT_EQ(shadow->effectDistance, Vector2(1, -1));
    }
    EXPECT_EQ(other->font, "fonts/other");
    EXPECT_EQ(other->fontSize, 30);
    Object::destroyImmediate(root);
    Object::destroyImmediate(host);
  }
}

TEST_F(ScreenAdaptationTest, StretchTakesTheSizeOfAnotherRectangle) {
  RectTransform* parent = makeRect("Parent", nullptr);
  parent->setSizeDelta({300, 300});
  RectTransform* own = makeRect("Own", parent->gameObject(), {10, 20});
  own->setSizeDelta({50, 60});
  GameObject* sibling = GameObject::create("After", parent->gameObject());
  RectTransform* target = makeRect("Target", nullptr, {500, 0});
  target->setSizeDelta({120, 400});
  auto* fit = own->gameObject()->addComponent<StretchToFitUiRect>();
  fit->fitTo = Ref<RectTransform>(target);
  fit->fitTop = true;
  fit->fit();
  EXPECT_FLOAT_EQ(own->rect().height, 400);
  EXPECT_FLOAT_EQ(own->rect().width, 50) << "only the vertical axis was asked for";
  EXPECT_EQ(own->transform()->parent(), parent->transform());
  EXPECT_EQ(own->transform()->getSiblingIndex(), 0) << "back at its place among its siblings";
  EXPECT_EQ(parent->gameObject()->child(1), sibling);
  fit->fitRight = true;
  fit->fit();
  EXPECT_FLOAT_EQ(own->rect().width, 120);
}

// An untrimmed sprite fits the parent exactly along one axis with no offset; a sprite whose
// visible part is a tenth of it is enlarged at most 3 times and moved so that part is centred.
TEST_F(ScreenAdaptationTest, CenterUIImageBoundsFitsTheVisiblePart) {
  auto tex = Texture::fromPixels(100, 200, std::vector<uint8_t>(100 * 200 * 4, 255));
  struct Case {
    Rect full, trimmed;
    Vector2 sizeDelta;
    Vector2 position;
  };
  const Case cases[] = {
      {{0, 0, 100, 200}, {0, 0, 100, 200}, {-150, 0}, {0, 0}},
      {{0, 0, 100, 100}, {0, 0, 10, 10}, {600, 600}, {405, 405}},
  };
  for (const Case& c : cases) {
    RectTransform* parent = makeRect("Parent", nullptr);
    parent->setSizeDelta({300, 300});
    GameObject* img = makeInactive("Image", parent->gameObject());
    RectTransform* r = img->addComponent<RectTransform>();
    r->setAnchorMin({0, 0});
    r->setAnchorMax({1, 1});
    img->addComponent<Image>()->sprite = Sprite::create(tex, c.full, {0.5f, 0.5f}, 100, c.trimmed);
    auto* center = img->addComponent<CenterUIImageBounds>();
    img->setActive(true);  // fits when enabled
    EXPECT_NEAR(r->sizeDelta().x, c.sizeDelta.x, 1e-3);
    EXPECT_NEAR(r->sizeDelta().y, c.sizeDelta.y, 1e-3);
    EXPECT_NEAR(img->transform()->localPosition().x, c.position.x, 1e-3);
    EXPECT_NEAR(img->transform()->localPosition().y, c.position.y, 1e-3);
    EXPECT_EQ(center->oldParentSize, Vector2(300, 300));
    // A parent that changes size is followed in the next frame.
    parent->setSizeDelta({600, 600});
    frames(1);
    EXPECT_EQ(center->oldParentSize, Vector2(600, 600));
    Object::destroyImmediate(parent->gameObject());
  }
}

// Children A, B (inactive), C: one strip, from B to C, of width 2 × thickness.
TEST_F(ScreenAdaptationTest, LineJoinsEachActiveChildToThePreviousOne) {
  GameObject* list = GameObject::create("List");
  makeRect("A", list, {0, 0});
  makeRect("B", list, {10, 0})->gameObject()->setActive(false);
  makeRect("C", list, {10, 10});
  GameObject* lineObject = GameObject::create("Line");
  lineObject->addComponent<RectTransform>();
  auto* line = lineObject->addComponent<LineBetweenChildren>();
  line->sourceTransform = Ref<Transform>(list->transform());
  line->thickness = 2;
  VertexHelper vh;
  vh.addVert(Vector3(), Color::white(), Vector2());  // cleared first
  line->onPopulateMesh(vh);
  ASSERT_EQ(vh.currentVertCount(), 4);
  const Vector3 expect[] = {{12, 0, 0}, {12, 10, 0}, {8, 10, 0}, {8, 0, 0}};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(vh.vertices()[size_t(i)].position, expect[i]) << i;
  EXPECT_EQ(vh.indices(), (std::vector<uint32_t>{0, 1, 2, 2, 3, 0}));
}

namespace {

// An orthographic camera at the origin: 540 × 960 screen, half-height 5, half-width 2.8125.
class VisibilityTest : public ScreenAdaptationTest {
protected:
  void SetUp() override {
    ScreenAdaptationTest::SetUp();
    Screen::setSize(540, 960);
    GameObject* c = GameObject::create("Camera");
    c->transform()->setPosition({0, 0, 10});
    camera = c->addComponent<Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 5;
    level.camera = Ref<Camera>(camera);
    standIn = std::make_unique<ScopedContract<contracts::Levels>>(&level);
  }
  void TearDown() override {
    standIn.reset();
    ScreenAdaptationTest::TearDown();
  }
  // An object spanned by nodes at the given world points.
  EnableWhenVisible* spanned(std::vector<Vector2> points) {
    GameObject* o = GameObject::create("Spanned");
    auto* e = o->addComponent<EnableWhenVisible>();
    for (Vector2 p : points) {
      GameObject* n = GameObject::create("Node");
      n->transform()->setPosition({p.x, p.y, 0});
      e->nodes.emplace_back(n->transform());
    }
    return e;
  }
  Camera* camera = nullptr;
  // The level's game camera is this camera.
  LevelStandIn level;
  std::unique_ptr<ScopedContract<contracts::Levels>> standIn;
};

}  // namespace

TEST_F(VisibilityTest, AnObjectIsActiveExactlyWhileItsBoxOverlapsTheView) {
  struct Case {
    const char* what;
    std::vector<Vector2> nodes;
    bool visible;
  };
  const std::vector<Case> cases = {
      {"inside", {{-1, -1}, {1, 1}}, true},
      {"partly inside", {{2, 4}, {8, 9}}, true},
      {"far outside", {{20, 20}, {30, 30}}, false},
      {"above the view", {{-1, 7}, {1, 8}}, false},
      {"within the tolerance", {{-1, 5.5f}, {1, 6}}, true},  // 0.1 of 10 units = 1 unit
      {"just beyond the tolerance", {{-1, 6.1f}, {1, 7}}, false},
      {"encloses the whole view", {{-50, -50}, {50, 50}}, true},
      {"a bar across the view", {{-50, -0.5f}, {50, 0.5f}}, true},
      {"no nodes", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EnableWhenVisible* e = spanned(c.nodes);
    e->CheckVisibility();
    EXPECT_EQ(e->gameObject()->activeSelf(), c.visible);
    e->CheckVisibility();  // the same answer changes nothing
    EXPECT_EQ(e->gameObject()->activeSelf(), c.visible);
  }
}

TEST_F(VisibilityTest, DecisionOnTheViewportBox) {
  struct Case {
    Vector2 min, max;
    bool visible;
  };
  const Case cases[] = {
      {{-0.2f, -0.2f}, {0.2f, 0.2f}, true},
      {{-3, -3}, {3, 3}, true},           // larger than the view: covers it
      {{0.61f, -3}, {3, 3}, false},       // right of the view and its tolerance
      {{0.59f, -3}, {3, 3}, true},
      {{-3, -3}, {-0.6f, 3}, false},      // strictly: touching the edge is out
  };
  for (const Case& c : cases) EXPECT_EQ(EnableWhenVisible::overlapsView(c.min, c.max, 0.1f), c.visible);
}

// The checker collects objects at creation, inactive ones too, and switches them back on
// when they come into view.
TEST_F(VisibilityTest, TheCheckerTurnsObjectsBackOnWhenTheyComeIntoView) {
  EnableWhenVisible* e = spanned({{20, 0}, {21, 1}});
  e->gameObject()->setActive(false);
  GameObject* host = GameObject::create("Checker");
  auto* checker = host->addComponent<VisibilityChecker>();
  ASSERT_EQ(checker->checkedObjects.size(), 1u);
  frames(1);
  EXPECT_FALSE(e->gameObject()->activeSelf());
  camera->transform()->setPosition({20, 0, 10});
  frames(1);
  EXPECT_TRUE(e->gameObject()->activeSelf());
  camera->transform()->setPosition({-20, 0, 10});
  frames(1);
  EXPECT_FALSE(e->gameObject()->activeSelf());
}
