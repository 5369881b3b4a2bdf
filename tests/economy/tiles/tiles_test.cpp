// Item tiles, the screens that lay them out and the companions beside them, on a world of
// catalogs, inventories and a coin commodity.
#include <algorithm>
#include <filesystem>

#include "contracts/Levels.h"
#include "contracts/Rewards.h"
#include "economy/containers/ItemContainerItem.h"
#include "economy/cashier/Cashier.h"
#include "economy/companions/ItemDescriptionViewer.h"
#include "economy/companions/ItemModifierComponent.h"
#include "economy/companions/ItemSelectionButton.h"
#include "economy/items/ItemsFixture.h"
#include "economy/screens/ItemSelectionScreen.h"
#include "economy/tiles/InventoryItemListing.h"
#include "economy/tiles/ItemListing.h"
#include "engine/core/Find.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "framework/data/JSONInstantiate.h"
#include "engine/platform/Prefs.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "support/LevelStandIn.h"
#include "support/ScopedContract.h"
#include "ui/PrefsValueViewer.h"
#include "ui/ScrollSnapTarget.h"
#include "ui/ScrollSnapper.h"
#include "ui/UIScreen.h"

using namespace engine;

namespace itemstest {

namespace {
const char* const kHats = R"(
  {"id": "none", "maxAmount": 1, "price": {"target": {"name": "Coins", "type": "Commodity"}, "amount": 0}},
  {"id": "cap", "title": "Cap", "maxAmount": 1, "price": {"target": {"name": "Coins", "type": "Commodity"}, "amount": 80}},
  {"id": "leaf", "maxAmount": 1, "price": {"target": {"name": "Coins", "type": "Commodity"}, "amount": 250}},
  {"id": "crown", "maxAmount": 1, "availableFromLevel": 3,
   "price": {"target": {"name": "Coins", "type": "Commodity"}, "amount": 50}},
  {"id": "gift", "maxAmount": 1, "price": {"amount": 10}})";

using Mode = InventoryItemListing::Mode;

// The controls a tile draws, by name.
const char* const kControls[] = {"open", "tune", "sell", "select", "get", "cannot", "preview", "mark", "price"};
}  // namespace

class TileTest : public ItemsTest {
protected:
  void SetUp() override {
    ItemsTest::SetUp();
    coins = makeCoins(100);
    coins->unit.name = "coin";
    coins->unit.namePlural = "coins";
    cashier = make<Cashier>("Cashier", [](Cashier& c) {
      c.purchasedMessage.title = "${title}";
      c.purchasedMessage.content = "Yours, for ${price}.";
    });
    hats = makeCatalog("Hats", catalogOf(kHats));
    inv = makeInventory("HatInventory", hats, [](Inventory& i) { i.defaultIds = {"none"}; });
    levels = makeCatalog("Levels", catalogOf(R"({"id": "l1"}, {"id": "l2"}, {"id": "l3"})"));
    levelInv = makeInventory("LevelInventory", levels);
    levelInv->add(levels->getItemWithId("l1"));
  }
  GameObject* control(GameObject* tile, const char* name) { return tile->findChild(name); }
  InventoryItemListing* makeTile(const char* id, Mode mode) {
    GameObject* g = GameObject::create(std::string("Tile_") + id);
    g->setActive(false);
    for (const char* name : kControls) GameObject::create(name, g)->addComponent<RectTransform>();
    auto* tile = g->addComponent<InventoryItemListing>();
    tile->openButton = Ref<GameObject>(control(g, "open"));
    tile->tuneButton = Ref<GameObject>(control(g, "tune"));
    tile->sellButton = Ref<GameObject>(control(g, "sell"));
    tile->selectButton = Ref<GameObject>(control(g, "select"));
    tile->getButton = Ref<GameObject>(control(g, "get"));
    tile->cannotBePurchasedInfo = Ref<GameObject>(control(g, "cannot"));
    tile->previewInfo = Ref<GameObject>(control(g, "preview"));
    tile->selectedMark = Ref<GameObject>(control(g, "mark"));
    tile->valueDisplay = Ref<CommodityValueDisplay>(control(g, "price")->addComponent<CommodityValueDisplay>());
    tile->targetInventory = Ref<Inventory>(inv);
    tile->levelInventory = Ref<Inventory>(levelInv);
    g->setActive(true);
    ItemPtr item = hats->getItemWithId(id);
    // The record fills the tile by key, as the screens do.
    JSONInstantiate::transferParameters(item->_data()._json(), g);
    tile->setMode(mode);
    tile->setItem(item);
    return tile;
  }
  // The names of the controls shown, in kControls order.
  std::string shown(InventoryItemListing* tile) {
    std::string out;
    for (const char* name : kControls)
      if (control(tile->gameObject(), name)->activeSelf()) out += std::string(out.empty() ? "" : " ") + name;
    return out;
  }

