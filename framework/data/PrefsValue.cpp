#include "framework/data/PrefsValue.h"

#include "engine/reflect/Registry.h"

TW_REGISTER(PrefsValueBool) { r.field("defaultValue", &PrefsValueBool::defaultValue); }
TW_REGISTER(PrefsValueInt) { r.field("defaultValue", &PrefsValueInt::defaultValue); }
TW_REGISTER(PrefsValueFloat) { r.field("defaultValue", &PrefsValueFloat::defaultValue); }
TW_REGISTER(PrefsValueString) { r.field("defaultValue", &PrefsValueString::defaultValue); }
// The date-time default is no scene value: the registry has no codec for it.
TW_REGISTER(PrefsValueDateTime) {}

namespace {

// The accessor when the id can be read at all; no document is touched otherwise.
const JSONParamizer* readable(const PrefsId& id) {
  const PrefsBundle* b = id._targetBundle();
  if (!b || id._key().empty()) return nullptr;
  return b->_prefs();
}

}  // namespace

bool PrefsValueBool::_value() const {
  const JSONParamizer* p = readable(*this);
  return p ? p->getBool(key, defaultValue) : defaultValue;
}

int32_t PrefsValueInt::_value() const {
  const JSONParamizer* p = readable(*this);
  return p ? p->getInt(key, defaultValue) : defaultValue;
}

float PrefsValueFloat::_value() const {
  const JSONParamizer* p = readable(*this);
  return p ? p->getFloat(key, defaultValue) : defaultValue;
}

std::string PrefsValueString::_value() const {
  const JSONParamizer* p = readable(*this);
  return p ? p->getString(key, defaultValue) : defaultValue;
}

DateTime PrefsValueDateTime::_value() const {
  const JSONParamizer* p = readable(*this);
  return p ? p->getDateTime(key, defaultValue) : defaultValue;
}
