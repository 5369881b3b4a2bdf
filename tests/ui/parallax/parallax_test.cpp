// Parallax layers, their limits and level scaling; the wrapping scroller; the particle
// registry; the placement box.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"
#include "support/LevelStandIn.h"
#include "support/ScopedContract.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "gameplay/levels/LevelDetails.h"
#include "ui/GameCameraSource.h"
#include "ui/parallax/AutoParallaxScaler.h"
#include "ui/parallax/OrtographicParallaxScroller.h"
#include "ui/parallax/PlacementReference.h"
#include "ui/parallax/Scroller.h"
#include "ui/particles/ParticleEffects.h"
#include "ui/support/UiWorld.h"

using namespace engine;

namespace {

// Sets up a camera object and a layer that takes its movement from it. The layer stays inactive so
// that each test can set multipliers, markers or the source before activation.
class ParallaxTest : public uitest::UiWorld {
protected:
  void SetUp() override {
    UiWorld::SetUp();
    cameraObject = GameObject::create("Camera");
    cameraObject->transform()->setPosition({0, 0, 10});
    layerObject = GameObject::create("Layer");
    layerObject->setActive(false);
    layerObject->transform()->setPosition({1, 2, 5});
    layer = layerObject->addComponent<OrtographicParallaxScroller>();
    layer->sourceMovement = Ref<Transform>(cameraObject->transform());
  }
  void TearDown() override {
    UiWorld::TearDown();
  }
  // The layer's movement after the camera moved by (dx, dy) from its start.
  Vector3 layerMovedFor(float dx, float dy) {
    // The camera is placed, not shifted, so calls do not add up: each result is measured from the
    // start. The frame lets the layer follow before its position is read.
    cameraObject->transform()->setPosition(Vector3(dx, dy, 10));
    frames(1);
    return layerObject->transform()->position() - Vector3(1, 2, 5);
  }

  GameObject* cameraObject = nullptr;
  GameObject* layerObject = nullptr;
  // A level's camera and goal line, for the tests that install it.
  LevelStandIn level;
  OrtographicParallaxScroller* layer = nullptr;
};

}  // namespace

TEST_F(ParallaxTest, LayerFollowsAFractionOfTheCamera) {
  // Only x is set; y keeps its default, where 10 units of camera movement give 5, a multiplier of
  // 0.5. On x, 8 × 0.25 = 2.
  layer->multiplierX = 0.25f;
  layerObject->setActive(true);
  Vector3 d = layerMovedFor(0, 10);
  EXPECT_NEAR(d.y, 5, 1e-4);
  d = layerMovedFor(8, 10);
  EXPECT_NEAR(d.x, 2, 1e-4);
  EXPECT_FLOAT_EQ(d.z, 0) << "depth stays";
  d = layerMovedFor(0, 0);
  EXPECT_NEAR(d.x, 0, 1e-5) << "moving the camera back returns the layer exactly";
  EXPECT_NEAR(d.y, 0, 1e-5);
}

// A maximum marker at local y 2 with multiplier 0.5 puts the limit at 4 units of camera
// movement: at 6 the layer has moved 6 × 0.5 + 2 × 0.5 = 4 and follows one to one from there.
TEST_F(ParallaxTest, BeyondALimitTheLayerMovesWithTheCamera) {
  GameObject* maxMarker = GameObject::create("Max", layerObject);
  maxMarker->transform()->setLocalPosition({3, 2, 0});
  GameObject* minMarker = GameObject::create("Min", layerObject);
  minMarker->transform()->setLocalPosition({-1, -1, 0});
  layer->maxPositionMarker = Ref<Transform>(maxMarker->transform());
  layer->minPositionMarker = Ref<Transform>(minMarker->transform());
  layerObject->setActive(true);
  EXPECT_NEAR(layer->maxPosition.y, 4, 1e-5);
  EXPECT_NEAR(layer->minPosition.y, -2, 1e-5);
  struct Case {
    float cameraY, layerY;
  };
  // Up to the limit the layer moves half as far as the camera; past it, the excess over the limit
  // adds its other half. For −4, which is 2 beyond the minimum of −2: −4 × 0.5 − 2 × 0.5 = −3. At
  // exactly 4 both rules give 2, so the layer does not jump there.
  const Case cases[] = {{2, 1}, {4, 2}, {6, 4}, {8, 6}, {-2, -1}, {-4, -3}};
  for (const Case& c : cases) EXPECT_NEAR(layerMovedFor(0, c.cameraY).y, c.layerY, 1e-4) << c.cameraY;
}

