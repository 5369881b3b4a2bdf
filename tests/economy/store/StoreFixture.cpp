/*
 * Builds the world that store tests run in and takes it down again. SetUp writes the tile
 * templates into a folder named after the running test and points SceneBuilder's content root
 * there, so stores built later read these files. TearDown puts the previous root back and deletes
 * the folder. The helpers write product lists, read a store's tiles back as text and create a
 * limited energy commodity.
 */
#include "economy/store/StoreFixture.h"

#include <fstream>

#include "engine/core/GameObject.h"
#include "engine/core/Text.h"
#include "engine/scene/SceneBuilder.h"

using namespace engine;

namespace storetest {

namespace {
// Tile templates: each names its controls by path from its root, as the shipped ones do.
const char* const kTemplates[][2] = {
    {"tile_item", R"({"objects": [{"name": "Item", "components": [{"type": "RectTransform"},
      {"type": "ItemStoreProduct", "buyButton": "Item/Buy", "ownerInfo": "Item/Owned", "levelInfo": "Item/Locked",
       "levelInfoText": "Item/Locked/Level", "valueDisplay": "Item/Price", "productTitle": "Item/Title"}],
      "children": [{"name": "Buy", "components": [{"type": "RectTransform"}]},
                   {"name": "Owned", "components": [{"type": "RectTransform"}]},
                   {"name": "Price", "components": [{"type": "RectTransform"}, {"type": "CurrencyValueDisplay"}]},
                   {"name": "Title", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
                   {"name": "Locked", "components": [{"type": "RectTransform"}],
                    "children": [{"name": "Level", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]}]}]})"},
    {"tile_commodity", R"({"objects": [{"name": "Amount", "components": [{"type": "RectTransform"},
      {"type": "CommodityStoreProduct", "productTitle": "Amount/Title"}],
      "children": [{"name": "Title", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]}]})"},
    {"tile_coins", R"({"objects": [{"name": "Coins", "components": [{"type": "RectTransform"},
      {"type": "CurrencyStoreProduct", "percentageInfoRoot": "Coins/Bonus", "percentageInfoText": "Coins/Bonus/Label",
       "productDescription": "Coins/Description"}],
      "children": [{"name": "Bonus", "components": [{"type": "RectTransform"}],
                    "children": [{"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
                   {"name": "Description", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]}]})"},
    {"tile_sender", R"({"objects": [{"name": "Sender", "components": [{"type": "RectTransform"},
      {"type": "CommodityStoreProduct"}],
      "children": [{"name": "Close", "components": [{"type": "RectTransform"},
                    {"type": "SendMessageToStorefront", "method": "close"}]}]}]})"},
    {"tile_feature", R"({"objects": [{"name": "Feature", "components": [{"type": "RectTransform"},
      {"type": "BooleanStoreProduct"}]}]})"},
    {"tile_bundle", R"({"objects": [{"name": "Bundle", "components": [{"type": "RectTransform"},
      {"type": "BundleStoreProduct"}]}]})"},
    {"tile_multi", R"({"objects": [{"name": "Values", "components": [{"type": "RectTransform"},
      {"type": "MultiValueStoreProduct"}]}]})"},
    {"tile_cash_item", R"({"objects": [{"name": "CashItem", "components": [{"type": "RectTransform"},
      {"type": "CashItemProduct"}]}]})"},
};
}  // namespace

// Builds the JSON by joining text, so the commodity name must need no escaping. For "Coins" and 5
// the result has a target named Coins of type Commodity and the amount 5.
std::string price(const char* commodity, float amount) {
  return cat(R"({"target": {"name": ")", commodity, R"(", "type": "Commodity"}, "amount": )", amount, "}");
}

void StoreTest::SetUp() {
  ItemsTest::SetUp();
  // The test's name keeps the folders of differently named tests apart.
  content = std::filesystem::temp_directory_path() /
            ("tw_store_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  // An interrupted earlier run may have left its files here; they must not mix with this test's
  // resources.
  std::filesystem::remove_all(content);
  std::filesystem::create_directories(content / "templates");
  // Each stream is a temporary that closes at the end of its statement, so the template is fully
  // written before anything reads it.
  for (const auto& t : kTemplates) std::ofstream(content / "templates" / (std::string(t[0]) + ".json")) << t[1];
  // The content root is global, so the old one is saved before it is replaced, for TearDown to
  // restore.
  previousRoot = SceneBuilder::contentRoot();
  SceneBuilder::setContentRoot(content.string());
  progressContract = std::make_unique<ScopedContract<contracts::Progression>>(&progress);
  coins = makeCoins(100);
  cashier = make<Cashier>("Cashier");
}

// The root is switched back before the folder is deleted, so SceneBuilder never points at a
// missing folder. The base world goes last.
void StoreTest::TearDown() {
  progressContract.reset();
  SceneBuilder::setContentRoot(previousRoot);
  std::filesystem::remove_all(content);
  ItemsTest::TearDown();
}

void StoreTest::writeResource(const std::string& name, const std::string& text) {
  // The temporary stream closes with this statement, so makeStore can read the file at once.
  // Writing the same name again replaces the earlier text.
  std::ofstream(content / (name + ".json")) << text;
}

std::string StoreTest::tileNames(Storefront* store) {
  std::string out;
  GameObject* grid = store->productGrid.get();
  // Without a grid the loop does not run and the result is empty. Tiles already marked for
  // destruction are still children for a while and are skipped, so the names after a rebuild are
  // those of the live tiles, separated by single spaces.
  for (size_t i = 0; grid && i < grid->childCount(); ++i)
    if (GameObject* c = grid->child(i); c && !c->isDestroyPending()) out += (out.empty() ? "" : " ") + c->name();
  return out;
}

Commodity* StoreTest::makeEnergy(float amount, float max) {
  PrefsBundle* b = bundle_.get();
  // The bundle pointer is copied into the callback, which gives the commodity its own stored entry
  // under "Energy".
  Commodity* energy = make<Commodity>("Energy", [b](Commodity& c) { c.prefsId = PrefsId(b, "Energy"); });
  energy->setMaxAmount(max);
  // The amount is assigned directly, past add and dec, so amountChanged() has to be called by hand
  // to announce it.
  energy->amount = amount;
  energy->amountChanged();
  return energy;
}

}  // namespace storetest
