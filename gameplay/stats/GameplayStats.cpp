/*
 * Counts runs, sessions, play time, use time and custom statistics, and keeps them in one JSON
 * document together with the first-run date and the state of the limits. readFromLocalStorage
 * fills the members and saveStats writes them back. Times are sums of spans measured from two
 * marks, lastGameplayStarted and lastUseCheckTime, which move forward as a span is counted.
 * checkPersistency zeroes the daily and session statistics.
 */
#include "gameplay/stats/GameplayStats.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/reflect/Registry.h"
#include "framework/data/JSONTransfer.h"
#include "framework/data/GameplayStatLimitter.h"
#include "framework/time/TimeTools.h"
#include "services/Analytics.h"

using namespace engine;

TW_REGISTER_AS(GameplayStats::CustomGameplayStatDef, "GameplayStats.CustomGameplayStatDef") {
  r.field("key", &GameplayStats::CustomGameplayStatDef::key);
  r.field("persistency", &GameplayStats::CustomGameplayStatDef::persistency);
}

TW_REGISTER(GameplayStats) {
  r.field("totalGameplayTime", &GameplayStats::totalGameplayTime).notScene();
  r.field("sessionGameplayTime", &GameplayStats::sessionGameplayTime).notScene();
  r.field("totalUseTime", &GameplayStats::totalUseTime).notScene();
  r.field("totalGameplays", &GameplayStats::totalGameplays).notScene();
  r.field("totalSessions", &GameplayStats::totalSessions).notScene();
  r.field("customStatKeys", &GameplayStats::customStatKeys);
  r.field("previousDailyCheckDaysSinceEpoch", &GameplayStats::previousDailyCheckDaysSinceEpoch).notScene();
  r.field("automaticDayCalculation", &GameplayStats::automaticDayCalculation);
  r.field("stopRecording", &GameplayStats::stopRecording);
  r.field("debug", &GameplayStats::debug);
  r.field("sessionGameplays", &GameplayStats::sessionGameplays).notScene();
  r.method("saveStats", &GameplayStats::saveStats);
  r.method("reload", &GameplayStats::reload);
  r.method("markDayEnded", &GameplayStats::markDayEnded);
  r.method("gameplayStarted", &GameplayStats::gameplayStarted);
  r.method("gameplayEnded", &GameplayStats::gameplayEnded);
  r.method("gameplayContinued", &GameplayStats::gameplayContinued);
}

GameplayStats::GameplayStats() = default;

DateTime GameplayStats::utcEpochDate() { return DateTime(1970, 1, 1, 0, 0, 0, DateTimeKind::Utc); }

int32_t GameplayStats::daysSinceEpochToday() {
  const int64_t ticks = DateTime::utcNow().date().ticks() - utcEpochDate().ticks();
  // Both dates are UTC midnights, so 2 January 1970 gives 1, and the day changes at midnight UTC,
  // not local time.
  return int32_t(std::floor(double(ticks) / double(DateTime::TicksPerDay)));
}

void GameplayStats::awake() {
  customStats.clear();
  // Reading fills only keys already in this table, so it is built before the base class's awake.
  // Of two definitions with the same key the later one stays.
  for (const CustomGameplayStatDef& def : customStatKeys) customStats[def.key] = CustomGameplayStat{def, 0.0f};
  // Used up by the first read; a reload within the same session then leaves the session statistics
  // alone.
  newSession = true;
  JSONComponent::awake();
}

void GameplayStats::ensureDocument() {
  if (!json || !json.isObject()) json = JSONNode::object();
}

void GameplayStats::readFromLocalStorage() {
  JSONComponent::readFromLocalStorage();
  ensureDocument();
  // The helper may still wrap a node of the document just replaced.
  _paramizer.reset();

  // The helpers assign only a value that fits, so an absent key leaves its member as it was.
  JSONNode stats = json.get(statsKey);
  if (stats.isObject()) {
    storedFloat(stats, "totalGameplayTime", totalGameplayTime);
    storedFloat(stats, "totalUseTime", totalUseTime);
    storedInt(stats, "totalGameplays", totalGameplays);
    storedInt(stats, "totalSessions", totalSessions);
    storedInt(stats, "previousDailyCheckDaysSinceEpoch", previousDailyCheckDaysSinceEpoch);
  }

  // Within the years 1 to 9999 of the time base.
  JSONNode info = json.get(additonalInfoKey);
  double firstRun = 0;
  // Without a usable stored date, as on the very first run, the present moment becomes the first
  // run, and the next save stores it.
  firstRunDate = storedNumber(info, "firstRunDate", -6.3113904e10, 2.524239936e11, "first run", firstRun) == StoredNumber::Fits
                     ? TimeTools::getDateTimeFromSecs(firstRun)
                     : DateTime::now();

  JSONNode custom = json.get(customStatsKey);
  if (custom.isObject()) {
    // Goes through the defined keys, not the stored ones. A statistic no longer defined is not
    // read, and it leaves the document at the next save.
    for (auto& [key, stat] : customStats) storedFloat(custom, key, stat.value);
  }

  // Must follow the reading: the check compares the stored day with today and zeroes the daily
  // values just loaded. Done earlier, yesterday's values would be read back over the zeros.
  checkPersistency(newSession, false);
  newSession = false;
  lastUseCheckTime = Time::realtimeSinceStartup();
  // The defaults it goes on from are stored in place of the damage.
  if (_readDamagedRecord()) saveStats();
}

