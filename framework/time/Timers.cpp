#include "framework/time/Timers.h"

#include <algorithm>

#include "contracts/Banners.h"
#include "contracts/DeviceNotifications.h"
#include "contracts/Installed.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/reflect/Registry.h"
#include "framework/data/JSONIO.h"
#include "framework/data/JSONTransfer.h"
#include "framework/time/TimeTools.h"

using namespace engine;

std::shared_ptr<Timer> Timers::add(std::shared_ptr<Timer> timer, JSONNode json, std::string_view key) {
  if (!timer) return nullptr;
  // Started before it is stored, so the written part already holds the start times.
  timer->start();
  items.push_back(timer);
  if (timer->persistent) storeTimer(timer);
  // This link is what getWithJSONKey follows later; without an object or a key, the timer can be
  // found by its id only.
  if (json.isObject() && !key.empty()) json.set(getFullIDFieldKey(key), JSONNode(timer->id));
  return timer;
}

std::shared_ptr<Timer> Timers::addWithTemplate(const Timer* timerTemplate, const PrefsId& prefsId,
                                               std::string_view timerIdKey, Callback callback) {
  JSONNode json = prefsId.getOrCreateJSONObject();
  auto timer = std::make_shared<Timer>();
  // Without a template the timer keeps a duration of 0 and ends at the next update.
  if (timerTemplate) timer->copyValuesFrom(*timerTemplate);
  add(timer, json, timerIdKey);
  // Adding the timer has just written its id into the owner's document, so that document has to be
  // marked as changed.
  prefsId.setAsChanged();
  timer->registerTimer();
  if (callback) timer->completeCallback.addPermanentListener(std::move(callback));
  return timer;
}

std::shared_ptr<Timer> Timers::getWithTemplate(const Timer* timerTemplate, const PrefsId& prefsId,
                                               std::string_view timerIdKey, Callback callback) {
  JSONNode json = prefsId.getOrCreateJSONObject();
  auto timer = getWithJSONKey(json, timerIdKey, false);
  if (!timer) return nullptr;
  // The template's duration replaces the stored one while the start stays: going from 60 to 90
  // seconds gives a running timer 30 more.
  if (timerTemplate) timer->duration = float(timerTemplate->duration);
  timer->registerTimer();
  if (callback) timer->completeCallback.addPermanentListener(std::move(callback));
  return timer;
}

std::shared_ptr<Timer> Timers::getOrAddWithTemplate(const Timer* timerTemplate, const PrefsId& prefsId,
                                                    std::string_view timerIdKey, Callback callback) {
  // The callback is copied here because it is still needed if no timer is found; one of the two
  // calls attaches it, not both.
  if (auto timer = getWithTemplate(timerTemplate, prefsId, timerIdKey, callback)) return timer;
  return addWithTemplate(timerTemplate, prefsId, timerIdKey, std::move(callback));
}

std::shared_ptr<Timer> Timers::getWithPrefsId(const PrefsId& prefsId, std::string_view timerIdKey, Callback callback) {
  return getWithTemplate(nullptr, prefsId, timerIdKey, std::move(callback));
}

JSONNode Timers::getTimerIDJSONField(JSONNode json, std::string_view key, bool mustFind, bool createIfNotFound) {
  std::string full = getFullIDFieldKey(key);
  if (json.isObject()) {
    if (JSONNode field = json.get(full)) return field;
    // The null is a placeholder for an id to come; getWithJSONKey reads it as no timer.
    if (createIfNotFound) return json.set(full, JSONNode::null());
  }
  if (mustFind) Log::error(cat("Could not find time ID Field: ", full));
  return {};
}

std::shared_ptr<Timer> Timers::getWithJSONKey(const JSONNode& json, std::string_view key, bool mustFind) {
  JSONNode field = getTimerIDJSONField(json, key, mustFind, false);
  // A null link is an owner without a timer, so it is not logged as damage, unlike a value of
  // another kind.
  if (!field || field.isNull()) return nullptr;
  if (!field.isString()) {
    Log::error(cat("Timers: the timer link ", getFullIDFieldKey(key), " holds ", jsonKindName(field.kind()),
                   ", not an id text"));
    return nullptr;
  }
  return getWithId(field.stringValue(), mustFind);
}

std::shared_ptr<Timer> Timers::getWithId(std::string_view id, bool mustFind) {
  for (auto& t : items)
    if (t->id == id) return t;
  if (mustFind) Log::error(cat("Could not find Timer with ID: ", id));
  return nullptr;
}

// Removes the link alone; the timer itself stays in the list and in its part.
void Timers::removeTimerJSONKey(JSONNode json, std::string_view key) {
  if (json.isObject()) json.remove(getFullIDFieldKey(key));
}