  Commodity* coins = nullptr;
  Cashier* cashier = nullptr;
  Catalog* hats = nullptr;
  Inventory* inv = nullptr;
  Catalog* levels = nullptr;
  Inventory* levelInv = nullptr;
};

// Each mode shows its own controls; a GET tile of an owned item turns SELECT on the owned copy,
// a free price shows the get button without a price, no commodity or a later level shows the
// cannot-be-bought info instead.
TEST_F(TileTest, ModesDrawTheirControls) {
  inv->add(hats->getItemWithId("cap"));
  inv->setActiveItem(inv->getItemWithId("cap"));
  struct Case {
    const char* id;
    Mode mode;
    Mode drawnAs;
    const char* shown;
  };
  const Case cases[] = {
      {"leaf", Mode::GET, Mode::GET, "get price"},
      {"none", Mode::GET, Mode::GET, "get"},
      {"gift", Mode::GET, Mode::GET, "cannot price"},
      {"crown", Mode::GET, Mode::GET, "cannot price"},
      {"cap", Mode::GET, Mode::SELECT, "tune select mark"},
      {"cap", Mode::SELECT, Mode::SELECT, "tune select"},  // the catalog item is not the worn copy
      {"leaf", Mode::PREVIEW, Mode::PREVIEW, "preview price"},
  };
  for (const Case& c : cases) {
    InventoryItemListing* tile = makeTile(c.id, c.mode);
    EXPECT_EQ(tile->mode, c.drawnAs) << c.id;
    EXPECT_EQ(shown(tile), c.shown) << c.id << " drawn as " << int(c.drawnAs);
    if (c.mode == Mode::GET && c.drawnAs == Mode::SELECT) {
      EXPECT_TRUE(tile->item->_isUnique()) << "the owned copy";
    }
  }
  // An owned item that is not the active one shows no mark.
  inv->add(hats->getItemWithId("leaf"));
  EXPECT_EQ(shown(makeTile("leaf", Mode::GET)), "tune select");
}

// Buying goes through the Cashier: it pays the price, adds the item and confirms it in its box
// with the tile's price; the tile shows the owned copy and selects it. A price the player lacks,
// a second copy of a one-only item, an item of a later level and a scene without a Cashier take
// nothing and confirm nothing.
TEST_F(TileTest, PurchaseAddsPaysAndSelectsOrChangesNothing) {
  InventoryItemListing* tile = makeTile("cap", Mode::GET);
  std::vector<std::string> selected;
  tile->itemSelectedEvent.addPermanentListener([&](ItemPtr i) { selected.push_back(i ? i->_idOrEmpty() : "-"); });
  ASSERT_TRUE(tile->purchase());
  EXPECT_EQ(coins->_amount(), 20);
  EXPECT_EQ(inv->getAmountOfItemsWithId("cap"), 1);
  EXPECT_EQ(tile->mode, Mode::SELECT);
  EXPECT_TRUE(tile->item->_isUnique());
  EXPECT_EQ(selected, std::vector<std::string>{"cap"});
  EXPECT_TRUE(box->isOpen()) << "the Cashier's confirmation";
  EXPECT_EQ(cashier->purchasedMessage.getFinalTitle(), "Cap");
  EXPECT_EQ(cashier->purchasedMessage.getFinalContent(), "Yours, for 80 coins.");
  cashier->purchasedMessage.setFinalTitle("");

  struct Case {
    const char* id;
    const char* why;
  };
  const Case refused[] = {{"leaf", "250 coins, 20 held"}, {"crown", "unlocks at level 3"}, {"gift", "no commodity"}};
  for (const Case& c : refused) {
    InventoryItemListing* t = makeTile(c.id, Mode::GET);
    EXPECT_FALSE(t->purchase()) << c.why;
    EXPECT_EQ(t->mode, Mode::GET) << c.why;
    EXPECT_TRUE(t->item->_isPrototype()) << c.why;
    EXPECT_FALSE(inv->hasItemWithId(c.id)) << c.why;
    EXPECT_EQ(coins->_amount(), 20) << c.why;
    EXPECT_EQ(cashier->purchasedMessage.getFinalTitle(), "") << c.why;
  }
  // A one-only item already owned: the old tile of the prototype cannot buy it again.
  InventoryItemListing* again = makeTile("none", Mode::PREVIEW);
  inv->add(hats->getItemWithId("none"));
  EXPECT_FALSE(again->purchase());
  EXPECT_EQ(inv->getAmountOfItemsWithId("none"), 1);

  // Reaching the level opens the crown.
  levelInv->add(levels->getItemWithId("l2"));
  levelInv->add(levels->getItemWithId("l3"));
  coins->add(30, false, false);
  EXPECT_TRUE(makeTile("crown", Mode::GET)->purchase());
  EXPECT_EQ(coins->_amount(), 0);

  Object::destroyImmediate(cashier->gameObject());
  LogCapture log;
  EXPECT_FALSE(makeTile("leaf", Mode::GET)->purchase());
  EXPECT_TRUE(log.contains(LogLevel::Error, "no Cashier in the scene"));
  EXPECT_FALSE(inv->hasItemWithId("leaf"));
}

