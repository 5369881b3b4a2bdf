// Star pick-ups raise the active level's stars at exit and never lower them.
#include <gtest/gtest.h>

#include "../levels/LevelFixture.h"
#include "gameplay/levels/Level.h"
#include "gameplay/pickups/PickupsGameplayComponent.h"

namespace leveltest {
namespace {

// Runs one level through four rounds of start, pick up and exit, with a single counter component
// reading a shared group of four stars, and checks the level's stars after each exit.
class StarPickups : public LevelTest {};

TEST_F(StarPickups, BestCountStaysAndABetterRunRaisesIt) {
  writeCatalog({{"a"}});
  writeLevelScene("aScene");
  makeManager();
  settle();
  Level* level = manager->ActiveLevel();
  ASSERT_TRUE(level);
  level->Stars(3);

  // The group is added before its children exist, so awake is called by hand once all four are in
  // place.
  engine::GameObject* root = engine::GameObject::create("Stars");
  PickUps* stars = root->addComponent<PickUps>();
  for (int i = 0; i < 4; ++i) {
    PickUp* p = engine::GameObject::create("Star", root)->addComponent<PickUp>();
    p->reportOnlyInGame = false;
    p->hitLayers = engine::Layers::everything;
  }
  stars->awake();
  auto* counter = make<PickupsGameplayComponent>("StarCounter", [&](PickupsGameplayComponent& c) {
    c.pickupType = PickupsGameplayComponent::Type::LEVEL_STARS;
    c.pickups = engine::Ref<PickUps>(stars);
    c.resultAmountKey = "";
  });
  // Rows depend on their order, since the level is never reset: from 3, collecting 2 or 3 leaves
  // 3, 4 raises it to 4, and 0 still leaves 4.
  struct Case {
    int collected;
    int stars;
  } cases[] = {{2, 3}, {3, 3}, {4, 4}, {0, 4}};
  // Items are fetched anew after each start; the third round indexes 0 to 3, so it needs all four
  // stars live again after earlier pick-ups.
  for (const Case& c : cases) {
    counter->gameplayStarted();
    std::vector<PickUp*> items = stars->liveItems();
    for (int n = 0; n < c.collected; ++n) stars->reportPickedUp(items[static_cast<size_t>(n)], nullptr);
    counter->gameplayExit();
    EXPECT_EQ(level->Stars(), c.stars) << c.collected;
  }
}

}  // namespace
}  // namespace leveltest
