/*
 * Keeps a JSON document in memory and moves it between local storage, an optional external source
 * and the game, with JSONIO doing the actual reading and writing. awake reads the local document,
 * settles the external name and may start the external load; later edits raise the changed flag,
 * which update turns into a write. A read enters the component in a static map by object name, and
 * the static methods work over that map. Damaged text is copied aside before the flag that leads
 * to its overwriting is raised.
 */
#include "framework/data/JSONComponent.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "contracts/Installed.h"
#include "contracts/Network.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"
#include "engine/platform/Prefs.h"
#include "framework/data/JSONIO.h"
#include "framework/data/JSONTransfer.h"
#include "framework/core/Version.h"

using namespace engine;

TW_REGISTER(JSONComponent) {
  r.field("storageName", &JSONComponent::storageName);
  r.field("localStorageType", &JSONComponent::localStorageType);
  r.field("externalStorageName", &JSONComponent::externalStorageName);
  r.field("platformSpecificExternalStorageName", &JSONComponent::platformSpecificExternalStorageName);
  r.field("versionSpecificExternalStorageName", &JSONComponent::versionSpecificExternalStorageName);
  r.field("externalStorageType", &JSONComponent::externalStorageType);
  r.field("storagePreference", &JSONComponent::storagePreference);
  r.field("secure", &JSONComponent::secure);
  r.field("allowUnsecureRead", &JSONComponent::allowUnsecureRead);
  r.field("requireFile", &JSONComponent::requireFile);
  r.field("readOnAwake", &JSONComponent::readOnAwake);
  r.field("loadFromExternalOnAwake", &JSONComponent::loadFromExternalOnAwake);
  r.field("blockingExternalLoad", &JSONComponent::blockingExternalLoad);
  r.field("readOnly", &JSONComponent::readOnly);
  // The fields marked notScene here are run-time state, which must start fresh and not come from a
  // scene file.
  r.field("changed", &JSONComponent::changed).notScene();
  r.field("loadedFromExternalStorageCallback", &JSONComponent::loadedFromExternalStorageCallback);
  r.field("verbose", &JSONComponent::verbose);
  r.field("json", &JSONComponent::json).notScene();
  r.field("updateCount", &JSONComponent::updateCount).notScene();
  r.field("readDamaged", &JSONComponent::readDamaged).notScene();
  r.method("setAsChanged", &JSONComponent::setAsChanged);
  r.method("writeToExternalStorage", &JSONComponent::writeToExternalStorage);
  r.method("readFromLocalStorage", &JSONComponent::readFromLocalStorage);
  r.method("loadFromExternalStorage", &JSONComponent::loadFromExternalStorage);
}

namespace {

const char* typeName(JSONComponent::ExternalStorageType t) {
  switch (t) {
    case JSONComponent::ExternalStorageType::NONE: return "NONE";
    case JSONComponent::ExternalStorageType::WEB: return "WEB";
    case JSONComponent::ExternalStorageType::CLOUD: return "CLOUD";
    case JSONComponent::ExternalStorageType::SERVER: return "SERVER";
    case JSONComponent::ExternalStorageType::REMOTE_SETTINGS: return "REMOTE_SETTINGS";
  }
  // Reached when the stored number matches no enumerator, which an int32_t enumeration can hold.
  return "?";
}

// A null node has no text of its own, so the log lines show the word null for it.
std::string documentText(const JSONNode& json) { return json ? json.toJSON() : std::string("null"); }

}  // namespace

JSONComponent::ActiveJSONs& JSONComponent::getActiveJSONComponents() {
  // A function-local static is built on first use, so components created during static
  // initialization find it ready.
  static ActiveJSONs registry;
  return registry;
}

// Null also comes back for an entry whose Ref no longer leads to a component, so callers must test
// the result even for a name that was registered.
JSONComponent* JSONComponent::get(std::string_view name) {
  ActiveJSONs& r = getActiveJSONComponents();
  auto it = r.find(name);
  return it == r.end() ? nullptr : it->second.get();
}

// Walking the map directly is fine here because setAsChanged sets a flag and leaves the map alone;
// clearing and writing need a snapshot.
void JSONComponent::setAllAsChanged() {
  for (auto& [name, ref] : getActiveJSONComponents())
    if (JSONComponent* c = ref.get()) c->setAsChanged();
}

void JSONComponent::clearAll(bool immediately) {
  // A clear may re-register components; work on a snapshot.
  std::vector<Ref<JSONComponent>> all;
  for (auto& [name, ref] : getActiveJSONComponents()) all.push_back(ref);
  // Each Ref is resolved again at its turn, since an earlier clear may have ended a later
  // component.
  for (auto& ref : all)
    if (JSONComponent* c = ref.get()) c->clear(immediately);
}

