#pragma once
// The permanent record of how the game is played: runs, play time, use time, sessions, the
// first-run date and named custom statistics, plus the stored state of every usage limiter.
// Reached through GameplayStats::i(). The document:
//   {"stats": {...five counters...}, "additionalInfo": {"firstRunDate"}, "customStats": {key: value},
//    "limits": {limitId: {"lastTime", "repeatedTimes"}}}
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/reflect/Class.h"
#include "framework/data/JSONParamizer.h"
#include "framework/data/SingletonJSONComponent.h"
#include "framework/time/DateTime.h"

class GameplayStatLimitter;

class GameplayStats : public SingletonJSONComponent<GameplayStats> {
  TW_CLASS(GameplayStats, JSONComponent)
public:
  enum class PersistencyType : int32_t { Persistent = 0, Daily = 1, Session = 2 };

  struct CustomGameplayStatDef {
    TW_CLASS(CustomGameplayStatDef, void)
  public:
    virtual ~CustomGameplayStatDef() = default;
    // Name of the statistic.
    std::string key;
    // When it returns to 0.
    PersistencyType persistency = PersistencyType::Persistent;
  };

  struct CustomGameplayStat {
    // Its definition.
    CustomGameplayStatDef def;
    // Its current value.
    float value = 0;
  };

  static constexpr const char* statsKey = "stats";
  static constexpr const char* additonalInfoKey = "additionalInfo";
  static constexpr const char* customStatsKey = "customStats";
  static constexpr const char* limitsKey = "limits";

  // Real seconds spent in runs (stored).
  float totalGameplayTime = 0;
  // Reset with the statistics; nothing adds to it.
  float sessionGameplayTime = 0;
  // Real seconds with the app in the foreground (stored).
  float totalUseTime = 0;
  // Runs ended (stored).
  int32_t totalGameplays = 0;
  // Times the app went to the background with session events on (stored).
  int32_t totalSessions = 0;
  // The custom statistics that exist.
  std::vector<CustomGameplayStatDef> customStatKeys;
  // Their current values by key.
  std::map<std::string, CustomGameplayStat, std::less<>> customStats;
  // UTC day number of the last daily test (stored).
  int32_t previousDailyCheckDaysSinceEpoch = 0;
  // When the statistics were first read on this device (local).
  DateTime firstRunDate;
  // Set at creation; the first read clears it.
  bool newSession = false;
  // Detect a new day by the UTC date.
  bool automaticDayCalculation = true;
  // While set, saveStats writes nothing.
  bool stopRecording = false;
  // Log every save.
  bool debug = false;
  // Real time since start-up when use time was last added.
  double lastUseCheckTime = 0;
  // Real time since start-up from which the current run's play time is counted.
  double lastGameplayStarted = 0;
  // Runs ended since launch.
  int32_t sessionGameplays = 0;

  // 1970-01-01 00:00 UTC.
  static DateTime utcEpochDate();

  void readFromLocalStorage() override;
  void reload() { readFromLocalStorage(); }
  void saveStats();

  // The game manager's hooks around a run.
  void gameplayStarted();
  void gameplayEnded();
  // A continued run goes on: play time counts again from now.
  void gameplayContinued();

  void updateTotalUse();

  float _totalUseTime();
  float _totalGameplayTime() const { return totalGameplayTime; }
  int32_t _totalGameplays() const { return totalGameplays; }
  int32_t _totalSessions() const { return totalSessions; }
  int32_t _sessionGameplays() const { return sessionGameplays; }
  DateTime _firstRunDate() const { return firstRunDate; }
  double _sessionTime() const;
  double _sessionRealtime() const;
  double _realtimeSinceFirstRun() const;

  float GetCustomStat(std::string_view key) const;
  bool HasCustomStat(std::string_view key) const;
  void SetCustomStat(std::string_view key, float value);
  void AddCustomStat(std::string_view key, float value);
  void resetAllCustomStatsOfType(PersistencyType persistency);
  // A forced daily reset (the daily challenges keep the day in step through it).
  void markDayEnded();
  void resetEverything(bool stopRecording);

  JSONParamizer* getAdditonalInfoParamizer();

  void loadLimit(GameplayStatLimitter& limit);
  void saveLimit(const GameplayStatLimitter& limit);

  // Whole days from 1970-01-01 UTC to today's UTC date.
  static int32_t daysSinceEpochToday();

  GameplayStats();
  void awake() override;
  void onApplicationPause(bool paused) override;
  void onApplicationQuit() override;

private:
  void checkPersistency(bool resetSession, bool resetDaily);
  void resetStatsOf(PersistencyType persistency);
  void ensureDocument();
  // Whether the stored number was damaged (the member keeps its default).
  bool storedFloat(const engine::JSONNode& object, std::string_view key, float& member,
                   std::string_view record = "statistic");
  bool storedInt(const engine::JSONNode& object, std::string_view key, int32_t& member,
                 std::string_view record = "statistic");

  std::unique_ptr<JSONParamizer> _paramizer;
};
