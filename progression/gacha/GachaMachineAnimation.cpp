/*
 * Fills a machine with balls one timed step at a time, stirs it while idle, and plays spins that
 * lead to a dropped capsule and a refill. The flow runs on calls scheduled by name: initBalls
 * repeats initBallStep, whose last step leads to the idle stirs; a spin cancels these and
 * schedules spinComplete; dropCapsule schedules removeCapsule, whose reset fills the machine anew.
 * The flags running and spinning carry the state to the drum and wind forms, which read them at
 * each physics step.
 */
#include "progression/gacha/GachaMachineAnimation.h"

#include <algorithm>
#include <cmath>

#include "audio/SoundFXManager.h"
#include "economy/containers/Container.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Instantiate.h"
#include "framework/core/TransformExtension.h"
#include "progression/gacha/GachaDisplay.h"
#include "progression/gacha/WindArea.h"

using namespace engine;

TW_REGISTER_AS(GachaMachineAnimation::BallType, "GachaMachineAnimation.BallType") {
  r.field("proto", &GachaMachineAnimation::BallType::proto);
  r.field("root", &GachaMachineAnimation::BallType::root);
  r.field("startLocations", &GachaMachineAnimation::BallType::startLocations);
  r.field("catalog", &GachaMachineAnimation::BallType::catalog);
  r.field("inventory", &GachaMachineAnimation::BallType::inventory);
}

TW_REGISTER(GachaMachineAnimation) {
  r.field("ballTypes", &GachaMachineAnimation::ballTypes);
  r.field("dailySpin", &GachaMachineAnimation::dailySpin);
  r.field("dailySpinBallIndex", &GachaMachineAnimation::dailySpinBallIndex);
  r.field("startRotation", &GachaMachineAnimation::startRotation);
  r.field("dropBallRoot", &GachaMachineAnimation::dropBallRoot);
  r.field("initBallsSpeed", &GachaMachineAnimation::initBallsSpeed);
  r.field("initBallsSound", &GachaMachineAnimation::initBallsSound);
  r.field("spinTime", &GachaMachineAnimation::spinTime);
  r.field("spinVocalId", &GachaMachineAnimation::spinVocalId);
  r.field("dailySpinVocalId", &GachaMachineAnimation::dailySpinVocalId);
  r.field("activateWhenDailySpinAvailable", &GachaMachineAnimation::activateWhenDailySpinAvailable);
  r.field("deactivateWhenDailySpinAvailable", &GachaMachineAnimation::deactivateWhenDailySpinAvailable);
  r.field("doIdleSpins", &GachaMachineAnimation::doIdleSpins);
  r.field("idleSpinAmount", &GachaMachineAnimation::idleSpinAmount);
  r.field("idleSpinTime", &GachaMachineAnimation::idleSpinTime);
  r.field("idleWaitTime", &GachaMachineAnimation::idleWaitTime);
  // The cast picks the overload without parameters, which finds the prize through the gacha that
  // started last.
  r.method("spinForBall", static_cast<void (GachaMachineAnimation::*)()>(&GachaMachineAnimation::spinForBall));
  r.method("spinForDailySpinBall", &GachaMachineAnimation::spinForDailySpinBall);
  r.method("dropCapsule", &GachaMachineAnimation::dropCapsule);
  r.method("removeCapsule", &GachaMachineAnimation::removeCapsule);
  r.method("reset", &GachaMachineAnimation::reset);
  r.method("initBalls", static_cast<void (GachaMachineAnimation::*)()>(&GachaMachineAnimation::initBalls));
  r.method("initNormalBalls", &GachaMachineAnimation::initNormalBalls);
  r.method("initDailySpinBalls", &GachaMachineAnimation::initDailySpinBalls);
  r.method("checkForReInitBalls", &GachaMachineAnimation::checkForReInitBalls);
  r.method("checkForButtonsVisibility", &GachaMachineAnimation::checkForButtonsVisibility);
  r.method("spinWhileIdle", &GachaMachineAnimation::spinWhileIdle);
  r.method("spinComplete", static_cast<void (GachaMachineAnimation::*)()>(&GachaMachineAnimation::spinComplete));
  r.method("cancelInvokesBeforeSpin", &GachaMachineAnimation::cancelInvokesBeforeSpin);
  r.method("initBallStep", &GachaMachineAnimation::initBallStep);
}

