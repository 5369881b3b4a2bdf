/*
 * Binds each contract interface to the one object that implements it. wire() hands the objects'
 * addresses to contracts::Installed, and unwire() withdraws them in the opposite order. The
 * objects have static storage, so the installed addresses stay valid between the two calls,
 * whichever scenes come and go. A new contract needs an object here, a line in wire() and its
 * mirror in unwire().
 */
#include "game/Wiring.h"

#include "audio/SoundsContract.h"
#include "contracts/Installed.h"
#include "economy/EconomyContract.h"
#include "economy/statistics/CommodityAnalytics.h"
#include "gameplay/GameplayContracts.h"
#include "progression/ProgressionContract.h"
#include "progression/rewards/RewardsContract.h"
#include "progression/tune/TuneContract.h"
#include "ui/BannersContract.h"
#include "ui/NetworkContract.h"

namespace game {

namespace {
// The implementations hold no state of their own: they answer from the managers of the scene.
NetworkContract network;
DeviceNotificationsContract deviceNotifications;
CommodityStatisticsContract commodityStatistics;
SoundsContract sounds;
BannersContract banners;
EconomyContract economy;
ProgressionContract progression;
RewardsContract rewards;
RunContract run;
LevelsContract levels;
PlayStatisticsContract playStatistics;
DebugActionsContract debugActions;
TuneContract tuning;

// Callers must name Contract explicitly. Deduced from the argument, it would be the implementing
// class, and install(network) would fill the slot of NetworkContract instead of
// contracts::Network.
template <class Contract>
void install(Contract& implementation) {
  contracts::Installed<Contract>::install(&implementation);
}

// Needs the same interface and object as the matching install(), so that the same slot is
// addressed with the same pointer.
template <class Contract>
void uninstall(Contract& implementation) {
  contracts::Installed<Contract>::uninstall(&implementation);
}
}  // namespace

void wire() {
  // Bottom to top, as the folders stand.
  install<contracts::Network>(network);                          // ui/
  install<contracts::DeviceNotifications>(deviceNotifications);  // services/
  install<contracts::Sounds>(sounds);                            // audio/
  install<contracts::Banners>(banners);                          // ui/
  install<contracts::Economy>(economy);                          // economy/
  install<contracts::CommodityStatistics>(commodityStatistics);  // economy/
  install<contracts::Progression>(progression);                  // progression/
  install<contracts::Rewards>(rewards);                          // progression/
  install<contracts::Tuning>(tuning);                            // progression/
  install<contracts::Run>(run);                                  // gameplay/
  install<contracts::Levels>(levels);                            // gameplay/
  install<contracts::PlayStatistics>(playStatistics);            // gameplay/
  install<contracts::DebugActions>(debugActions);                // gameplay/
}

// A contract leaves before those installed ahead of it: Rewards goes while Progression and Economy
// are still in place. Keep both lists mirrored when adding or moving a line.
void unwire() {
  // Top to bottom: the reverse of wire().
  uninstall<contracts::DebugActions>(debugActions);
  uninstall<contracts::PlayStatistics>(playStatistics);
  uninstall<contracts::Levels>(levels);
  uninstall<contracts::Run>(run);
  uninstall<contracts::Tuning>(tuning);
  uninstall<contracts::Rewards>(rewards);
  uninstall<contracts::Progression>(progression);
  uninstall<contracts::Economy>(economy);
  uninstall<contracts::Banners>(banners);
  uninstall<contracts::Sounds>(sounds);
  uninstall<contracts::CommodityStatistics>(commodityStatistics);
  uninstall<contracts::DeviceNotifications>(deviceNotifications);
  uninstall<contracts::Network>(network);
}

}  // namespace game
