// Screen edges and the scrolling ground wrapping with the game camera, background decoration
// rows, and the generic follow camera's limits and peeking.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <unistd.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneBuilder.h"
#include "gameplay/camera/BGObjectSet.h"
#include "gameplay/camera/CameraController2D.h"
#include "gameplay/camera/ParentToGameCamera.h"
#include "gameplay/camera/ScreenEdges2D.h"
#include "gameplay/camera/ScrollingBackground2D.h"
#include "gameplay/levels/LevelDetails.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// The tests move a camera or a follow target by hand, call update() on one component and compare
// the resulting positions, so each call stands for one frame. SetUp registers the camera in
// LevelDetails, and make() configures a component before its object becomes active. Edges and
// ground move in whole steps of their own height towards the camera, while the follow camera is
// clamped between two limit objects. The decoration tests extend the fixture with template files
// in a temporary folder, which the shared TearDown deletes.
class CameraBackgrounds : public ::testing::Test {
protected:
  void SetUp() override {
    engine::Screen::setSize(540, 960);
    engine_ = std::make_unique<engine::Engine>();
    engine::SceneManager::createScene("Level");
    cameraObject = GameObject::create("GameCamera");
    cameraObject->transform()->setPosition(Vector3(0, 0, -10));
    camera = cameraObject->addComponent<engine::Camera>();
    GameObject* details = GameObject::create("Details");
    // Inactive while the component is added, so the camera reference is already set when the
    // object is activated.
    details->setActive(false);
    details->addComponent<LevelDetails>()->gameCamera = engine::Ref<engine::Camera>(camera);
    details->setActive(true);
  }
  void TearDown() override {
    engine_.reset();
    engine::SceneManager::unloadAll();
    // The screen size is static state that outlives the engine, and one test widens it, so it is
    // put back for the tests that follow.
    engine::Screen::setSize(540, 960);
    // Only tests that write template files set this path; the others leave it empty and there is
    // nothing to delete.
    if (!content.empty()) std::filesystem::remove_all(content);
  }
  // A strip with a sprite `height` units high.
  GameObject* strip(const std::string& name, float height, float y) {
    GameObject* g = GameObject::create(name);
    // Sprites here come to 100 pixels per unit, so a height of 4 gives 400 rows of pixels. The
    // texture is 4 pixels wide with 4 bytes per pixel, hence 4 x px x 4 bytes.
    int px = int(height * 100);
    auto texture = engine::Texture::fromPixels(4, px, std::vector<uint8_t>(size_t(4 * px * 4), 255));
    g->addComponent<engine::SpriteRenderer>()->sprite = engine::Sprite::create(texture, engine::Rect(0, 0, 4, float(px)));
    g->transform()->setPosition(Vector3(0, y, 0));
    return g;
  }
  void moveCamera(float y) { cameraObject->transform()->setPosition(Vector3(0, y, -10)); }
  // Adds a component to an inactive object, lets the caller fill its fields and only then
  // activates it. Components that read their references on activation, such as ScreenEdges2D
  // measuring its edges, would otherwise find them empty. The callback runs before make() returns,
  // so it may capture locals by reference.
  template <class T>
  T* make(const std::string& name, const std::function<void(T&)>& configure) {
    GameObject* g = GameObject::create(name);
    g->setActive(false);
    T* c = g->template addComponent<T>();
    configure(*c);
    g->setActive(true);
    return c;
  }

  std::unique_ptr<engine::Engine> engine_;
  GameObject* cameraObject = nullptr;
  engine::Camera* camera = nullptr;
  std::filesystem::path content;
};