TW_REGISTER(DrumGachaMachineAnimation) {
  r.field("spinSpeed", &DrumGachaMachineAnimation::spinSpeed);
  r.field("drumTransform", &DrumGachaMachineAnimation::drumTransform);
}

TW_REGISTER(BubblegumGachaMachineAnimation) { r.field("windArea", &BubblegumGachaMachineAnimation::windArea); }

namespace {

constexpr const char* kSpinSound = "MachineSpin";

void playSound(const std::string& id) {
  if (!id.empty() && SoundFXManager::hasInstance()) SoundFXManager::i()->play(id);
}

// The multi-clip spin sound: 0 the idle stir, 1 the spin.
void playSpinSound(int clip) {
  if (!SoundFXManager::hasInstance()) return;
  if (SoundFXMulti* fx = SoundFXManager::i()->getSoundFXMulti(kSpinSound)) fx->setClipIndex(clip)->play();
}

void stopSpinSound() {
  if (SoundFXManager::hasInstance()) SoundFXManager::i()->stop(kSpinSound);
}

// Delays drawn from scene values: a NaN, infinite or negative one counts as none.
float delay(float seconds) { return std::isfinite(seconds) && seconds > 0 ? seconds : 0.0f; }

}  // namespace

// The scene's values are repaired before the first reset, because reset already uses
// initBallsSpeed as the period of the filling and dailySpinBallIndex as a kind.
void GachaMachineAnimation::start() {
  if (!std::isfinite(initBallsSpeed) || initBallsSpeed <= 0) {
    Log::warning(cat("GachaMachineAnimation: ", name(), " has initBallsSpeed ", initBallsSpeed, "; 0.33 s is used"));
    initBallsSpeed = 0.33f;
  }
  if (!std::isfinite(spinTime) || spinTime < 0) {
    Log::warning(cat("GachaMachineAnimation: ", name(), " has spinTime ", spinTime, "; 1 s is used"));
    spinTime = 1;
  }
  if (!ballTypes.empty() && (dailySpinBallIndex < 0 || dailySpinBallIndex >= int(ballTypes.size()))) {
    Log::warning(cat("GachaMachineAnimation: ", name(), " has no ball kind ", dailySpinBallIndex, " for the daily spin; kind 0 is used"));
    dailySpinBallIndex = 0;
  }
  if (!dailySpin) Log::error(cat("GachaMachineAnimation: ", name(), " names no daily gacha; it shows no daily balls"));
  started = true;
  reset();
}

// Before start has run, the values are not yet checked, so the first filling is left to start.
// Later enabling has to fill again, since onDisable cancelled every scheduled call.
void GachaMachineAnimation::onEnable() {
  if (started) reset();
}

void GachaMachineAnimation::onDisable() {
  cancelInvoke();
  stopSpinSound();
  // The cancelled calls held the end of a playing spin or stir; it would otherwise play on.
  running = spinning = false;
}

bool GachaMachineAnimation::isDailySpinAvailable() const {
  DailyGachaDisplay* daily = dailySpin.get();
  return daily && daily->isDailySpinTime();
}

// Brings the machine to a fresh state: no pending calls, no dropped capsule, and the balls that
// fit the daily spin's availability at this moment.
void GachaMachineAnimation::reset() {
  cancelInvoke();
  TransformExtension::destroyAllChildren(dropBallRoot.get());
  if (isDailySpinAvailable()) {
    initBalls(dailySpinBallIndex, true);
    initedDailySpinBalls = true;
  } else {
    initBalls(-1, false);
  }
  checkForButtonsVisibility();
}

