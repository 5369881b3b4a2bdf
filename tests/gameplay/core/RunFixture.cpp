/*
 * Builds a complete run scene for each test and tears down the global state it touched.
 * Participants and analytics write to one shared journal, so a test can check the order of events
 * across both. SetUp empties the stored state, installs the services and then creates the
 * components, each after those it refers to. Tests add participants, collect them into the
 * registry, start a run and advance it frame by frame. Some tests call TearDown and SetUp
 * themselves between cases, so the pair must stay repeatable.
 */
#include "RunFixture.h"

#include <algorithm>

#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/Prefs.h"
#include "engine/reflect/Registry.h"
#include "engine/services/Services.h"

TW_REGISTER(runtest::Participant) {}

namespace runtest {

using namespace engine;

// The list is created at first use and lives for the whole process, so SetUp has to clear it.
std::vector<std::string>& journal() {
  static std::vector<std::string> j;
  return j;
}

// The nth entry of params belongs to the nth "#" entry of the journal; SetUp empties both
// together.
void RecordingAnalytics::sendEvent(std::string_view name, const AnalyticsParams& p) {
  journal().push_back("#" + std::string(name));
  params.push_back(p);
}

namespace {
// Fields are filled while the object is inactive, so settings such as storageName and readOnAwake
// are in place before it is activated. With active false the object stays off.
template <class T, class F>
T* make(const char* name, F configure, bool active = true) {
  GameObject* o = GameObject::create(name);
  o->setActive(false);
  T* c = o->addComponent<T>();
  configure(c);
  o->setActive(active);
  return c;
}

SteppedCommodityValue::ValueStep rung(Commodity* c, float amount, int steps = 1) {
  SteppedCommodityValue::ValueStep s;
  s.value = CommodityValue(c, amount);
  s.steps = steps;
  return s;
}
}  // namespace

void RunTest::SetUp() {
  Prefs::deleteAll();
  journal().clear();
  notEnough.clear();
  analytics.params.clear();
  engine_ = std::make_unique<Engine>();
  SceneManager::createScene("RunTest");
  ServiceSet set;
  // The service set points into the fixture, which is why TearDown installs an empty set before
  // the fixture is destroyed.
  set.analytics = &analytics;
  Services::install(set);
  GameObject::create("Analytics")->addComponent<Analytics>();
  banners = GameObject::create("Banners")->addComponent<InGameNotificator>();
  timers = make<Timers>("Timers", [](Timers* t) { t->storageName = "RunTestTimers"; });
  bundle = make<PrefsBundle>("Store", [](PrefsBundle* b) { b->storageName = "RunTestStore"; });
  box = make<MessageBox>("MessageBox", [](MessageBox*) {}, false);
  energy = make<Energy>("Energy", [this](Energy* c) { c->prefsId = PrefsId(bundle, "energy"); });
  coins = make<Currency>("Coins", [this](Currency* c) { c->prefsId = PrefsId(bundle, "coins"); });
  for (Commodity* c : std::initializer_list<Commodity*>{energy, coins})
    c->messageOpenedNotification.addPermanentListener([this, c](CommodityMessage) { notEnough.push_back(c->gameObject()->name()); });
  energy->maxAmount = coins->maxAmount = 1000;
  energy->amount = 5;
  coins->amount = 100;

  prices = make<GameplayPrices>("Prices", [this](GameplayPrices* p) {
    p->costOfStartingGamePlay = PrefsSteppedCommodityValue();
    p->costOfStartingGamePlay.bundle = Ref<PrefsBundle>(bundle);
    p->costOfStartingGamePlay.key = "runPrice";
    auto& ladder = p->costOfStartingGamePlay.defaultValue;
    ladder.steps = {rung(energy, 1), rung(energy, 2)};
    ladder.stepIndexStorage = PrefsId(bundle, "runPriceStep");
  });

  dialog = make<ContinueDialog>(
      "ContinueDialog",
      [this](ContinueDialog* d) {
        // The last rung repeats: four continues in one run cost 10, 20, 40 and 40.
        d->continuePrices.steps = {rung(coins, 10), rung(coins, 20), rung(coins, 40)};
        d->continuePriceMultiplication = PrefsValueFloat();
        d->continuePriceMultiplication.bundle = Ref<PrefsBundle>(bundle);
        d->continuePriceMultiplication.key = "continueFactor";
        d->continuePriceMultiplication.defaultValue = 1;
        d->timer._duration(5);
      },
      false);

  stats = make<GameplayStats>("Stats", [](GameplayStats* s) {
    s->storageName = "RunTestStats";
    s->localStorageType = JSONComponent::LocalStorageType::PREFS;
    s->readOnAwake = true;
  });
  // Participants are added after SetUp, so the search is left to collect().
  registry = make<GameplayComponents>("Registry", [](GameplayComponents* r) { r->searchOnAwake = false; });
  manager = make<GameManagerBase>("Manager", [](GameManagerBase*) {});
  frames(1);
}

void RunTest::TearDown() {
  engine_.reset();
  Services::install({});
  // Tests leave slow motion or a frozen clock behind, and the scale is global.
  Time::setTimeScale(1);
  Prefs::deleteAll();
}

void RunTest::frames(int n) {
  for (int i = 0; i < n; ++i) engine_->step();
}

// The predicate is checked before each step and once more after the last, so a condition that
// already holds costs no frame.
bool RunTest::framesUntil(const std::function<bool()>& done, int n) {
  for (int i = 0; i < n; ++i) {
    if (done()) return true;
    engine_->step();
  }
  return done();
}

Participant* RunTest::addParticipant(const std::string& name) {
  return GameObject::create(name)->addComponent<Participant>();
}

std::vector<std::string> RunTest::stepsOf(const std::string& name) const {
  std::vector<std::string> out;
  for (const auto& e : journal())
    if (e.rfind(name + ":", 0) == 0) out.push_back(e.substr(name.size() + 1));
  return out;
}

bool RunTest::logged(const std::string& entry) const {
  return std::find(journal().begin(), journal().end(), entry) != journal().end();
}

// The participant is ready before the start, so the one frame already finds it so. It stays ready
// afterwards, and a failed assertion leaves only this helper, not the calling test.
void RunTest::endRun(Participant* p) {
  p->ready = true;
  ASSERT_TRUE(manager->startGameplay());
  frames(1);
}

}  // namespace runtest