TEST_F(ParallaxTest, FollowGameCameraTakesTheLevelCameraAtStart) {
  GameObject* levelCam = GameObject::create("LevelCamera");
  levelCam->transform()->setPosition({100, 100, 10});
  Camera* cam = levelCam->addComponent<Camera>();
  // Installed and given its camera before the layer is activated, since the layer picks up its
  // source at start. The fixture's own camera object does not move here, so the layer's movement
  // can only come from the level camera.
  ScopedContract<contracts::Levels> standIn(&level);
  level.camera = Ref<Camera>(cam);
  layer->followGameCamera = true;
  layerObject->setActive(true);
  // Runs the start while the camera stands at (100, 100), so that this position is the zero point
  // and not movement. Only the later 10 units count: 10 × 0.5 = 5.
  frames(1);
  levelCam->transform()->setPosition({100, 110, 10});
  frames(1);
  EXPECT_NEAR(layerObject->transform()->position().y, 2 + 5, 1e-4);
}

// In the wired game the source answers the loaded level's camera and goal line
// (here the level's own transform, as it has no goal line), else the main camera.
TEST_F(ParallaxTest, TheLevelsCameraAndGoalLineAreTheDefaults) {
  GameObject* mainCam = GameObject::create("Main");
  mainCam->setTag("MainCamera");
  Camera* main = mainCam->addComponent<Camera>();
  EXPECT_EQ(GameCameraSource::gameCamera(), main);
  EXPECT_FALSE(GameCameraSource::goalLinePosition().has_value());

  GameObject* levelCam = GameObject::create("LevelCamera");
  Camera* cam = levelCam->addComponent<Camera>();
  GameObject* level = GameObject::create("Level");
  level->setActive(false);
  level->transform()->setPosition({0, 30, 0});
  auto* details = level->addComponent<LevelDetails>();
  details->gameCamera = Ref<Camera>(cam);
  level->setActive(true);
  EXPECT_EQ(GameCameraSource::gameCamera(), cam);
  auto goal = GameCameraSource::goalLinePosition();
  ASSERT_TRUE(goal.has_value());
  EXPECT_FLOAT_EQ(goal->y, 30);
}

// A level 41.06 units high turns 0.5 into 0.75; one 10 units high keeps 0.5.
TEST_F(ParallaxTest, AutoScalerAdaptsTheVerticalMultiplierToTheLevelHeight) {
  EXPECT_NEAR(AutoParallaxScaler::scaledMultiplier(0.5f, 41.06f), 0.75f, 1e-5);
  EXPECT_FLOAT_EQ(AutoParallaxScaler::scaledMultiplier(0.5f, 10), 0.5f);
  // At 20.53 the multiplier is still unchanged; twice that height, 41.06, brings 0.5 halfway to 1.
  EXPECT_FLOAT_EQ(AutoParallaxScaler::scaledMultiplier(0.5f, 20.53f), 0.5f);

  GameObject* levelCam = GameObject::create("LevelCamera");
  // The level height is measured from the camera to the goal line: 40 − (−1.06) = 41.06, the
  // height worked out above.
  levelCam->transform()->setPosition({0, -1.06f, 10});
  Camera* cam = levelCam->addComponent<Camera>();
  ScopedContract<contracts::Levels> standIn(&level);
  level.camera = Ref<Camera>(cam);
  GameObject* goal = GameObject::create("GoalLine");
  goal->transform()->setPosition({0, 40, 0});
  level.goal = Ref<Transform>(goal->transform());
  layerObject->addComponent<AutoParallaxScaler>();
  layerObject->setActive(true);
  frames(1);
  EXPECT_NEAR(layer->multiplierY, 0.75f, 1e-4);
}