// Restarts the filling from the first kind. A typeIndex of -1 lets each kind use its own template
// and count, while a valid index puts that kind's balls at the places of all kinds. With full set,
// every place gets a ball whatever the inventory holds.
void GachaMachineAnimation::initBalls(int typeIndex, bool full) {
  cancelInvoke("initBallStep");
  initBallsIndex = 0;
  initBallsType = 0;
  initBallsForceType = typeIndex;
  initBallsFull = full;
  initedBallAmount = 0;
  // Cleared for every filling, so a caller that fills with daily balls must set it after this
  // call, not before.
  initedDailySpinBalls = false;
  for (const BallType& type : ballTypes) TransformExtension::destroyAllChildren(type.root.get());
  invokeRepeating("initBallStep", initBallsSpeed, initBallsSpeed);
  // One re-check a second, also when a re-check itself refills.
  cancelInvoke("checkForReInitBalls");
  invokeRepeating("checkForReInitBalls", 2, 1);
}

// Places at most one ball per call, and moving on to the next kind takes a call of its own. With
// two kinds of 2 and 1 balls at 0.33 s, balls appear at 0.33, 0.66 and 1.32 s, and the filling
// ends at 1.65 s.
void GachaMachineAnimation::initBallStep() {
  const int kinds = int(ballTypes.size());
  if (initBallsType < kinds) {
    BallType* filled = &ballTypes[initBallsType];
    // Places and parent come from the kind being filled; template, catalog and inventory come from
    // the forced kind, if there is one.
    BallType* counted = initBallsForceType >= 0 && initBallsForceType < kinds ? &ballTypes[initBallsForceType] : filled;
    if (Transform* locations = filled->startLocations.get()) {
      int amount = locations->childCount();
      if (!initBallsFull) {
        Inventory* inventory = counted->inventory.get();
        // With 6 places and 2 items still missing, 2 balls appear; with 9 missing, the places
        // limit it to 6. A kind without an inventory gets none.
        amount = std::min(amount, inventory ? inventory->getMissingItemAmount(counted->catalog.get()) : 0);
      }
      if (initBallsIndex < amount) {
        GameObject* proto = counted->proto.get();
        Transform* root = filled->root.get();
        if (proto && root) {
          Vector3 at = locations->getChild(initBallsIndex)->position();
          GameObject* ball = instantiate(proto, at, startRotation.value(), root->gameObject());
          if (ball) {
            ball->transform()->setLocalScale(Vector3::one());
            ball->setActive(true);
          }
        } else {
          Log::warning(cat("GachaMachineAnimation: ", name(), " ball kind ", initBallsType, " lacks its template or root"));
        }
        // Counted even when nothing could be placed, so a kind without template or root moves on
        // instead of trying the same place forever.
        ++initedBallAmount;
        ++initBallsIndex;
        playSound(initBallsSound);
        return;
      }
    }
    initBallsIndex = 0;
    ++initBallsType;
    if (initBallsType < kinds) return;
  }
  cancelInvoke("initBallStep");
  // With no ball counted, any stir or spin ends without the stop sound; otherwise the first stir
  // follows after 1 s.
  if (initedBallAmount == 0) spinComplete(false);
  else invoke("spinWhileIdle", 1);
}

// Without force this acts only while the daily balls are shown, so repeated calls do not restart a
// normal filling.
void GachaMachineAnimation::initNormalBalls(bool force) {
  if (initedDailySpinBalls || force) initBalls(-1, false);
}

void GachaMachineAnimation::initDailySpinBalls(bool force) {
  if (!initedDailySpinBalls || force) {
    initBalls(dailySpinBallIndex, true);
    initedDailySpinBalls = true;
  }
}

