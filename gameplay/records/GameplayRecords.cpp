/*
 * Keeps the best result values in a stored JSON object and tells callers when a new one beats
 * them. The hasNew methods fetch the general or level object, creating it when missing, and pass
 * it to checkRecord, which compares, stores and announces; the getters create nothing. Both ways
 * read a stored number through readRecord, so a damaged one counts as absent.
 */
#include "gameplay/records/GameplayRecords.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"
#include "ui/MessageBox.h"

using engine::cat;
using engine::JSONNode;

TW_REGISTER(GameplayRecordUnit) {
  r.field("recordId", &GameplayRecordUnit::recordId);
  r.field("unit", &GameplayRecordUnit::unit);
}

TW_REGISTER(GameplayRecords) {
  r.field("firstResultIsRecord", &GameplayRecords::firstResultIsRecord);
  r.field("formatter", &GameplayRecords::formatter);
  r.field("recordPrefsId", &GameplayRecords::recordPrefsId);
  r.field("recordMessage", &GameplayRecords::recordMessage);
  r.field("units", &GameplayRecords::units);
}

JSONNode GameplayRecords::getGeneralRoot(bool create) {
  JSONNode stored = create ? recordPrefsId.getOrCreateJSONObject() : recordPrefsId.getJSONObject();
  if (!stored.isObject()) return {};
  JSONNode root = stored.get(GENERAL_RECORD_ROOT);
  if (root.isObject()) return root;
  if (!create) return {};
  recordPrefsId.setAsChanged();
  return stored.set(GENERAL_RECORD_ROOT, JSONNode::object());
}

JSONNode GameplayRecords::getLevelRoot(const std::string& levelId, bool create) {
  JSONNode stored = create ? recordPrefsId.getOrCreateJSONObject() : recordPrefsId.getJSONObject();
  if (!stored.isObject()) return {};
  JSONNode levels = stored.get(LEVEL_RECORD_ROOT);
  // A levels entry of another kind is treated as missing: replaced when create is set, left alone
  // otherwise.
  if (!levels.isObject()) {
    if (!create) return {};
    levels = stored.set(LEVEL_RECORD_ROOT, JSONNode::object());
    recordPrefsId.setAsChanged();
  }
  JSONNode level = levels.get(levelId);
  if (level.isObject()) return level;
  if (!create) return {};
  recordPrefsId.setAsChanged();
  return levels.set(levelId, JSONNode::object());
}

bool GameplayRecords::readRecord(const JSONNode& root, const std::string& id, float& value) {
  // The output is 0 after a failed read, so callers must go by the returned bool; 0 may also be a
  // real record.
  value = 0;
  PrefsBundle* bundle = recordPrefsId._targetBundle();
  if (!bundle || !root.isObject()) return false;
  // A record that is not finite or beyond a float is damaged: as if none was set yet.
  constexpr double floatMax = 3.4028234663852886e38;
  double v = 0;
  const JSONComponent::StoredNumber read = bundle->storedNumber(root, id, -floatMax, floatMax, "record", v);
  if (read == JSONComponent::StoredNumber::Damaged) JSONNode(root).remove(id);  // stored again once beaten
  if (read != JSONComponent::StoredNumber::Fits) return false;
  value = float(v);
  return true;
}

bool GameplayRecords::checkRecord(JSONNode root, const std::string& id, float value, CompareMode mode) {
  if (!root.isObject()) {
    engine::Log::error(cat("GameplayRecords: no stored record object for ", id, " (", recordPrefsId.toString(), ")"));
    return false;
  }
  float record = 0;
  const bool had = readRecord(root, id, record);
  if (had) {
    // An equal value is no new record: 57 against a stored 57 stores nothing in either mode.
    const bool beats = mode == CompareMode::LARGER_IS_BETTER ? value > record : value < record;
    if (!beats) return false;
  }
  root.set(id, JSONNode(value));
  recordPrefsId.setAsChanged();
  engine::Log::info(had ? cat("GameplayRecords: new record ", id, " ", value, " (was ", record, ")")
                        : cat("GameplayRecords: first record ", id, " ", value));
  if ((!recordMessage.title.empty() || !recordMessage.content.empty()) && !announcing()) {
    // The templates are filled in a copy, so recordMessage keeps its placeholders for the next
    // record.
    MessageBoxView message = recordMessage;
    message.fillTemplates("record", format(value, id));
    _announcement = message.open();
  }
  // A first value is stored and announced like any other; firstResultIsRecord changes just what
  // the caller is told.
  return had || firstResultIsRecord;
}

bool GameplayRecords::hasNewRecord(const std::string& id, float value, CompareMode mode) {
  return checkRecord(getGeneralRoot(true), id, value, mode);
}

bool GameplayRecords::hasNewLevelRecord(const std::string& levelId, const std::string& id, float value,
                                        CompareMode mode) {
  return checkRecord(getLevelRoot(levelId, true), id, value, mode);
}

bool GameplayRecords::getGeneralRecord(const std::string& id, float& value) {
  return readRecord(getGeneralRoot(false), id, value);
}

bool GameplayRecords::getLevelRecord(const std::string& levelId, const std::string& id, float& value) {
  return readRecord(getLevelRoot(levelId, false), id, value);
}

float GameplayRecords::getPercentageFromRecord(const std::string& id, float forValue) {
  float record = 0;
  // Without a record the answer is 2, as if the value were twice the record; 30 against a record
  // of 40 gives 0.75.
  return getGeneralRecord(id, record) ? forValue / record : 2.0f;
}

float GameplayRecords::getPercentageFromLevelRecord(const std::string& levelId, const std::string& id, float forValue) {
  float record = 0;
  return getLevelRecord(levelId, id, record) ? forValue / record : 2.0f;
}

std::string GameplayRecords::format(float value) {
  if (ValueFormatter* f = formatter.get()) return f->numberFormat.getString(value);
  // Without a formatter the value is rounded to two decimals: 12.346 becomes 1235 / 100 = 12.35.
  return cat(std::round(double(value) * 100.0) / 100.0);
}

std::string GameplayRecords::format(float value, const std::string& id) {
  for (const GameplayRecordUnit& u : units)
    if (u.recordId == id && !u.unit.empty()) return format(value) + " " + u.unit;
  return format(value);
}

bool GameplayRecords::announcing() const {
  MessageBox* box = _announcement && MessageBox::hasInstance() ? MessageBox::i() : nullptr;
  if (!box) return false;
  // Comparing the view itself tells this announcement apart from other messages the same box
  // shows.
  if (box->isOpen() && box->_shownView() == _announcement) return true;
  // A view behind another message waits in this list; once it is in neither place, a new record
  // may open its own box.
  return std::find(box->views.begin(), box->views.end(), _announcement) != box->views.end();
}
