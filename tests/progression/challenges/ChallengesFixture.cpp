/*
 * Builds the world that timed-challenge tests run in: a store, a currency, a separate bundle for
 * challenge states, and on request the challenges with their gate. The same builder serves the
 * first launch and relaunches, so objects made again under the same prefs ids can pick up what was
 * saved. Helpers then supply templates and game results to feed in.
 */
#include "ChallengesFixture.h"

#include "framework/data/JSONParamizer.h"

using namespace engine;

namespace challengestest {

void ChallengesTest::SetUp() {
  // Installed before the base set-up and removed after the base tear-down, so the stats are
  // available throughout.
  installed.emplace(&stats);
  TimedTest::SetUp();
  launchWorld();
}

void ChallengesTest::TearDown() {
  TimedTest::TearDown();
  installed.reset();
}

void ChallengesTest::launchWorld() {
  store = make<CommodityStore>("MoneyStore");
  money = make<Currency>("Money", [this](Currency& c) {
    c.prefsId = PrefsId(bundle, "Money");
    c.unit.name = "coin";
    c.unit.namePlural = "coins";
    c.store = Ref<CommodityStore>(store);
  });
  stateBundle = make<PrefsBundle>("States", [](PrefsBundle& b) { b.storageName = "ChallengeTestStates"; });
  // A gate from the previous launch is no longer valid; makeChallenges sets a new one.
  gate = nullptr;
}

void ChallengesTest::relaunchWorld(double closedSeconds) {
  relaunch(closedSeconds);
  launchWorld();
}

MissionTemplate ChallengesTest::challengeTemplate(const std::string& key, float minValue, float maxValue) const {
  MissionTemplate t;
  t.titleTemplate = "Title " + key;
  // For "coins" this gives "Reach ${coins} of coins", with the placeholder left for the
  // condition's value.
  t.descriptionTemplate = "Reach ${" + key + "} of " + key;
  MissionConditionTemplate condition;
  condition.key = key;
  condition.condition = ">=";
  condition.minValue = minValue;
  condition.maxValue = maxValue;
  t.conditionTemplates.push_back(condition);
  t.reward = CommodityValue(money, 10);
  t.skipPrice = CurrencyValue(money, 5);
  return t;
}

std::vector<MissionTemplate> ChallengesTest::fiveTemplates() const {
  std::vector<MissionTemplate> all;
  for (const char* key : {"coins", "stars", "height", "score", "streak"}) all.push_back(challengeTemplate(key));
  return all;
}

TimedChallenges* ChallengesTest::makeChallenges(const std::function<void(TimedChallenges&)>& configure) {
  GameObject* root = GameObject::create("Challenges");
  // Inactive until gate, ids and templates are wired, so nothing starts half set up; `configure`
  // comes last and can override them.
  root->setActive(false);
  GameObject* gateObject = GameObject::create("DailyGate", root);
  gate = gateObject->addComponent<TimedAccess>();
  gate->prefsId = PrefsId(bundle, "DailyGate");
  gate->accessTimerTemplate.duration = 86400;
  gate->accessTimerTemplate.persistent = true;
  auto* c = root->addComponent<TimedChallenges>();
  c->access = Ref<TimedAccess>(gate);
  c->missionsPrefsId = PrefsId(bundle, "TimedChallenges");
  c->statePrefsId = PrefsId(stateBundle, "TimedChallengeStates");
  c->missionTemplates = fiveTemplates();
  c->completedMessageType = Missions::CompletedMessageType::SILENT;
  if (configure) configure(*c);
  root->setActive(true);
  return c;
}

std::shared_ptr<JSONParamizer> ChallengesTest::results(const std::string& uniqueId,
                                                       std::vector<std::pair<std::string, float>> values) {
  auto r = std::make_shared<JSONParamizer>(JSONNode::object());
  // An empty id leaves the key out altogether instead of storing an empty string.
  if (!uniqueId.empty()) r->setString("uniqueId", uniqueId);
  for (const auto& [key, value] : values) r->setFloat(key, value);
  return r;
}

std::shared_ptr<JSONParamizer> ChallengesTest::meeting(const Mission& challenge, const std::string& uniqueId) {
  std::vector<std::pair<std::string, float>> values;
  // Reports exactly the required value, the lowest that passes ">=": a condition of 5 gets 5.
  for (const MissionCondition& condition : challenge.conditions) values.emplace_back(condition.key, condition.value);
  return results(uniqueId, values);
}

std::vector<Mission::State> ChallengesTest::states(const TimedChallenges& c) {
  std::vector<Mission::State> all;
  for (const auto& m : c.getCurrentChallenges()) all.push_back(m->getState());
  return all;
}

}  // namespace challengestest
