/*
 * Evaluates achievement definitions against inventories, play statistics and active powerups, and
 * puts the one-time connect question to the player. checkForCompletion walks the list and each
 * definition reads the live state without changing it, so an achievement counts again on every
 * pass while its condition holds. The connect question is independent of that: it passes several
 * gates, and a stored preference then closes it for later calls.
 */
#include "progression/achievements/AchievementManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/platform/Prefs.h"
#include "engine/reflect/Registry.h"
#include "contracts/PlayStatistics.h"
#include "progression/powerups/Powerups.h"

using Achievement = AchievementManager::Achievement;
TW_REGISTER_AS(Achievement, "AchievementManager.Achievement") {
  r.field("googlePlayId", &AchievementManager::Achievement::googlePlayId);
  // The key "type" differs from the member name; the quoted string is what the registry is given.
  r.field("type", &AchievementManager::Achievement::achivementType);
  r.field("gameplayAmount", &AchievementManager::Achievement::gameplayAmount);
  r.field("playtime", &AchievementManager::Achievement::playtime);
  r.field("powerupId", &AchievementManager::Achievement::powerupId);
  r.field("itemId", &AchievementManager::Achievement::itemId);
  r.field("itemInventory", &AchievementManager::Achievement::itemInventory);
  r.field("debug", &AchievementManager::Achievement::debug);
  r.field("complete", &AchievementManager::Achievement::complete);
}

TW_REGISTER(AchievementManager) {
  r.field("achievements", &AchievementManager::achievements);
  r.field("askToConnectInfo", &AchievementManager::askToConnectInfo);
  r.field("notConnectedInfo", &AchievementManager::notConnectedInfo);
  r.field("askToConnectLimit", &AchievementManager::askToConnectLimit);
  r.field("debug", &AchievementManager::debug);
  r.method("checkForCompletion", &AchievementManager::checkForCompletion);
  r.method("askToConnect", &AchievementManager::askToConnect);
  r.method("showAchievementsNativeUI", &AchievementManager::showAchievementsNativeUI);
  r.method("resetAllAchivements", &AchievementManager::resetAllAchivements);
}

namespace {
const char* typeName(AchievementManager::Achievement::AchivementType t) {
  using T = AchievementManager::Achievement::AchivementType;
  switch (t) {
    case T::ITEM: return "ITEM";
    case T::GAMEPLAY_AMOUNT: return "GAMEPLAY_AMOUNT";
    case T::PLAYTIME: return "PLAYTIME";
    case T::POWERUP_ACTIVATION: return "POWERUP_ACTIVATION";
  }
  return "UNKNOWN";
}
}  // namespace

bool AchievementManager::Achievement::checkCompletion() const {
  using T = AchivementType;
  // A definition already marked complete skips its condition, so it stays done even if the item is
  // gone or statistics are missing.
  bool done = complete;
  if (!done) {
    contracts::PlayStatistics* stats = contracts::recordedPlayStatistics();
    switch (achivementType) {
      case T::ITEM: done = itemInventory.get() && itemInventory.get()->hasItemWithId(itemId); break;
      // The limits are inclusive: with gameplayAmount 10, the tenth run completes it. Without
      // statistics neither this nor PLAYTIME can complete.
      case T::GAMEPLAY_AMOUNT: done = stats && stats->_totalGameplays() >= gameplayAmount; break;
      case T::PLAYTIME: done = stats && playtime <= stats->_totalUseTime(); break;
      case T::POWERUP_ACTIVATION:
        // True only while the powerup is active, so the check has to run during that time.
        done = Powerups::hasInstance() && Powerups::i()->isPowerupActivated(powerupId) != nullptr;
        break;
    }
  }
  if (done && debug)
    engine::Log::info(engine::cat("AchievementManager: Achivement ", typeName(achivementType), "/", powerupId, " is complete."));
  return done;
}

int AchievementManager::checkForCompletion() {
  int completed = 0;
  for (const Achievement& a : achievements) {
    if (!a.checkCompletion()) continue;
    ++completed;
    if (debug) engine::Log::info(engine::cat("AchivementManager: Achievement completed: ", a.googlePlayId));
  }
  return completed;
}

void AchievementManager::askToConnect() {
  if (!gameObject()->activeInHierarchy() || !enabled()) return;
  // The limiter is consulted before the stored flag, so it is asked even when the question was
  // settled earlier.
  if (askToConnectLimit.isLimited(true)) return;
  if (engine::Prefs::getInt(ASK_TO_CONNECT_KEY, 0) != 0) return;
  // Only the key's presence is tested: any stored value, even 0, counts as connected.
  if (!engine::Prefs::hasKey(GOOGLE_PLAY_CONNECT_KEY)) askToConnectInfo.open();
  else if (debug) engine::Log::info("AchievementManager: Already connected, does not need to ask");
  // Written on both paths, so a player found connected is not asked later either.
  engine::Prefs::setInt(ASK_TO_CONNECT_KEY, 1);
  if (debug) engine::Log::info("AchievementManager: Ask to connect complete");
}

void AchievementManager::showAchievementsNativeUI() { notConnectedInfo.open(); }

void AchievementManager::init(bool userStarted) {
  loaded = false;
  userStartedInit = userStarted;
}