std::shared_ptr<Timer> Timers::remove(const Timer* timer) {
  auto it = std::find_if(items.begin(), items.end(), [timer](const auto& t) { return t.get() == timer; });
  if (it == items.end()) return nullptr;
  // This copy keeps the timer alive after the erase, so the raw pointer is still good for finding
  // its part.
  std::shared_ptr<Timer> removed = *it;
  // The erase comes before any writing, because a full write collects its timers from this list
  // and would store the removed one again.
  items.erase(it);
  // One read from a store written before parts is in none: the whole store is written.
  if (removed->persistent && !unstoreTimer(removed.get())) writeToLocalStorage();
  return removed;
}

std::shared_ptr<Timer> Timers::updateTimer(const Timer* timer) {
  auto it = std::find_if(items.begin(), items.end(), [timer](const auto& t) { return t.get() == timer; });
  if (it == items.end()) return nullptr;
  if ((*it)->persistent) {
    auto part = _partOf.find(timer);
    // A persistent timer without a part came from the old item array, and the full write gives it
    // one.
    if (part == _partOf.end()) writeToLocalStorage();
    else writePart(part->second, false);
  }
  return *it;
}

// Empties the memory only; no document is written here.
void Timers::clearAll() {
  items.clear();
  forgetParts();
}

// Leaves _storedParts as it is, because the next full write needs it to know which leftover part
// documents to empty.
void Timers::forgetParts() {
  _parts.clear();
  _partOf.clear();
  _partsWithRoom.clear();
}

// Stops at the first notification that is not scheduled, so the timers after it are not tried.
void Timers::installAllExternalNotifications() {
  contracts::DeviceNotifications* notifications = contracts::get<contracts::DeviceNotifications>();
  if (!notifications) return;
  for (auto& t : items)
    if (t->_hasCompleteNotification() && !notifications->scheduleNotification(*t->completeNotification, t->_secsLeft())) return;
}

void Timers::readFromLocalStorage() {
  ListJSONComponent::readFromLocalStorage();
  // The document holds the persistent timers: those read replace the ones in memory.
  std::erase_if(items, [](const auto& t) { return t->persistent; });
  forgetParts();
  // Reads one array of stored timers; part is empty for the old item array, whose timers then
  // belong to no part until the next full write.
  auto readItems = [this](const JSONNode& array, std::optional<size_t> part) {
    if (!array.isArray()) return;
    for (const JSONNode& item : array.elements()) {
      if (!item.isObject()) {
        Log::error(cat("Timers: skipped a stored timer that is ", jsonKindName(item.kind()), ", not an object"));
        continue;
      }
      if (!storedNumbersFit(item)) continue;  // its owner starts a new one, as on a first run
      auto timer = std::make_shared<Timer>();
      JSONNode price = item.get("skipPrice");
      if (Timer::namesMissingObject(price)) {
        // Read before the scene's commodities exist: the price waits for its commodity.
        JSONNode rest = item.deepCopy();
        // The price is taken out of a deep copy, so the document that was read keeps it.
        rest.remove("skipPrice");
        JSONTransfer::JSONToObject(rest, timer.get());
        timer->keepStoredSkipPrice(price.deepCopy());
      } else {
        JSONTransfer::JSONToObject(item, timer.get());
      }
      // A claim does not outlast a reload: each owner has to claim its timer again before the
      // sweep.
      timer->registered = false;
      items.push_back(timer);
      if (part) {
        _parts[*part].timers.push_back(timer);
        // The key is a raw pointer, which stays valid because the part's own list holds the timer
        // too.
        _partOf[timer.get()] = *part;
      }
    }
  };
  // A store written before parts: its timers are in its own item array.
  readItems(jsonItems, std::nullopt);
  JSONNode count = json.isObject() ? json.get("parts") : JSONNode();
  if (!count) return;
  // Written as a negated range so that a value that is no number fails as well; the upper bound
  // limits the resize below.
  if (!count.isNumber() || !(count.floatValue() >= 0 && count.floatValue() <= 1e6)) {
    Log::error(cat("Timers: ", name(), ": the count of stored parts is not a count: ", count.toJSON()));
    return;
  }
  _parts.resize(size_t(count.floatValue()));
  // The parts now known to be stored; a later full write that needs fewer empties the rest.
  _storedParts = _parts.size();
  for (size_t p = 0; p < _parts.size(); ++p) {
    std::optional<JSONNode> doc;
    if (localStorageType == LocalStorageType::FILE) doc = JSONIO::readFromFile(partName(p), secure, allowUnsecureRead, true);
    else doc = JSONIO::readFromPrefs(partName(p), secure, allowUnsecureRead, true);
    // A part that does not read loses its timers only: their owners start new ones.
    if (doc && doc->isObject()) readItems(doc->get("items"), p);
  }
  // Goes from the last part to the first, which leaves the lowest part with room at the back,
  // where storeTimer takes it.
  for (size_t p = _parts.size(); p-- > 0;)
    if (_parts[p].timers.size() < kPartTimers) _partsWithRoom.push_back(p);
}