// Refills only when the balls shown disagree with the daily spin's availability; while they agree,
// only the buttons are checked.
void GachaMachineAnimation::checkForReInitBalls() {
  const bool available = isDailySpinAvailable();
  if (!initedDailySpinBalls && available) {
    initBalls(dailySpinBallIndex, true);
    initedDailySpinBalls = true;
  } else if (initedDailySpinBalls && !available) {
    initBalls(-1, false);
  }
  checkForButtonsVisibility();
}

void GachaMachineAnimation::checkForButtonsVisibility() {
  const bool available = isDailySpinAvailable();
  if (GameObject* g = activateWhenDailySpinAvailable.get(); g && g->activeSelf() != available) g->setActive(available);
  // This object must be in the opposite state, so equal values are the mismatch to correct.
  if (GameObject* g = deactivateWhenDailySpinAvailable.get(); g && g->activeSelf() == available) g->setActive(!available);
}

void GachaMachineAnimation::spinWhileIdle() {
  // Nothing is rescheduled here because spinComplete schedules the next stir when it ends a
  // running spin.
  if (running && doIdleSpins) return;
  // Several methods schedule this call; dropping any that is pending keeps a single chain of
  // stirs.
  cancelInvoke("spinWhileIdle");
  idleSpin = idleSpinAmount.value();
  spinning = true;
  const float t = delay(idleSpinTime.value());
  invoke("spinComplete", t);
  // Counted from the start of this stir: 2 s of stirring and 5 s of waiting end the stir at 2 s
  // and begin the next at 7 s.
  const float next = t + delay(idleWaitTime.value());
  // Stirs of no length one after the other would never let the frame end.
  if (next > 0) invoke("spinWhileIdle", next);
  else Log::warning(cat("GachaMachineAnimation: ", name(), " has idle stirs and waits of no length; it stirs once"));
  playSpinSound(0);
}

void GachaMachineAnimation::spinComplete(bool playSound_) {
  // Ends both spins and stirs. A stir has already scheduled its successor, so only a real spin
  // does it here, and running must be read before it is cleared below.
  if (running) invoke("spinWhileIdle", delay(idleWaitTime.value()));
  if (playSound_) playSound("MachineSpinStop");
  running = false;
  spinning = false;
  stopSpinSound();
}

void GachaMachineAnimation::cancelInvokesBeforeSpin() {
  cancelInvoke("spinComplete");
  cancelInvoke("spinWhileIdle");
  // While the daily gacha spins, it reports no daily spin time outside debug mode, so a pending
  // re-check would swap the daily balls out mid-spin. The next initBalls schedules it again.
  cancelInvoke("checkForReInitBalls");
}

int GachaMachineAnimation::ballTypeIndexFor(const CommonContainer* container) const {
  auto* items = dynamic_cast<const ContainerOf<Item>*>(container);
  // A null container fails this cast too, so a missing prize also falls to kind 0.
  if (!items) return 0;
  // The content as the container gives it (an item container looks its item up by id).
  ItemPtr item = const_cast<ContainerOf<Item>*>(items)->getContent();
  if (!item) return 0;
  const std::string id = item->_idOrEmpty();
  // Searched from the end, so an item held by the catalogs of kinds 1 and 2 counts as kind 2.
  for (int i = int(ballTypes.size()) - 1; i >= 0; --i) {
    if (Catalog* catalog = ballTypes[i].catalog.get(); catalog && catalog->hasItemWithId(id)) return i;
  }
  return 0;
}

void GachaMachineAnimation::spinForBall(const CommonContainer* container) { spinForBall(ballTypeIndexFor(container)); }

// The returned shared_ptr lives until the whole call ends, which keeps the raw pointer valid
// meanwhile.
void GachaMachineAnimation::spinForBall() { spinForBall(GachaDisplay::_startedContainer().get()); }

void GachaMachineAnimation::spinForBall(int index) {
  // Taken unchecked; dropCapsule clamps it when the capsule is made.
  currentCapsuleIndex = index;
  running = spinning = true;
  // Has to come before spinComplete is scheduled, as it would cancel that call as well. A stir's
  // leftover spinComplete would otherwise end this spin early.
  cancelInvokesBeforeSpin();
  invoke("spinComplete", spinTime);
  playSpinSound(1);
  playSound(spinVocalId);
  if (initedDailySpinBalls) initBalls(-1, false);
}