// The pointer takes the select or the get look; with level-based recolouring a selectable
// item whose level is passed takes the passed colour.
TEST_F(TileTest, PointerColoursFollowTheModeAndTheItemsLevel) {
  struct Levels : LevelStandIn {
    std::vector<std::string> passed;
    bool itemLevelPassed(std::string_view id) const override {
      return std::find(passed.begin(), passed.end(), id) != passed.end();
    }
  } levelsPassed;
  levelsPassed.passed = {"cap"};
  ScopedContract<contracts::Levels> standIn(&levelsPassed);
  inv->add(hats->getItemWithId("cap"));
  inv->add(hats->getItemWithId("leaf"));
  const Color get = *Color::fromHex("#FF0000FF"), select = *Color::fromHex("#00FF00FF");
  const Color passed = *Color::fromHex("#0000FFFF");
  struct Case {
    const char* id;
    Mode mode;
    bool levelBased;
    Color expected;
  };
  const Case cases[] = {
      {"cap", Mode::SELECT, true, passed},  {"cap", Mode::SELECT, false, select}, {"leaf", Mode::SELECT, true, select},
      {"crown", Mode::GET, true, get},
  };
  for (const Case& c : cases) {
    InventoryItemListing* tile = makeTile(c.id, c.mode);
    GameObject* p = GameObject::create("Pointer", tile->gameObject());
    auto* image = GameObject::create("Arrow", p)->addComponent<Image>();
    tile->pointer = Ref<GameObject>(p);
    tile->recolorPointer = true;
    tile->levelBasedRecolor = c.levelBased;
    tile->getPointerColor = get;
    tile->selectPointerColor = select;
    tile->passedPointerColor = passed;
    tile->updateInfo();
    EXPECT_EQ(image->color(), c.expected) << c.id << " level based " << c.levelBased;
  }
}

// A tile asks its inventory for the active item afresh when the one it had is gone: the default
// item becomes the selected one again.
TEST_F(TileTest, ASelectedTileRestoresAMissingActiveItem) {
  ItemPtr none = inv->add(hats->getItemWithId("none"));
  ItemPtr cap = inv->add(hats->getItemWithId("cap"));
  inv->setActiveItem(cap);
  InventoryItemListing* tile = makeTile("none", Mode::SELECT);
  tile->setItem(none);
  EXPECT_FALSE(tile->isSelected());
  inv->remove(cap.get());
  EXPECT_TRUE(tile->isSelected()) << "the default took the removed item's place";
  EXPECT_EQ(inv->resolveMissingActiveItem(), none);
}

