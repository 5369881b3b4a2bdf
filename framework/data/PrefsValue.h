#pragma once
// Stored values with a scene default: a PrefsId plus `defaultValue`. `_value` is the stored
// value, or the default when the id has no bundle or key, nothing is stored under the key, or
// the stored value is of another kind.
#include "framework/data/PrefsId.h"

class PrefsValueBool : public PrefsId {
  TW_CLASS(PrefsValueBool, PrefsId)
public:
  // Given when nothing usable is stored.
  bool defaultValue = true;
  bool _value() const;
};

class PrefsValueInt : public PrefsId {
  TW_CLASS(PrefsValueInt, PrefsId)
public:
  // Given when nothing usable is stored.
  int32_t defaultValue = 0;
  int32_t _value() const;
};

class PrefsValueFloat : public PrefsId {
  TW_CLASS(PrefsValueFloat, PrefsId)
public:
  // Given when nothing usable is stored.
  float defaultValue = 0.0f;
  float _value() const;
};

class PrefsValueString : public PrefsId {
  TW_CLASS(PrefsValueString, PrefsId)
public:
  // Given when nothing usable is stored.
  std::string defaultValue;
  std::string _value() const;
};

class PrefsValueDateTime : public PrefsId {
  TW_CLASS(PrefsValueDateTime, PrefsId)
public:
  // Given when nothing usable is stored.
  DateTime defaultValue = DateTime::minValue();
  DateTime _value() const;
};
