/*
 * Runs one chest opening at a time: show checks a request, present makes it current,
 * startAnimation plays it, and hide ends it, runs its callback and presents the next queued
 * request. An opening counts as unfinished while currentLootBox or callback is set, and a request
 * arriving in that time goes to the back of the queue. The pointer to the current look is cleared
 * only in hide.
 */
#include "progression/lootbox/LootboxOpenerDialog.h"

#include <cmath>

#include "audio/SoundFXManager.h"
#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "services/Analytics.h"
#include "ui/ModalDialogs.h"

using namespace engine;

TW_REGISTER_AS(LootboxOpenerDialog::LootBox, "LootboxOpenerDialog.LootBox") {
  r.field("root", &LootboxOpenerDialog::LootBox::root);
  r.field("openParticles", &LootboxOpenerDialog::LootBox::openParticles);
  r.field("openSound", &LootboxOpenerDialog::LootBox::openSound);
  r.field("animator", &LootboxOpenerDialog::LootBox::animator);
  r.field("animLength", &LootboxOpenerDialog::LootBox::animLength);
}

TW_REGISTER(LootboxOpenerDialog) {
  r.field("lootBoxes", &LootboxOpenerDialog::lootBoxes);
  r.field("hideWhenAnimated", &LootboxOpenerDialog::hideWhenAnimated);
  r.field("animationTrigger", &LootboxOpenerDialog::animationTrigger);
  r.method("startAnimation", &LootboxOpenerDialog::startAnimation);
  // The same string is passed to invoke and cancelInvoke further down, so a rename has to change
  // all of them together.
  r.method("animationComplete", &LootboxOpenerDialog::animationComplete);
  r.method("hide", &LootboxOpenerDialog::hide);
}

void LootboxOpenerDialog::show(Callback cb, int lootboxVersionIndex, bool startAnimationImmediately) {
  // Lets present index lootBoxes without a test of its own. With no looks at all, even index 0 is
  // refused here.
  if (lootboxVersionIndex < 0 || lootboxVersionIndex >= int(lootBoxes.size())) {
    Log::error(cat("LootboxOpenerDialog: no look ", lootboxVersionIndex, " among ", lootBoxes.size(), "; nothing opens"));
    return;
  }
  Request request{std::move(cb), lootboxVersionIndex, startAnimationImmediately};
  // An opening still owed its rewards goes first; this one follows when it completes.
  if (callback || currentLootBox) {
    queued.push_back(std::move(request));
    return;
  }
  present(request);
}

void LootboxOpenerDialog::present(const Request& request) {
  for (LootBox& look : lootBoxes)
    if (GameObject* root = look.root.get()) root->setActive(false);
  // Points into the vector itself, so lootBoxes must not be resized or reordered until hide has
  // cleared the pointer.
  currentLootBox = &lootBoxes[size_t(request.index)];
  if (GameObject* root = currentLootBox->root.get()) root->setActive(true);
  // Each opening starts from the look's first state: the last one left it open.
  if (Animator* animator = currentLootBox->animator.get(); animator && animator->controller) {
    animator->setController(animator->controller);
    animator->evaluate(0);
  }
  if (GameObject* waiting = hideWhenAnimated.get()) waiting->setActive(true);
  callback = request.callback;
  animating = false;
  const bool immediately = request.startAnimationImmediately;
  // Behind another dialog the chest waits for its turn; the rewards stay owed meanwhile.
  Ref<LootboxOpenerDialog> self(this);
  ModalDialogs::waitForTurn(gameObject(), [self, immediately] {
    LootboxOpenerDialog* d = self.get();
    // The turn may come after the dialog is gone or the opening has been closed, so both are
    // tested again before anything is shown.
    if (!d || !d->currentLootBox) return;
    d->gameObject()->setActive(true);
    if (immediately) d->startAnimation();
    if (Analytics::hasInstance()) Analytics::i()->customEvent("LootboxOpenerDialog");
  });
}

void LootboxOpenerDialog::startAnimation() {
  LootBox* look = currentLootBox;
  if (!look || animating) return;
  Animator* animator = look->animator.get();
  // Tested before animating is set: a look without an animator stays current and waiting, and hide
  // can still close it and run the callback.
  if (!animator) {
    Log::error(cat("LootboxOpenerDialog: the look has no animator; it cannot open"));
    return;
  }
  animating = true;
  if (GameObject* waiting = hideWhenAnimated.get()) waiting->setActive(false);
  animator->setTrigger(animationTrigger);
  // A length of 2.5 completes the opening after 2.5 seconds. Zero, negative, infinite and NaN
  // lengths schedule nothing and leave the ending to a direct call.
  if (std::isfinite(look->animLength) && look->animLength > 0) invoke("animationComplete", look->animLength);
  if (ParticleSystem* particles = look->openParticles.get()) particles->play();
  if (SoundFXManager::hasInstance()) SoundFXManager::i()->play(look->openSound);
}

void LootboxOpenerDialog::animationComplete() {
  // Once per opening: a timed completion and the animation's own call may both come.
  if (!currentLootBox) return;
  hide();
}

void LootboxOpenerDialog::hide() {
  // A timed completion left pending would otherwise close whichever opening comes next.
  cancelInvoke("animationComplete");
  gameObject()->setActive(false);
  ModalDialogs::withdraw(gameObject());
  currentLootBox = nullptr;
  animating = false;
  // A chest shown is the player's: closed any way, its rewards are handed out.
  Callback done = std::move(callback);
  // A moved-from std::function has no specified content, so it is emptied by hand. Both marks of
  // an unfinished opening must be clear before the callback runs, because the callback may call
  // show and would otherwise have its request queued.
  callback = nullptr;
  if (done) done();
  // If the callback did call show, that opening is already current, and the queued requests wait
  // until it is hidden in turn.
  if (!queued.empty() && !currentLootBox && !callback) {
    Request next = std::move(queued.front());
    queued.pop_front();
    present(next);
  }
}