bool JSONComponent::writeAllChanged() {
  // A write may register components; work on a snapshot. One save for all of them.
  Prefs::SaveGroup group;
  std::vector<Ref<JSONComponent>> flagged;
  for (auto& [name, ref] : getActiveJSONComponents())
    if (JSONComponent* c = ref.get(); c && c->changed) flagged.push_back(ref);
  // The flag is tested a second time because an earlier write in this loop may already have dealt
  // with this component.
  for (auto& ref : flagged)
    if (JSONComponent* c = ref.get(); c && c->changed) {
      c->writeToLocalStorage();
      c->changed = false;
    }
  // Everything changed so far, documents or not; within an outer group, at its end.
  Prefs::save();
  // The group holds back the saves asked for inside it, so success is known from closing it and
  // not from the single writes.
  return group.close();
}

// The order matters: the flag is reset before the read, because a damaged document raises it again
// to get its replacement written. The default external name comes before the suffixes, and the
// external load comes last since it uses the finished name. With storageName "stats", CLOUD and
// the platform flag, the name becomes "stats_CLOUD_Android". The suffixes are appended to the
// field itself, so a second call would append them twice.
void JSONComponent::awake() {
  changed = false;
  if (readOnAwake) readFromLocalStorage();
  if (externalStorageType == ExternalStorageType::CLOUD && externalStorageName.empty())
    externalStorageName = storageName + "_CLOUD";
  if (externalStorageType == ExternalStorageType::SERVER && externalStorageName.empty())
    externalStorageName = storageName + "_SERVER";
  if (platformSpecificExternalStorageName) externalStorageName = getPlatformSpecificExternalStorageName();
  if (versionSpecificExternalStorageName) externalStorageName = getVersionSpecificExternalStorageName();
  if (loadFromExternalOnAwake) loadFromExternalStorage(false);
}

void JSONComponent::update() {
  // The first changed document of a frame writes every changed one, in one synced save (a run's
  // start changes them all at once); the others then find nothing left to write. Itself first:
  // a component never read is not among the registered ones.
  if (!changed) return;
  Prefs::SaveGroup group;
  writeToLocalStorage();
  // Cleared before writeAllChanged, which would otherwise write this component a second time if it
  // is registered.
  changed = false;
  writeAllChanged();
}

void JSONComponent::onDestroy() {
  // The entry of the name goes, whichever component it points to.
  ActiveJSONs& r = getActiveJSONComponents();
  auto it = r.find(name());
  if (it != r.end()) r.erase(it);
}

// Ends with a usable document and a registered component whether or not the read succeeds. On
// failure the store is looked at again: if it holds nothing this is a first run and the document
// is simply empty, but if it holds text the read could not use, that text is set aside.
// requireFile is passed as the switch for JSONIO's error lines.
void JSONComponent::readFromLocalStorage() {
  std::optional<JSONNode> read;
  switch (localStorageType) {
    case LocalStorageType::PREFS: read = JSONIO::readFromPrefs(storageName, secure, allowUnsecureRead, requireFile); break;
    case LocalStorageType::FILE: read = JSONIO::readFromFile(storageName, secure, allowUnsecureRead, requireFile); break;
    case LocalStorageType::RESOURCES:
      read = JSONIO::readFromResources(storageName, secure, allowUnsecureRead, requireFile);
      break;
  }
  // Both marks describe the latest read, so they are reset before its outcome is judged.
  readDamaged = false;
  _damagedRecordKept = false;
  if (!read) {
    std::optional<std::string> stored = unreadableStoredText();
    if (requireFile)
      Log::error(cat("JSONComponent: Error reading JSON from Object ", name(), "  StorageName: ", storageName));
    json = JSONNode::object();
    if (stored) setDamagedAside(*stored);
  } else {
    json = std::move(*read);
  }
  // Assignment replaces an existing entry, so of two components with the same object name the one
  // read last is found by get.
  getActiveJSONComponents()[name()] = Ref<JSONComponent>(this);
  ++updateCount;
  if (verbose) Log::info(cat("JSONComponent: Read JSON ", name(), " update#", updateCount, " : ", documentText(json)));
}

