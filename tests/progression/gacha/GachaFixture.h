#pragma once
// The timed tests' launches with the 3D physics running, reward catalogs and their inventories,
// a daily gacha behind a day's gate, and machines of ball kinds with ten start locations each.
#include <memory>
#include <string>
#include <vector>

#include "../timed/TimedFixture.h"
#include "economy/inventory/Catalog.h"
#include "economy/inventory/Inventory.h"
#include "engine/physics/Physics2DModule.h"
#include "progression/gacha/GachaDisplay.h"
#include "progression/gacha/GachaMachineAnimation.h"
#include "progression/timed/TimedAccess.h"

namespace gachatest {

class GachaTest : public timedtest::TimedTest {
public:
  // A catalog and its inventory.
  struct Rewards {
    Catalog* catalog = nullptr;
    Inventory* inventory = nullptr;
  };

protected:
  void SetUp() override;
  void TearDown() override;

  // A catalog of `size` items "<name>_0".. and the extra ids (one of each may be owned).
  Rewards rewards(const std::string& name, int size, const std::vector<std::string>& extraIds = {});
  // The daily gacha drawing from the rewards at a price of 0 coins, behind a gate of a day
  // (open until used).
  DailyGachaDisplay* dailyGacha(const std::vector<Rewards>& from, const std::function<void(DailyGachaDisplay&)>& configure = {});
  // A machine with one ball kind per rewards (ten start locations each, templates named
  // "Ball <i>") and a last kind for the daily spin without catalog or start locations of its
  // own, configured before it starts; it shows the daily gacha's balls.
  template <class T = GachaMachineAnimation>
  T* machine(const std::vector<Rewards>& kinds, DailyGachaDisplay* daily,
             const std::function<void(T&)>& configure = {});
  // Balls now shown under the kind's root.
  int balls(const GachaMachineAnimation& m, int kind) const;
  // Names of the balls shown under the kind's root.
  std::vector<std::string> ballNames(const GachaMachineAnimation& m, int kind) const;

  std::unique_ptr<engine::Physics2DModule> physics;
  TimedAccess* gate = nullptr;

private:
  void buildMachine(GachaMachineAnimation& m, const std::vector<Rewards>& kinds, DailyGachaDisplay* daily);
  engine::GameObject* _templates = nullptr;
  int _gates = 0;
};

template <class T>
T* GachaTest::machine(const std::vector<Rewards>& kinds, DailyGachaDisplay* daily, const std::function<void(T&)>& configure) {
  return make<T>("Machine", [&](T& m) {
    buildMachine(m, kinds, daily);
    if (configure) configure(m);
  });
}

}  // namespace gachatest
