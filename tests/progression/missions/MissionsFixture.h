#pragma once
// A world for the mission tests: the commodity world (stored preferences, a message box) with
// coins that a store sells, stars that missions give, custom play statistics the test sets,
// the mission states stored under "MissionStates", and a row view whose parts are plain objects
// the tests look at.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../../economy/commodity/CommodityFixture.h"
#include "contracts/PlayStatistics.h"
#include "economy/displays/CommodityValueDisplay.h"
#include "engine/core/GameObject.h"
#include "engine/json/JSON.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/data/JSONParamizerStatic.h"
#include "progression/missions/Mission.h"
#include "progression/missions/MissionDisplay.h"
#include "progression/missions/Missions.h"

namespace missionstest {

// Play statistics whose custom statistics the test sets; others are undefined.
class CustomStats : public contracts::PlayStatistics {
public:
  bool recorded() const override { return true; }
  float _totalUseTime() override { return 0; }
  float _totalGameplayTime() const override { return 0; }
  int32_t _totalGameplays() const override { return 0; }
  int32_t _totalSessions() const override { return 0; }
  double _realtimeSinceFirstRun() const override { return 0; }
  bool loadLimit(GameplayStatLimitter&) override { return true; }
  bool saveLimit(const GameplayStatLimitter&) override { return true; }
  std::optional<float> customStat(std::string_view key) const override {
    auto it = values.find(std::string(key));
    return it == values.end() ? std::nullopt : std::optional<float>(it->second);
  }
  std::map<std::string, float> values;
};

// The parts of one mission row.
struct Row {
  MissionDisplay* display = nullptr;
  engine::GameObject *completed = nullptr, *reward = nullptr, *skip = nullptr, *percentRoot = nullptr,
                     *claim = nullptr;
  engine::Text *title = nullptr, *percent = nullptr, *skipPriceText = nullptr;

  // "reward completed skip claim percent" for the parts that are active, in that order.
  std::string shown() const {
    std::string out;
    auto add = [&](engine::GameObject* o, const char* name) {
      if (o->activeSelf()) out += (out.empty() ? "" : " ") + std::string(name);
    };
    add(reward, "reward");
    add(completed, "completed");
    add(skip, "skip");
    add(claim, "claim");
    add(percentRoot, "percent");
    return out;
  }
};

class MissionsTest : public economytest::CommodityTest {
protected:
  void SetUp() override {
    CommodityTest::SetUp();
    statsContract = std::make_unique<ScopedContract<contracts::PlayStatistics>>(&stats);
    store = makeStore();
    coins = make("Coins", [this](Commodity& c) { c.store = engine::Ref<CommodityStore>(store); });
    coins->add(30, false, false);
    stars = make("Stars");
  }
  void TearDown() override {
    statsContract.reset();
    CommodityTest::TearDown();
  }

  PrefsId states() { return PrefsId(bundle(), "MissionStates"); }

  static MissionCondition condition(const std::string& key, const std::string& op, float value) {
    MissionCondition c;
    c.key = key;
    c.condition = op;
    c.value = value;
    return c;
  }
  // A mission stored under "MissionStates" that gives `reward` stars and skips for `skip` coins.
  std::shared_ptr<Mission> mission(const std::string& id, std::vector<MissionCondition> conditions,
                                   float reward = 5, float skip = 10) {
    auto m = std::make_shared<Mission>();
    m->id = id;
    m->title = "Title " + id;
    m->description = "Do " + id;
    m->conditions = std::move(conditions);
    m->reward = CommodityValue(stars, reward);
    m->skipPrice = CurrencyValue(coins, skip);
    m->statePrefsId = states();
    return m;
  }
  static JSONParamizerStatic results(const char* json) { return JSONParamizerStatic(*engine::JSONNode::parse(json)); }

  // The scene's list "Missions" with the given missions, configured before it wakes (it has no
  // resource, so the list stays as set).
  Missions* makeList(std::vector<std::shared_ptr<Mission>> list, bool autoClaim = true) {
    engine::GameObject* g = engine::GameObject::create("Missions");
    g->setActive(false);
    auto* m = g->addComponent<Missions>();
    m->statePrefsId = states();
    m->missions = std::move(list);
    m->autoClaimRewards = autoClaim;
    m->completedMessage.title = "Mission complete";
    m->completedMessage.content = "You did it: ${description}";
    m->rewardedMessage.title = "Reward";
    m->rewardedMessage.content = "Rewarded: ${description}";
    m->completedNotification.text = "Done: ${description}";
    g->setActive(true);
    return m;
  }

  // A row with every part, under `parent` when given.
  static Row makeRow(engine::GameObject* parent = nullptr) {
    Row row;
    engine::GameObject* g = engine::GameObject::create("MissionRow");
    if (parent) g->setParent(parent, false);
    g->setActive(false);
    auto child = [g](const char* name) {
      engine::GameObject* c = engine::GameObject::create(name);
      c->setParent(g, false);
      return c;
    };
    row.display = g->addComponent<MissionDisplay>();
    row.title = child("Title")->addComponent<engine::Text>();
    row.display->title = engine::Ref<engine::Text>(row.title);
    row.display->description = engine::Ref<engine::Text>(child("Description")->addComponent<engine::Text>());
    row.display->iconDisplay = engine::Ref<engine::Image>(child("Icon")->addComponent<engine::Image>());
    row.completed = child("Completed");
    row.display->completedInfo = engine::Ref<engine::GameObject>(row.completed);
    row.reward = child("Reward");
    auto* rewardDisplay = row.reward->addComponent<CommodityValueDisplay>();
    rewardDisplay->text = engine::Ref<engine::Text>(row.reward->addComponent<engine::Text>());
    row.display->rewardDisplay = engine::Ref<CommodityValueDisplay>(rewardDisplay);
    row.skip = child("Skip");
    row.display->skipRoot = engine::Ref<engine::GameObject>(row.skip);
    engine::GameObject* price = child("SkipPrice");
    auto* priceDisplay = price->addComponent<CurrencyValueDisplay>();
    row.skipPriceText = price->addComponent<engine::Text>();
    priceDisplay->text = engine::Ref<engine::Text>(row.skipPriceText);
    row.display->skipPrice = engine::Ref<CurrencyValueDisplay>(priceDisplay);
    row.percentRoot = child("PercentRoot");
    row.display->completionPercentageRoot = engine::Ref<engine::GameObject>(row.percentRoot);
    row.percent = child("Percent")->addComponent<engine::Text>();
    row.display->completionPercentage = engine::Ref<engine::Text>(row.percent);
    row.claim = child("Claim");
    row.display->claimRoot = engine::Ref<engine::GameObject>(row.claim);
    g->setActive(true);
    return row;
  }

  // A purchase in the coin store: coins arrive, then the store reports it.
  void purchase(float bought) {
    coins->add(bought, false, false);
    store->purchaseCompletedNotification.invoke();
  }

  CustomStats stats;
  std::unique_ptr<ScopedContract<contracts::PlayStatistics>> statsContract;
  CommodityStore* store = nullptr;
  Commodity* coins = nullptr;
  Commodity* stars = nullptr;
};

}  // namespace missionstest