// A stored statistic that is not finite or does not fit its member is a damaged record; the
// member keeps its default.
bool GameplayStats::storedFloat(const JSONNode& object, std::string_view key, float& member, std::string_view record) {
  // The largest finite float; a double beyond it could not be converted to the member's type.
  constexpr double floatMax = 3.4028234663852886e38;
  double v = 0;
  const StoredNumber read = storedNumber(object, key, -floatMax, floatMax, record, v);
  if (read == StoredNumber::Fits) member = float(v);
  return read == StoredNumber::Damaged;
}

bool GameplayStats::storedInt(const JSONNode& object, std::string_view key, int32_t& member, std::string_view record) {
  double v = 0;
  const StoredNumber read = storedNumber(object, key, -2147483648.0, 2147483647.0, record, v);
  // Rounded down, so 3.7 becomes 3 and -0.5 becomes -1. The bounds are whole numbers, so rounding
  // cannot leave the range.
  if (read == StoredNumber::Fits) member = int32_t(std::floor(v));
  return read == StoredNumber::Damaged;
}

void GameplayStats::checkPersistency(bool resetSession, bool resetDaily) {
  if (automaticDayCalculation) {
    const int32_t day = daysSinceEpochToday();
    if (day != previousDailyCheckDaysSinceEpoch) {
      // Any difference counts as a new day, also a clock set back. Storing the day along with the
      // reset keeps later calls on the same day from resetting again.
      previousDailyCheckDaysSinceEpoch = day;
      resetDaily = true;
    }
  }
  if (resetDaily) resetStatsOf(PersistencyType::Daily);
  if (resetSession) resetStatsOf(PersistencyType::Session);
}

void GameplayStats::resetStatsOf(PersistencyType persistency) {
  for (auto& [key, stat] : customStats)
    if (stat.def.persistency == persistency) stat.value = 0;
}

void GameplayStats::saveStats() {
  // Only storing stops; the members go on counting in memory.
  if (stopRecording) return;
  updateTotalUse();
  ensureDocument();

  JSONNode stats = JSONNode::object();
  stats.set("totalGameplayTime", JSONNode(totalGameplayTime));
  stats.set("totalUseTime", JSONNode(totalUseTime));
  stats.set("totalGameplays", JSONNode(totalGameplays));
  stats.set("totalSessions", JSONNode(totalSessions));
  stats.set("previousDailyCheckDaysSinceEpoch", JSONNode(previousDailyCheckDaysSinceEpoch));
  json.set(statsKey, stats);

  // The helper wraps the node inside json, so the date goes out with the write below and other
  // keys of that node survive.
  getAdditonalInfoParamizer()->setDateTime("firstRunDate", firstRunDate);

  JSONNode custom = JSONNode::object();
  // Session statistics are left out, so the next launch starts them from 0.
  for (const auto& [key, stat] : customStats)
    if (stat.def.persistency != PersistencyType::Session) custom.set(key, JSONNode(stat.value));
  json.set(customStatsKey, custom);

  writeToLocalStorage();

  if (debug)
    Log::info(cat("TotalSessions: ", totalSessions, " GameplayTime: ", totalGameplayTime, "  UsageTime: ", totalUseTime,
                  " TotalGameplays: ", totalGameplays, " SinceFirstRun: ", _realtimeSinceFirstRun()));

  // A day change found here resets values in memory only. The stored day is still the old one, so
  // a launch before the next save repeats the reset.
  checkPersistency(false, false);
}

void GameplayStats::gameplayStarted() { lastGameplayStarted = Time::realtimeSinceStartup(); }

// Each end counts as a gameplay, also the second end of a continued run.
void GameplayStats::gameplayEnded() {
  ++totalGameplays;
  ++sessionGameplays;
  const double now = Time::realtimeSinceStartup();
  totalGameplayTime += float(now - lastGameplayStarted);
  // A continued run ends again later; only the time after this end may count then.
  lastGameplayStarted = now;
  saveStats();
}

// Leaves out the wait before the continue: a run from 100 to 130, continued at 135 and ended at
// 150, adds 30 and 15 seconds.
void GameplayStats::gameplayContinued() { lastGameplayStarted = Time::realtimeSinceStartup(); }

// Moving the mark lets any number of callers ask for an update, each adding only the time since
// the last one.
void GameplayStats::updateTotalUse() {
  const double now = Time::realtimeSinceStartup();
  totalUseTime += float(now - lastUseCheckTime);
  lastUseCheckTime = now;
}

