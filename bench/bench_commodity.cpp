// Cost of paying prices: 10,000 payments from a commodity stored in a preference bundle (each
// payment rounds, writes both amounts into the stored object and flags the bundle), and the
// same through a price ladder whose rung is read from its stored index.
#include <benchmark/benchmark.h>

#include "economy/Commodity.h"
#include "economy/CommodityValue.h"
#include "economy/SteppedCommodityValue.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Prefs.h"
#include "framework/data/PrefsBundle.h"

using namespace engine;

namespace {
constexpr int PAYMENTS = 10000;

// Clears the preferences before and after each run, so no stored amount carries over. The engine
// member is built before the constructor body needs it and destroyed only after the destructor
// body has run.
struct World {
  World() {
    Prefs::deleteAll();
    SceneManager::createScene("Bench");
    GameObject* b = GameObject::create("Commodities");
    // The object stays inactive until storageName is set, so nothing that runs on activation sees
    // an unnamed bundle. The coins object below does the same with prefsId.
    b->setActive(false);
    bundle = b->addComponent<PrefsBundle>();
    bundle->storageName = "BenchCommodities";
    b->setActive(true);
    GameObject* g = GameObject::create("Coins", b);
    g->setActive(false);
    coins = g->addComponent<Commodity>();
    coins->prefsId = PrefsId(bundle, "Coins");
    g->setActive(true);
  }
  ~World() { Prefs::deleteAll(); }
  Engine engine;
  PrefsBundle* bundle = nullptr;
  Commodity* coins = nullptr;
};
}  // namespace

static void BM_CommodityPayments(benchmark::State& state) {
  World w;
  CommodityValue price(w.coins, 3);
  for (auto _ : state) {
    // Refilled each pass to 3 x 10,000 = 30,000, so 10,000 payments of 3 end at exactly 0. Floats
    // hold these whole numbers exactly, which is why the check below can compare with 0.
    w.coins->amount = 3.0f * PAYMENTS;
    for (int i = 0; i < PAYMENTS; ++i) benchmark::DoNotOptimize(price.decFromTarget(false));
    if (w.coins->amount != 0) state.SkipWithError("payments went wrong");
  }
  state.SetItemsProcessed(state.iterations() * PAYMENTS);
}
BENCHMARK(BM_CommodityPayments)->Unit(benchmark::kMillisecond);

static void BM_LadderPayments(benchmark::State& state) {
  World w;
  SteppedCommodityValue ladder;
  ladder.steps.resize(3);
  for (int i = 0; i < 3; ++i) {
    // The rungs cost 1, 2 and 3.
    ladder.steps[size_t(i)].value = CommodityValue(w.coins, float(i + 1));
    ladder.steps[size_t(i)].steps = 2;
  }
  ladder.stepIndexStorage = PrefsId(w.bundle, "Step");
  for (auto _ : state) {
    // Enough for 10,000 payments even if each one cost the top price of 3.
    w.coins->amount = 3.0f * PAYMENTS;
    // The index lives in the bundle and outlasts a pass, so it is put back for each pass to climb
    // the same rungs.
    ladder.stepIndexStorage.setInt(0);
    for (int i = 0; i < PAYMENTS; ++i) {
      // Built from the current rung before stepUp, so the payment uses the price from before the
      // step.
      CommodityValue pay(ladder.getValueForCurrentStep());
      benchmark::DoNotOptimize(pay.decFromTarget(false));
      ladder.stepUp();
    }
  }
  state.SetItemsProcessed(state.iterations() * PAYMENTS);
}
BENCHMARK(BM_LadderPayments)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
