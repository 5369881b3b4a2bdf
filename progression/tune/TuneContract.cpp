/*
 * Forwards a request for the upgrade screen to the TuneScreen instance, or logs a warning and
 * returns false when there is none.
 */
#include "progression/tune/TuneContract.h"

#include "engine/core/Log.h"
#include "progression/tune/TuneScreen.h"

bool TuneContract::openTuneScreen(Inventory* inventory, const std::shared_ptr<LeveledValueItem>& item) {
  TuneScreen* screen = TuneScreen::hasInstance() ? TuneScreen::i() : nullptr;
  if (!screen) {
    engine::Log::warning("TuneContract: no upgrade screen in the scene");
    return false;
  }
  screen->openWith(inventory, item);
  return true;
}