TEST_F(CameraBackgrounds, EdgesShowOnlyOnWideScreens) {
  struct Case {
    int width;
    bool visible;
  };
  const Case cases[] = {{540, false}, {720, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    // Set before the edges are made, because their visibility is already decided when make()
    // returns.
    engine::Screen::setSize(c.width, 960);
    GameObject* left = strip("Left", 4, 0);
    GameObject* right = strip("Right", 4, 1);
    ScreenEdges2D* edges = make<ScreenEdges2D>("Edges", [&](ScreenEdges2D& e) {
      e.leftEdge = engine::Ref<engine::Transform>(left->transform());
      e.rightEdge = engine::Ref<engine::Transform>(right->transform());
    });
    EXPECT_EQ(edges->edgesVisible, c.visible);
    EXPECT_EQ(left->activeSelf(), c.visible);
    EXPECT_FLOAT_EQ(edges->leftEdgeHeight, 4.0f);
    // With a height of 4 and the camera at 10, the left edge goes from 0 to 4 to 8. The remaining
    // distance of 2 is exactly half the height, which is not enough for another step.
    moveCamera(10);
    edges->update();
    // Hidden edges stay; visible ones step up by their height, once per frame.
    EXPECT_FLOAT_EQ(left->transform()->position().y, c.visible ? 4.0f : 0.0f);
    EXPECT_FLOAT_EQ(right->transform()->position().y, c.visible ? 5.0f : 1.0f);
    edges->update();
    EXPECT_FLOAT_EQ(left->transform()->position().y, c.visible ? 8.0f : 0.0f);
    edges->update();
    EXPECT_FLOAT_EQ(left->transform()->position().y, c.visible ? 8.0f : 0.0f);  // within half a height
    // A new run puts the edges back where they started, however far they had climbed.
    edges->gameplayStarted();
    EXPECT_FLOAT_EQ(left->transform()->position().y, 0.0f);
    // The camera is shared by both cases, so it returns to 0 before the next pair of edges is
    // made.
    moveCamera(0);
  }
}

TEST_F(CameraBackgrounds, GroundWrapsBothWaysAndReturns) {
  GameObject* ground = strip("Ground", 6, 0);
  GameObject* start = GameObject::create("Start");
  GameObject* end = GameObject::create("End");
  end->transform()->setPosition(Vector3(0, 6, 0));
  GameObject* fixed = GameObject::create("FixedGround");
  ScrollingBackground2D* bg = make<ScrollingBackground2D>("Background", [&](ScrollingBackground2D& b) {
    b.ground = engine::Ref<engine::Transform>(ground->transform());
    b.groundStart = engine::Ref<engine::Transform>(start->transform());
    b.groundEnd = engine::Ref<engine::Transform>(end->transform());
    b.fixedGround = engine::Ref<engine::Transform>(fixed->transform());
  });
  EXPECT_FLOAT_EQ(bg->groundSize.y, 6.0f);
  // The fixed ground does not wrap; it becomes a child of the camera and so moves along with it.
  EXPECT_EQ(fixed->parent(), cameraObject);
  struct Step {
    float cameraY;
    float groundY;
  };
  // At most one step per frame, also after a jump of the camera.
  const Step steps[] = {{2.9f, 0}, {3.1f, 6}, {3.1f, 6}, {-0.1f, 0}, {-3.5f, -6}, {-3.5f, -6}, {20, 0}, {20, 6}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.cameraY);
    moveCamera(s.cameraY);
    bg->update();
    EXPECT_FLOAT_EQ(ground->transform()->position().y, s.groundY);
  }
  bg->gameplayStarted();
  EXPECT_FLOAT_EQ(ground->transform()->position().y, 0.0f);
}

TEST_F(CameraBackgrounds, ParentToGameCameraRidesAlong) {
  GameObject* g = GameObject::create("Rider");
  g->setActive(false);
  // The component is given no camera here; SetUp has made it known through LevelDetails.
  g->addComponent<ParentToGameCamera>();
  g->setActive(true);
  EXPECT_EQ(g->parent(), cameraObject);
}

// Adds what BGObjectSet needs: template files to build from, a scroller, and a marker for the
// height where the rows end.
class DecorationRows : public CameraBackgrounds {
protected:
  void SetUp() override {
    CameraBackgrounds::SetUp();
    static int n = 0;
    // The process id separates test programs running at the same time, and the static counter
    // separates the tests within one process, so no test deletes the files of another.
    content = std::filesystem::temp_directory_path() / ("tw-bg-" + std::to_string(getpid()) + "-" + std::to_string(n++));
    for (const char* name : {"deco0", "deco1", "deco2"}) {
      std::filesystem::create_directories(content / "templates");
      std::ofstream(content / "templates" / (std::string(name) + ".json")) << R"({"objects": [{"name": "Deco"}]})";
    }
    engine::SceneBuilder::setContentRoot(content.string());
    // The cache is emptied after the root changes, so that templates loaded from an earlier test's
    // folder are not used again.
    engine::SceneBuilder::clearCache();
    scroller = GameObject::create("Layer")->addComponent<OrtographicParallaxScroller>();
    top = GameObject::create("Top");
    top->transform()->setPosition(Vector3(0, 10, 0));
  }
  // Spacing and scale have a variation of 0, so rows are exactly 1 unit apart and each decoration
  // has scale 2. That leaves the chance and the choice of template as the random parts.
  BGObjectSet* makeSet(float chance, std::vector<std::string> templates, bool withScroller = true) {
    return make<BGObjectSet>("Decorations", [&](BGObjectSet& s) {
      s.templates = templates;
      s.ySpacing = VariedValue(1, 0, VariedValue::VariationMode::Plus);
      s.scale = VariedValue(2, 0, VariedValue::VariationMode::Plus);
      s.createPropability = chance;
      s.maxY = engine::Ref<engine::Transform>(top->transform());
      if (withScroller) s.createBasedOnScroller = engine::Ref<OrtographicParallaxScroller>(scroller);
    });
  }
  OrtographicParallaxScroller* scroller = nullptr;
  GameObject* top = nullptr;
};

