#pragma once
// The store of every countdown: a list data component whose document keeps the persistent
// timers, so they run on while the app is closed. Owners keep only a timer's id, in their own
// stored object under their key + "_TimerID", and look the timer up at every launch before
// frame 10, when every unclaimed timer is dropped. Each frame the store steps every timer,
// removes the finished ones and shows their completion content as an in-game banner.
// The persistent timers are stored in parts of at most 32, each a document of its own beside the
// store's (named storageName + "_part_" + its number, the store's document holding "parts",
// their count), so that adding, ending or changing one writes its part only. A store written
// before parts existed keeps its timers in its own document's item array, read as well.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/json/JSON.h"
#include "framework/data/PrefsId.h"
#include "framework/data/SingletonListJSONComponent.h"
#include "framework/time/Timer.h"
#include "framework/time/TimespanFormatter.h"

class Timers : public SingletonListJSONComponent<Timers> {
  TW_CLASS(Timers, ListJSONComponent)
public:
  using Callback = std::function<void(Timer::Result, Timer*, int)>;

  static constexpr const char* TIMER_ID_SUFFIX = "_TimerID";
  static constexpr int64_t DELETE_UNREGISTERED_TIMERS_AT_FRAME = 10;

  // Starts the timer and appends it (writing the store at once when persistent); with a json
  // object and key, links it there under key + "_TimerID". It does not claim the timer.
  std::shared_ptr<Timer> add(std::shared_ptr<Timer> timer, engine::JSONNode json = {}, std::string_view key = {});
  // A new timer from the template, added and linked in the owner's object, claimed, with the callback.
  std::shared_ptr<Timer> addWithTemplate(const Timer* timerTemplate, const PrefsId& prefsId, std::string_view timerIdKey,
                                         Callback callback);
  // The owner's linked timer, claimed, with the callback (and the template's duration when one
  // is given); null when there is none.
  std::shared_ptr<Timer> getWithTemplate(const Timer* timerTemplate, const PrefsId& prefsId, std::string_view timerIdKey,
                                         Callback callback);
  std::shared_ptr<Timer> getOrAddWithTemplate(const Timer* timerTemplate, const PrefsId& prefsId,
                                              std::string_view timerIdKey, Callback callback);
  std::shared_ptr<Timer> getWithPrefsId(const PrefsId& prefsId, std::string_view timerIdKey, Callback callback);
  // The timer linked under key + "_TimerID" in the object; it is not claimed.
  std::shared_ptr<Timer> getWithJSONKey(const engine::JSONNode& json, std::string_view key, bool mustFind);
  // The member key + "_TimerID" (created as null when asked), or an empty handle.
  engine::JSONNode getTimerIDJSONField(engine::JSONNode json, std::string_view key, bool mustFind, bool createIfNotFound);
  static std::string getFullIDFieldKey(std::string_view key) { return std::string(key) + TIMER_ID_SUFFIX; }
  std::shared_ptr<Timer> getWithId(std::string_view id, bool mustFind);
  static void removeTimerJSONKey(engine::JSONNode json, std::string_view key);
  // Takes the timer out, writing the store when it was persistent; returns it.
  std::shared_ptr<Timer> remove(const Timer* timer);
  // Writes the store at once when the timer is in it and persistent (after its times changed).
  // Named apart from the per-frame update.
  std::shared_ptr<Timer> updateTimer(const Timer* timer);
  // Empties the list without writing.
  void clearAll();
  // Schedules the completion content of every timer that has one as a device notification.
  void installAllExternalNotifications();

  void readFromLocalStorage() override;
  void writeToLocalStorage() override;
  // The persistent timers are the document's content: clearing it drops them too.
  void clear(bool immediately) override;
  void update() override;

  // The running timers, in the order added, persistent and transient.
  std::vector<std::shared_ptr<Timer>> items;
  // Formats the time left of every timer.
  TimespanFormatter timeLeftFormatter;
  // Sound owners play when they start a timer.
  std::string timeStartedSound;
  // Sound of the first press of a skip that needs confirmation.
  std::string confirmTimerSkipSoundFx;
  // Sound of a skip.
  std::string timerSkipSoundFx;
  // The sink placement of skip payments.
  std::string skipTimerSinkPlacementId = "skiptimer";

private:
  // Whether every stored number of the timer is finite and fits its member; a damaged one is
  // logged with the document's text kept.
  bool storedNumbersFit(const engine::JSONNode& item);
  void removeUnregistered();
  // A part of the stored document: the persistent timers it holds, in the order they came.
  struct Part {
    std::vector<std::shared_ptr<Timer>> timers;
  };
  static constexpr size_t kPartTimers = 32;
  std::string partName(size_t part) const;
  void forgetParts();
  // Puts a persistent timer into a part with room (a new one when none has) and writes it.
  void storeTimer(const std::shared_ptr<Timer>& timer);
  // Takes the timer out of its part and writes that part; false when it is in none.
  bool unstoreTimer(const Timer* timer);
  // Writes one part (and the store's document when the count of parts grew).
  void writePart(size_t part, bool countChanged);
  void writePartDocument(size_t part, const engine::JSONNode& doc);
  bool _sweptUnregistered = false;
  std::vector<Part> _parts;
  std::unordered_map<const Timer*, size_t> _partOf;
  std::vector<size_t> _partsWithRoom;  // the last one takes the next timer
  size_t _storedParts = 0;             // parts that may hold timers where they are stored
};
