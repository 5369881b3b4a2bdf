/*
 * Builds the world the collection tests run in. The catalogs are written as JSON into the
 * preferences, then an engine is created whose catalogs and inventories read them back as they
 * awake. launch wipes the preferences first while relaunch keeps them, and both end in build,
 * which makes the components in order of dependency. The raw pointers that tests use are set anew
 * there and belong to the current engine's scene, so a pointer copied before a launch or relaunch
 * must not be used after it.
 */
#include "CollectionsFixture.h"

#include "engine/core/SceneManager.h"
#include "engine/platform/Prefs.h"
#include "framework/data/JSONIO.h"

using namespace engine;

namespace collectionstest {

namespace {

// The "top_" prefix matters: part, inventoryOf and catalogItem tell hats from pogos by it. Only
// the leaf and the crown carry a level of their own, which lets a test see a lower level raised
// and a higher one kept.
const char* const kHats = R"({"items": [
  {"id": "top_none", "title": "No hat", "icon": "sprites/hat_none"},
  {"id": "top_cap", "title": "Red cap", "icon": "sprites/hat_cap"},
  {"id": "top_leaf", "title": "Leaf", "icon": "sprites/hat_leaf", "availableFromLevel": 2},
  {"id": "top_crown", "title": "Crown", "icon": "sprites/hat_crown", "availableFromLevel": 5},
  {"id": "top_sunhat", "title": "Sun hat", "icon": "sprites/hat_sun"}]})";
const char* const kPogos = R"({"items": [
  {"id": "pogo_classic", "title": "Classic pogo", "icon": "sprites/pogo_stick"},
  {"id": "pogo_gold", "title": "Gold pogo", "icon": "sprites/pogo_stick_gold"},
  {"id": "pogo_twig", "title": "Twig pogo", "icon": "sprites/pogo_stick_twig"}]})";

// Parsing first makes malformed text fail here with the text printed. An ASSERT leaves only this
// function, so the caller still goes on.
void store(const std::string& name, const std::string& text) {
  auto doc = JSONNode::parse(text);
  ASSERT_TRUE(doc) << text;
  ASSERT_TRUE(JSONIO::writeToPrefs(*doc, name, false));
}

}  // namespace

void CollectionsTest::SetUp() { Prefs::deleteAll(); }

void CollectionsTest::TearDown() {
  // The engine goes first, so anything its components might write while closing is wiped as well.
  engine_.reset();
  Prefs::deleteAll();
}

std::string CollectionsTest::part(const std::string& id, const std::string& type, const std::string& inventory) {
  // A named inventory wins, which lets a test send a part to the wrong place. Otherwise "top_cap"
  // gives TopInventory and an id without the prefix PogoInventory.
  std::string inv = !inventory.empty() ? inventory : id.rfind("top_", 0) == 0 ? "TopInventory" : "PogoInventory";
  return R"({"id": ")" + id + R"(", "targetInventory": ")" + inv + R"(", "type": ")" + type + R"("})";
}

// The parts are finished JSON objects and the id is pasted in unescaped, so it must hold no
// quotes.
std::string CollectionsTest::set(const std::string& id, const std::vector<std::string>& parts, int level) {
  std::string list;
  for (const std::string& p : parts) list += (list.empty() ? "" : ", ") + p;
  // Only 0 leaves the key out; a negative level such as -2 is written as it is.
  std::string levelKey = level ? R"(, "availableFromLevel": )" + std::to_string(level) : "";
  return R"({"id": ")" + id + R"(", "title": ")" + id + R"( set")" + levelKey + R"(, "parts": [)" + list + "]}";
}

void CollectionsTest::launch(const std::vector<std::string>& sets, const std::vector<std::string>& owned,
                             const std::function<void(KombuchaManager&)>& configure) {
  // A first launch: nothing stored yet.
  engine_.reset();
  Prefs::deleteAll();
  announced.clear();
  std::string records;
  for (const std::string& s : sets) records += (records.empty() ? "" : ", ") + s;
  // The catalogs read on awake, so their records must be stored before the engine and its
  // components exist.
  store("Hats", kHats);
  store("Pogos", kPogos);
  store("Sets", "{\"items\": [" + records + "]}");
  engine_ = std::make_unique<Engine>();
  SceneManager::createScene("CollectionsTest");
  // This runs while the manager is being configured, when the inventories already exist, so the
  // owned items are there before its start.
  build([&](KombuchaManager& m) {
    for (const std::string& id : owned) give(id);
    if (configure) configure(m);
  });
}