std::optional<std::string> JSONComponent::unreadableStoredText() const {
  // Without a cipher an enciphered document cannot be told from a damaged one; it is left alone.
  if (secure && !JSONIO::encrypter()) return std::nullopt;
  switch (localStorageType) {
    // Storage that exists but yields no characters still returns an empty string, not nullopt, and
    // so counts as damaged.
    case LocalStorageType::PREFS: return JSONIO::storedPartsText(storageName);
    case LocalStorageType::FILE: return JSONIO::storedFileText(storageName);
    case LocalStorageType::RESOURCES: break;
  }
  return std::nullopt;
}

// Reading a damaged record as an empty document and writing that back would lose the player's
// data without a word; its text is kept first, and the component starts from what a first run
// gives it (the game's seeding of a damaged store is GameInitializer's).
void JSONComponent::setDamagedAside(const std::string& stored) {
  readDamaged = true;
  // The copy is made before the flag is raised, because the next write replaces the stored text.
  std::optional<std::string> kept = JSONIO::keepDamagedText(storageName, stored);
  Log::error(cat("JSONComponent: the stored document ", storageName, " of ", name(), " is damaged (", stored.size(),
                 " bytes that do not read as a document); ",
                 kept ? cat("its text is kept in ", *kept) : std::string("its text could not be kept"),
                 "; it starts again from its first-run defaults"));
  // A readOnly component is not flagged, so the damaged text also stays in its original place.
  if (!readOnly) changed = true;
}

// The first damaged record after a read copies the whole stored text and remembers where; later
// ones reuse that message. Three bad records give three log lines but one kept copy.
void JSONComponent::damagedRecord(std::string_view record) {
  if (!_damagedRecordKept) {
    _damagedRecordKept = true;
    // Without text to copy, as when the document is enciphered and no cipher is configured, the
    // log says that it could not be kept.
    std::optional<std::string> stored = unreadableStoredText();
    std::optional<std::string> kept = stored ? JSONIO::keepDamagedText(storageName, *stored) : std::nullopt;
    _damagedRecordText = kept ? cat("its text is kept in ", *kept) : std::string("its text could not be kept");
  }
  Log::error(cat("JSONComponent: the stored document ", storageName, " of ", name(), " has a damaged record (", record,
                 "); ", _damagedRecordText, "; the record goes on from its default"));
  if (!readOnly) changed = true;
}

// With a range of 0 to 100, a stored 40 is Fits. A stored 150 is Damaged with out set to 150, so
// the caller can clamp it to 100. An infinite value is Damaged and leaves out untouched, so the
// caller's default must already be in it. Both bounds belong to the range.
JSONComponent::StoredNumber JSONComponent::storedNumber(const JSONNode& object, std::string_view key, double lo, double hi,
                                                        std::string_view record, double& out) {
  // A node that is not an object is treated like one without the key, giving Absent and no damage
  // report.
  JSONNode v = object.isObject() ? object.get(key) : JSONNode();
  std::optional<double> n;
  if (v.isNumber()) n = v.isInteger() ? double(v.intValue()) : v.floatValue();
  else if (v.isString()) n = JSONTransfer::getDoubleValue(v);
  if (!n) return StoredNumber::Absent;
  if (std::isfinite(*n) && *n >= lo && *n <= hi) {
    out = *n;
    return StoredNumber::Fits;
  }
  // Text is quoted in the log, so a number stored as a string can be told from a plain one.
  damagedRecord(cat(record, ": ", key, " ", v.isString() ? cat("\"", v.stringValue(), "\"") : cat(*n)));
  if (std::isfinite(*n)) out = *n;
  return StoredNumber::Damaged;
}

// Virtual so that a derived class can do more when writing; the direct version stays reachable for
// callers that must not trigger that.
void JSONComponent::writeToLocalStorage() { writeJsonToLocalStorageDirectly(); }

void JSONComponent::writeJsonToLocalStorageDirectly() {
  // The guard sits in the lowest write, so it also covers the store after an external load, which
  // does not look at readOnly itself.
  if (readOnly) return;
  switch (localStorageType) {
    case LocalStorageType::PREFS: JSONIO::writeToPrefs(json, storageName, secure); break;
    case LocalStorageType::FILE: JSONIO::writeToFile(json, storageName, secure); break;
    case LocalStorageType::RESOURCES:
      Log::error(cat("JSONComponent: Cannot write JSON to Resources, please change storagetype: ", storageName));
      break;
  }
  ++updateCount;
  if (verbose) Log::info(cat("JSONComponent: Wrote JSON ", name(), " update#", updateCount, " :", documentText(json)));
}

void JSONComponent::setAsChanged() {
  if (!readOnly) changed = true;
}

