#pragma once
// The store of every countdown: a list data component whose document keeps the persistent
// timers, so they run on while the app is closed. Owners keep only a timer's id, in their own
// stored object under their key + "_TimerID", and look the timer up at every launch before
// frame 10, when every unclaimed timer is dropped. Each frame the store steps every timer,
// removes the finished ones and shows their completion content as an in-game banner.
#include <memory>
#include <string>
#include <string_view>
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
  bool _sweptUnregistered = false;
};
