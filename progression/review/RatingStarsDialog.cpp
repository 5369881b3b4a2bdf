/*
 * Runs a question in two steps: show() waits for the dialog's turn among the modal ones, enabling
 * resets it to the star question, and the first tap either closes it or brings up the store
 * question. Going to the store runs through ReviewRequestManager, and the reward is paid by a
 * delayed call once the dialog is hidden. ratingGiven links the steps: the first tap sets it and
 * the next enable clears it.
 */
#include "progression/review/RatingStarsDialog.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"
#include "progression/review/ReviewRequestManager.h"
#include "ui/ModalDialogs.h"

using namespace engine;

TW_REGISTER(RatingStarsDialog) {
  r.field("starDisplay", &RatingStarsDialog::starDisplay);
  r.field("initialQuestionRoot", &RatingStarsDialog::initialQuestionRoot);
  r.field("storeQuestionRoot", &RatingStarsDialog::storeQuestionRoot);
  r.field("ratingReward", &RatingStarsDialog::ratingReward);
  r.field("ratingRewardDisplay", &RatingStarsDialog::ratingRewardDisplay);
  r.field("ratingRewardView", &RatingStarsDialog::ratingRewardView);
  r.method("show", &RatingStarsDialog::show);
  r.method("hide", &RatingStarsDialog::hide);
  r.method("starRatingGiven", &RatingStarsDialog::starRatingGiven);
  r.method("continueToGooglePlay", &RatingStarsDialog::continueToGooglePlay);
  r.method("giveRatingReward", &RatingStarsDialog::giveRatingReward);
}

namespace {
constexpr int kShownAtFirst = 3;
constexpr int kStoreFrom = 4;
constexpr float kRewardDelay = 0.5f;
}  // namespace

// A showing starts here, because show() activates the object and hide() deactivates it. Without
// the reset, a second showing would ignore its first tap and could still stand on the store
// question.
void RatingStarsDialog::onEnable() {
  ratingGiven = false;
  if (SceneObjectSetValueDisplay* stars = starDisplay.get()) stars->setToAbs(kShownAtFirst);
  if (GameObject* root = initialQuestionRoot.get()) root->setActive(true);
  if (GameObject* root = storeQuestionRoot.get()) root->setActive(false);
  if (CommodityValueDisplay* display = ratingRewardDisplay.get()) display->setTo(&ratingReward);
}

void RatingStarsDialog::show() {
  // After a run other dialogs (the run's coins, the level's XP) may be open: one at a time.
  Ref<GameObject> self(gameObject());
  // The turn may come later, so the callback holds a Ref and looks the object up again instead of
  // keeping a raw pointer.
  ModalDialogs::waitForTurn(gameObject(), [self] {
    if (GameObject* dialog = self.get()) dialog->setActive(true);
  });
}

void RatingStarsDialog::hide() {
  ModalDialogs::withdraw(gameObject());
  gameObject()->setActive(false);
}

void RatingStarsDialog::starRatingGiven(int stars) {
  // Without this, a tap of 2 after a first tap of 5 would close the store question.
  if (ratingGiven) return;
  ratingGiven = true;
  if (SceneObjectSetValueDisplay* display = starDisplay.get()) display->setToAbs(stars);
  if (stars < kStoreFrom) {
    hide();
    if (ReviewRequestManager::hasInstance()) ReviewRequestManager::i()->secondaryNoMessage.open();
    return;
  }
  if (GameObject* root = initialQuestionRoot.get()) root->setActive(false);
  if (GameObject* root = storeQuestionRoot.get()) root->setActive(true);
}

void RatingStarsDialog::continueToGooglePlay() {
  if (ReviewRequestManager::hasInstance()) {
    ReviewRequestManager* manager = ReviewRequestManager::i();
    // When the manager shows this dialog it also marks its limiter used and clears this flag, so
    // the flag is set again here; otherwise openRating() could stop at the limiter.
    manager->userWantsToOpen = true;
    manager->openRating();
  } else {
    Log::warning("RatingStarsDialog: no ReviewRequestManager to open the store page");
  }
  // Delayed calls run on an inactive object too: the reward follows the hidden dialog.
  invoke("giveRatingReward", kRewardDelay);
  hide();
}

// Called by name from continueToGooglePlay(), so that string and the registered one must change
// together. The finite test is needed beside the sign test: NaN <= 0 is false and would pass.
void RatingStarsDialog::giveRatingReward() {
  // A scene value: only a real, positive amount of a commodity is paid.
  if (!ratingReward._commodity() || !std::isfinite(ratingReward.amount) || ratingReward.amount <= 0) {
    Log::warning(cat("RatingStarsDialog: ", name(), " has no rating reward to give (", ratingReward.amount, ")"));
    return;
  }
  if (!ratingReward.addToTarget(true, false)) {
    Log::error(cat("RatingStarsDialog: could not add the rating reward ", ratingReward.getAmountString(true)));
    return;
  }
  // Filled as a copy, so that the paid value stays out of the scene's view.
  MessageBoxView view = ratingRewardView;
  view.setValueDisplay(ratingReward);
  view.open();
}