void JSONComponent::clear(bool immediately) {
  if (readOnly) return;
  json = JSONNode::object();
  // An immediate clear goes through the virtual write, so derived classes take part; otherwise the
  // empty object waits for update.
  if (immediately) writeToLocalStorage();
  else changed = true;
  Log::info(cat("JSONComponent: Cleared JSON ", name()));
}

// Remote settings and cloud are read within the call, so the callback has been raised when it
// returns. A web load finishes in a later step of the coroutine, and until then the old document
// stays in use. NONE and SERVER start nothing and raise no callback.
void JSONComponent::loadFromExternalStorage(bool forceOverwrite) {
  if (verbose) Log::info(cat("JSONComponent: Reading from external storage: ", name(), "/", externalStorageName));
  switch (externalStorageType) {
    case ExternalStorageType::REMOTE_SETTINGS:
      loadFromExternalStorageReady(JSONIO::readFromRemoteSettings(externalStorageName, requireFile), forceOverwrite);
      break;
    case ExternalStorageType::CLOUD:
      loadFromExternalStorageReady(JSONIO::readFromCloud(externalStorageName, secure, allowUnsecureRead, requireFile),
                                   forceOverwrite);
      break;
    case ExternalStorageType::WEB: {
      // Matched by the close in loadFromExternalStorageReady, which passes the same blocking flag;
      // changing that flag while a load runs would unbalance the two.
      if (auto* network = contracts::get<contracts::Network>()) network->openNetworkConnection(blockingExternalLoad);
      // The routine ends with this component; a web result never forces.
      Ref<JSONComponent> self(this);
      startCoroutine(JSONIO::readFromWebRoutine(
          externalStorageName,
          [self](std::optional<JSONNode> result, bool force) {
            if (JSONComponent* c = self.get()) c->loadFromExternalStorageReady(std::move(result), force);
          },
          secure, allowUnsecureRead, requireFile));
      break;
    }
    case ExternalStorageType::NONE:
    case ExternalStorageType::SERVER:
      break;
  }
}

void JSONComponent::loadFromExternalStorageReady(std::optional<JSONNode> result, bool forceOverwrite) {
  // Closed before the result is examined, so that a failed or empty load releases the connection
  // as well.
  if (externalStorageType == ExternalStorageType::WEB)
    if (auto* network = contracts::get<contracts::Network>()) network->closeNetworkConnection(blockingExternalLoad);
  if (!result) {
    loadedFromExternalStorageCallback.invoke(this, ExternalStorageActionResult::NOT_AVAILABLE);
    if (verbose) Log::info(cat("JSONComponent: External storage content empty: ", name()));
    return;
  }
  // Under LOCAL_OVER_EXTERNAL an unforced result is dropped, yet SUCCESS is still raised: it tells
  // that a document arrived, not that it was applied.
  if (storagePreference == StoragePreferenceType::EXTERNAL_OVER_LOCAL || forceOverwrite) {
    json = std::move(*result);
    // Runs after the new document is in place and before it is stored, so changes the hook makes
    // to json are written too.
    documentReplaced();
    writeJsonToLocalStorageDirectly();
    if (verbose) Log::info(cat("JSONComponent: Overwrote server to local: ", name(), "/", documentText(json)));
  }
  // Raised last, so listeners see the final document already in json.
  loadedFromExternalStorageCallback.invoke(this, ExternalStorageActionResult::SUCCESS);
}

void JSONComponent::writeToExternalStorage() {
  // Cloud is the one external source that is written; the others are read or unused. The document
  // is sent as it is in memory, including changes not yet stored locally.
  if (externalStorageType != ExternalStorageType::CLOUD) return;
  JSONIO::writeToCloud(json, externalStorageName, secure);
  if (verbose)
    Log::info(cat("JSONComponent: Wrote JSON to extrenal storage: ", typeName(externalStorageType), " ",
                  externalStorageName, ": ", documentText(json)));
}

std::string JSONComponent::getPlatformSpecificExternalStorageName() const { return externalStorageName + "_Android"; }

// The name depends on the Version object being present, so that must exist before this component
// awakes; otherwise the error is logged and the debug name is used.
std::string JSONComponent::getVersionSpecificExternalStorageName() const {
  Version::Mode mode = Version::Mode::DEBUG;
  if (Version::hasInstance()) {
    mode = Version::i()->_mode();
  } else {
    Log::error(cat("JSONComponent: no Version in the scene for the storage name of ", name(), "; using DEBUG"));
  }
  std::string suffix = Version::modeName(mode);
  // The unsigned char parameter matters, since std::tolower is undefined for negative char values.
  std::transform(suffix.begin(), suffix.end(), suffix.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return externalStorageName + "_" + suffix;
}