void GachaMachineAnimation::spinForDailySpinBall() {
  currentCapsuleIndex = dailySpinBallIndex;
  running = spinning = true;
  cancelInvokesBeforeSpin();
  invoke("spinComplete", spinTime);
  playSpinSound(1);
  playSound(dailySpinVocalId);
  if (!initedDailySpinBalls) {
    initBalls(dailySpinBallIndex, true);
    initedDailySpinBalls = true;
  }
  // The repeating re-check was cancelled above and runs again only if a refill restarted it, so
  // the buttons are updated here at once.
  checkForButtonsVisibility();
}

void GachaMachineAnimation::dropCapsule() {
  // Without kinds the upper bound of the clamp below would be -1, under its lower bound, which
  // std::clamp does not allow.
  if (ballTypes.empty()) return;
  Transform* dropRoot = dropBallRoot.get();
  TransformExtension::destroyAllChildren(dropRoot);
  // With 3 kinds, an index of 5 gives kind 2 and an index of -1 gives kind 0.
  const int kind = std::clamp(currentCapsuleIndex, 0, int(ballTypes.size()) - 1);
  BallType* type = &ballTypes[kind];
  if (GameObject* proto = type->proto.get(); proto && dropRoot) {
    if (GameObject* capsule = instantiate(proto, dropRoot->position(), startRotation.value(), dropRoot->gameObject())) {
      capsule->transform()->setLocalPosition(Vector3::zero());
      capsule->transform()->setLocalScale(Vector3::one());
      capsule->setActive(true);
    }
  }
  // The ball that left the machine: balls being destroyed are already inactive.
  if (Transform* root = type->root.get()) {
    for (int i = 0; i < root->childCount(); ++i) {
      GameObject* ball = root->getChild(i)->gameObject();
      if (!ball->activeSelf()) continue;
      ball->setActive(false);
      Object::destroy(ball);
      break;
    }
  }
  playSound("MachineDropCapsule");
  // The capsule stays for 3 s; then reset destroys it and refills the machine from the current
  // state of the inventories.
  invoke("removeCapsule", 3);
}

void DrumGachaMachineAnimation::awake() {
  if (!std::isfinite(spinSpeed)) {
    Log::warning(cat("DrumGachaMachineAnimation: ", name(), " has spinSpeed ", spinSpeed, "; the drum stands still"));
    spinSpeed = 0;
  }
  // Computed once, so a later change of spinSpeed has no effect until this runs again. At 50
  // physics steps a second, 3 degrees make 150 degrees a second.
  spinQuaternion = Quaternion::angleAxis(spinSpeed, Vector3::forward());
}

// Also straightens the drum when a spin itself causes the refill, as happens when the other sort
// of balls was showing.
void DrumGachaMachineAnimation::initBalls(int typeIndex, bool full) {
  if (Transform* drum = drumTransform.get()) drum->setLocalRotation(Quaternion::identity());
  GachaMachineAnimation::initBalls(typeIndex, full);
}

void DrumGachaMachineAnimation::fixedUpdate() {
  Transform* drum = drumTransform.get();
  if (!spinning || !drum) return;
  // The flag spinning is set in both cases, so running decides between the spin's fixed turn and
  // the one drawn for this stir.
  const Quaternion& q = running ? spinQuaternion : idleSpin;
  drum->setLocalRotation(q * drum->localRotation());
}

void BubblegumGachaMachineAnimation::fixedUpdate() {
  WindArea* wind = windArea.get();
  if (!wind) return;
  const bool on = spinning || running;
  // Touches the wind area only on a change, since this runs at every physics step.
  if (wind->enabled() != on) wind->setEnabled(on);
}
