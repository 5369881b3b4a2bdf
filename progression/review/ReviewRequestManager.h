#pragma once
// Asks the player to rate the game in the store: at most timesToAskAgain plain requests,
// spaced by the usage limiter, or (by default) the star dialog once. Four or five stars lead to
// the store page; the player's own request ("Rate" controls) bypasses counters and limiter.
// Stored: "RatingAskedAgain" (requests made; timesToAskAgain means never again) and
// "RatingGiven" (1 once the store page was opened).
#include <string>

#include "engine/core/Ref.h"
#include "framework/core/Singleton.h"
#include "framework/data/GameplayStatLimitter.h"
#include "framework/data/PrefsValue.h"
#include "ui/MessageBoxView.h"

class RatingStarsDialog;

class ReviewRequestManager : public SingletonBehaviour<ReviewRequestManager> {
  TW_CLASS(ReviewRequestManager, engine::Behaviour)
public:
  static constexpr const char* ASK_AGAIN_PREFSID = "RatingAskedAgain";
  static constexpr const char* HAS_RATED_PREFSID = "RatingGiven";

  ReviewRequestManager();

  // The request, when due (or asked for by the player).
  void openRatingMessage();
  void userWantsToOpenRatingMessage();
  void userWantsToOpenRatingDirectly();
  // Opens the store page when allowed; marks rated and never again once it opened.
  void openRating();
  // The request message's result: OK or CUSTOM1 go to the store, anything else declines.
  void userPressedButton(MessageBox::Result result);
  bool shouldAskAgain() const;
  bool isLastTimeToAsk() const;
  static bool hasRated();
  void markAsked();
  void markNeverAskAgain();
  static void markRated();
  // The store's app page for the package; empty for a package id no store holds.
  std::string storePageURL() const;

  std::string googlePlayPackageName;  // default: the build's package id
  GameplayStatLimitter askLimit;
  engine::Ref<RatingStarsDialog> ratingStarsDialog;
  MessageBoxView ratingMessage;
  MessageBoxView secondaryNoMessage;
  int timesToAskAgain = 1;
  PrefsValueFloat dynamicAskLimitTime;        // replaces the limiter's first-time limit when stored
  PrefsValueString dynamicAskTitle;           // replace the request's title and content when stored
  PrefsValueString dynamicAskContent;
  PrefsValueBool dynamicSecondaryMessageToggle;  // declining shows secondaryNoMessage
  bool ratingStarsDialogWithAndroid = true;
  bool debugMode = false;   // ask and open regardless (debug builds only)
  bool userWantsToOpen = false;

private:
  bool debugging() const;
  bool limiterBlocks();
};
