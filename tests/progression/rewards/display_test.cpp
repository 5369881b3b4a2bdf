// The container tiles: what one tile shows of each kind of container, and a grid of them made
// anew for every list.
#include <gtest/gtest.h>

#include <string>

#include "RewardsFixture.h"
#include "economy/containers/CommodityValueContainer.h"
#include "economy/containers/ItemContainer.h"
#include "economy/containers/MultiValueContainer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "progression/rewards/ContainerDisplay.h"

namespace rewardstest {
namespace {

using engine::GameObject;
using engine::Ref;

// Fixture for the tile tests. It stores a one-pet catalog and builds tiles with all their parts
// wired by hand, so a test can put a container into a tile and read back the texts and which child
// objects are switched on.
class ContainerTilesTest : public RewardsTest {
protected:
  void SetUp() override {
    RewardsTest::SetUp();
    pets = catalog("Pets", R"({"id": "cat", "title": "Cat", "description": "Purrs."})");
  }
  // A tile with a title, a description, an icon and a value display, under the parent.
  ContainerDisplay* tile(const std::string& name, GameObject* parent = nullptr) {
    GameObject* g = GameObject::create(name, parent);
    // The object stays inactive while its parts are added and the references are set, and goes
    // live only at the end, when the tile is complete.
    g->setActive(false);
    g->addComponent<engine::RectTransform>();
    auto* t = g->addComponent<ContainerDisplay>();
    auto* title = GameObject::create("Title", g)->addComponent<engine::Text>();
    auto* description = GameObject::create("Description", g)->addComponent<engine::Text>();
    auto* icon = GameObject::create("Icon", g)->addComponent<engine::Image>();
    GameObject* value = GameObject::create("Value", g);
    auto* display = value->addComponent<CommodityValueDisplay>();
    // The number sits on a child of "Value", so switching "Value" off hides it as well.
    display->text = Ref<engine::Text>(GameObject::create("Amount", value)->addComponent<engine::Text>());
    t->productTitle = Ref<engine::Text>(title);
    t->productDescription = Ref<engine::Text>(description);
    t->iconImage = Ref<engine::Image>(icon);
    t->valueDisplay = Ref<CommodityValueDisplay>(display);
    g->setActive(true);
    return t;
  }
  // Reads the child's own active flag, whatever its parents do. The child is dereferenced
  // unchecked, so the name must be one that tile() creates.
  static bool shown(const char* child, ContainerDisplay* t) { return t->gameObject()->findChild(child)->activeSelf(); }

  Catalog* pets = nullptr;
};

TEST_F(ContainerTilesTest, ATileShowsWhatItsContainerHolds) {
  auto cat = std::make_shared<ItemContainer>();
  // No inventory is needed here: title, description and icon come from the catalog, and nothing is
  // delivered.
  cat->setContent("cat", pets, nullptr);
  auto hiddenCat = std::make_shared<ItemContainer>();
  hiddenCat->setContent("cat", pets, nullptr);
  // Same item as above, so the flag alone accounts for the "Mystery Box" title and the empty
  // description.
  hiddenCat->setContentHidden(true);
  auto value = std::make_shared<CommodityValueContainer>(std::make_shared<CommodityValue>(coins, 50));
  const struct Case {
    const char* name;
    std::shared_ptr<CommonContainer> container;
    const char* title;
    const char* description;
    bool valueShown, iconShown;
  } cases[] = {
      {"an item", cat, "Cat", "Purrs.", false, true},
      {"a hidden item", hiddenCat, "Mystery Box", "", false, true},
      {"an amount", value, "50 coins", "", true, false},
      {"another kind", std::make_shared<MultiValueContainer>(), "", "", true, true},
  };
  // Each case gets a new tile, so nothing set for one kind of container can carry over to the
  // next.
  for (const Case& c : cases) {
    ContainerDisplay* t = tile(c.name);
    t->setTo(*c.container);
    EXPECT_EQ(t->_title(), c.title) << c.name;
    EXPECT_EQ(t->_description(), c.description) << c.name;
    EXPECT_EQ(shown("Value", t), c.valueShown) << c.name;
    EXPECT_EQ(shown("Icon", t), c.iconShown) << c.name;
  }
  // The table only checks that the value object is on. This checks what it writes: the bare number
  // "50", where the title says "50 coins".
  ContainerDisplay* t = tile("amount");
  t->setTo(*value);
  EXPECT_EQ(t->valueDisplay->_shownText(), "50");
}

TEST_F(ContainerTilesTest, AGridHoldsOneTilePerContainerOfTheLastList) {
  GameObject* g = GameObject::create("Grid");
  g->addComponent<engine::RectTransform>();
  auto* grid = g->addComponent<ContainersDisplay>();
  // The grid's own transform is the parent of the tiles, so its children can be counted directly.
  grid->itemGrid = Ref<engine::Transform>(g->transform());
  // The prototype has no parent and thus never counts among the grid's children. It is switched
  // off, so the activeSelf check below shows that the grid switches its tiles on.
  ContainerDisplay* proto = tile("Prototype");
  proto->gameObject()->setActive(false);
  grid->containerDisplayPrototype = Ref<GameObject>(proto->gameObject());
  auto cat = std::make_shared<ItemContainer>();
  cat->setContent("cat", pets, nullptr);
  auto value = std::make_shared<CommodityValueContainer>(std::make_shared<CommodityValue>(coins, 50));

  // The lists go through one grid in turn, asking for 3, 1 and 0 tiles. The cat container appears
  // twice in the first list and must get two tiles.
  const struct Case {
    std::vector<std::shared_ptr<CommonContainer>> containers;
    std::vector<std::string> titles;
  } cases[] = {{{cat, value, cat}, {"Cat", "50 coins", "Cat"}}, {{value}, {"50 coins"}}, {{}, {}}};
  for (const Case& c : cases) {
    grid->initWith(c.containers);
    // Counted right after the call, so the old tiles must already have left the parent: a grid
    // that only added would hold 4 after the second list. The assertion also keeps getChild below
    // within range.
    ASSERT_EQ(size_t(g->transform()->childCount()), c.titles.size());
    for (size_t i = 0; i < c.titles.size(); ++i) {
      GameObject* shownTile = g->transform()->getChild(int(i))->gameObject();
      EXPECT_TRUE(shownTile->activeSelf());
      EXPECT_EQ(shownTile->transform()->localPosition(), engine::Vector3(0, 0, 0));
      auto* display = shownTile->getComponent<ContainerDisplay>();
      ASSERT_TRUE(display);
      EXPECT_EQ(display->_title(), c.titles[i]);
    }
  }
}

}  // namespace
}  // namespace rewardstest
