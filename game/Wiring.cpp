#include "game/Wiring.h"

#include "contracts/Economy.h"
#include "contracts/Gameplay.h"
#include "contracts/Installed.h"
#include "contracts/Interface.h"
#include "contracts/Progression.h"
#include "contracts/Services.h"
#include "economy/EconomyContract.h"
#include "gameplay/GameplayContract.h"
#include "progression/ProgressionContract.h"
#include "services/ServicesContract.h"
#include "ui/InterfaceContract.h"

namespace game {

namespace {
// The implementations hold no state of their own: they answer from the managers of the scene.
ServicesContract services;
InterfaceContract interface;
EconomyContract economy;
ProgressionContract progression;
GameplayContract gameplay;
}  // namespace

void wire() {
  // Bottom to top, as the folders stand.
  contracts::Installed<contracts::Services>::install(&services);        // services/
  contracts::Installed<contracts::Interface>::install(&interface);      // ui/ and audio/
  contracts::Installed<contracts::Economy>::install(&economy);          // economy/
  contracts::Installed<contracts::Progression>::install(&progression);  // progression/
  contracts::Installed<contracts::Gameplay>::install(&gameplay);        // gameplay/
}

void unwire() {
  contracts::Installed<contracts::Gameplay>::uninstall(&gameplay);
  contracts::Installed<contracts::Progression>::uninstall(&progression);
  contracts::Installed<contracts::Economy>::uninstall(&economy);
  contracts::Installed<contracts::Interface>::uninstall(&interface);
  contracts::Installed<contracts::Services>::uninstall(&services);
}

}  // namespace game