TEST_F(DecorationRows, RowsByChanceUpToTheTop) {
  struct Case {
    float chance;
    bool scroller;
    size_t expected;
  };
  // With the top at 10 and rows 1 apart, a chance of 1 fills 10 rows and a chance of 0 fills none.
  // Without a scroller nothing is created, even at full chance.
  const Case cases[] = {{1.0f, true, 10}, {0.0f, true, 0}, {1.0f, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chance);
    BGObjectSet* set = makeSet(c.chance, {"deco0"}, c.scroller);
    set->create();
    EXPECT_EQ(set->created.size(), c.expected);
    for (auto& made : set->created) {
      EXPECT_EQ(made->parent(), set->gameObject());
      EXPECT_FLOAT_EQ(made->transform()->localScale().x, 2.0f);
      // The scale applies within the plane only; z stays 1.
      EXPECT_FLOAT_EQ(made->transform()->localScale().z, 1.0f);
    }
    set->clear();
    EXPECT_TRUE(set->created.empty());
  }
}

TEST_F(DecorationRows, ConsecutiveDecorationsUseDifferentTemplates) {
  // A fixed seed makes the random choices the same in each run, so the check that all three
  // templates occur cannot fail by chance.
  engine::Random::global().seed(11);
  // Raised above the highest position used below, 199.
  top->transform()->setPosition(Vector3(0, 200, 0));
  BGObjectSet* set = makeSet(1.0f, {"deco0", "deco1", "deco2"});
  std::set<int> used;
  int previous = -1;
  for (int i = 0; i < 200; ++i) {
    set->create(Vector3(0, float(i), 0));
    // The rule needs at least two templates to choose from; a set with a single one, as in the row
    // tests, repeats it.
    EXPECT_NE(set->lastIndex, previous);
    previous = set->lastIndex;
    used.insert(set->lastIndex);
  }
  EXPECT_EQ(used, (std::set<int>{0, 1, 2}));
}

TEST_F(DecorationRows, RowLoopEndsAfterAThousandRows) {
  BGObjectSet* set = makeSet(1.0f, {"deco0"});
  set->ySpacing = VariedValue(0, 0, VariedValue::VariationMode::Plus);  // never reaches the top
  set->create();
  // With a chance of 1 each row makes one object, so the number created equals the number of rows
  // walked. The cap is what ends the loop when the spacing is 0.
  EXPECT_EQ(set->created.size(), size_t(BGObjectSet::maxRows));
}

TEST_F(CameraBackgrounds, FollowCameraCapsAndPeeks) {
  GameObject* target = GameObject::create("Target");
  GameObject* minLimit = GameObject::create("Min");
  minLimit->transform()->setPosition(Vector3(-5, 20, 0));
  GameObject* maxLimit = GameObject::create("Max");
  maxLimit->transform()->setPosition(Vector3(5, -20, 0));
  camera->orthographic = false;
  CameraController2D* follow = make<CameraController2D>("Follow", [&](CameraController2D& f) {
    f.follow = engine::Ref<engine::Transform>(target->transform());
    f.targetCamera = engine::Ref<engine::Camera>(camera);
    f.minLimit = engine::Ref<engine::Transform>(minLimit->transform());
    f.maxLimit = engine::Ref<engine::Transform>(maxLimit->transform());
    f.followSpeed = 1.0f;
  });
  // Lets the component start before update() is called directly.
  engine_->step();  // start
  struct Case {
    Vector3 target;
    Vector3 expected;
  };
  // The min limit bounds x from below and y from above; the max limit the other way round.
  const Case cases[] = {{{1, 2, 0}, {1, 2, -10}}, {{-9, 30, 0}, {-5, 20, -10}}, {{9, -30, 0}, {5, -20, -10}}};
  for (const Case& c : cases) {
    target->transform()->setPosition(c.target);
    follow->update();
    Vector3 p = cameraObject->transform()->position();
    EXPECT_NEAR(p.x, c.expected.x, 1e-4f);
    EXPECT_NEAR(p.y, c.expected.y, 1e-4f);
    EXPECT_NEAR(p.z, c.expected.z, 1e-4f);
  }
  // The peek counts as running at once, and the next update puts the camera at the peeked x of 3
  // instead of the target's.
  follow->peek(Vector3(3, 4, 0), 0.5f, 0);
  EXPECT_TRUE(follow->isPeeking());
  follow->update();
  EXPECT_NEAR(cameraObject->transform()->position().x, 3.0f, 1e-4f);
  for (int i = 0; i < 40; ++i) engine_->step();  // past the peek's time
  EXPECT_FALSE(follow->isPeeking());
  // The target still stands at x = 9, so the camera returns to the limit of 5 and not to the
  // target itself.
  EXPECT_NEAR(cameraObject->transform()->position().x, 5.0f, 1e-4f);  // back on the capped target
}

}  // namespace
