/*
 * Builds the pieces a gacha test puts together: reward catalogs handed over through the
 * preferences as JSON, a daily display behind a fresh cooldown gate, and the wiring of a machine
 * to both. Rewards come first, then the daily gacha, then the machine, since each step takes the
 * results of the one before. The shared gate member points at the latest gate, so a test has to
 * finish with one before it asks for another daily gacha. The ball counts are read from the live
 * objects under a kind's root.
 */
#include "GachaFixture.h"

#include "engine/core/Transform.h"
#include "framework/data/JSONIO.h"

using namespace engine;

namespace gachatest {

void GachaTest::SetUp() {
  TimedTest::SetUp();
  physics = std::make_unique<Physics2DModule>();
  // The engine gets a plain pointer; the fixture's unique_ptr keeps ownership.
  engine_->addModule(physics.get());
}

void GachaTest::TearDown() {
  physics.reset();
  TimedTest::TearDown();
}

GachaTest::Rewards GachaTest::rewards(const std::string& name, int size, const std::vector<std::string>& extraIds) {
  std::string records;
  // Ids are pasted in unescaped, so they must hold no quotes or backslashes. The comma goes before
  // each record but the first; size 0 without extra ids gives an empty item list.
  auto add = [&](const std::string& id) { records += (records.empty() ? "" : ",") + ("{\"id\": \"" + id + "\", \"maxAmount\": 1}"); };
  for (int i = 0; i < size; ++i) add(name + "_" + std::to_string(i));
  for (const std::string& id : extraIds) add(id);
  auto doc = JSONNode::parse("{\"items\": [" + records + "]}");
  // Has to be stored before the catalog is made, because the catalog reads it on awake. EXPECT is
  // used since ASSERT cannot stand in a function that returns a value.
  EXPECT_TRUE(doc && JSONIO::writeToPrefs(*doc, name + "Catalog", false));
  Rewards r;
  r.catalog = make<Catalog>(name + "Catalog", [&](Catalog& c) {
    c.storageName = name + "Catalog";
    c.readOnAwake = true;
    c.readOnly = true;
  });
  r.inventory = make<Inventory>(name + "Inventory", [&](Inventory& inv) {
    inv.storageName = name + "Inventory";
    inv.readOnAwake = true;
    inv.referenceCatalog = Ref<Catalog>(r.catalog);
  });
  return r;
}

DailyGachaDisplay* GachaTest::dailyGacha(const std::vector<Rewards>& from, const std::function<void(DailyGachaDisplay&)>& configure) {
  // A gate of its own: the next one must not claim this one's cooldown.
  const std::string key = "DailyGacha" + std::to_string(++_gates);
  gate = make<TimedAccess>("DailyGate", [&](TimedAccess& a) {
    a.prefsId = PrefsId(bundle, key);
    a.accessTimerTemplate.duration = 86400;
  });
  return make<DailyGachaDisplay>("DailyGacha", [&](DailyGachaDisplay& d) {
    d.access = Ref<TimedAccess>(gate);
    d.autoOpenWinningContainer = false;
    SteppedCommodityValue::ValueStep free;
    free.value = CommodityValue(coins, 0);
    d.prices.defaultValue.steps = {free};
    for (const Rewards& r : from) {
      // One rule per rewards, so that a catalog's items go to the inventory paired with it.
      auto rule = std::make_shared<RandomContainerSelector::FillItemsFrom>();
      rule->addAllItemsFrom = Ref<Catalog>(r.catalog);
      rule->addAllCatalogItemsTo = Ref<Inventory>(r.inventory);
      d.winContainerSelector.addItemsFrom.push_back(rule);
    }
    // Runs last, so a test can override any default set above.
    if (configure) configure(d);
  });
}

void GachaTest::buildMachine(GachaMachineAnimation& m, const std::vector<Rewards>& kinds, DailyGachaDisplay* daily) {
  // Made with a test's first machine and shared by later ones.
  if (!_templates) {
    _templates = GameObject::create("Templates");
    _templates->setActive(false);
  }
  GameObject* self = m.gameObject();
  auto ballTemplate = [&](int i) {
    GameObject* proto = GameObject::create("Ball " + std::to_string(i), _templates);
    return Ref<GameObject>(proto);
  };
  for (size_t k = 0; k < kinds.size(); ++k) {
    GachaMachineAnimation::BallType type;
    type.proto = ballTemplate(int(k));
    type.root = Ref<Transform>(GameObject::create("Kind " + std::to_string(k), self)->transform());
    GameObject* locations = GameObject::create("Locations " + std::to_string(k), self);
    // Places spread along x, with the kind as y: place 2 of kind 1 lies at (2, 1, 0).
    for (int i = 0; i < 10; ++i)
      GameObject::create("At " + std::to_string(i), locations)->transform()->setLocalPosition(Vector3(float(i), float(k), 0));
    type.startLocations = Ref<Transform>(locations->transform());
    type.catalog = Ref<Catalog>(kinds[k].catalog);
    type.inventory = Ref<Inventory>(kinds[k].inventory);
    m.ballTypes.push_back(type);
  }
  // Appended last, so its index equals the number of kinds: with three kinds it is 3 and its
  // template is "Ball 3". It borrows the first kind's root.
  GachaMachineAnimation::BallType dailyKind;
  dailyKind.proto = ballTemplate(int(kinds.size()));
  if (!m.ballTypes.empty()) dailyKind.root = m.ballTypes.front().root;
  m.ballTypes.push_back(dailyKind);
  m.dailySpinBallIndex = int(kinds.size());
  m.dailySpin = Ref<DailyGachaDisplay>(daily);
  m.dropBallRoot = Ref<Transform>(GameObject::create("Drop", self)->transform());
  m.initBallsSpeed = 0.05f;
  // Zero variation keeps both idle times exact, so tests can reckon with them.
  m.idleSpinTime = VariedValue(0.5f, 0, VariedValue::VariationMode::Plus);
  m.idleWaitTime = VariedValue(2, 0, VariedValue::VariationMode::Plus);
}

int GachaTest::balls(const GachaMachineAnimation& m, int kind) const { return int(ballNames(m, kind).size()); }

std::vector<std::string> GachaTest::ballNames(const GachaMachineAnimation& m, int kind) const {
  std::vector<std::string> names;
  // An index out of range throws; a kind without a root gives no names.
  Transform* root = m.ballTypes.at(kind).root.get();
  for (int i = 0; root && i < root->childCount(); ++i)
    if (GameObject* b = root->getChild(i)->gameObject(); b->activeSelf()) names.push_back(b->name());
  return names;
}

}  // namespace gachatest