std::string Timers::partName(size_t part) const { return cat(storageName, "_part_", part); }

void Timers::storeTimer(const std::shared_ptr<Timer>& timer) {
  // A new part is opened only when none has room, and only then does the stored count change and
  // the main document need writing.
  bool added = _partsWithRoom.empty();
  if (added) {
    _partsWithRoom.push_back(_parts.size());
    _parts.emplace_back();
  }
  size_t p = _partsWithRoom.back();
  _parts[p].timers.push_back(timer);
  _partOf[timer.get()] = p;
  // The part in use is the one at the back, so a part that has just become full can simply be
  // popped.
  if (_parts[p].timers.size() >= kPartTimers) _partsWithRoom.pop_back();
  writePart(p, added);
}

bool Timers::unstoreTimer(const Timer* timer) {
  auto it = _partOf.find(timer);
  // False tells the caller that the timer was in no part, so nothing has been written.
  if (it == _partOf.end()) return false;
  size_t p = it->second;
  _partOf.erase(it);
  auto& timers = _parts[p].timers;
  // Measured before the erase: a part that was not full is already listed as having room, and
  // adding it again would list it twice.
  bool wasFull = timers.size() >= kPartTimers;
  std::erase_if(timers, [timer](const auto& t) { return t.get() == timer; });
  if (wasFull) _partsWithRoom.push_back(p);
  // A part left empty is still written and keeps its number, so the indexes in _partOf stay right
  // for the parts after it.
  writePart(p, false);
  return true;
}

void Timers::writePart(size_t part, bool countChanged) {
  if (readOnly) return;
  JSONNode doc = JSONNode::object();
  JSONNode array = doc.set("items", JSONNode::array());
  for (auto& t : _parts[part].timers) {
    // The whole part is built anew from its timers, so a write also stores any other change made
    // to them since.
    JSONNode item = JSONTransfer::objectToJSON(*t);
    // A price still waiting for its commodity is stored again as it came.
    if (!t->skipPrice && t->_storedSkipPriceJSON()) item.set("skipPrice", t->_storedSkipPriceJSON());
    array.add(item);
  }
  writePartDocument(part, doc);
  // The part first: a count read never takes in a part not written since.
  if (countChanged) {
    if (!json.isObject()) json = JSONNode::object();
    std::string root = itemRootName.empty() ? std::string("items") : itemRootName;
    // An array already there is kept, since it may hold timers from a store without parts that
    // have not been moved yet.
    if (!json.get(root).isArray()) jsonItems = json.set(root, JSONNode::array());
    json.set("parts", JSONNode(int64_t(_parts.size())));
    ListJSONComponent::writeToLocalStorage();
  }
}

void Timers::writePartDocument(size_t part, const JSONNode& doc) {
  if (localStorageType == LocalStorageType::FILE) JSONIO::writeToFile(doc, partName(part), secure);
  else JSONIO::writeToPrefs(doc, partName(part), secure);
  // Only ever raised here; the full write sets it back down once the surplus parts are emptied.
  _storedParts = std::max(_storedParts, part + 1);
  ++updateCount;
}

bool Timers::storedNumbersFit(const JSONNode& item) {
  // Times within the years 1 to 9999 of the time base, durations a float holds.
  constexpr double firstSecs = -6.3113904e10, lastSecs = 2.524239936e11, floatMax = 3.4028234663852886e38;
  constexpr double intMin = -2147483648.0, intMax = 2147483647.0;
  JSONNode idNode = item.get("id");
  std::string record = cat("timer ", idNode.isString() ? idNode.stringValue() : std::string("without id"));
  struct Member {
    const char* key;
    double lo, hi;
  };
  // The -1 that marks an unset start lies inside these ranges, so a timer without a trusted start
  // passes.
  const Member members[] = {{"startingTime", firstSecs, lastSecs},
                            {"unbiasedStartingTime", firstSecs, lastSecs},
                            {"duration", -floatMax, floatMax},
                            {"speedUpTime", -floatMax, floatMax},
                            {"repeatTimes", intMin, intMax}};
  bool fits = true;
  double value = 0;
  // Goes through the whole table even after a damaged number, so each member gets its check. Only
  // the Damaged result rejects the timer.
  for (const Member& m : members)
    if (storedNumber(item, m.key, m.lo, m.hi, record, value) == StoredNumber::Damaged) fits = false;
  return fits;
}