// A sale credits the whole price and removes the item together, only on OK; near the maximum
// it neither credits a part nor removes the item, and reports no sale.
TEST_F(TileTest, TilesBindTheirItemToEveryViewerBelowThem) {
  InventoryItemListing* tile = makeTile("cap", Mode::GET);
  // Added after the tile was filled, hidden: the binding still reaches it.
  GameObject* g = GameObject::create("Viewer", tile->gameObject());
  g->setActive(false);
  auto* viewer = g->addComponent<PrefsValueViewer>();
  viewer->key = "worn";
  viewer->valueType = PrefsValueViewer::ValueType::String;
  viewer->useStateParamizer = true;
  viewer->label = Ref<Text>(g->addComponent<Text>());
  tile->setItem(tile->item);
  ASSERT_TRUE(viewer->paramizer);
  EXPECT_TRUE(viewer->paramizer->json.sameNode(tile->item->_data()._json())) << "a catalog item: its data";
  EXPECT_FALSE(viewer->fallbackParamizer);

  // Bought, the tile holds the owned item: its state first, its data behind.
  ASSERT_TRUE(tile->purchase());
  ItemPtr owned = inv->getItemWithId("cap");
  ASSERT_TRUE(owned && owned->_state());
  EXPECT_TRUE(viewer->paramizer->json.sameNode(owned->_state()->json));
  EXPECT_TRUE(viewer->fallbackParamizer->json.sameNode(owned->_data()._json()));
  owned->_state()->json.set("worn", JSONNode(std::string_view("daily")));
  g->setActive(true);
  EXPECT_EQ(viewer->label->text(), "daily");

  // A copy binds its own viewers to the other tile's item.
  InventoryItemListing* copy = makeTile("leaf", Mode::GET);
  auto* copied = GameObject::create("Viewer", copy->gameObject())->addComponent<PrefsValueViewer>();
  copied->key = "id";
  copied->valueType = PrefsValueViewer::ValueType::String;
  copied->label = Ref<Text>(copied->gameObject()->addComponent<Text>());
  copy->showAndCopyFrom(tile);
  copied->refresh();
  EXPECT_EQ(copied->label->text(), "cap");
}

TEST_F(TileTest, SellCreditsWholePriceAndRemovesOnlyOnOk) {
  coins->hasMaxLimit = true;
  struct Case {
    float maxAmount;
    MessageBox::Result answer;
    bool sold;
    float coinsAfter;
  };
  const Case cases[] = {
      {1000, MessageBox::Result::OK, true, 180},
      {1000, MessageBox::Result::CANCEL, false, 100},
      {150, MessageBox::Result::OK, false, 100},  // 100 + 80 does not fit under 150
  };
  for (const Case& c : cases) {
    coins->maxAmount = c.maxAmount;
    coins->amount = 100;
    messages.clear();
    ItemPtr owned = inv->add(hats->getItemWithId("cap"));
    ASSERT_TRUE(owned);
    InventoryItemListing* tile = makeTile("cap", Mode::INVENTORY);
    tile->setItem(owned);
    LogCapture log;
    EXPECT_EQ(tile->sell(c.answer), c.sold);
    EXPECT_EQ(coins->_amount(), c.coinsAfter);
    EXPECT_EQ(inv->hasItemWithId("cap"), !c.sold);
    EXPECT_EQ(log.contains(LogLevel::Info, "Item sold"), c.sold);
    if (c.maxAmount == 150) {
      EXPECT_EQ(messages, std::vector<CommodityMessage>{CommodityMessage::STORAGE_TOO_SMALL});
    }
    if (!c.sold) inv->remove(owned.get());
  }
}

// Item data names sprites inside the content folder only.
TEST_F(TileTest, ResourcePathsLeavingTheContentFolderAreRefused) {
  struct Case {
    const char* path;
    bool allowed;
  };
  const Case cases[] = {{"sprites/hat_cap", true},          {"sprites/a+sprites/b", true}, {"atlas#cap", true},
                        {"../secret", false},               {"/etc/passwd", false},        {"sprites/a+../b", false},
                        {"sprites/../../outside#x", false}, {"", true}};
  for (const Case& c : cases) {
    LogCapture log;
    EXPECT_EQ(ItemListing::isContentPath(c.path, "hat"), c.allowed) << c.path;
    EXPECT_EQ(log.contains(LogLevel::Warning, "leaves the content folder"), !c.allowed) << c.path;
  }
  LogCapture log;
  EXPECT_EQ(ItemListing::itemSprite("../../etc/hat", "hat"), nullptr);
  EXPECT_TRUE(log.contains(LogLevel::Warning, "ItemListing: the resource path ../../etc/hat of hat leaves the content folder"));

  // The active item's scene object is named by its data too.
  Catalog* pets = makeCatalog("Pets", catalogOf(R"({"id": "imp", "Prototype": "../../../etc/passwd"})"));
  Inventory* owned = makeInventory("PetInv", pets, [](Inventory& i) { i.defaultIds = {"imp"}; });
  EXPECT_FALSE(owned->_activePrototype());
  EXPECT_TRUE(log.contains(LogLevel::Warning, "Inventory: the Prototype ../../../etc/passwd of item imp leaves the content folder"));
}