void GameplayStats::onApplicationPause(bool paused) {
  if (paused) {
    Analytics* analytics = Analytics::i();
    // A session is counted when the app goes to the background, before the save so that it is
    // stored. During the first launch the count is therefore still 0 until then, which
    // InitialAction::isFirstSession relies on.
    if (!analytics || analytics->_sendingSessionEvents()) ++totalSessions;
    saveStats();
  } else {
    // Keeps background time out of the use time: paused at 200 and resumed at 500, counting goes
    // on from 500.
    lastUseCheckTime = Time::realtimeSinceStartup();
  }
}

void GameplayStats::onApplicationQuit() { saveStats(); }

// Not a plain getter: it first adds the time since the last update.
float GameplayStats::_totalUseTime() {
  updateTotalUse();
  return totalUseTime;
}

double GameplayStats::_sessionTime() const { return Time::time(); }
double GameplayStats::_sessionRealtime() const { return Time::realtimeSinceStartup(); }

double GameplayStats::_realtimeSinceFirstRun() const {
  // Taken from the calendar clock, so time with the app closed counts too, and a clock set back
  // before the first run gives a negative result.
  return double(DateTime::now().ticks() - firstRunDate.ticks()) / double(DateTime::TicksPerSecond);
}

// An unknown key reads 0 like a real zero; HasCustomStat tells them apart.
float GameplayStats::GetCustomStat(std::string_view key) const {
  auto it = customStats.find(key);
  return it == customStats.end() ? 0.0f : it->second.value;
}

bool GameplayStats::HasCustomStat(std::string_view key) const { return customStats.find(key) != customStats.end(); }

void GameplayStats::SetCustomStat(std::string_view key, float value) {
  auto it = customStats.find(key);
  // Unknown keys are ignored rather than added, since a statistic needs a definition to have a
  // persistency. The change stays in memory until the next saveStats.
  if (it != customStats.end()) it->second.value = value;
}

void GameplayStats::AddCustomStat(std::string_view key, float value) {
  auto it = customStats.find(key);
  if (it != customStats.end()) it->second.value += value;
}

void GameplayStats::resetAllCustomStatsOfType(PersistencyType persistency) {
  resetStatsOf(persistency);
  saveStats();
}

void GameplayStats::markDayEnded() {
  // Forces the daily reset even if the date has not changed.
  checkPersistency(false, true);
  saveStats();
}

void GameplayStats::resetEverything(bool stop) {
  totalUseTime = 0;
  totalGameplays = 0;
  totalGameplayTime = 0;
  sessionGameplayTime = 0;
  totalSessions = 0;
  firstRunDate = DateTime::now();
  for (auto& [key, stat] : customStats) stat.value = 0;
  saveStats();
  // Set after the save, because saveStats returns at once while it is true and the zeros would not
  // be stored.
  stopRecording = stop;
}

// The result belongs to this object and is replaced when the document is read again, so callers
// should fetch it anew instead of keeping it.
JSONParamizer* GameplayStats::getAdditonalInfoParamizer() {
  ensureDocument();
  JSONNode info = json.get(additonalInfoKey);
  if (!info.isObject()) {
    json.set(additonalInfoKey, JSONNode::object());
    _paramizer.reset();
  }
  if (!_paramizer || !_paramizer->json.sameNode(json.get(additonalInfoKey)))
    _paramizer = std::make_unique<JSONParamizer>(json.get(additonalInfoKey));
  return _paramizer.get();
}

// Without a stored state for this id the limit keeps the values it came with.
void GameplayStats::loadLimit(GameplayStatLimitter& limit) {
  if (!json) return;
  JSONNode limits = json.get(limitsKey);
  if (!limits.isObject()) return;
  JSONNode state = limits.get(limit.limitId);
  if (!state.isObject()) return;
  const std::string record = cat("limit ", limit.limitId);
  // Both are read, whichever is damaged.
  const bool lastDamaged = storedFloat(state, "lastTime", limit.lastTime, record);
  const bool repeatsDamaged = storedInt(state, "repeatedTimes", limit.repeatedTimes, record);
  // Writes the state back with the kept value in place of the damaged one, so the same damage is
  // not met at the next load.
  if (lastDamaged || repeatsDamaged) saveLimit(limit);
}

void GameplayStats::saveLimit(const GameplayStatLimitter& limit) {
  ensureDocument();
  JSONNode limits = json.get(limitsKey);
  if (!limits.isObject()) {
    // Goes on with the node that set returns, the one inside the document, so the state added
    // below is part of what gets written.
    limits = json.set(limitsKey, JSONNode::object());
  }
  JSONNode state = JSONNode::object();
  state.set("lastTime", JSONNode(limit.lastTime));
  state.set("repeatedTimes", JSONNode(limit.repeatedTimes));
  limits.set(limit.limitId, std::move(state));
  // Written directly, not through saveStats, so limits are stored even while stopRecording is set,
  // and the statistics in the document stay as last saved.
  writeToLocalStorage();
}