// The rectangle (−10, 0) to (10, 5) moves x 10.5 to −9.5 and x −10.2 to 9.8.
TEST_F(ParallaxTest, ScrollerWrapsInsideItsRectangle) {
  GameObject* host = GameObject::create("Scroller");
  host->setActive(false);
  GameObject* child = GameObject::create("Cloud", host);
  child->transform()->setLocalPosition({9.9f, 1, 3});
  auto* s = host->addComponent<Scroller>();
  s->minPos = {-10, 0};
  s->maxPos = {10, 5};
  s->velocity = {1, 0};
  struct Case {
    Vector2 in, out;
  };
  // A point leaving by one edge comes back at the opposite one with its overshoot kept. The
  // rectangle is 20 wide and 5 high, so y 5.5 becomes 0.5 and −1 becomes 4; a point inside stays.
  const Case cases[] = {{{10.5f, 1}, {-9.5f, 1}}, {{-10.2f, 1}, {9.8f, 1}}, {{0, 5.5f}, {0, 0.5f}}, {{0, -1}, {0, 4}}, {{3, 3}, {3, 3}}};
  for (const Case& c : cases) {
    Vector2 w = s->WarpPosition(c.in);
    EXPECT_NEAR(w.x, c.out.x, 1e-5);
    EXPECT_NEAR(w.y, c.out.y, 1e-5);
  }
  host->setActive(true);
  ASSERT_EQ(s->staticTargets.size(), 1u);
  // 0.2 s at 1 unit a second takes x from 9.9 to 10.1, and 10.1 − 20 = −9.9. The step writes a
  // flat position, so the child's depth of 3 becomes 0.
  s->step(0.2f);
  EXPECT_NEAR(child->transform()->localPosition().x, -9.9f, 1e-4) << "10.1 wraps";
  EXPECT_FLOAT_EQ(child->transform()->localPosition().z, 0);
}

TEST_F(ParallaxTest, ParticleRegistryFindsSystemsByName) {
  GameObject* host = GameObject::create("Effects");
  host->setActive(false);
  GameObject* warm = GameObject::create("WarmUp");
  warm->transform()->setPosition({50, 50, 0});
  auto* effects = host->addComponent<ParticleEffects>();
  // "Hit" occurs twice, to settle which one a lookup by name returns.
  for (const char* name : {"Hit", "Jump", "Hit"}) {
    GameObject* o = GameObject::create(name, host);
    auto* p = o->addComponent<ParticleSystem>();
    // Otherwise a system could start by itself and blur the count of one particle left by the
    // warm-up.
    p->playOnAwake = false;
    effects->systems.emplace_back(p);
  }
  effects->warmUpPosition = Ref<Transform>(warm->transform());
  host->setActive(true);
  for (auto& s : effects->systems) {
    EXPECT_EQ(s->transform()->position(), Vector3(50, 50, 0));
    EXPECT_EQ(s->particleCount(), 1) << "each system ran once";
  }
  EXPECT_EQ(effects->get("Hit"), effects->systems[0].get()) << "the first of that name";
  EXPECT_EQ(effects->get("hit"), nullptr) << "names match exactly";
  // Finds like get and also moves the system, away from where the warm-up left it; an unknown name
  // gives null.
  ParticleSystem* jump = effects->getAt("Jump", {1, 2, 3});
  ASSERT_EQ(jump, effects->systems[1].get());
  EXPECT_EQ(jump->transform()->position(), Vector3(1, 2, 3));
  EXPECT_EQ(effects->getAt("Death", {9, 9, 9}), nullptr);
  EXPECT_EQ(ParticleEffects::i(), effects);
}