// Screens: tiles of the wardrobe's own template, in inventory order then missing catalog items,
// or in catalog order; filtered items get no tile; a change while hidden builds at the next show.
class ScreenTest : public TileTest {
protected:
  void SetUp() override {
    TileTest::SetUp();
    previousRoot = SceneBuilder::contentRoot();
    SceneBuilder::setContentRoot((std::filesystem::path(TW_SOURCE_DIR) / "game" / "content").string());
    storeDocument("Outfits", R"({"defaultItemFields": {"inventoryPrefab": "wardrobe_tile"}, "items": [)" +
                                 std::string(kHats) + "]}");
    outfits = makeCatalog("Outfits", "");
    outfitInv = makeInventory("OutfitInventory", outfits);
  }
  void TearDown() override {
    SceneBuilder::setContentRoot(previousRoot);
    TileTest::TearDown();
  }
  template <class S>
  S* makeScreen(const std::function<void(S&)>& configure) {
    GameObject* g = GameObject::create("Screen");
    g->setActive(false);
    GameObject* grid = GameObject::create("Grid", g);
    grid->addComponent<RectTransform>();
    auto* s = g->addComponent<S>();
    s->itemGrid = Ref<GameObject>(grid);
    s->inventory = Ref<Inventory>(outfitInv);
    s->showMissingItemsCatalog = Ref<Catalog>(outfits);
    configure(*s);
    g->setActive(true);
    return s;
  }
  static std::string order(const InventoryScreen* s) {
    std::string out;
    for (InventoryItemListing* t : s->tiles())
      out += std::string(out.empty() ? "" : " ") + t->item->_idOrEmpty() + (t->item->_isUnique() ? "*" : "");
    return out;
  }
  std::string previousRoot;
  Catalog* outfits = nullptr;
  Inventory* outfitInv = nullptr;
};

TEST_F(ScreenTest, OrderAndFilters) {
  outfitInv->add(outfits->getItemWithId("leaf"));
  outfitInv->add(outfits->getItemWithId("cap"));
  struct Case {
    bool catalogOrder;
    const char* prefix;
    bool inverse;
    const char* tiles;
  };
  const Case cases[] = {
      {false, "", false, "leaf* cap* none crown gift"},
      {true, "", false, "none cap* leaf* crown gift"},
      {false, "c", false, "cap* crown"},
      {true, "c", true, "none leaf* gift"},
  };
  for (const Case& c : cases) {
    auto* s = makeScreen<InventoryScreen>([&](InventoryScreen& s) {
      s.useCatalogOrdering = c.catalogOrder;
      s.itemFilters.idPrefixFilter.startsWith = c.prefix;
      s.itemFilters.idPrefixFilter.inverse = c.inverse;
    });
    EXPECT_EQ(order(s), c.tiles) << c.catalogOrder << " " << c.prefix;
    Object::destroy(s->gameObject());
    frames(1);
  }
}

TEST_F(ScreenTest, HiddenScreenBuildsAtItsNextShowAndSelectionActivates) {
  auto* s = makeScreen<ItemSelectionScreen>([](ItemSelectionScreen&) {});
  EXPECT_EQ(order(s), "none cap leaf crown gift");
  s->gameObject()->setActive(false);
  outfitInv->add(outfits->getItemWithId("cap"));
  s->gameObject()->setActive(true);
  frames(1);
  EXPECT_EQ(order(s), "cap* none leaf crown gift");
  std::vector<InventoryItemListing*> tiles = s->tiles();
  EXPECT_EQ(tiles[0]->mode, Mode::SELECT);
  EXPECT_EQ(tiles[1]->mode, Mode::GET);
  EXPECT_EQ(tiles[1]->price.amount, 0) << "the record's price fills the tile";
  EXPECT_EQ(tiles[2]->price.amount, 250);

  // Selecting fires the screen's event; the scene binds it to make the item active.
  int fired = 0;
  s->itemSelectedEvent.addPermanentListener([&](ItemPtr) { ++fired; });
  tiles[0]->select();
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(s->lastSelectedItem, outfitInv->getItemWithId("cap"));
  s->activateLastSelectedItem();
  EXPECT_EQ(Prefs::getString("OutfitInventory_SELECTION"), "cap");
}

