#pragma once
// The best values of run results, for the whole game or per level, in one stored JSON object:
//   {"GeneralGameplayRecords": {id: number}, "LevelGameplayRecords": {level id: {id: number}}}
// A new value that beats its record is stored at once and announced with recordMessage. Any
// number token is a record, whether written as an integer or a float: data written by hand or
// by an older build may hold integers, and a worse value must never replace one.
#include <string>

#include "engine/json/JSON.h"
#include "framework/core/Singleton.h"
#include "framework/data/PrefsId.h"
#include "ui/MessageBoxView.h"
#include "ui/ValueFormatter.h"

class GameplayRecords : public SingletonBehaviour<GameplayRecords> {
  TW_CLASS(GameplayRecords, engine::Behaviour)
public:
  enum class CompareMode : int32_t { LARGER_IS_BETTER = 0, SMALLER_IS_BETTER = 1 };

  static constexpr const char* GENERAL_RECORD_ROOT = "GeneralGameplayRecords";
  static constexpr const char* LEVEL_RECORD_ROOT = "LevelGameplayRecords";

  // Whether the first value stored for a record counts as a new record for the caller.
  bool firstResultIsRecord = false;
  // Its number format writes records for display.
  engine::Ref<ValueFormatter> formatter;
  PrefsId recordPrefsId;
  // Announced for each new record (not opened when it has neither title nor content).
  MessageBoxView recordMessage;

  bool hasNewRecord(const std::string& id, float value, CompareMode mode);
  bool hasNewLevelRecord(const std::string& levelId, const std::string& id, float value, CompareMode mode);
  bool checkRecord(engine::JSONNode root, const std::string& id, float value, CompareMode mode);
  bool getGeneralRecord(const std::string& id, float& value);
  bool getLevelRecord(const std::string& levelId, const std::string& id, float& value);
  float getPercentageFromRecord(const std::string& id, float forValue);
  float getPercentageFromLevelRecord(const std::string& levelId, const std::string& id, float forValue);
  engine::JSONNode getGeneralRoot(bool create);
  engine::JSONNode getLevelRoot(const std::string& levelId, bool create);
  // The value through the formatter's number format (a whole number without a formatter).
  std::string format(float value);

private:
  static bool readRecord(const engine::JSONNode& root, const std::string& id, float& value);
};