void CollectionsTest::relaunch(const std::function<void(KombuchaManager&)>& configure) {
  // These frames still run on the old engine, giving late changes the chance to be stored before
  // it is destroyed.
  frames(2);
  engine_.reset();
  announced.clear();
  engine_ = std::make_unique<Engine>();
  SceneManager::createScene("CollectionsTest");
  build(configure);
}

void CollectionsTest::build(const std::function<void(KombuchaManager&)>& configure) {
  GameObject* boxObject = GameObject::create("MessageBox");
  box = boxObject->addComponent<MessageBox>();
  boxObject->setActive(false);
  opener = make<ContainerOpener>("Opener");
  auto catalog = [this](const std::string& name) {
    return make<Catalog>(name, [&](Catalog& c) {
      // The name is also the key that launch stored the records under, so both must change
      // together.
      c.storageName = name;
      c.readOnAwake = true;
      c.readOnly = true;
    });
  };
  hats = catalog("Hats");
  pogos = catalog("Pogos");
  setCatalog = catalog("Sets");
  tops = make<Inventory>("TopInventory", [this](Inventory& inv) {
    inv.storageName = "TopInventory";
    inv.readOnAwake = true;
    inv.referenceCatalog = Ref<Catalog>(hats);
    inv.defaultIds = {"top_none"};
  });
  // No default pogo: taking the worn one off leaves none.
  pogoInventory = make<Inventory>("PogoInventory", [this](Inventory& inv) {
    inv.storageName = "PogoInventory";
    inv.readOnAwake = true;
    inv.referenceCatalog = Ref<Catalog>(pogos);
  });
  manager = make<KombuchaManager>("Collections", [&](KombuchaManager& m) {
    m.setCatalog = Ref<Catalog>(setCatalog);
    m.targetInventories = {Ref<Inventory>(tops), Ref<Inventory>(pogoInventory)};
    m.receivedRewardItemMessage.title = "Set complete!";
    m.receivedRewardItemMessage.content = "The ${name} is yours.";
    // A null reward is recorded as "?" and so shows up in the comparison instead of crashing the
    // listener.
    m.rewardReceivedEvent.addPermanentListener([this](ItemPtr item) { announced.push_back(item ? item->_idOrEmpty() : "?"); });
    // Called last, so a test can override the fields set above.
    if (configure) configure(m);
  });
}

void CollectionsTest::frames(int n) {
  for (int i = 0; i < n; ++i) engine_->step();
}

Inventory* CollectionsTest::inventoryOf(const std::string& id) const { return id.rfind("top_", 0) == 0 ? tops : pogoInventory; }

ItemPtr CollectionsTest::catalogItem(const std::string& id) const {
  return (id.rfind("top_", 0) == 0 ? hats : pogos)->getItemWithId(id);
}

// An id missing from the catalog fails the test but returns null instead of stopping it.
ItemPtr CollectionsTest::give(const std::string& id) {
  ItemPtr proto = catalogItem(id);
  EXPECT_TRUE(proto) << id;
  return proto ? inventoryOf(id)->add(proto) : nullptr;
}

// Each id brings its own leading space, so a set with no parts found reads "b: /" with no space at
// the end.
std::vector<std::string> CollectionsTest::describeSets() const {
  std::vector<std::string> out;
  for (const std::string& id : manager->KombuSets()) {
    const KombuchaManager::KombuSet* s = manager->GetSetForID(id);
    std::string line = id + ":";
    for (const auto& p : s->requiredItems) line += " " + p.item->_idOrEmpty();
    line += " /";
    for (const auto& p : s->rewardItems) line += " " + p.item->_idOrEmpty();
    out.push_back(line);
  }
  return out;
}

}  // namespace collectionstest