// A number shown through an amount display of the economy: whole numbers for Int, the plain
// decimal for Float, and the display wins over a counting label or label set beside it.
TEST_F(TileTest, ValueViewerWritesNumbersIntoAnAmountDisplay) {
  GameObject* g = GameObject::create("Price");
  auto* display = g->addComponent<CommodityValueDisplay>();
  display->text = Ref<Text>(GameObject::create("Amount", g)->addComponent<Text>());
  auto* viewer = g->addComponent<PrefsValueViewer>();
  viewer->key = "n";
  viewer->commodityValueDisplay = Ref<Behaviour>(display);
  viewer->label = Ref<Text>(g->addComponent<Text>());
  viewer->label->setText("untouched");
  struct Case {
    PrefsValueViewer::ValueType type;
    const char* data;
    const char* shown;
  } cases[] = {{PrefsValueViewer::ValueType::Int, R"({"n": 7.9})", "7"},
               {PrefsValueViewer::ValueType::Float, R"({"n": 2.5})", "2.5"},
               {PrefsValueViewer::ValueType::Int, R"({"n": -3})", "-3"}};
  for (const Case& c : cases) {
    viewer->valueType = c.type;
    viewer->setParamizer(JSONParamizerStatic(*JSONNode::parse(c.data)), nullptr);
    viewer->refresh();
    EXPECT_EQ(display->text->text(), c.shown) << c.data;
  }
  EXPECT_EQ(viewer->label->text(), "untouched");

  // Pointed at something that is no amount display, it says so and shows nothing.
  LogCapture log;
  viewer->commodityValueDisplay = Ref<Behaviour>(viewer);
  viewer->refresh();
  EXPECT_TRUE(log.contains("is no amount display"));
}

// A screen whose tiles are the snap targets of a scrolling list.
class SnapTileScreen : public InventoryScreen {
  TW_CLASS(SnapTileScreen, InventoryScreen)
protected:
  void forEachCreatedTemplate(GameObject* created, const ItemPtr& item, bool owned) override {
    InventoryScreen::forEachCreatedTemplate(created, item, owned);
    created->addComponent<ScrollSnapTarget>();
  }
};
TW_REGISTER(SnapTileScreen) {}

// In a snapping list a rebuild replaces only the snap targets (a fixed row stays), the snapper
// found below the screen collects the new tiles, and opening the screen with an item selects
// that item's tile a quarter second later.
TEST_F(ScreenTest, SnappingListKeepsItsFixedRowsAndScrollsToTheOpenedItem) {
  GameObject* screen = GameObject::create("Screen");
  screen->setActive(false);
  GameObject* list = GameObject::create("List", screen);
  list->addComponent<RectTransform>();
  GameObject* content = GameObject::create("Content", list);
  content->addComponent<RectTransform>();
  GameObject::create("Header", content)->addComponent<RectTransform>();
  list->addComponent<ScrollRect>()->content = Ref<RectTransform>(content->getComponent<RectTransform>());
  auto* snapper = list->addComponent<ScrollSnapper>();
  auto* s = screen->addComponent<SnapTileScreen>();
  s->uiScreen = Ref<UIScreen>(screen->addComponent<UIScreen>());
  s->useScrollSnapObjects = true;
  s->itemGrid = Ref<GameObject>(content);
  s->inventory = Ref<Inventory>(outfitInv);
  s->showMissingItemsCatalog = Ref<Catalog>(outfits);
  screen->setActive(true);
  frames(1);
  ASSERT_EQ(s->scrollSnapper.get(), snapper);
  EXPECT_EQ(order(s), "none cap leaf crown gift");
  EXPECT_EQ(snapper->targets.size(), 5u);

  outfitInv->add(outfits->getItemWithId("cap"));
  frames(1);
  EXPECT_EQ(order(s), "cap* none leaf crown gift");
  EXPECT_TRUE(content->findChild("Header")) << "a row that is no snap target is not a tile";
  EXPECT_EQ(snapper->targets.size(), 5u);

  s->openWithItemIfFound(outfits->getItemWithId("crown"));
  EXPECT_EQ(snapper->startingIndex, 0) << "the scroll waits for the shown screen";
  frames(30);
  EXPECT_EQ(snapper->startingIndex, 3);
  EXPECT_EQ(s->openWithItem->_idOrEmpty(), "crown");
}

