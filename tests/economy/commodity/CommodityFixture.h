#pragma once
// An engine on a virtual clock with one scene and empty stored preferences, a bundle for the
// commodities, a message box (closed until a view opens) and the commodity messages, sounds and
// statistics recorded. Header-only, so other test programs can derive from it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "contracts/CommodityStatistics.h"
#include "contracts/Sounds.h"
#include "economy/Commodity.h"
#include "economy/Currency.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Prefs.h"
#include "framework/data/PrefsBundle.h"
#include "support/ScopedContract.h"
#include "ui/MessageBox.h"

namespace economytest {

class CommodityTest : public ::testing::Test {
protected:
  void SetUp() override {
    engine::Prefs::deleteAll();
    engine_ = std::make_unique<engine::Engine>();
    engine::SceneManager::createScene("CommodityTest");
    makeMessageBox();
    sounds_ = std::make_unique<ScopedContract<contracts::Sounds>>(&recorder_);
    statistics_ = std::make_unique<ScopedContract<contracts::CommodityStatistics>>(&recorder_);
  }
  void TearDown() override {
    statistics_.reset();
    sounds_.reset();
    engine_.reset();
    engine::Prefs::deleteAll();
  }
  // A new engine and scene over the same stored preferences, as a relaunch.
  void relaunch() {
    frames(2);
    bundle_.reset();
    engine_.reset();
    engine_ = std::make_unique<engine::Engine>();
    engine::SceneManager::createScene("CommodityTest");
    makeMessageBox();
  }
  void makeMessageBox() {
    engine::GameObject* g = engine::GameObject::create("MessageBox");
    box = g->addComponent<MessageBox>();
    g->setActive(false);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine_->step();
  }
  PrefsBundle* bundle() {
    if (PrefsBundle* b = bundle_.get()) return b;
    engine::GameObject* g = engine::GameObject::create("Commodities");
    g->setActive(false);
    PrefsBundle* b = g->addComponent<PrefsBundle>();
    b->storageName = "Commodities";
    g->setActive(true);
    bundle_ = engine::Ref<PrefsBundle>(b);
    return b;
  }
  // A commodity of class T stored under key, configured before it wakes; its messages are
  // recorded as they open.
  template <class T = Commodity>
  T* make(const std::string& name, const std::type_identity_t<std::function<void(T&)>>& configure = {}) {
    PrefsBundle* b = bundle();
    engine::GameObject* g = engine::GameObject::create(name);
    g->setActive(false);
    T* c = g->template addComponent<T>();
    c->prefsId = PrefsId(b, name);
    if (configure) configure(*c);
    c->messageOpenedNotification.addPermanentListener([this](CommodityMessage m) { messages.push_back(m); });
    g->setActive(true);
    return c;
  }
  CommodityStore* makeStore() { return engine::GameObject::create("Store")->addComponent<CommodityStore>(); }

  std::unique_ptr<engine::Engine> engine_;
  engine::Ref<PrefsBundle> bundle_;
  MessageBox* box = nullptr;
  std::vector<CommodityMessage> messages;  // opened on the box, oldest first
  std::vector<std::string> sounds;
  std::vector<std::pair<float, bool>> counted;  // analytics: amount, generated

  // Stands for the sounds and the commodity statistics: records what they are told.
  struct Recorder : contracts::Sounds, contracts::CommodityStatistics {
    explicit Recorder(CommodityTest* t) : test(t) {}
    CommodityTest* test;
    void playSound(const std::string& id) override { test->sounds.push_back(id); }
    void commodityChanged(const Commodity&, float a, bool generated) override { test->counted.emplace_back(a, generated); }
  };
  Recorder recorder_{this};
  std::unique_ptr<ScopedContract<contracts::Sounds>> sounds_;
  std::unique_ptr<ScopedContract<contracts::CommodityStatistics>> statistics_;
};

}  // namespace economytest