void Timers::writeToLocalStorage() {
  if (readOnly) return;
  // Every persistent timer into parts afresh, in the order of the list.
  const size_t stored = _storedParts;
  forgetParts();
  for (auto& t : items) {
    if (!t->persistent) continue;
    // Fills one part before opening the next, so one timer more than kPartTimers makes two parts.
    if (_parts.empty() || _parts.back().timers.size() >= kPartTimers) _parts.emplace_back();
    _parts.back().timers.push_back(t);
    _partOf[t.get()] = _parts.size() - 1;
  }
  // Since the parts are filled in order, the last is the only one that can have room.
  if (!_parts.empty() && _parts.back().timers.size() < kPartTimers) _partsWithRoom.push_back(_parts.size() - 1);
  if (!json.isObject()) json = JSONNode::object();
  // The item array is reset to empty because its timers now lie in parts; left in both places,
  // they would be read twice.
  jsonItems = json.set(itemRootName.empty() ? std::string("items") : itemRootName, JSONNode::array());
  json.set("parts", JSONNode(int64_t(_parts.size())));
  // The count is not flagged as changed here, so the main document is written once after the loop
  // and not for each part.
  for (size_t p = 0; p < _parts.size(); ++p) writePart(p, false);
  ListJSONComponent::writeToLocalStorage();
  // Parts beyond the count are never read; emptied, they keep no old timer.
  JSONNode empty = JSONNode::object();
  empty.set("items", JSONNode::array());
  // With 5 parts stored before and 3 now, parts 3 and 4 are overwritten with empty arrays.
  for (size_t p = _parts.size(); p < stored; ++p) writePartDocument(p, empty);
  _storedParts = _parts.size();
}

// Timers that are not persistent stay in the list and run on.
void Timers::clear(bool immediately) {
  std::erase_if(items, [](const auto& t) { return t->persistent; });
  forgetParts();
  ListJSONComponent::clear(immediately);
}

void Timers::removeUnregistered() {
  bool removedPersistent = false;
  std::erase_if(items, [&](const std::shared_ptr<Timer>& t) {
    if (t->registered) return false;
    Log::info(cat("Timer ", t->id, " has not been registered, removing..."));
    // Remembers that a stored timer went, so that one full write after the erase covers the whole
    // sweep.
    removedPersistent = removedPersistent || t->persistent;
    return true;
  });
  if (removedPersistent) writeToLocalStorage();
}

namespace {
constexpr size_t kFetchAhead = 16;
}  // namespace

void Timers::update() {
  const double now = TimeTools::getNowSecs(true);
  const double nowUnbiased = TimeTools::getNowSecsUnbiased();
  // Listeners may add or remove timers: the length is read afresh and each timer found again.
  size_t i = 0;
  while (i < items.size()) {
    // Most timers are running and not due: one look at their times, without holding them,
    // and the timers a few places on fetched meanwhile (thousands of them are spread over the heap).
    if (i + kFetchAhead < items.size()) {
      const Timer* ahead = items[i + kFetchAhead].get();
      __builtin_prefetch(&ahead->startingTime);
      __builtin_prefetch(&ahead->ended);
    }
    if (Timer* running = items[i].get(); !running->ended && !running->dueAt(now, nowUnbiased)) {
      running->restarted = false;
      ++i;
      continue;
    }
    std::shared_ptr<Timer> t = items[i];
    t->update(now, nowUnbiased);
    // Mostly the list is as it was: only when a listener changed it is the timer searched.
    size_t at = i;
    if (at >= items.size() || items[at] != t) {
      auto it = std::find(items.begin(), items.end(), t);
      if (it == items.end()) continue;  // a listener took it out; the next one moved into place
      at = size_t(it - items.begin());
    }
    if (t->ended) {
      remove(t.get());
      if (t->_hasCompleteNotification()) {
        contracts::Banners* banners = contracts::get<contracts::Banners>();
        if (!banners || !banners->showBanner(t->completeNotification))
          Log::warning(cat("Timers: no InGameNotificator to show the end of timer ", t->id));
      }
      i = at;
      continue;
    }
    if (t->restarted && t->persistent) setAsChanged();
    i = at + 1;
  }
  if (!_sweptUnregistered && Time::frameCount() == DELETE_UNREGISTERED_TIMERS_AT_FRAME) {
    _sweptUnregistered = true;
    removeUnregistered();
  }
  ListJSONComponent::update();
}

TW_REGISTER(Timers) {
  r.field("timeLeftFormatter", &Timers::timeLeftFormatter);
  r.field("timeStartedSound", &Timers::timeStartedSound);
  r.field("confirmTimerSkipSoundFx", &Timers::confirmTimerSkipSoundFx);
  r.field("timerSkipSoundFx", &Timers::timerSkipSoundFx);
  r.field("skipTimerSinkPlacementId", &Timers::skipTimerSinkPlacementId);
}