// The selection button cycles, wraps to the first item, and does nothing on an empty inventory.
TEST_F(TileTest, SelectionButtonCyclesAndIgnoresAnEmptyInventory) {
  Inventory* empty = makeInventory("Empty", hats);
  auto* button = make<ItemSelectionButton>("Choice", [&](ItemSelectionButton& b) {
    b.fromInventory = Ref<Inventory>(empty);
    b.rememberSelection = true;
    b.rememberSelectionKey = "Choice";
    b.selectedItemId = "cap";
  });
  button->changeState();
  EXPECT_EQ(button->selectedItemId, "");
  EXPECT_FALSE(Prefs::hasKey("Choice"));

  button->fromInventory = Ref<Inventory>(inv);
  for (const char* id : {"none", "cap", "leaf"}) inv->add(hats->getItemWithId(id));
  button->selectedItemId = "crown";  // not held: the first item
  const char* expected[] = {"none", "cap", "leaf", "none"};
  for (const char* id : expected) {
    button->changeState();
    EXPECT_EQ(button->selectedItemId, id);
    EXPECT_EQ(Prefs::getString("Choice"), id);
  }
}

// A typed value is applied only when the player confirms it.
TEST_F(TileTest, ModifierComponentActsOnlyOnOk) {
  ItemPtr owned = inv->add(hats->getItemWithId("cap"));
  InventoryItemListing* tile = makeTile("cap", Mode::SELECT);
  tile->setItem(owned);
  auto* modifier = make<ItemModifierComponent>("Rename", [&](ItemModifierComponent& m) {
    m.applyToListing = Ref<InventoryItemListing>(tile);
    m.modification = ItemModifier::Modification(ItemModifier::ModificationType::ADD, "name", "Old");
  });
  frames(1);
  modifier->userInputtedValue(MessageBox::Result::CANCEL);
  EXPECT_FALSE(owned->_state()->hasKey("name"));
  modifier->userInputtedValue(MessageBox::Result::OK);  // nothing typed
  EXPECT_FALSE(owned->_state()->hasKey("name"));
  modifier->apply();
  EXPECT_EQ(owned->_state()->getString("name", ""), "Old");
}

// A scene sets the change a modifier component makes, its type by name or number.
TEST_F(TileTest, ModifierComponentReadsItsChangeFromTheScene) {
  std::string error;
  auto built = SceneBuilder::build(*JSONNode::parse(R"({"objects": [
      {"name": "Unname", "components": [{"type": "ItemModifierComponent",
        "modification": {"type": "REMOVE", "key": "name"}}]},
      {"name": "Paint", "components": [{"type": "ItemModifierComponent",
        "modification": {"type": 0, "key": "colour", "value": "red"}}]}]})"),
                                   "modifiers", error);
  ASSERT_TRUE(built) << error;
  auto* unname = built->roots[0]->getComponent<ItemModifierComponent>();
  auto* paint = built->roots[1]->getComponent<ItemModifierComponent>();
  EXPECT_EQ(unname->modification.type, ItemModifier::ModificationType::REMOVE);
  EXPECT_EQ(unname->modification.key, "name");
  EXPECT_EQ(paint->modification.type, ItemModifier::ModificationType::ADD);
  EXPECT_EQ(paint->modification.value, "red");

  EXPECT_FALSE(SceneBuilder::build(*JSONNode::parse(R"({"objects": [{"name": "Bad", "components": [
      {"type": "ItemModifierComponent", "modification": {"type": "SWAP", "key": "name"}}]}]})"),
                                   "bad", error));
  EXPECT_NE(error.find("SWAP"), std::string::npos) << error;
  EXPECT_NE(error.find("ADD, REMOVE"), std::string::npos) << error;
}

