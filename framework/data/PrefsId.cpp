/*
 * Forwards typed reads and writes of one key to the accessor of its bundle. The accessor is looked
 * up anew on each call, because the bundle may be gone and replaces its accessor when it writes or
 * loads. Without an accessor, a getter gives its default or an empty value and a setter does
 * nothing, after accessor() has logged the error.
 */
#include "framework/data/PrefsId.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"
#include "framework/data/JSONTransferrable.h"

using namespace engine;

TW_REGISTER(PrefsId) {
  r.field("bundle", &PrefsId::bundle).transfer();
  r.field("key", &PrefsId::key).transfer();
}
// The mark is inherited, so the value classes derived from this one count as marked without a line
// of their own.
TW_TRANSFERRABLE(PrefsId);

JSONParamizer* PrefsId::accessor() const {
  PrefsBundle* b = bundle.get();
  // Null covers both a missing bundle and one whose accessor is not built yet; in the logged text
  // the first shows as Bundle=none, the second with the bundle's name.
  JSONParamizer* p = b ? b->_prefs() : nullptr;
  if (!p) Log::error(cat("PrefsId: no bundle to use for ", toString()));
  return p;
}

bool PrefsId::hasValue() const {
  PrefsBundle* b = bundle.get();
  // Does not go through accessor(), so asking about an id without a bundle logs nothing.
  return b && b->_prefs() && b->_prefs()->hasKey(key);
}

int32_t PrefsId::getInt(int32_t def) const {
  JSONParamizer* p = accessor();
  // Without an accessor getInt(5) gives 5; with one, the default is handed on and the accessor
  // decides when it applies.
  return p ? p->getInt(key, def) : def;
}

float PrefsId::getFloat(float def) const {
  JSONParamizer* p = accessor();
  return p ? p->getFloat(key, def) : def;
}

double PrefsId::getDouble(double def) const {
  JSONParamizer* p = accessor();
  return p ? p->getDouble(key, def) : def;
}

std::optional<std::string> PrefsId::getString() const {
  JSONParamizer* p = accessor();
  return p ? p->getString(key) : std::nullopt;
}

std::string PrefsId::getString(std::string_view def) const {
  JSONParamizer* p = accessor();
  return p ? p->getString(key, def) : std::string(def);
}

bool PrefsId::getBool(bool def) const {
  JSONParamizer* p = accessor();
  return p ? p->getBool(key, def) : def;
}

DateTime PrefsId::getDateTime(DateTime def) const {
  JSONParamizer* p = accessor();
  return p ? p->getDateTime(key, def) : def;
}

std::vector<std::string> PrefsId::getStringList() const {
  JSONParamizer* p = accessor();
  return p ? p->getStringList(key) : std::vector<std::string>();
}

JSONNode PrefsId::getJSONObject(JSONNode def) const {
  JSONParamizer* p = accessor();
  return p ? p->getJSONObject(key, def) : def;
}

JSONNode PrefsId::getOrCreateJSONObject() const {
  JSONParamizer* p = accessor();
  // Without an accessor the node is empty and belongs to no document, so test it before writing
  // into it.
  return p ? p->getOrCreateJSONObject(key) : JSONNode();
}

void PrefsId::setInt(int32_t value) const {
  if (JSONParamizer* p = accessor()) p->setInt(key, value);
}

void PrefsId::setFloat(float value) const {
  if (JSONParamizer* p = accessor()) p->setFloat(key, value);
}

void PrefsId::setDouble(double value) const {
  if (JSONParamizer* p = accessor()) p->setDouble(key, value);
}

void PrefsId::setString(std::optional<std::string> value) const {
  if (JSONParamizer* p = accessor()) p->setString(key, std::move(value));
}

void PrefsId::setBool(bool value) const {
  if (JSONParamizer* p = accessor()) p->setBool(key, value);
}

void PrefsId::setDateTime(const DateTime& value) const {
  if (JSONParamizer* p = accessor()) p->setDateTime(key, value);
}

void PrefsId::setStringList(const std::vector<std::string>& value) const {
  if (JSONParamizer* p = accessor()) p->setStringList(key, value);
}

void PrefsId::setJSONObject(JSONNode value) const {
  if (JSONParamizer* p = accessor()) p->setJSONObject(key, std::move(value));
}

void PrefsId::setAsChanged() const {
  // Flagging needs the bundle alone, so it also works before the accessor exists.
  if (PrefsBundle* b = bundle.get()) b->setAsChanged();
  else Log::error(cat("PrefsId: no bundle to flag for ", toString()));
}

std::string PrefsId::toString() const {
  PrefsBundle* b = bundle.get();
  // type() gives the object's own class, so a PrefsValueInt with key coins and no bundle reads
  // "PrefsValueInt: Key=coins Bundle=none".
  return cat(type().name(), ": Key=", key, " Bundle=", b ? b->name() : std::string("none"));
}
