// The pet wears the active items of its outfit inventories. Icons come from item data, which
// may come from the web: only content files are read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "economy/inventory/Catalog.h"
#include "economy/inventory/Inventory.h"
#include "economy/items/Item.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Prefs.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/data/JSONIO.h"
#include "engine/core/Log.h"
#include "engine/json/JSON.h"
#include "engine/render/ImageFiles.h"
#include "engine/render/Sprite.h"
#include "engine/scene/SceneBuilder.h"
#include "physics/character/CharacterMainDecorator.h"

namespace pettest {

using namespace engine;

// Each test gets its own engine, scene and temporary folder. The content root is a subfolder of
// that folder, so a file can lie beside it, outside the content but still on the disk.
class PetOutfit : public ::testing::Test {
protected:
  void SetUp() override {
    // Catalogs are stored in the prefs, so these are wiped before the engine starts and again
    // after it ends. Otherwise the records of one test would reach the next.
    Prefs::deleteAll();
    engine_ = std::make_unique<Engine>();
    SceneManager::createScene("Outfits");
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folder.
    root = std::filesystem::temp_directory_path() / ("tw-pet-icons-" + std::to_string(getpid()));
    std::filesystem::create_directories(root / "content" / "outfits");
    SceneBuilder::setContentRoot((root / "content").string());
    std::string error;
    // Four pixels of four bytes each make the 16 bytes.
    std::vector<uint8_t> png = ImageFiles::encode(2, 2, std::vector<uint8_t>(16, 255), ImageFiles::Format::PNG, 100, error);
    ASSERT_FALSE(png.empty()) << error;
    // The same valid image goes inside and outside the content folder, so when secret.png gives no
    // sprite, the reason is its path and not a missing or broken file.
    for (auto p : {root / "content" / "outfits" / "hat.png", root / "secret.png"})
      std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  }
  void TearDown() override {
    // The engine goes first, so that anything it stores while closing is wiped as well.
    engine_.reset();
    Prefs::deleteAll();
    std::filesystem::remove_all(root);
  }
  // The parse result is dereferenced unchecked: the text must be valid JSON.
  static ItemPtr item(const std::string& json) { return Item::createPrototype(*JSONNode::parse(json)); }

  // An inventory over a stored catalog of the records, holding the item `active` as its active one.
  Inventory* inventoryWith(const std::string& name, const std::string& records, const std::string& active) {
    // Written before the catalog component exists, because the catalog reads it on awake. Two
    // calls in one test need different names, or the second overwrites the first one's records.
    EXPECT_TRUE(JSONIO::writeToPrefs(*JSONNode::parse("{\"items\": [" + records + "]}"), name + "Catalog", false));
    GameObject* g = GameObject::create(name);
    // Kept inactive until all fields are set, so that reading on awake finds the storage names and
    // the catalog reference.
    g->setActive(false);
    auto* catalog = g->addComponent<Catalog>();
    catalog->storageName = name + "Catalog";
    catalog->readOnAwake = true;
    catalog->readOnly = true;
    auto* inventory = g->addComponent<Inventory>();
    inventory->storageName = name;
    inventory->readOnAwake = true;
    inventory->referenceCatalog = Ref<Catalog>(catalog);
    g->setActive(true);
    // Possible only after activation, when the catalog has its records. What add returns is made
    // active. An empty id leaves the inventory without an active item.
    if (!active.empty()) inventory->setActiveItem(inventory->add(catalog->getItemWithId(active)));
    return inventory;
  }
  static SpriteRenderer* renderer(const std::string& name) { return GameObject::create(name)->addComponent<SpriteRenderer>(); }

  std::unique_ptr<Engine> engine_;
  std::filesystem::path root;
};

TEST_F(PetOutfit, OnlyPathsInsideTheContentFolderAreLoaded) {
  struct Case {
    const char* record;
    bool sprite;      // a sprite is expected
    bool escapeNote;  // the escape is logged
  };
  const std::string outside = (root / "secret.png").string();
  // Two paths joined by "+" still give a sprite. "outfits/../../secret.png" goes down one folder
  // and up two, so it names the same file as "../secret.png". A record without an icon gives null
  // and no warning.
  const Case cases[] = {
      {R"({"id": "hat", "icon": "outfits/hat.png"})", true, false},
      {R"({"id": "hat", "icon": "outfits/hat.png+outfits/hat.png"})", true, false},
      {R"({"id": "hat", "icon": "../secret.png"})", false, true},
      {R"({"id": "hat", "icon": "outfits/../../secret.png"})", false, true},
      {R"({"id": "plain"})", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    // A new capture for each case, so a warning from an earlier one is not counted.
    LogCapture log;
    EXPECT_EQ(CharacterMainDecorator::getOutfitIcon(item(c.record).get()) != nullptr, c.sprite);
    EXPECT_EQ(log.contains(LogLevel::Warning, "leaves the content folder"), c.escapeNote);
  }
  LogCapture log;
  // The absolute path is known only at run time, so this record is put together here and not in
  // the table.
  EXPECT_EQ(CharacterMainDecorator::getOutfitIcon(item(R"({"id": "x", "icon": ")" + outside + R"("})").get()), nullptr);
  EXPECT_TRUE(log.contains(LogLevel::Warning, "leaves the content folder"));
}

TEST_F(PetOutfit, ThePetWearsTheActiveItemsAndKeepsUnsetSlots) {
  const std::string records = R"({"id": "cap", "icon": "outfits/hat.png"}, {"id": "bow", "icon": "outfits/hat.png", "back": true})";
  Inventory* tops = inventoryWith("Tops", records, "cap");
  Inventory* trinkets = inventoryWith("Trinkets", records, "bow");
  auto* decorator = GameObject::create("Pet")->addComponent<CharacterMainDecorator>();
  decorator->outfitTop = Ref<SpriteRenderer>(renderer("Top"));
  decorator->outfitTrinket = Ref<SpriteRenderer>(renderer("Trinket"));
  decorator->outfitTrinketBack = Ref<SpriteRenderer>(renderer("TrinketBack"));
  decorator->outfitHeads = {Ref<SpriteRenderer>(renderer("Head1")), Ref<SpriteRenderer>(renderer("Head2"))};
  // Only the identity of this sprite is compared, so it needs no texture. Head1 starts with it and
  // Head2 with none, which covers both kinds of unset slot.
  auto keep = Sprite::create(nullptr, Rect(0, 0, 1, 1), Vector2(0.5f, 0.5f), 100);
  decorator->outfitHeads[0]->sprite = keep;
  decorator->SetOutfitInventories(tops, nullptr, nullptr, nullptr, trinkets, nullptr, nullptr, nullptr);
  EXPECT_NE(decorator->outfitTop->sprite, nullptr);
  // "back": only the back renderer shows the trinket.
  EXPECT_FALSE(decorator->outfitTrinket->gameObject()->activeSelf());
  EXPECT_TRUE(decorator->outfitTrinketBack->gameObject()->activeSelf());
  EXPECT_NE(decorator->outfitTrinketBack->sprite, nullptr);
  // No head inventory: the heads keep what they show.
  EXPECT_EQ(decorator->outfitHeads[0]->sprite, keep);
  // An empty slot stays empty: no default is filled in.
  EXPECT_EQ(decorator->outfitHeads[1]->sprite, nullptr);
}

}  // namespace pettest
