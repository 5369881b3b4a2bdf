/*
 * Decides whether a rating request is due, shows it as star dialog or message box, and opens the
 * store page. openRatingMessage() is the gate for automatic requests; userWantsToOpen lets the
 * player's own request past it and past the limiter in openRating(), until markNeverAskAgain()
 * clears the flag. The request count and the rated flag are kept in Prefs, apart from the limiter,
 * which is told of a use through markUsed().
 */
#include "progression/review/ReviewRequestManager.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/platform/Prefs.h"
#include "engine/reflect/Registry.h"
#include "engine/services/Services.h"
#include "engine/services/SystemInfo.h"
#include "framework/core/Version.h"
#include "progression/review/RatingStarsDialog.h"

// Settings of the build (progression/CMakeLists.txt).
#ifndef TW_STORE_HOST
#define TW_STORE_HOST "https://play.google.com"
#endif
#ifndef TW_STORE_PACKAGE
#define TW_STORE_PACKAGE "com.tumblewisp.game"
#endif

using namespace engine;

TW_REGISTER(ReviewRequestManager) {
  r.field("googlePlayPackageName", &ReviewRequestManager::googlePlayPackageName);
  r.field("askLimit", &ReviewRequestManager::askLimit);
  r.field("ratingStarsDialog", &ReviewRequestManager::ratingStarsDialog);
  r.field("ratingMessage", &ReviewRequestManager::ratingMessage);
  r.field("secondaryNoMessage", &ReviewRequestManager::secondaryNoMessage);
  r.field("timesToAskAgain", &ReviewRequestManager::timesToAskAgain);
  r.field("dynamicAskLimitTime", &ReviewRequestManager::dynamicAskLimitTime);
  r.field("dynamicAskTitle", &ReviewRequestManager::dynamicAskTitle);
  r.field("dynamicAskContent", &ReviewRequestManager::dynamicAskContent);
  r.field("dynamicSecondaryMessageToggle", &ReviewRequestManager::dynamicSecondaryMessageToggle);
  r.field("ratingStarsDialogWithAndroid", &ReviewRequestManager::ratingStarsDialogWithAndroid);
  r.field("debugMode", &ReviewRequestManager::debugMode);
  r.method("openRatingMessage", &ReviewRequestManager::openRatingMessage);
  r.method("userWantsToOpenRatingMessage", &ReviewRequestManager::userWantsToOpenRatingMessage);
  r.method("userWantsToOpenRatingDirectly", &ReviewRequestManager::userWantsToOpenRatingDirectly);
  r.method("openRating", &ReviewRequestManager::openRating);
  r.method("userPressedButton", &ReviewRequestManager::userPressedButton);
  r.method("markNeverAskAgain", &ReviewRequestManager::markNeverAskAgain);
}

ReviewRequestManager::ReviewRequestManager() : googlePlayPackageName(TW_STORE_PACKAGE) {}

// debugMode is a scene field, so it counts only together with the version's permission; left on in
// a scene, it changes nothing where debug tools are not allowed.
bool ReviewRequestManager::debugging() const { return debugMode && Version::debugToolsAllowed(); }

bool ReviewRequestManager::limiterBlocks() { return askLimit.isLimited(false); }

// With timesToAskAgain at 2, stored counts of 0 and 1 still allow a request and 2 does not.
// isLastTimeToAsk() is the exact opposite, so the two comparisons must change together.
bool ReviewRequestManager::shouldAskAgain() const { return Prefs::getInt(ASK_AGAIN_PREFSID, 0) < timesToAskAgain; }

bool ReviewRequestManager::isLastTimeToAsk() const { return Prefs::getInt(ASK_AGAIN_PREFSID, 0) >= timesToAskAgain; }

bool ReviewRequestManager::hasRated() { return Prefs::getInt(HAS_RATED_PREFSID, 0) == 1; }

void ReviewRequestManager::markAsked() { Prefs::setInt(ASK_AGAIN_PREFSID, Prefs::getInt(ASK_AGAIN_PREFSID, 0) + 1); }

