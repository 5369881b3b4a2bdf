/*
 * Runs one hint from request to disappearance and keeps its stored show count. A request reaches
 * show directly or through a delayed call with an optional predicate; show activates the object,
 * may change the time scale, may count itself and may schedule hide. The time scale is restored by
 * hide or onDisable, whichever comes first. The limit on showings is tested by Tutorials before it
 * calls in, not by show.
 */
#include "ui/tutorial/TutorialPage.h"

#include "audio/SoundFXManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/platform/Prefs.h"
#include "engine/reflect/Registry.h"
#include "ui/tutorial/Tutorials.h"

using namespace engine;

TW_REGISTER(TutorialPage) {
  r.field("timesToShow", &TutorialPage::timesToShow);
  r.field("mustView", &TutorialPage::mustView);
  r.field("soundFxId", &TutorialPage::soundFxId);
  r.field("soundFxFirstTimeOnly", &TutorialPage::soundFxFirstTimeOnly);
  r.field("hideAfter", &TutorialPage::hideAfter);
  r.field("autoMarkShown", &TutorialPage::autoMarkShown);
  r.field("autoMarkShownAfterActivations", &TutorialPage::autoMarkShownAfterActivations);
  r.field("setTimeScaleOnShowTo", &TutorialPage::setTimeScaleOnShowTo);
  r.field("onShow", &TutorialPage::onShow);
  r.field("onHide", &TutorialPage::onHide);
  r.method("show", &TutorialPage::show);
  r.method("hide", &TutorialPage::hide);
  r.method("markShown", &TutorialPage::markShown);
  r.method("setAsFullyCompleted", &TutorialPage::setAsFullyCompleted);
  r.method("resetShown", &TutorialPage::resetShown);
  r.method("cancelDelayedShow", &TutorialPage::cancelDelayedShow);
  r.method("showDelayedInternal", &TutorialPage::showDelayedInternal);
}

namespace {
bool debugging() { return Tutorials::hasInstance() && Tutorials::i()->debug; }
}  // namespace

// The count belongs to the object's name: renaming the object starts a new count, and two pages of
// one name share theirs.
std::string TutorialPage::getShowTimesKey() const { return std::string(showTimesKeyPrefix) + gameObject()->name(); }

int TutorialPage::getShowTimes() const { return Prefs::getInt(getShowTimesKey(), 0); }

bool TutorialPage::isActive() const { return gameObject()->activeSelf(); }

TutorialPage* TutorialPage::show() {
  // A page already up returns here, so a repeated request plays no sound and adds no activation.
  if ((Tutorials::hasInstance() && Tutorials::i()->disabled) || isActive()) return this;
  // Decided before markShown below can raise the count. A page shown but not yet counted still has
  // count 0 and plays its sound again.
  if (!soundFxId.empty() && (!soundFxFirstTimeOnly || getShowTimes() == 0))
    if (SoundFXManager::hasInstance()) SoundFXManager::i()->play(soundFxId);
  // Drops a waiting delayed show or an old timed hide, which could otherwise cut this showing
  // short.
  cancelInvoke();
  gameObject()->setActive(true);
  wasActivated = true;
  if (debugging()) Log::info(cat("TutorialPage: Was Activated: ", gameObject()->name()));
  activations += 1;
  if (setTimeScaleOnShowTo != 1) {
    // A second change while the first is still in force keeps the scale from before both.
    if (!_timeScaleChanged) originalTimeScale = Time::timeScale();
    _timeScaleChanged = true;
    Time::setTimeScale(setTimeScaleOnShowTo);
  }
  // With a threshold of 3, the first two shows are not counted, while the third and each later one
  // are.
  if (autoMarkShown && activations >= autoMarkShownAfterActivations) markShown();
  if (hideAfter > 0) invoke("hide", hideAfter);
  onShow.invoke();
  return this;
}

void TutorialPage::markShown() {
  int count = getShowTimes() + 1;
  Prefs::setInt(getShowTimesKey(), count);
  // Clearing this keeps Tutorials::markPageShown from counting the same showing twice.
  wasActivated = false;
  if (debugging()) Log::info(cat("TutorialPage: MarkShown ", gameObject()->name(), " ", count));
}

void TutorialPage::showDelayed(float delay, ShouldShow predicate) {
  // One delayed show can wait per page: a new request replaces both the predicate and the pending
  // call.
  shouldShowAsDelayed = std::move(predicate);
  cancelInvoke("showDelayedInternal");
  invoke("showDelayedInternal", delay);
}

void TutorialPage::showDelayedInternal() {
  // Taken out of the member before it is called, so a showDelayed made from inside the predicate
  // can store a new one without having it wiped.
  ShouldShow predicate = std::move(shouldShowAsDelayed);
  shouldShowAsDelayed = nullptr;
  if (!predicate || predicate()) show();
}

void TutorialPage::cancelDelayedShow() {
  cancelInvoke("showDelayedInternal");
  shouldShowAsDelayed = nullptr;
}

void TutorialPage::hide() {
  // An inactive page returns before cancelInvoke, so its waiting delayed show survives;
  // cancelDelayedShow is what drops that.
  if (!isActive()) return;
  gameObject()->setActive(false);
  cancelInvoke();
  onHide.invoke();
  restoreTimeScale();
}

void TutorialPage::onDisable() {
  // Other code may deactivate the page (its screen closing, a parent hidden): the game must
  // not stay stopped or slowed for good behind a page that is gone.
  restoreTimeScale();
}

void TutorialPage::restoreTimeScale() {
  if (!_timeScaleChanged) return;
  // Cleared so that the second of hide and onDisable does not overwrite a time scale set by other
  // code in between.
  _timeScaleChanged = false;
  Time::setTimeScale(originalTimeScale);
}

void TutorialPage::setAsFullyCompleted() {
  // Goes first so that a visible page still fires onHide and gives back the time scale.
  hide();
  Prefs::setInt(getShowTimesKey(), timesToShow);
  // Needed for a page that was not visible: hide returned early there, and a waiting delayed show
  // would still bring it up.
  cancelInvoke();
  wasActivated = false;
  if (debugging()) Log::info(cat("TutorialPage: FullyCompleted ", gameObject()->name()));
}

void TutorialPage::resetShown() {
  Prefs::setInt(getShowTimesKey(), 0);
  activations = 0;
}
