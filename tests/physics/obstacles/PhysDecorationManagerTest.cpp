// Insects on flat platforms at every run start, grass once per scene.
#include "engine/core/Random.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider2D.h"
#include "physics/obstacles/ObstacleTestWorld.h"
#include "physics/obstacles/PhysDecorationManager.h"
#include "physics/obstacles/Platform.h"

namespace obstacletest {

using namespace engine;

class PhysDecorationManagerTest : public ObstacleTestWorld {
protected:
  void SetUp() override {
    // The base SetUp comes first because the objects below need its engine and scene. The fixed
    // seed makes the random amounts and places repeat from run to run.
    ObstacleTestWorld::SetUp();
    Random::global().seed(11);
    GameObject* root = GameObject::create("Decorations");
    manager = root->addComponent<PhysDecorationManager>();
    manager->instantiateTo = root->transform();
    bug = GameObject::create("BugTemplate");
    bug->setActive(false);
    grass = GameObject::create("GrassTemplate");
    grass->setActive(false);
    manager->smallBugTemplates.emplace_back(bug);
    manager->grassTemplates.emplace_back(grass);
  }
  int grassOn(Platform* p) const {
    int n = 0;
    // Counts direct children by name: grass hangs under its platform and keeps the template's
    // name, while insects go under instantiateTo.
    for (size_t i = 0; i < p->gameObject()->childCount(); ++i) n += p->gameObject()->child(i)->name() == "GrassTemplate";
    return n;
  }
  PhysDecorationManager* manager = nullptr;
  GameObject* bug = nullptr;
  GameObject* grass = nullptr;
};

TEST_F(PhysDecorationManagerTest, FlatPlatformsGetInsectsEveryRunAndGrassOnce) {
  // 10.2 wide: up to 49 insects and 66 blades of grass, placed on top within the width.
  Platform* wide = makeBox<Platform>("Wide", {0, 0}, {10.2f, 1});
  // The box is 1 high and centred at 0, so top is 0.5 and the insects sit at y = 0.75. Its half
  // width is 5.1, of which they use 5.0, staying 0.1 clear of either edge.
  float top = wide->getComponent<Collider2D>()->bounds().max().y;
  manager->gameplayStarted();
  ASSERT_FALSE(manager->smallBugs.empty());
  EXPECT_LT(manager->smallBugs.size(), 50u);
  for (auto& b : manager->smallBugs) {
    Vector3 p = b->transform()->position();
    EXPECT_LE(std::abs(p.x), 5.0f + 1e-4f);
    EXPECT_NEAR(p.y, top + 0.25f, 1e-4f);
    EXPECT_EQ(b->transform()->parent(), manager->instantiateTo.get());
  }
  int grassFirst = grassOn(wide);
  EXPECT_GT(grassFirst, 0);
  EXPECT_LT(grassFirst, 66);
  EXPECT_TRUE(manager->staticDecorationsCreated);

  // A copy of the references, because the second run replaces the manager's own list. The frame
  // after it lets the destruction of the old insects finish, and their references then read as
  // empty.
  std::vector<Ref<GameObject>> oldBugs = manager->smallBugs;
  manager->gameplayStarted();
  frames(1);
  for (auto& b : oldBugs) EXPECT_FALSE(b);
  EXPECT_EQ(grassOn(wide), grassFirst);  // no new grass after the first run
}

TEST_F(PhysDecorationManagerTest, TurnedDynamicOrUndecoratedPlatformsGetNone) {
  Platform* turned = makeBox<Platform>("Turned", {0, 0}, {10, 1});
  // One degree off level is already enough to leave a platform bare.
  turned->transform()->setRotation(Quaternion::euler(0, 0, 359));
  Platform* plain = makeBox<Platform>("Plain", {0, 5}, {10, 1});
  plain->decorations = false;
  // Level and open to decoration, so its width of 0.3 alone is what rules it out.
  Platform* narrow = makeBox<Platform>("Narrow", {0, 10}, {0.3f, 1});
  manager->gameplayStarted();
  EXPECT_TRUE(manager->smallBugs.empty());
  EXPECT_EQ(grassOn(turned) + grassOn(plain) + grassOn(narrow), 0);
}

}  // namespace obstacletest
