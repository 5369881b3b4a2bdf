/*
 * Forwards preference calls to a store picked anew at each call: the installed one, or a fallback
 * built at first use. Installing only swaps the pointer, so values set in the fallback stay there.
 */
#include "engine/platform/Prefs.h"

#include "engine/platform/PrefsStore.h"

namespace engine {

namespace {
PrefsStore* installed = nullptr;

PrefsStore& memoryStore() {
  static PrefsStore s;
  return s;
}
}  // namespace

void Prefs::install(PrefsStore* store) { installed = store; }

// A store that was already replaced must not uninstall its successor, hence the comparison.
void Prefs::forget(PrefsStore* store) {
  if (installed == store) installed = nullptr;
}

PrefsStore& Prefs::store() { return installed ? *installed : memoryStore(); }

PrefsStore* Prefs::installedStore() { return installed; }

void Prefs::setInt(std::string_view key, int32_t value) { store().setInt(key, value); }
void Prefs::setFloat(std::string_view key, float value) { store().setFloat(key, value); }
void Prefs::setString(std::string_view key, std::string_view value) { store().setString(key, value); }
int32_t Prefs::getInt(std::string_view key, int32_t def) { return store().getInt(key, def); }
float Prefs::getFloat(std::string_view key, float def) { return store().getFloat(key, def); }
std::string Prefs::getString(std::string_view key, std::string_view def) { return store().getString(key, def); }
bool Prefs::hasKey(std::string_view key) { return store().hasKey(key); }
void Prefs::deleteKey(std::string_view key) { store().deleteKey(key); }
void Prefs::deleteAll() { store().deleteAll(); }
bool Prefs::save() { return store().save(); }
bool Prefs::saveNow() { return store().saveNow(); }

// Keeps the store, so that hold and release reach the same one even if another is installed
// meanwhile.
Prefs::SaveGroup::SaveGroup() : _store(&store()) { _store->holdSaves(); }

Prefs::SaveGroup::~SaveGroup() { close(); }

bool Prefs::SaveGroup::close() {
  // Cleared first, so the destructor after an explicit close does not release a second time and
  // end another group's hold.
  PrefsStore* s = _store;
  _store = nullptr;
  return !s || s->releaseSaves();
}

}  // namespace engine
