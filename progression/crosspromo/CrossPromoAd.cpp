/*
 * Parses one advert from JSON and decides when it may be shown, from settings in the advert and
 * two counters kept in Prefs under its id. ParseFrom has to succeed before anything else is used,
 * since the counter keys are built from the id. Cache then brings the media into the WWWCache, and
 * ShouldShow refuses as long as they are not there. ShouldShow changes no counter: the caller
 * reports the outcome through MarkShown and MarkClicked, and the next decision reads what they
 * stored.
 */
#include "progression/crosspromo/CrossPromoAd.h"

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/platform/Prefs.h"
#include "progression/crosspromo/CrossPromotionManager.h"
#include "progression/privacy/CountryDetector.h"
#include "services/WWWCache.h"
#include "services/WebLink.h"

using engine::cat;
using engine::JSONNode;

namespace {

// "DE,,US" gives "DE", "" and "US", and a trailing comma adds a last empty entry. An empty list
// would give one empty entry, which is why ValidForLocale tests for an empty string before it
// calls this.
std::vector<std::string> splitAreas(const std::string& list) {
  // Entries are not trimmed: " DE" matches nothing, and an empty entry matches every location.
  std::vector<std::string> areas;
  size_t start = 0;
  while (true) {
    const size_t comma = list.find(',', start);
    areas.push_back(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return areas;
}

// A whole number of the member, or the default when absent; a fraction, a value out of range
// or one of another kind is logged and gives the default.
int readInt(const JSONNode& json, const char* key, int def, int lo, int hi, const std::string& id) {
  JSONNode v = json.get(key);
  if (!v || v.isNull()) return def;
  if (v.isInteger() && v.intValue() >= lo && v.intValue() <= hi) return int(v.intValue());
  // A number written as 3.0 is accepted as 3, while 2.5 differs from its truncated value and falls
  // through to the warning.
  if (v.isFloat() && std::isfinite(v.floatValue()) && v.floatValue() == std::trunc(v.floatValue()) &&
      v.floatValue() >= lo && v.floatValue() <= hi)
    return int(v.floatValue());
  engine::Log::warning(cat("CrossPromo: \"", key, "\" of ad ", id, " is not a whole number from ", lo, " to ", hi,
                           "; using ", def));
  return def;
}

// A missing member, or one that is not a string, leaves the field as it was, which for a new
// advert is the empty string.
void readText(const JSONNode& json, const char* key, std::string& out) {
  JSONNode v = json.get(key);
  if (v && v.isString()) out = v.stringValue();
}

}  // namespace

// The texts are read before the numbers because readInt names the advert by its id in warnings.
// After a false return the object is partly filled and has to be dropped, as the loading manager
// does.
bool CrossPromoAd::ParseFrom(const JSONNode& json) {
  if (!json.isObject()) {
    engine::Log::warning("CrossPromo: an ad that is not a JSON object is skipped");
    return false;
  }
  readText(json, "id", id);
  readText(json, "placement", placement);
  readText(json, "type", type);
  readText(json, "url", url);
  readText(json, "detail", detail);
  readText(json, "link", link);
  readText(json, "description", description);
  readText(json, "title", title);
  readText(json, "needLocales", needLocales);
  readText(json, "skipLocales", skipLocales);
  if (id.empty()) {
    engine::Log::warning("CrossPromo: an ad without an \"id\" is skipped (its counters would be shared)");
    return false;
  }
  constexpr int most = std::numeric_limits<int>::max();
  maxShowCount = readInt(json, "max", 0, std::numeric_limits<int>::min(), most, id);
  showInterval = readInt(json, "show", 1, std::numeric_limits<int>::min(), most, id);
  // ShouldShow divides by this value, so it must be at least 1; 1 makes every chance a show.
  if (showInterval <= 0) showInterval = 1;
  minSessionTime = readInt(json, "minsession", 0, std::numeric_limits<int>::min(), most, id);
  minIntervalTime = readInt(json, "mininterval", 0, std::numeric_limits<int>::min(), most, id);
  // Takes a JSON boolean and nothing else: the string "true" or the number 1 leaves the flag at
  // false.
  if (JSONNode v = json.get("hide"); v && v.isBool()) hideAfterClick = v.boolValue();
  // Remote text never chooses what the system opens or fetches: web addresses only.
  if (!url.empty() && !WebLink::isWebAddress(url)) {
    engine::Log::warning(cat("CrossPromo: ad ", id, " is skipped: its \"url\" is not an http(s) address"));
    return false;
  }
  if (!link.empty() && !WebLink::isWebAddress(link)) {
    engine::Log::warning(cat("CrossPromo: ad ", id, " is skipped: its \"link\" is not an http(s) address"));
    return false;
  }
  return true;
}

// An empty list sets no restriction. With both lists given, the location has to match the needed
// areas and must not match the skipped ones, so a skip entry wins over a needed one.
bool CrossPromoAd::ValidForLocale(const std::string& code, const std::string& region) const {
  if (!needLocales.empty() && !CountryDetector::checkIfLocaleInAreaList(code, region, splitAreas(needLocales)))
    return false;
  if (!skipLocales.empty() && CountryDetector::checkIfLocaleInAreaList(code, region, splitAreas(skipLocales)))
    return false;
  return true;
}

int CrossPromoAd::ShowCount() const { return engine::Prefs::getInt(ShowCountKey(), 0); }
int CrossPromoAd::ClickCount() const { return engine::Prefs::getInt(ClickCountKey(), 0); }

// The stored count is of chances, not of shows, and the last chance of each round of showInterval
// is the one that shows. With showInterval 3 and maxShowCount 2, counts 0 and 1 refuse and 2 shows
// (2 % 3 is 2); 5 shows again (5 / 3 is 1, below 2); from 6 on, 6 / 3 reaches 2 and the limit
// refuses.
bool CrossPromoAd::ShouldShow() {
  auto no = [this](const char* reason) {
    if (debug) engine::Log::info(cat("Don't show ", id, ": ", reason));
    return false;
  };
  if (!WWWCache::IsURLCached(url)) return no("its media are not cached");
  if (hideAfterClick && ClickCount() > 0) return no("it was clicked");
  const double now = engine::Time::realtimeSinceStartup();
  if (now < minSessionTime) return no("the session is too short");
  // lastSessionShowTime starts at 0 and is not stored, so in a new session the first chance also
  // waits until minIntervalTime seconds after the start.
  if (now - lastSessionShowTime < minIntervalTime) return no("the interval has not passed");
  if (showInterval <= 0) showInterval = 1;
  const int count = ShowCount();
  if (maxShowCount >= 1 && count / showInterval >= maxShowCount) return no("it was shown its most times");
  if (count % showInterval != showInterval - 1) return no("this is not its turn");
  if (debug) engine::Log::info(cat("Ok to show ", id, ": its turn"));
  return true;
}

// Also called by the manager for an advert that ShouldShow has just refused, since the count has
// to move on for a later turn to come. It restarts the minIntervalTime wait as well.
void CrossPromoAd::MarkShown() {
  lastSessionShowTime = engine::Time::realtimeSinceStartup();
  const int count = ShowCount();
  // A counter at the int's end stays there rather than wrapping to a negative count.
  const int next = count < std::numeric_limits<int>::max() ? count + 1 : count;
  engine::Prefs::setInt(ShowCountKey(), next);
  if (debug) engine::Log::info(cat("Increase showCount of ", id, " to ", next));
}

void CrossPromoAd::MarkClicked() {
  const int count = ClickCount();
  engine::Prefs::setInt(ClickCountKey(), count < std::numeric_limits<int>::max() ? count + 1 : count);
  if (debug) engine::Log::info(cat("Marked clicked to ad ", id));
}

std::string CrossPromoAd::cacheType() const { return type == "messagebox" ? "img" : type; }

namespace {
// The parameters are taken by value because the routine goes on after Cache has returned, when
// references to the caller's strings or action could be gone.
engine::Routine waitThenReady(std::string url, std::string type, std::function<void()> ready) {
  co_await WWWCache::WaitForCache(url, type);
  ready();
}
}  // namespace

// self must be the pointer that owns this object. The waiting action holds a copy of it, so the
// advert outlives the download even if the manager clears its list meanwhile. When the media are
// already cached, ready runs inside this call, so the caller must be prepared for that.
void CrossPromoAd::Cache(CrossPromotionManager& manager, std::function<void(std::shared_ptr<CrossPromoAd>)> ready,
                         std::shared_ptr<CrossPromoAd> self) {
  if (WWWCache::IsURLCached(url)) {
    ready(self);
    return;
  }
  cacheRoutine = manager.startCoroutine(waitThenReady(url, cacheType(), [ready, self] { ready(self); }));
}

std::string CrossPromoAd::CachedURL() const {
  std::shared_ptr<CachedWWW> entry = WWWCache::GetURL(url, cacheType());
  return entry ? entry->GetAbsolutePath() : std::string();
}

bool CrossPromoAd::IsSupportedOnThisPlatform() const { return CrossPromotionManager::IsSupportedOnThisPlatform(type); }

std::string CrossPromoAd::describe() const {
  return cat("{id ", id, ", placement ", placement, ", type ", type, ", url ", url, "}");
}