// The description viewer and the property sound placed inside a tile take the tile's item: the
// box gets its title, description and help; the sound id its property between prefix and suffix.
// Outside a tile, or on a tile without an item, nothing opens.
TEST_F(TileTest, CompanionsInsideATileTakeItsItem) {
  Catalog* pets = makeCatalog("Pets", catalogOf(R"({"id": "fox", "title": "Fox", "description": "Quick.",
      "help": "Tap to wear.", "sound": "Yip"}, {"id": "owl", "title": "Owl"})"));
  GameObject* g = GameObject::create("Tile");
  auto* tile = g->addComponent<InventoryItemListing>();
  GameObject* info = GameObject::create("Info", g);
  auto* viewer = info->addComponent<ItemDescriptionViewer>();
  viewer->descriptionView.title = "${title}";
  viewer->descriptionView.content = "${description} ${help}";
  auto* lone = GameObject::create("Lone")->addComponent<ItemDescriptionViewer>();
  lone->descriptionView.title = "${title}";

  viewer->showDescriptionForTile();
  EXPECT_FALSE(box->isOpen()) << "no item yet";
  lone->showDescriptionForTile();
  EXPECT_FALSE(box->isOpen()) << "no tile";

  tile->item = pets->getItemWithId("fox");
  viewer->showDescriptionForTile();
  EXPECT_TRUE(box->isOpen());
  EXPECT_EQ(viewer->descriptionView.getFinalTitle(), "Fox");
  EXPECT_EQ(viewer->descriptionView.getFinalContent(), "Quick. Tap to wear.");

  auto* sound = g->addComponent<ItemPropertySoundFX>();
  sound->propertyName = "sound";
  const struct {
    const char* prefix;
    const char* suffix;
    const char* id;
    const char* expected;
  } cases[] = {{"", "", "fox", "Yip"}, {"Pet", "_loud", "fox", "PetYip_loud"}, {"Pet", "_loud", "owl", "Pet_loud"}};
  for (const auto& c : cases) {
    sound->prefix = c.prefix;
    sound->suffix = c.suffix;
    EXPECT_EQ(sound->soundIdFor(pets->getItemWithId(c.id).get()), c.expected) << c.id;
  }
}

// An item box opens through the rewards' opener, into the inventory that holds it; the box
// leaves that inventory once the opening is over, whatever became of the tile meanwhile.
class ContainerTileTest : public ItemsTest {
protected:
  void SetUp() override {
    ItemsTest::SetUp();
    coins = makeCoins(40);
    pets = makeCatalog("Pets", catalogOf(R"({"id": "cat"},
        {"id": "box", "Type": "ItemContainerItem",
         "container": {"itemId": "cat", "price": {"target": {"name": "Coins", "type": "Commodity"}, "amount": 15}}})"));
    inv = makeInventory("PetInventory", pets);
    held = inv->add(pets->getItemWithId("box"));
  }
  InventoryItemListing* makeTile() {
    GameObject* g = GameObject::create("BoxTile");
    g->setActive(false);
    auto* tile = g->addComponent<InventoryItemListing>();
    tile->targetInventory = Ref<Inventory>(inv);
    g->setActive(true);
    tile->setMode(InventoryItemListing::Mode::INVENTORY);
    tile->setItem(held);
    return tile;
  }
  // Stands for the rewards' opener: keeps what it was asked.
  struct Asked : contracts::Rewards {
    bool askToOpen(std::shared_ptr<CommonContainer> c, Opened o) override {
      container = std::move(c);
      opened = std::move(o);
      return true;
    }
    std::shared_ptr<CommonContainer> container;
    Opened opened;
  };

  Commodity* coins = nullptr;
  Catalog* pets = nullptr;
  Inventory* inv = nullptr;
  ItemPtr held;
};

TEST_F(ContainerTileTest, OpensThroughTheOpenerAndTheBoxLeavesWhenItIsOver) {
  Asked rewards;
  ScopedContract<contracts::Rewards> installed(&rewards);
  makeTile()->open();
  auto* box = dynamic_cast<ItemContainerItem*>(held.get());
  ASSERT_TRUE(rewards.container);
  EXPECT_EQ(rewards.container.get(), box->_container());
  EXPECT_EQ(box->_container()->targetInventory.get(), inv) << "delivered where the box is held";
  EXPECT_EQ(box->_container()->_item(), pets->getItemWithId("cat"));
  EXPECT_TRUE(inv->hasItemWithId("box")) << "nothing leaves before the opening is over";
  EXPECT_EQ(coins->amount, 40) << "the opener takes the price";
  Object::destroyImmediate(findObject("BoxTile"));
  ASSERT_TRUE(rewards.opened);
  rewards.opened(false);
  EXPECT_FALSE(inv->hasItemWithId("box"));
}

// With no opener in the scene the tile pays and opens the container itself, as it always did.
TEST_F(ContainerTileTest, WithoutAnOpenerTheTilePaysAndTakesTheBoxOut) {
  ASSERT_TRUE(contracts::get<contracts::Rewards>()) << "the program's wiring";
  makeTile()->open();
  EXPECT_EQ(coins->amount, 25);
  EXPECT_FALSE(inv->hasItemWithId("box"));
}

}  // namespace itemstest