void ReviewRequestManager::markNeverAskAgain() {
  // Stores a count, not a flag: with timesToAskAgain at 3 it writes 3, and 3 < 3 fails from then
  // on. Raising the setting to 5 later would make requests due again.
  Prefs::setInt(ASK_AGAIN_PREFSID, timesToAskAgain);
  askLimit.markUsed();
  userWantsToOpen = false;
}

void ReviewRequestManager::markRated() { Prefs::setInt(HAS_RATED_PREFSID, 1); }

void ReviewRequestManager::openRatingMessage() {
  // Comes before the gate below because limiterBlocks() has to judge by the replaced limit.
  if (dynamicAskLimitTime.hasValue()) {
    // A remote value: a limit that is no number of the statistic keeps the scene's.
    const float limit = dynamicAskLimitTime._value();
    if (std::isfinite(limit) && limit >= 0)
      askLimit.firstTimeLimit = limit;
    else
      Log::warning(cat("ReviewRequestManager: ignores the stored first-time limit ", limit));
  }
  if (!debugging() && !userWantsToOpen && (!shouldAskAgain() || limiterBlocks())) return;
  if (ratingStarsDialogWithAndroid) {
    if (hasRated()) return;
    RatingStarsDialog* dialog = ratingStarsDialog.get();
    if (!dialog) {
      Log::warning("ReviewRequestManager: no star dialog to show");
      return;
    }
    dialog->show();
    // The counter jumps to its limit as soon as the dialog is asked to show, so no automatic
    // request follows whatever the player answers. A missing dialog returns earlier and leaves the
    // counter as it was.
    markNeverAskAgain();
    return;
  }
  // The type, title and content are changed on a copy, so the scene's message keeps its own for
  // the next request.
  MessageBoxView message = ratingMessage;
  // The counter was already spent before this request, which only the player's own request or
  // debugging gets past the gate.
  if (isLastTimeToAsk() && message.boxType != MessageBox::Type::CUSTOM) message.boxType = MessageBox::Type::YES_NO;
  if (dynamicAskTitle.hasValue()) message.title = dynamicAskTitle._value();
  if (dynamicAskContent.hasValue()) message.content = dynamicAskContent._value();
  message.open();
  markAsked();
}

void ReviewRequestManager::userWantsToOpenRatingMessage() {
  // Set before the call, as the gate reads it. It stays set while the message is open, so that an
  // OK passes the limiter in openRating() too.
  userWantsToOpen = true;
  openRatingMessage();
}

void ReviewRequestManager::userWantsToOpenRatingDirectly() {
  userWantsToOpen = true;
  openRating();
}

std::string ReviewRequestManager::storePageURL() const {
  // A package id is dot-separated letters, digits and underscores: nothing to escape.
  const std::string& id = googlePlayPackageName;
  // The empty test must come first, since front() and back() need at least one character. An id
  // such as "com.game." fails on its last dot, and one with a space fails in the character test.
  const bool valid = !id.empty() && id.size() <= 255 && id.front() != '.' && id.back() != '.' &&
                     std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isalnum(c) || c == '.' || c == '_'; });
  if (!valid) return {};
  return cat(TW_STORE_HOST, "/store/apps/details?id=", id);
}

void ReviewRequestManager::openRating() {
  if (!debugging() && !userWantsToOpen && limiterBlocks()) return;
  const std::string url = storePageURL();
  SystemInfo* system = Services::systemInfo();
  if (url.empty()) {
    Log::error(cat("ReviewRequestManager: no store page for the package id \"", googlePlayPackageName, "\""));
  } else if (!system || !system->openURL(url)) {
    Log::error(cat("ReviewRequestManager: could not open the store page ", url));
  } else {
    // Reached only when openURL() reported success. It records that the page was opened, not that
    // the player left a rating there.
    markRated();
  }
  markNeverAskAgain();
}

void ReviewRequestManager::userPressedButton(MessageBox::Result result) {
  if (result == MessageBox::Result::OK || result == MessageBox::Result::CUSTOM1) {
    openRating();
    return;
  }
  markNeverAskAgain();
  if (dynamicSecondaryMessageToggle._value()) secondaryNoMessage.open();
}
