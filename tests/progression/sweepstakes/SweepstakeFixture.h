#pragma once
// A world for the sweepstake tests: an engine on a virtual clock of 1 ms frames with tweens,
// empty stored preferences, a message box (closed until a view opens), the container opener,
// analytics recorded, and three commodities: coins (the ladder's price), gems (the alternative
// price) and stars (what the prizes give). The sweepstake "Wheel" costs 100 coins, then 150,
// or 5 gems, and gives 7 stars unless a test says otherwise.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "economy/Commodity.h"
#include "economy/containers/AutoCommodityValueContainer.h"
#include "engine/anim/Tween.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/Prefs.h"
#include "engine/services/AnalyticsService.h"
#include "engine/services/Services.h"
#include "framework/data/PrefsBundle.h"
#include "progression/rewards/ContainerOpener.h"
#include "progression/sweepstakes/Sweepstake.h"
#include "services/Analytics.h"
#include "ui/MessageBox.h"
#include "support/MakeComponent.h"

namespace sweeptest {

// Stands for the analytics backend: keeps every event sent.
struct RecordedEvents : engine::AnalyticsService {
  std::vector<std::pair<std::string, engine::AnalyticsParams>> events;
  void sendEvent(std::string_view name, const engine::AnalyticsParams& params) override {
    events.emplace_back(std::string(name), params);
  }
  void setEnabled(bool) override {}
  bool enabled() const override { return true; }
  int count(std::string_view name) const {
    int n = 0;
    for (const auto& e : events) n += e.first == name;
    return n;
  }
  // The value of a parameter of the last event of that name; "(none)" without one.
  std::string param(std::string_view name, std::string_view key) const {
    for (auto e = events.rbegin(); e != events.rend(); ++e)
      if (e->first == name) {
        for (const auto& [k, v] : e->second)
          if (k == key) return v;
        return "(no " + std::string(key) + ")";
      }
    return "(none)";
  }
};

class SweepstakeTest : public ::testing::Test {
protected:
  void SetUp() override {
    engine::Prefs::deleteAll();
    engine_ = std::make_unique<engine::Engine>(&clock);
    engine_->addModule(&tweens);
    engine::SceneManager::createScene("SweepstakeTest");
    engine::ServiceSet services;
    services.analytics = &analytics;
    engine::Services::install(services);
    engine::GameObject::create("Analytics")->addComponent<Analytics>();
    engine::GameObject* b = engine::GameObject::create("MessageBox");
    box = b->addComponent<MessageBox>();
    b->setActive(false);
    bundle = make<PrefsBundle>("Commodities", [](PrefsBundle& p) { p.storageName = "SweepstakeTestCommodities"; });
    coins = commodity("Coins", "coin", "coins", 300);
    gems = commodity("Gems", "gem", "gems", 10);
    stars = commodity("Stars", "star", "stars", 0);
    opener = make<ContainerOpener>("ContainerOpener");
  }
  void TearDown() override {
    engine_.reset();
    engine::Services::install({});
    engine::Prefs::deleteAll();
  }

  template <class T>
  T* make(const std::string& name, const std::type_identity_t<std::function<void(T&)>>& configure = {}) {
    return makeComponent<T>(name, configure);
  }
  Commodity* commodity(const std::string& name, const char* unit, const char* units, float amount) {
    Commodity* c = make<Commodity>(name, [&](Commodity& k) {
      k.prefsId = PrefsId(bundle, name);
      k.unit.name = unit;
      k.unit.namePlural = units;
    });
    c->add(amount, false, false);
    return c;
  }
  // A prize of a fixed amount (it does not size itself).
  static std::shared_ptr<AutoCommodityValueContainer> prize(Commodity* c, float amount, int order = 0,
                                                              float rarity = 0, bool canBeDoubled = false) {
    auto value = std::make_shared<AutoCommodityValue>(c, amount);
    value->autoAdjust = false;
    auto container = std::make_shared<AutoCommodityValueContainer>(value);
    container->order = order;
    container->rarity = rarity;
    container->canBeDoubled = canBeDoubled;
    return container;
  }
  static SteppedCommodityValue::ValueStep rung(Commodity* c, float amount) {
    SteppedCommodityValue::ValueStep step;
    step.value = CommodityValue(c, amount);
    return step;
  }
  // The sweepstake "Wheel" of class T, configured before it wakes.
  template <class T = Sweepstake>
  T* makeSweepstake(const std::type_identity_t<std::function<void(T&)>>& configure = {}) {
    return make<T>("Wheel", [&](T& s) {
      s.prices.defaultValue.steps = {rung(coins, 100), rung(coins, 150)};
      s.prices.defaultValue.stepIndexStorage = PrefsId(bundle, "WheelStep");
      s.alternativePrice = CommodityValue(gems, 5);
      s.winContainerSelector.addAutoValues = {prize(stars, 7)};
      if (configure) configure(s);
    });
  }
  int ladderStep() { return PrefsId(bundle, "WheelStep").getInt(0); }
  void setAmount(Commodity* c, float amount) { c->add(amount - c->amount, false, false); }

  void frames(int n) {
    for (int i = 0; i < n; ++i) engine_->step();
  }
  // Game seconds, in frames of 1 ms.
  void seconds(double s) { frames(int(s * 1000 + 0.5)); }
  // The title of the box on screen; "(none)" while closed.
  std::string shownTitle() const {
    const auto& shown = box->_shownView();
    return shown ? shown->getFinalTitle() : std::string("(none)");
  }
  std::string shownContent() const {
    const auto& shown = box->_shownView();
    return shown ? shown->getFinalContent() : std::string("(none)");
  }

  engine::VirtualClock clock{0.001};
  engine::TweenModule tweens;
  std::unique_ptr<engine::Engine> engine_;
  RecordedEvents analytics;
  MessageBox* box = nullptr;
  PrefsBundle* bundle = nullptr;
  Commodity* coins = nullptr;
  Commodity* gems = nullptr;
  Commodity* stars = nullptr;
  ContainerOpener* opener = nullptr;
};

}  // namespace sweeptest
