#pragma once
// The address of one stored value: a preference bundle and a key. Reads and writes go to the
// bundle's accessor under the key; setters never flag the bundle, callers call setAsChanged.
// Transferred as {"bundle": {"name", "type": "PrefsBundle"}, "key"}. The plain operations expect
// a bundle; the guarded reads of the typed values (PrefsValue.h) allow an empty id.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/json/JSON.h"
#include "framework/data/PrefsBundle.h"
#include "framework/time/DateTime.h"

class PrefsId {
  TW_CLASS(PrefsId, void)
public:
  PrefsId() = default;
  PrefsId(PrefsBundle* bundle, std::string key) : bundle(bundle), key(std::move(key)) {}
  virtual ~PrefsId() = default;

  // The bundle holding the value.
  engine::Ref<PrefsBundle> bundle;
  // The value's key in the bundle.
  std::string key;

  const std::string& _key() const { return key; }
  PrefsBundle* _targetBundle() const { return bundle.get(); }

  // The bundle is alive, has its accessor and the key is present (with any value).
  bool hasValue() const;

  int32_t getInt(int32_t def = 0) const;
  float getFloat(float def = 0.0f) const;
  double getDouble(double def = 0.0) const;
  std::optional<std::string> getString() const;
  std::string getString(std::string_view def) const;
  bool getBool(bool def = false) const;
  DateTime getDateTime(DateTime def = DateTime::minValue()) const;
  std::vector<std::string> getStringList() const;
  engine::JSONNode getJSONObject(engine::JSONNode def = {}) const;
  engine::JSONNode getOrCreateJSONObject() const;

  void setInt(int32_t value) const;
  void setFloat(float value) const;
  void setDouble(double value) const;
  void setString(std::optional<std::string> value) const;
  void setBool(bool value) const;
  void setDateTime(const DateTime& value) const;
  void setStringList(const std::vector<std::string>& value) const;
  void setJSONObject(engine::JSONNode value) const;

  // Flags the bundle for a write in its next per-frame step.
  void setAsChanged() const;
  // Class name + ": Key=" + key + " Bundle=" + the bundle's object name.
  std::string toString() const;

protected:
  // The bundle's accessor; null (logged) without one.
  JSONParamizer* accessor() const;
};