namespace {

class PlacementTest : public uitest::UiWorld {
protected:
  // An object whose renderer is 1 × 1 world units (flat).
  GameObject* unitObject(const char* name = "Item") {
    // One opaque texture, built once and shared by the items. Its 100 pixels make 1 world unit at
    // the sprite's default density.
    static auto tex = Texture::fromPixels(100, 100, std::vector<uint8_t>(100 * 100 * 4, 255));
    GameObject* o = GameObject::create(name);
    o->addComponent<SpriteRenderer>()->sprite = Sprite::create(tex, {0, 0, 100, 100});
    return o;
  }
  PlacementReference* reference(Vector3 size) {
    GameObject* o = GameObject::create("Place");
    o->transform()->setPosition({5, 5, 0});
    auto* p = o->addComponent<PlacementReference>();
    // The box takes half sizes, so a size of 2 is passed as 1.
    p->bounds = PlacementReference::Box({0, 0, 0}, size * 0.5f);
    return p;
  }
};

}  // namespace

TEST_F(PlacementTest, ScalesToFitTheBox) {
  struct Case {
    bool preserveAspect;
    float fixedScale, sizeMultiply;
    Vector3 size;
    Vector3 scale;
  };
  // With a negative fixedScale the scale is computed from the box. For the unit item, 3 × 4 with
  // the aspect kept gives min(3, 4) = 3, times sizeMultiply 2 = 6; the item's flat z takes no
  // part, or the box depth of 1 would win. Without the aspect each axis fits on its own. A fixed
  // scale ignores the box size: 0.5 × 2 = 1 even for 7 × 9.
  const Case cases[] = {
      {true, -1, 1, {2, 1, 1}, {1, 1, 1}},
      {false, -1, 1, {2, 1, 1}, {2, 1, 1}},  // the flat axis keeps 1
      {true, -1, 2, {3, 4, 1}, {6, 6, 6}},
      {true, 0.5f, 2, {7, 9, 1}, {1, 1, 1}},
      {true, 0.5f, 2, {7, 0, 1}, {1, 1, 1}},  // a flat box: scale one
  };
  for (const Case& c : cases) {
    PlacementReference* p = reference(c.size);
    p->preserveAspect = c.preserveAspect;
    p->fixedScale = c.fixedScale;
    GameObject* item = p->setPlacementFor(unitObject(), c.sizeMultiply);
    EXPECT_EQ(item->transform()->parent(), p->transform());
    EXPECT_EQ(item->transform()->position(), Vector3(5, 5, 0));
    Vector3 s = item->transform()->localScale();
    EXPECT_NEAR(s.x, c.scale.x, 1e-4);
    EXPECT_NEAR(s.y, c.scale.y, 1e-4);
    EXPECT_NEAR(s.z, c.scale.z, 1e-4);
    Object::destroyImmediate(p->gameObject());
  }
}

TEST_F(PlacementTest, PlacingClearsTheOldChildrenAndOffsetsByTheBoxCentre) {
  PlacementReference* p = reference({1, 1, 1});
  // Set after the helper, which centres the box on the place. The offset grows with the item: 0.5
  // × 2 = 1.
  p->bounds.center = {0.5f, 0, 0};
  p->instantiate(unitObject("Proto"));
  frames(1);
  ASSERT_EQ(p->gameObject()->childCount(), 1u);
  GameObject* second = p->setPlacementFor(unitObject("Second"), 2);
  frames(1);
  ASSERT_EQ(p->gameObject()->childCount(), 1u) << "one placed object at a time";
  EXPECT_EQ(p->gameObject()->child(0), second);
  EXPECT_NEAR(second->transform()->localPosition().x, 1.0f, 1e-5) << "centre × sizeMultiply";
  // Lets go of the object without destroying it: its parent is read right after.
  p->freeObject(second);
  EXPECT_EQ(second->transform()->parent(), nullptr);

  LogCapture log;
  // An object without a renderer has no size to fit, so it is still returned, at scale 1, with a
  // log line. A template that cannot be found gives null instead.
  GameObject* bare = p->setPlacementFor(GameObject::create("Bare"), 1);
  EXPECT_TRUE(log.contains("Could not find renderer bounds for Bare"));
  EXPECT_EQ(bare->transform()->localScale(), Vector3(1, 1, 1));
  EXPECT_EQ(p->instantiateAndSetPlacementFor("templates/missing", false, 1), nullptr);
}
