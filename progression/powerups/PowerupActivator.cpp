/*
 * Enabling decides whether the offer shows and draws the powerup into currentPowerup, the state
 * the later steps share. askToActivate then opens the question, or goes straight on for a silent
 * box; activate checks, takes the price and starts the powerup through the base class. While
 * currentPowerup is empty, asking, paying and starting do nothing.
 */
#include "progression/powerups/PowerupActivator.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/reflect/Registry.h"
#include "engine/render/Sprite.h"
#include "progression/powerups/Powerups.h"

using namespace engine;

TW_REGISTER(PowerupActivator) {
  r.field("powerupIds", &PowerupActivator::powerupIds);
  r.field("target", &PowerupActivator::target);
  r.field("powerupIcon", &PowerupActivator::powerupIcon);
  r.field("powerupName", &PowerupActivator::powerupName);
  r.field("activationPrice", &PowerupActivator::activationPrice);
  r.field("limit", &PowerupActivator::limit);
  r.field("activeVersions", &PowerupActivator::activeVersions);
  r.field("showOnlyIfNoneActivated", &PowerupActivator::showOnlyIfNoneActivated);
  r.field("hideAfterAction", &PowerupActivator::hideAfterAction);
  r.field("hideAfterAskToView", &PowerupActivator::hideAfterAskToView);
  r.field("askToViewMessage", &PowerupActivator::askToViewMessage);
  r.field("sinkPlacementId", &PowerupActivator::sinkPlacementId);
  r.field("testModePowerup", &PowerupActivator::testModePowerup);
  r.method("askToActivate", &PowerupActivator::askToActivate);
  r.method("activate", &PowerupActivator::activate);
  r.method("activatePowerup", static_cast<void (PowerupActivator::*)()>(&PowerupActivator::activatePowerup));
}

void PowerupActivator::start() {
  // The base start must still run: it corrects the template duration that activations copy.
  PowerupActivationSettings::start();
  if (!std::isfinite(activationPrice.amount) || activationPrice.amount < 0) {
    Log::error(cat("PowerupActivator: ", name(), " has the price ", activationPrice.amount, "; 0 is taken"));
    activationPrice.amount = 0;
  }
}

void PowerupActivator::onEnable() {
  const bool testMode = !testModePowerup.empty();
  // Asked at every enable, so a use is counted even when the offer then stays hidden.
  const bool limited = limit.isLimited(true);
  Powerups* powerups = Powerups::hasInstance() ? Powerups::i() : nullptr;
  const bool anyActive = powerups && powerups->isAnyPowerupsActivated();
  // Test mode lifts the limit only; the version mask and a running powerup can still hide the
  // offer.
  const bool show = activeVersions.isActive() && (testMode || !limited) && !(showOnlyIfNoneActivated && anyActive);
  if (GameObject* t = target.get()) t->setActive(show);
  // Leaving here keeps the powerup drawn earlier; a new draw is made only when the offer shows.
  if (!show) return;
  currentPowerup.reset();
  Catalog* catalog = powerups ? powerups->_catalog() : nullptr;
  if (!catalog) return;
  if (testMode) {
    currentPowerup = catalog->getItemWithId(testModePowerup);
    // A test id the catalog does not know falls through to the ordinary draw.
    if (currentPowerup) {
      showIcon();
      return;
    }
  }
  if (powerupIds.empty()) return;
  // The result indexes powerupIds directly, so the upper bound has to be exclusive: three ids
  // allow 0, 1 and 2.
  const int index = Random::global().range(0, int(powerupIds.size()));
  currentPowerup = catalog->getItemWithId(powerupIds[size_t(index)]);
  if (!currentPowerup) Log::error(cat("PowerupActivator: ", name(), " offers ", powerupIds[size_t(index)], ", not in the catalog"));
  showIcon();
}

void PowerupActivator::showIcon() {
  if (!currentPowerup) return;
  const JSONParamizerStatic& data = currentPowerup->_data();
  // A sprite that does not load leaves the previous icon in place, whereas a missing title clears
  // the text.
  if (Image* icon = powerupIcon.get())
    if (auto sprite = Sprite::load(data.getString("icon", ""))) icon->sprite = sprite;
  if (Text* title = powerupName.get()) title->setText(data.getString("title", ""));
}

void PowerupActivator::askToActivate() {
  if (!currentPowerup) return;
  if (askToViewMessage.boxType == MessageBox::Type::SILENT) {
    activate();
    return;
  }
  const JSONParamizerStatic& data = currentPowerup->_data();
  askToViewMessage.setImage(data.getString("icon", ""));
  askToViewMessage.fillTemplates("name", data.getString("title", ""), "description", data.getString("description", ""),
                                 "price", activationPrice.getAmountString(true));
  // Nothing is paid yet. The method ends with the question open, and activate has to be called for
  // the price to be taken.
  askToViewMessage.open();
  if (hideAfterAskToView)
    if (GameObject* t = target.get()) t->setActive(false);
}

// Tests ahead of payment what Powerups::activatePowerup would refuse: an item without an id, one
// outside the catalog, or one already running. Missing Timers are not covered here; that case
// shows up only at the start and is met by returning the price.
bool PowerupActivator::canActivate() const {
  if (!currentPowerup || !Powerups::hasInstance()) return false;
  Powerups* powerups = Powerups::i();
  Catalog* catalog = powerups->_catalog();
  return catalog && currentPowerup->_id() && catalog->hasItemWithId(*currentPowerup->_id()) &&
         !powerups->isPowerupActivated(currentPowerup.get());
}

void PowerupActivator::activate() {
  // Checked before the price is taken: a running powerup is not sold again.
  if (!canActivate()) return;
  // The callback holds a Ref instead of the bare pointer, so it does nothing if this object is
  // gone when it runs.
  Ref<PowerupActivator> self(this);
  // When this returns false, nothing is started now. The callback enters activate from the top, so
  // canActivate is asked again before the price is taken.
  if (!activationPrice.decFromTarget(true, sinkPlacementId, [self] {
        if (PowerupActivator* a = self.get()) a->activate();
      }))
    return;
  // Paid for and not started after all: the price goes back.
  if (!startDrawn()) activationPrice.addToTarget(false, false);
}

// Starts the drawn powerup without taking the price; activate is the paid way in.
void PowerupActivator::activatePowerup() { startDrawn(); }

bool PowerupActivator::startDrawn() {
  if (!currentPowerup) return false;
  // The call is qualified because the parameterless activatePowerup of this class hides the base's
  // version that takes an item.
  if (!PowerupActivationSettings::activatePowerup(currentPowerup)) {
    Log::warning(cat("PowerupActivator: ", currentPowerup->_idOrEmpty(), " did not start"));
    return false;
  }
  // Reached only after a successful start, so a failed one does not hide the offer here.
  if (hideAfterAction)
    if (GameObject* t = target.get()) t->setActive(false);
  return true;
}
