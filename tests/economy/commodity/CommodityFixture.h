#pragma once
// An engine on a virtual clock with one scene and empty stored preferences, a bundle for the
// commodities and the commodity hooks recorded instead of opening messages.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "economy/Commodity.h"
#include "economy/Currency.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "framework/data/PrefsBundle.h"

namespace economytest {

class CommodityTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  // A new engine and scene over the same stored preferences, as a relaunch.
  void relaunch();
  void frames(int n);
  PrefsBundle* bundle();
  // A commodity of class T stored under key, configured before it wakes.
  template <class T = Commodity>
  T* make(const std::string& name, const std::type_identity_t<std::function<void(T&)>>& configure = {}) {
    PrefsBundle* b = bundle();
    engine::GameObject* g = engine::GameObject::create(name);
    g->setActive(false);
    T* c = g->template addComponent<T>();
    c->prefsId = PrefsId(b, name);
    if (configure) configure(*c);
    g->setActive(true);
    return c;
  }
  CommodityStore* makeStore();

  std::unique_ptr<engine::Engine> engine_;
  engine::Ref<PrefsBundle> bundle_;
  std::vector<CommodityMessage> messages;  // opened, oldest first
  std::vector<std::string> sounds;
  std::vector<std::pair<float, bool>> counted;  // analytics: amount, generated
  struct Flight {
    float amount;
    int marks;
    bool fromCounter;
  };
  std::vector<Flight> flights;
};

}  // namespace economytest
