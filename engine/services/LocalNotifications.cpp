/*
 * Keeps a list of notifications in order of due time and mirrors it to a JSON file. The
 * constructor loads the file, schedule() inserts in order, and update() takes what is due from the
 * front. Both rely on _pending being sorted, so any code that adds to it must preserve that. Each
 * change rewrites the whole file through save(), together with _nextId so that numbering continues
 * after a restart.
 */
#include "engine/services/LocalNotifications.h"

#include <algorithm>
#include <climits>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/json/JSON.h"
#include "engine/platform/DataFolder.h"
#include "engine/services/IsoTime.h"

namespace engine {

namespace {

JSONNode toJSON(const PendingNotification& p) {
  const Notification& n = p.notification;
  JSONNode j = JSONNode::object();
  j.set("id", n.id);
  j.set("due", IsoTime::format(p.due));
  j.set("delaySeconds", n.delaySeconds);
  j.set("title", n.title);
  j.set("message", n.message);
  j.set("multiLine", n.multiLine);
  j.set("smallIcon", n.smallIcon);
  j.set("largeIcon", n.largeIcon);
  // This relies on set returning a node that shares the array stored in j; the adds below go
  // through it.
  JSONNode colour = j.set("colour", JSONNode::array());
  for (float c : {n.colour.r, n.colour.g, n.colour.b, n.colour.a}) colour.add(c);
  return j;
}

// Only the id and the due time are required; the remaining fields are read without a check. On
// failure, why holds the phrase that load() puts into its warning.
std::optional<PendingNotification> fromJSON(const JSONNode& j, std::string& why) {
  why = "a malformed entry";
  if (!j.isObject() || !j.get("id").isInteger() || !j.get("due").isString()) return std::nullopt;
  auto due = IsoTime::parse(j.get("due").stringValue());
  int64_t id = j.get("id").intValue();
  if (!due) why = cat("an entry due at '", j.get("due").stringValue(), "' (no time the clock holds)");
  // The range is tested while the id still has 64 bits, before it is narrowed to int. Zero is
  // refused because schedule() uses it to mean failure.
  if (!due || id <= 0 || id > INT_MAX) return std::nullopt;
  PendingNotification p{{}, *due};
  Notification& n = p.notification;
  n.id = int(id);
  n.delaySeconds = j.get("delaySeconds").intValue();
  n.title = j.get("title").stringValue();
  n.message = j.get("message").stringValue();
  n.multiLine = j.get("multiLine").boolValue();
  n.smallIcon = j.get("smallIcon").stringValue();
  n.largeIcon = j.get("largeIcon").stringValue();
  JSONNode colour = j.get("colour");
  // A colour that is not a list of four leaves the notification's default colour in place.
  if (colour.isArray() && colour.size() == 4)
    n.colour = Color(float(colour.at(0).floatValue()), float(colour.at(1).floatValue()),
                     float(colour.at(2).floatValue()), float(colour.at(3).floatValue()));
  return p;
}

bool dueEarlier(const PendingNotification& a, const PendingNotification& b) { return a.due < b.due; }

}  // namespace

LocalNotifications::LocalNotifications(Options options) : _options(std::move(options)) { load(); }

void LocalNotifications::load() {
  auto text = DataFolder::readText(_options.fileName);
  if (!text) return;
  std::string error;
  auto doc = JSONNode::parse(*text, &error);
  if (!doc || !doc->isObject() || !doc->get("pending").isArray()) {
    Log::warning(cat("LocalNotifications: ", _options.fileName, " is malformed",
                     error.empty() ? "" : cat(" (", error, ")"), "; starting with no notifications"));
    return;
  }
  // A missing or impossible counter leaves _nextId at 1, which is harmless because freshId() skips
  // ids in use.
  if (int64_t next = doc->get("nextId").intValue(); next > 0 && next <= INT_MAX) _nextId = int(next);
  const auto now = Time::now();
  // Set when a stored entry is skipped or already past, so that the file is rewritten without it
  // and the next start does not log it again.
  bool dropped = false;
  for (const JSONNode& item : doc->get("pending").elements()) {
    std::string why;
    auto p = fromJSON(item, why);
    if (!p) {
      Log::warning(cat("LocalNotifications: skipping ", why, " of ", _options.fileName));
      dropped = true;
    } else if (p->due <= now) {
      Log::info(cat("LocalNotifications: shown while the program was not running: ", p->notification.title));
      dropped = true;
    } else if (!holds(p->notification.id)) {
      _pending.push_back(std::move(*p));
    }
  }
  // The stable sort keeps entries due at the same moment in file order, which is the order they
  // were scheduled in.
  std::stable_sort(_pending.begin(), _pending.end(), dueEarlier);
  if (dropped) save();
}

bool LocalNotifications::save() const {
  JSONNode doc = JSONNode::object();
  doc.set("nextId", _nextId);
  JSONNode list = doc.set("pending", JSONNode::array());
  for (const auto& p : _pending) list.add(toJSON(p));
  return DataFolder::writeText(_options.fileName, doc.toJSON(2));
}

bool LocalNotifications::holds(int id) const {
  return std::any_of(_pending.begin(), _pending.end(), [id](const auto& p) { return p.notification.id == id; });
}

// Callers may pick their own ids, so the counter alone does not prove an id free. With _nextId at
// 3 and ids 3 and 4 pending, the result is 5 and _nextId becomes 6. After INT_MAX the count
// returns to 1, never to 0.
int LocalNotifications::freshId() {
  int id = _nextId;
  while (holds(id)) id = id == INT_MAX ? 1 : id + 1;
  _nextId = id == INT_MAX ? 1 : id + 1;
  return id;
}

void LocalNotifications::requestPermission(std::function<void(bool)> answer) {
  if (answer) _permissionRequests.push_back(std::move(answer));
}

int LocalNotifications::schedule(const Notification& notification) {
  if (notification.id < 0) {
    Log::error(cat("LocalNotifications: refused notification id ", notification.id, " (", notification.title, ")"));
    return 0;
  }
  PendingNotification p{notification, {}};
  p.notification.delaySeconds = std::max<int64_t>(0, notification.delaySeconds);
  // The clock ends in 2262: a delay past its end would overflow the due time.
  const auto now = Time::now();
  // Rounding down, also before 1970, leaves a remainder of zero or more that is added back to the
  // due time. At 12:30:05.250 a delay of 10 s is computed as 12:30:05 + 10 s + 0.250 s, due at
  // 12:30:15.250.
  const auto whole = std::chrono::floor<std::chrono::seconds>(now);
  const int64_t nowSeconds = whole.time_since_epoch().count();
  const int64_t delay = p.notification.delaySeconds;
  // The first comparison makes sure that the sum in the second cannot overflow, so their order
  // matters.
  if (delay > 0 && (nowSeconds > INT64_MAX - delay || !IsoTime::inClockRange(nowSeconds + delay))) {
    Log::error(cat("LocalNotifications: refused notification \"", notification.title, "\": a delay of ",
                   delay, " s ends after the clock's last time"));
    return 0;
  }
  // Id 0 asks for a free number. Any other id first removes the pending entry that has it, so an
  // id occurs once in the list.
  if (p.notification.id == 0) {
    p.notification.id = freshId();
  } else {
    std::erase_if(_pending, [id = p.notification.id](const auto& q) { return q.notification.id == id; });
  }
  // From whole seconds: a delay longer than the clock's span from its epoch (a clock far before
  // 1970) would overflow in its own units while the due time still fits.
  p.due = std::chrono::system_clock::time_point(std::chrono::seconds(nowSeconds + delay)) + (now - whole);
  // Taken before p is moved into the list.
  int id = p.notification.id;
  // After the ones due at the same moment, so equal delays show in scheduling order.
  _pending.insert(std::upper_bound(_pending.begin(), _pending.end(), p, dueEarlier), std::move(p));
  save();
  return id;
}

void LocalNotifications::cancelAll() {
  if (_pending.empty()) return;
  _pending.clear();
  save();
}

void LocalNotifications::update() {
  if (!_permissionRequests.empty()) {
    // Answers may ask again; those wait for the next frame.
    auto requests = std::move(_permissionRequests);
    _permissionRequests.clear();
    for (auto& answer : requests) answer(_options.permission);
  }
  const auto now = Time::now();
  size_t due = 0;
  // As the list is sorted, the first entry not yet due ends the search. Shown entries stay in
  // place until the loop is over, then leave in one erase with one save.
  while (due < _pending.size() && _pending[due].due <= now) {
    const Notification& n = _pending[due].notification;
    if (_options.present && _options.present(n))
      Log::info(cat("LocalNotifications: showed ", n.title));
    else
      Log::info(cat("LocalNotifications: would show ", n.title));
    ++due;
  }
  if (due == 0) return;
  _pending.erase(_pending.begin(), _pending.begin() + ptrdiff_t(due));
  save();
}

}  // namespace engine
