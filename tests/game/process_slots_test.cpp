// The process-wide slots the shipped program fills at start (listed in the README's layout):
// each is filled while it runs, and empty again once it has ended, so nothing it installed
// outlives it pointing at what it destroyed.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "contracts/Banners.h"
#include "contracts/CommodityStatistics.h"
#include "contracts/DebugActions.h"
#include "contracts/DeviceNotifications.h"
#include "contracts/Economy.h"
#include "contracts/Installed.h"
#include "contracts/Levels.h"
#include "contracts/Network.h"
#include "contracts/PlayStatistics.h"
#include "contracts/Progression.h"
#include "contracts/Rewards.h"
#include "contracts/Run.h"
#include "contracts/Sounds.h"
#include "contracts/Tuning.h"
#include "engine/platform/Prefs.h"
#include "engine/services/LocalPurchases.h"
#include "engine/services/PurchasePresenter.h"
#include "engine/services/Services.h"
#include "engine/services/SystemInfo.h"
#include "gameplay/core/GameManagerBase.h"
#include "support/ProgramSession.h"

using namespace engine;

namespace {

// One process-wide slot and the question whether it holds anything. The answer is asked for anew
// at each call and not stored, so the same kind of entry serves both halves of the test: true
// while the program runs, false after its end.
struct Slot {
  // Printed when a check fails, the only way to tell which entry of the loop it was. The pointer
  // is not owned; string literals fit.
  const char* name;
  std::function<bool()> filled;
};

// Builds the entry for one contract type. The type is fixed at compile time and the lambda
// captures nothing, so the entry holds no pointer into the program and can still be asked once
// that is destroyed.
template <class Contract>
Slot contract(const char* name) {
  return {name, [] { return contracts::get<Contract>() != nullptr; }};
}

// Null when no purchase service is installed, since a dynamic_cast of null gives null, and also
// when the installed one is not a LocalPurchases. Callers test it before asking for its handlers.
LocalPurchases* purchases() { return dynamic_cast<LocalPurchases*>(Services::purchases()); }

// The last entries look inside a service. Their && stops at a missing service, so after the end
// they answer false instead of calling through null; while the program runs they need both the
// service and what was set on it.
std::vector<Slot> processSlots() {
  return {
      contract<contracts::Network>("contracts::Network"),
      contract<contracts::DeviceNotifications>("contracts::DeviceNotifications"),
      contract<contracts::CommodityStatistics>("contracts::CommodityStatistics"),
      contract<contracts::Sounds>("contracts::Sounds"),
      contract<contracts::Banners>("contracts::Banners"),
      contract<contracts::Economy>("contracts::Economy"),
      contract<contracts::Progression>("contracts::Progression"),
      contract<contracts::Rewards>("contracts::Rewards"),
      contract<contracts::Tuning>("contracts::Tuning"),
      contract<contracts::Run>("contracts::Run"),
      contract<contracts::Levels>("contracts::Levels"),
      contract<contracts::PlayStatistics>("contracts::PlayStatistics"),
      contract<contracts::DebugActions>("contracts::DebugActions"),
      {"Services::analytics", [] { return Services::analytics() != nullptr; }},
      {"Services::remoteSettings", [] { return Services::remoteSettings() != nullptr; }},
      {"Services::notifications", [] { return Services::notifications() != nullptr; }},
      {"Services::crashReports", [] { return Services::crashReports() != nullptr; }},
      {"Services::cloudSave", [] { return Services::cloudSave() != nullptr; }},
      {"Services::systemInfo", [] { return Services::systemInfo() != nullptr; }},
      {"Services::attribution", [] { return Services::attribution() != nullptr; }},
      {"Services::purchases", [] { return Services::purchases() != nullptr; }},
      {"Prefs store", [] { return Prefs::installedStore() != nullptr; }},
      {"PurchasePresenter", [] { return PurchasePresenter::installed() != nullptr; }},
      {"purchase delivery handler", [] { return purchases() && purchases()->hasDeliveryHandler(); }},
      {"purchase goods writer", [] { return purchases() && purchases()->hasGoodsWriter(); }},
      {"screen reader", [] { return Services::systemInfo() && Services::systemInfo()->hasScreenReader(); }},
  };
}

// Adds nothing to the session; it gives these tests their own suite name.
class ProcessSlots : public ProgramSession {};

TEST_F(ProcessSlots, EachIsFilledWhileTheProgramRunsAndEmptyAfterItsEnd) {
  // The session takes the test program's own wiring down, so what is filled next is the program's.
  startProgram(sessionOptions());
  frames(240);
  // Stops here if the scene did not load within the 240 frames, before the loop reports slots as
  // unfilled for that reason.
  ASSERT_TRUE(GameManagerBase::hasInstance()) << "the main scene is loaded";
  for (const Slot& slot : processSlots()) EXPECT_TRUE(slot.filled()) << slot.name << " is installed while the program runs";

  // The slots are looked at only after both steps, finishing and destroying the program, so one
  // emptied by either counts as empty.
  program->finish();
  program.reset();
  for (const Slot& slot : processSlots()) EXPECT_FALSE(slot.filled()) << slot.name << " is still installed after the program's end";
}

}  // namespace
