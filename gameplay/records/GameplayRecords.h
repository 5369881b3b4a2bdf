#pragma once
// The best values of run results, for the whole game or per level, in one stored JSON object:
//   {"GeneralGameplayRecords": {id: number}, "LevelGameplayRecords": {level id: {id: number}}}
// A new value that beats its record is stored at once and announced with recordMessage, one box
// at a time: a record beaten while the last announcement is still open or waiting is stored
// without a box of its own (a run that beats two records shows both on its result screen).
// Any number token is a record, whether written as an integer or a float: data written by hand
// or by an older build may hold integers, and a worse value must never replace one.
#include <memory>
#include <string>
#include <vector>

#include "engine/json/JSON.h"
#include "framework/core/Singleton.h"
#include "framework/data/PrefsId.h"
#include "ui/MessageBoxView.h"
#include "ui/ValueFormatter.h"

// A record counted in a unit: a climb in metres reads "57 m".
class GameplayRecordUnit {
  TW_CLASS(GameplayRecordUnit, void)
public:
  virtual ~GameplayRecordUnit() = default;
  std::string recordId;
  std::string unit;
};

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
  // The records shown with a unit after the number; the others show the number alone.
  std::vector<GameplayRecordUnit> units;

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
  // The same, followed by the record's unit when it has one.
  std::string format(float value, const std::string& id);

private:
  bool readRecord(const engine::JSONNode& root, const std::string& id, float& value);
  // The last announcement is on screen or waits for its turn.
  bool announcing() const;

  std::shared_ptr<MessageBoxView> _announcement;
};
