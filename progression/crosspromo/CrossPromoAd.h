#pragma once
// One cross-promotion advert read from the remote bundle {"ads": [...]}, with its show rule over
// two counters stored per advert id ("CP_SHOWCOUNT_" + id counts chances, "CP_CLICKCOUNT_" + id
// clicks). The bundle is outside text: an advert without an id (it would share its counters with
// every other one) or whose "url" or "link" is not an http(s) address is refused, and numbers
// that are not whole or out of range take their defaults.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Routine.h"
#include "engine/json/JSON.h"

class CrossPromotionManager;

class CrossPromoAd {
public:
  static constexpr const char* SHOW_COUNT_PREFIX = "CP_SHOWCOUNT_";
  static constexpr const char* CLICK_COUNT_PREFIX = "CP_CLICKCOUNT_";

  std::string id;
  // A view's placement id, "%%universal%%", or "@" and the id of the advert it is linked to.
  std::string placement;
  // "gif", "mp4" or "messagebox".
  std::string type;
  // The media file, downloaded through the cache.
  std::string url;
  // Shown by the placement view; the button label of a message-box advert.
  std::string detail;
  // Opened in the external browser on a click.
  std::string link;
  // At most this many shows; 0 or less: no limit.
  int maxShowCount = 0;
  // Shown at every n-th chance.
  int showInterval = 1;
  bool hideAfterClick = false;
  std::string description;
  std::string title;
  // Seconds of real time since the app started before the first show.
  int minSessionTime = 0;
  // Seconds of real time between two chances.
  int minIntervalTime = 0;
  // Area prefixes separated by ",".
  std::string needLocales;
  std::string skipLocales;

  engine::RoutineId cacheRoutine = 0;
  // Real time since the app started at the last chance.
  double lastSessionShowTime = 0;

  // Copies the present members; false (logged) for an advert the game must not keep.
  bool ParseFrom(const engine::JSONNode& json);
  bool ValidForLocale(const std::string& code, const std::string& region) const;
  bool ShouldShow();
  void MarkShown();
  void MarkClicked();
  // Runs the ready action once the media are in the cache (at once when they are), also after a
  // failed download.
  void Cache(CrossPromotionManager& manager, std::function<void(std::shared_ptr<CrossPromoAd>)> ready,
             std::shared_ptr<CrossPromoAd> self);
  // The cached file's path (touching the entry); empty when the advert has no entry.
  std::string CachedURL() const;
  bool IsSupportedOnThisPlatform() const;
  // The type the cache files the media under: the advert's type, a message box's picture "img".
  std::string cacheType() const;

  std::string ShowCountKey() const { return SHOW_COUNT_PREFIX + id; }
  int ShowCount() const;
  std::string ClickCountKey() const { return CLICK_COUNT_PREFIX + id; }
  int ClickCount() const;
  // For log lines.
  std::string describe() const;

  bool debug = false;
};
