// The plain item lists (given items, rows from templates) and the per-item toggle key.
#include "economy/items/ItemsFixture.h"
#include "economy/screens/AppendItemIDToToggleButton.h"
#include "economy/screens/ItemContainerBox.h"
#include "economy/screens/ItemsDisplay.h"
#include "economy/tiles/InventoryItemListing.h"
#include "economy/tiles/ItemListing.h"
#include "engine/core/Transform.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace itemstest {
namespace {

// The id finds an item and ends its preference key, the title is what a row is checked by. "Red
// cap" differs from its id "cap", so a row showing the id instead of the title fails the
// comparison.
const char* const kHats = R"(
  {"id": "cap", "title": "Red cap", "description": "A cap"},
  {"id": "leaf", "title": "Leaf", "description": "Green"},
  {"id": "crown", "title": "Crown", "description": "Gold"})";

class ItemListsTest : public ItemsTest {
protected:
  void SetUp() override {
    ItemsTest::SetUp();
    hats = makeCatalog("Hats", catalogOf(kHats));
  }
  // An inactive row template with an item listing writing its title.
  GameObject* listingRow(const char* name) {
    GameObject* g = GameObject::create(name);
    g->setActive(false);
    auto* listing = g->addComponent<ItemListing>();
    listing->productTitle = Ref<Text>(GameObject::create("Title", g)->addComponent<Text>());
    return g;
  }
  // Reads the titles in child order, so a comparison checks the order of the rows as well as their
  // number. Each child of the grid must carry an ItemListing, since the component is used without
  // a null check.
  static std::vector<std::string> titles(GameObject* grid) {
    std::vector<std::string> out;
    for (int i = 0; i < grid->transform()->childCount(); ++i)
      out.push_back(grid->transform()->getChild(i)->gameObject()->getComponent<ItemListing>()->_title());
    return out;
  }
  Catalog* hats = nullptr;
};

TEST_F(ItemListsTest, ItemsDisplayReplacesItsRowsByTheGivenItems) {
  GameObject* grid = GameObject::create("Grid");
  auto* display = GameObject::create("Display")->addComponent<ItemsDisplay>();
  display->itemGrid = Ref<GameObject>(grid);
  // The template stands outside the grid, so the grid's children are the copies alone.
  display->itemDisplayPrototype = Ref<GameObject>(listingRow("Row"));

  display->initWith({hats->getItemWithId("crown"), hats->getItemWithId("cap")});
  EXPECT_EQ(display->Count(), 2);
  EXPECT_EQ(titles(grid), (std::vector<std::string>{"Crown", "Red cap"}));
  EXPECT_TRUE(grid->transform()->getChild(0)->gameObject()->activeSelf()) << "copies of an inactive template show";

  // No frame runs between this call and the checks, so the two old rows must leave the grid during
  // the call. Removal put off to the end of the frame would still show "Crown" and "Red cap"
  // before "Leaf".
  display->initWith({hats->getItemWithId("leaf")});
  EXPECT_EQ(display->Count(), 1) << "the old rows leave the list at once";
  EXPECT_EQ(titles(grid), (std::vector<std::string>{"Leaf"}));
  // A null item makes no row, so the count stays at 1.
  display->add(nullptr);
  EXPECT_EQ(display->Count(), 1);
  display->removeAll();
  EXPECT_EQ(display->Count(), 0);
}

TEST_F(ItemListsTest, ContainerBoxMakesRowsOfTheAskedClass) {
  GameObject* g = GameObject::create("Box");
  // The box stays inactive until its template and clearOnAwake are set, because the clearing on
  // activation depends on both.
  g->setActive(false);
  GameObject::create("Leftover", g);
  GameObject* proto = listingRow("DefaultRow");
  proto->setParent(g, false);  // a template kept inside the box stays
  auto* box = g->addComponent<ItemContainerBox>();
  box->itemProto = Ref<GameObject>(proto);
  box->clearOnAwake = true;
  g->setActive(true);
  frames(1);
  // The test sets no itemsRoot, so the box has to fall back to its own object. Of the two
  // children, "Leftover" is gone and the template remains.
  ASSERT_EQ(box->itemsRoot.get(), g) << "the box's own object holds the rows";
  ASSERT_EQ(g->transform()->childCount(), 1);

  ItemListing* row = box->addItem<ItemListing>();
  ASSERT_NE(row, nullptr);
  EXPECT_NE(row->gameObject(), proto);
  EXPECT_EQ(row->gameObject()->parent(), g);
  EXPECT_TRUE(row->gameObject()->activeSelf());

  // A template passed as an argument is used in place of itemProto.
  GameObject* plain = GameObject::create("Plain");
  plain->setActive(false);
  EXPECT_EQ(box->addItem<ItemListing>(plain), nullptr) << "a row without the class gives none";
  // The template and two rows make 3: the row from "Plain" stays in the box although the call
  // returned null.
  EXPECT_EQ(g->transform()->childCount(), 3);

  box->removeAllItems();
  EXPECT_EQ(g->transform()->childCount(), 1);
  EXPECT_EQ(g->transform()->getChild(0)->gameObject(), proto);
  // With neither a default template nor an argument there is nothing to copy, so the result is
  // null.
  box->itemProto = {};
  EXPECT_EQ(box->addItem(), nullptr);
}

TEST_F(ItemListsTest, ToggleKeepsOneValuePerItem) {
  // Stored before the tiles exist, so that the leaf tile starts switched on while the cap tile,
  // with no stored value, starts off.
  Prefs::setInt("Hat_Fav_leaf", 1);
  auto makeTile = [&](const char* id) {
    GameObject* g = GameObject::create(std::string("Tile_") + id);
    g->setActive(false);
    auto* tile = g->addComponent<InventoryItemListing>();
    auto* toggle = g->addComponent<ToggleButton>();
    toggle->rememberSelection = true;
    // Both tiles start from this same base key; the item's id is appended after an underscore,
    // giving "Hat_Fav_cap" and "Hat_Fav_leaf".
    toggle->rememberSelectionKey = "Hat_Fav";
    auto* append = g->addComponent<AppendItemIDToToggleButton>();
    append->listing = Ref<InventoryItemListing>(tile);
    append->toggleButton = Ref<ToggleButton>(toggle);
    // The item is set before activation, since the key can only be completed once the listing has
    // an item.
    tile->item = hats->getItemWithId(id);
    g->setActive(true);
    return append;
  };
  AppendItemIDToToggleButton* cap = makeTile("cap");
  AppendItemIDToToggleButton* leaf = makeTile("leaf");
  frames(1);
  EXPECT_EQ(cap->toggleButton->rememberSelectionKey, "Hat_Fav_cap");
  EXPECT_FALSE(cap->toggleButton->state);
  EXPECT_TRUE(leaf->toggleButton->state) << "each tile reads its own item's value";

  // Switches cap from off to on, which stores 1 under its own key and writes nothing under the
  // shared base key.
  cap->toggleButton->changeState();
  EXPECT_EQ(Prefs::getInt("Hat_Fav_cap", 0), 1);
  EXPECT_FALSE(Prefs::hasKey("Hat_Fav"));

  // A tile drawn again for another item moves to that item's key, not a stacked one.
  cap->listing->item = hats->getItemWithId("leaf");
  // The key is built again from the base "Hat_Fav"; appending to the current key would give
  // "Hat_Fav_cap_leaf".
  cap->append();
  EXPECT_EQ(cap->toggleButton->rememberSelectionKey, "Hat_Fav_leaf");
  EXPECT_TRUE(cap->toggleButton->state);
}

}  // namespace
}  // namespace itemstest
