/*
 * Plays an ad network inside the program, with units, page texts and offers read from a JSON
 * settings file. Requests and showings don't call listeners directly: they queue timed events,
 * which update takes once they are due. It first applies their state changes on its own thread,
 * then hands the listener calls to one worker thread and waits for them. Pages go to the installed
 * AdPresenter, unless a permitted test file answers in its place. Paid offers are kept in a ledger
 * file, so that each pays once across runs.
 */
#include "engine/services/LocalAds.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Resources.h"
#include "engine/scene/SceneBuilder.h"

namespace engine {

namespace {

// One slot for the whole program, not owned: a later install replaces the earlier presenter.
AdPresenter* presenterSlot = nullptr;

constexpr double maxLoadSeconds = 60;
constexpr double minPageSeconds = 1, maxPageSeconds = 60;
constexpr double maxOfferReward = 1e6;

std::optional<AdFormat> formatNamed(std::string_view word) {
  if (word == "rewarded") return AdFormat::Rewarded;
  if (word == "interstitial") return AdFormat::Interstitial;
  if (word == "banner") return AdFormat::Banner;
  return std::nullopt;
}

std::optional<LocalAds::TestAnswer> answerNamed(std::string_view word) {
  if (word == "watch") return LocalAds::TestAnswer::Watch;
  if (word == "skip") return LocalAds::TestAnswer::Skip;
  if (word == "fail") return LocalAds::TestAnswer::Fail;
  return std::nullopt;
}

// Both ends are allowed, so a loadSeconds of 0 or 60 passes; NaN and infinities do not.
bool finiteIn(const JSONNode& n, double lo, double hi) {
  if (!n.isNumber()) return false;
  double v = n.floatValue();
  return std::isfinite(v) && v >= lo && v <= hi;
}

// "fill": true, false or a non-empty list of them; the problem otherwise.
std::optional<std::vector<bool>> readFill(const JSONNode& n, std::string& problem) {
  // A single value becomes a list of one, so request can treat both forms alike. An empty list is
  // refused because request divides by the list's length.
  if (n.isBool()) return std::vector<bool>{n.boolValue()};
  if (n.isArray() && !n.elements().empty()) {
    std::vector<bool> out;
    for (const JSONNode& e : n.elements()) {
      if (!e.isBool()) break;
      out.push_back(e.boolValue());
    }
    // The loop stops at the first element that is not a bool, which leaves the sizes unequal:
    // [true, 1, false] gives 1 against 3 and is refused.
    if (out.size() == n.elements().size()) return out;
  }
  problem = "\"fill\" must be true, false or a list of them";
  return std::nullopt;
}

// The keys a unit and a test override share: fill, loadSeconds, showFails.
bool readBehaviour(const JSONNode& e, LocalAds::Unit& u, std::string& problem) {
  // Only keys that are present are written; the others leave the unit's defaults. On a problem
  // some fields may already have changed, so callers must drop the unit, as both do.
  if (JSONNode fill = e.get("fill")) {
    auto f = readFill(fill, problem);
    if (!f) return false;
    u.fill = std::move(*f);
  }
  if (JSONNode load = e.get("loadSeconds")) {
    if (!finiteIn(load, 0, maxLoadSeconds)) {
      problem = cat("\"loadSeconds\" must be a number from 0 to ", maxLoadSeconds);
      return false;
    }
    u.loadSeconds = load.floatValue();
  }
  if (JSONNode fails = e.get("showFails")) {
    if (!fails.isBool()) {
      problem = "\"showFails\" must be true or false";
      return false;
    }
    u.showFails = fails.boolValue();
  }
  return true;
}

std::optional<LocalAds::Unit> readUnit(const JSONNode& e, std::string& problem) {
  if (!e.isObject()) {
    problem = "a unit is not an object";
    return std::nullopt;
  }
  LocalAds::Unit u;
  JSONNode id = e.get("id"), format = e.get("format");
  if (!id.isString() || id.stringValue().empty()) {
    problem = "a unit has no \"id\" text";
    return std::nullopt;
  }
  u.id = id.stringValue();
  auto f = format.isString() ? formatNamed(format.stringValue()) : std::nullopt;
  if (!f) {
    problem = cat("unit ", u.id, ": \"format\" must be \"rewarded\", \"interstitial\" or \"banner\"");
    return std::nullopt;
  }
  u.format = *f;
  if (!readBehaviour(e, u, problem)) {
    problem = cat("unit ", u.id, ": ", problem);
    return std::nullopt;
  }
  // The page carries its own copy of the format and id, since it is handed to the presenter
  // without the unit.
  u.page.format = u.format;
  u.page.adUnitId = u.id;
  if (JSONNode page = e.get("page")) {
    if (!page.isObject()) {
      problem = cat("unit ", u.id, ": \"page\" must be an object");
      return std::nullopt;
    }
    // Each key is paired with the page field it fills. An absent key leaves the field as it was,
    // while a value that is not text refuses the whole unit.
    for (auto [key, field] : {std::pair{"title", &u.page.title}, {"caption", &u.page.caption}, {"image", &u.page.image}}) {
      JSONNode text = page.get(key);
      if (text && !text.isString()) {
        problem = cat("unit ", u.id, ": the page's \"", key, "\" must be text");
        return std::nullopt;
      }
      if (text) *field = text.stringValue();
    }
    if (JSONNode seconds = page.get("seconds")) {
      if (!finiteIn(seconds, minPageSeconds, maxPageSeconds)) {
        problem = cat("unit ", u.id, ": the page's \"seconds\" must be a number from ", minPageSeconds, " to ", maxPageSeconds);
        return std::nullopt;
      }
      u.page.seconds = seconds.floatValue();
    }
  }
  return u;
}

std::optional<AdOffer> readOffer(const JSONNode& e, std::string& problem) {
  JSONNode id = e.get("id"), title = e.get("title"), reward = e.get("reward");
  if (!e.isObject() || !id.isString() || id.stringValue().empty() || !title.isString()) {
    problem = "an offer needs an \"id\" and a \"title\" text";
    return std::nullopt;
  }
  // finiteIn lets its lower end through, so the second test is what keeps out a reward of exactly
  // 0.
  if (!finiteIn(reward, 0, maxOfferReward) || reward.floatValue() <= 0) {
    problem = cat("offer ", id.stringValue(), ": \"reward\" must be a number above 0 and at most ", maxOfferReward);
    return std::nullopt;
  }
  return AdOffer{id.stringValue(), title.stringValue(), reward.floatValue(), false};
}

}  // namespace

const char* adFormatName(AdFormat format) {
  switch (format) {
    case AdFormat::Rewarded: return "rewarded";
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::Banner: return "banner";
  }
  // Reached only by a value that is none of the enumerators.
  return "?";
}

void AdPresenter::install(AdPresenter* presenter) { presenterSlot = presenter; }

void AdPresenter::uninstall(AdPresenter* presenter) {
  // A presenter that goes away after another was installed must not remove its successor.
  if (presenterSlot == presenter) presenterSlot = nullptr;
}

AdPresenter* AdPresenter::installed() { return presenterSlot; }

LocalAds::LocalAds() : LocalAds(Options{}) {}

// The settings come first: the test file changes the units they list, and the ledger marks the
// offers they list.
LocalAds::LocalAds(Options options) : _options(std::move(options)) {
  loadSettings();
  loadTestFile();
  loadOffersLedger();
}

LocalAds::~LocalAds() {
  *_alive = false;
  {
    // Set under the mutex, so the worker cannot test the flag, miss the notification and then
    // sleep forever. The alive flag went false before this, so a page that closes later finds
    // nothing to call back into.
    std::lock_guard lock(_workMutex);
    _stop = true;
  }
  _workReady.notify_all();
  if (_worker.joinable()) _worker.join();
}

double LocalAds::now() const { return _options.clock ? _options.clock() : Time::realtimeSinceStartup(); }

// Collects every problem instead of stopping at the first, and returns what did read. An entry
// with a problem is left out and the rest still count.
LocalAds::Settings LocalAds::parseSettings(const JSONNode& doc, std::vector<std::string>& problems) {
  Settings s;
  if (!doc.isObject()) {
    problems.push_back("it must hold an object");
    return s;
  }
  if (JSONNode app = doc.get("appId")) {
    if (app.isString()) s.appId = app.stringValue();
    else problems.push_back("\"appId\" must be text");
  }
  std::set<std::string, std::less<>> ids;
  // A unit that does not read is left out alone: it then never fills, which is what a network
  // does for a unit it does not know.
  if (JSONNode units = doc.get("units"); units.isArray()) {
    for (const JSONNode& e : units.elements()) {
      std::string problem;
      auto u = readUnit(e, problem);
      // The id is taken only once the unit has read well. Of two good units with the same id the
      // first stays; a broken one does not block a good one that follows it.
      if (u && !ids.insert(u->id).second) problem = cat("unit ", u->id, " is listed twice");
      if (!problem.empty()) problems.push_back(problem + "; left out");
      else s.units.push_back(std::move(*u));
    }
  } else if (units) {
    problems.push_back("\"units\" must be a list");
  }
  std::set<std::string, std::less<>> offerIds;
  if (JSONNode offers = doc.get("offers"); offers.isArray()) {
    for (const JSONNode& e : offers.elements()) {
      std::string problem;
      auto o = readOffer(e, problem);
      if (o && !offerIds.insert(o->id).second) problem = cat("offer ", o->id, " is listed twice");
      if (!problem.empty()) problems.push_back(problem + "; left out");
      else s.offers.push_back(std::move(*o));
    }
  } else if (offers) {
    problems.push_back("\"offers\" must be a list");
  }
  return s;
}

void LocalAds::loadSettings() {
  const std::string& file = _options.settingsFile;
  // Without settings the unit list stays empty, so every request is answered as unavailable and
  // every showing as failed.
  if (!Resources::exists(file)) {
    Log::warning(cat("LocalAds: no ad settings ", file, "; no ad ever fills"));
    return;
  }
  std::string error;
  auto doc = SceneBuilder::readJSON(file, error);
  if (!doc) {
    Log::error(cat("LocalAds: ", error, "; no ad ever fills"));
    return;
  }
  std::vector<std::string> problems;
  Settings s = parseSettings(*doc, problems);
  for (const std::string& p : problems) Log::error(cat("LocalAds: ", file, ": ", p));
  _appId = std::move(s.appId);
  _units = std::move(s.units);
  // States and units share their indexes. Other methods find a unit's state by its position, so
  // the unit list must not grow, shrink or change order without the states.
  _states.assign(_units.size(), UnitState{});
  _offers = std::move(s.offers);
}

void LocalAds::loadTestFile() {
  auto text = DataFolder::readText(_options.testFile);
  if (!text) return;
  const std::string& file = _options.testFile;
  // One bad entry turns the whole file down: _test is set only after everything has read, so no
  // half of a test setup takes effect.
  auto refuse = [&](const std::string& why) {
    Log::error(cat("LocalAds: test mode file ", file, ": ", why, "; test mode is off"));
  };
  auto doc = JSONNode::parse(*text);
  if (!doc || !doc->isObject()) return refuse("not a JSON object");
  TestFile t;
  if (JSONNode answer = doc->get("answer")) {
    auto a = answer.isString() ? answerNamed(answer.stringValue()) : std::nullopt;
    if (!a) return refuse("\"answer\" must be \"watch\", \"skip\" or \"fail\"");
    t.answer = a;
  }
  if (JSONNode units = doc->get("units")) {
    if (!units.isObject()) return refuse("\"units\" must be an object of unit ids");
    for (const auto& [id, e] : units.members()) {
      Unit u;
      u.id = id;
      std::string problem;
      if (!e.isObject() || !readBehaviour(e, u, problem))
        return refuse(cat("unit ", id, ": ", problem.empty() ? std::string("must be an object") : problem));
      t.overrides.push_back(std::move(u));
    }
  }
  _test = std::move(t);
  // The overrides change the units at once; they count only when the gate lets them, which is
  // asked now, since a unit's fill is read at every request.
  if (!test()) return;
  for (const Unit& o : _test->overrides) {
    auto it = std::find_if(_units.begin(), _units.end(), [&](const Unit& u) { return u.id == o.id; });
    if (it == _units.end()) {
      Log::warning(cat("LocalAds: test mode file ", file, " names unit ", o.id, ", which the ad settings do not have"));
      continue;
    }
    const JSONNode& e = doc->get("units").get(o.id);
    // An override holds defaults for the keys it was not given, so the document is asked which
    // ones were there. With {"loadSeconds": 2} the unit keeps its own fill list and showFails.
    if (e.get("fill")) it->fill = o.fill;
    if (e.get("loadSeconds")) it->loadSeconds = o.loadSeconds;
    if (e.get("showFails")) it->showFails = o.showFails;
  }
}

// The gate is asked at each call, so a showing follows its current answer, whereas the unit
// overrides were settled at loading. With no gate function the test file counts. The refusal is
// logged once per object.
const LocalAds::TestFile* LocalAds::test() const {
  if (!_test) return nullptr;
  if (_options.testModeAllowed && !_options.testModeAllowed()) {
    if (!_testRefusalLogged) {
      _testRefusalLogged = true;
      Log::warning(cat("LocalAds: ", _options.testFile,
                       " is in the data folder, but this build takes test answers only in the debug variant or with "
                       "--purchase-test; the pages ask the player"));
    }
    return nullptr;
  }
  return &*_test;
}

std::optional<LocalAds::TestAnswer> LocalAds::testAnswer() const {
  const TestFile* t = test();
  return t ? t->answer : std::nullopt;
}

void LocalAds::loadOffersLedger() {
  auto text = DataFolder::readText(_options.offersLedgerFile);
  // No ledger yet means that no offer was paid. This differs from a ledger that does not read,
  // which blocks them all.
  if (!text) return;
  auto doc = JSONNode::parse(*text);
  if (!doc || !doc->isObject() || !doc->get("done").isArray()) {
    // Forgetting what was paid would pay it again; every offer counts as done until a person
    // looks at the file.
    Log::error(cat("LocalAds: ", _options.offersLedgerFile, " does not read; every offer counts as done"));
    for (AdOffer& o : _offers) o.done = true;
    return;
  }
  for (const JSONNode& id : doc->get("done").elements()) {
    if (!id.isString()) continue;
    for (AdOffer& o : _offers)
      if (o.id == id.stringValue()) o.done = true;
  }
}

std::optional<AdError> LocalAds::configure(std::string_view appId) {
  // When the settings name no app id, any id that is not empty is accepted. A refused id leaves an
  // earlier configuration in place.
  if (appId.empty()) return AdError{"no_app_id", "the app id is empty"};
  if (!_appId.empty() && appId != _appId)
    return AdError{"unknown_app_id", cat("the network knows no app \"", appId, "\"")};
  _configuredAppId = std::string(appId);
  _configured = true;
  return std::nullopt;
}

void LocalAds::setAutomaticRequests(bool on) { _automaticRequests = on; }

void LocalAds::setLogging(bool on) { _logging = on; }

std::optional<AdError> LocalAds::start() {
  if (!_configured) return AdError{"not_configured", "start before configure"};
  // A second start succeeds without doing anything, so automatic requests are not repeated.
  if (_started) return std::nullopt;
  // Set before the automatic requests, because request turns everything down until the network has
  // started.
  _started = true;
  log(cat("started for ", _configuredAppId, " with ", _units.size(), " ad units"));
  // A network that requests by itself loads every unit at start.
  if (_automaticRequests)
    for (const Unit& u : _units) request(u.format, u.id);
  return std::nullopt;
}

bool LocalAds::started() const { return _started; }

void LocalAds::setUserId(std::string_view id) { _userId = std::string(id); }

bool LocalAds::hasUserId() const { return !_userId.empty(); }

void LocalAds::setGdprConsent(bool granted) {
  _gdprConsent = granted;
  log(cat("GDPR consent ", granted ? "granted" : "not granted"));
}

void LocalAds::setUsPrivacyString(std::string_view value) {
  _usPrivacy = std::string(value);
  log(cat("US privacy string \"", _usPrivacy, "\""));
}

// With consent granted, "1YNN" allows personalised ads and "1YYN" does not. A string of any other
// length counts as no opt-out, so consent alone decides then.
bool LocalAds::personalised() const {
  // The third letter of the US privacy string says whether the player opted out of sale.
  bool optedOut = _usPrivacy.size() == 4 && (_usPrivacy[2] == 'Y' || _usPrivacy[2] == 'y');
  return _gdprConsent && !optedOut;
}

void LocalAds::showTestSuite() {
  std::vector<std::string> lines;
  lines.push_back(cat(_started ? "Started" : "Not started", ", app ", _configuredAppId.empty() ? "-" : _configuredAppId,
                      personalised() ? ", personalised ads" : ", ads not personalised"));
  for (size_t i = 0; i < _units.size(); ++i) {
    const UnitState& s = _states[i];
    lines.push_back(cat(_units[i].id, " (", adFormatName(_units[i].format), "): ",
                        s.loaded ? "loaded" : s.loading ? "loading" : "not loaded", ", ", s.requests, " requests"));
  }
  if (AdPresenter* p = AdPresenter::installed()) return p->presentTestSuite(lines);
  // Without a presenter the lines go to the log, whether or not setLogging is on.
  for (const std::string& line : lines) Log::info(cat("LocalAds test suite: ", line));
}

void LocalAds::setListener(AdFormat format, AdListener* listener) {
  std::lock_guard lock(_mutex);
  // The format's enumerator value is the index. The mutex is needed because the worker reads the
  // slot while delivering.
  _listeners[int(format)] = listener;
}

void LocalAds::setOfferWallListener(OfferWallListener* listener) {
  std::lock_guard lock(_mutex);
  _offerListener = listener;
}

// The id and the format must both match, so asking for a rewarded unit as an interstitial finds
// nothing. The pointer leads into _units, and callers subtract the start of the vector to get the
// index of the state.
LocalAds::Unit* LocalAds::unit(std::string_view id, AdFormat format) {
  for (Unit& u : _units)
    if (u.id == id && u.format == format) return &u;
  return nullptr;
}

bool LocalAds::isAvailable(AdFormat format, std::string_view adUnitId) const {
  for (size_t i = 0; i < _units.size(); ++i)
    if (_units[i].id == adUnitId && _units[i].format == format) return _started && _states[i].loaded;
  return false;
}

// Queues a listener call for `delay` seconds from now. `due` runs on the thread of update before
// the call goes to the worker, so it is the place for changes to the ad states.
void LocalAds::notify(AdFormat format, double delay, std::function<void(AdListener&)> call, std::function<void()> due) {
  std::lock_guard lock(_mutex);
  Event e;
  e.at = now() + delay;
  e.order = ++_eventOrder;
  e.due = std::move(due);
  e.call = [this, format, call = std::move(call)] {
    // The listener is looked up at delivery, not when queued, so one removed in between gets
    // nothing. The lock ends before the call, so a callback may set listeners or queue events
    // without blocking on it.
    AdListener* listener = nullptr;
    {
      std::lock_guard lock(_mutex);
      listener = _listeners[int(format)];
    }
    if (listener) call(*listener);
  };
  _events.push_back(std::move(e));
}

void LocalAds::notifyOffer(std::function<void(OfferWallListener&)> call) {
  std::lock_guard lock(_mutex);
  Event e;
  e.at = now();
  e.order = ++_eventOrder;
  // Works as notify does, but has no delay and no state change, so the event is due at the next
  // update.
  e.call = [this, call = std::move(call)] {
    OfferWallListener* listener = nullptr;
    {
      std::lock_guard lock(_mutex);
      listener = _offerListener;
    }
    if (listener) call(*listener);
  };
  _events.push_back(std::move(e));
}

void LocalAds::request(AdFormat format, std::string_view adUnitId) {
  AdInfo info{std::string(adUnitId), {}};
  Unit* u = unit(adUnitId, format);
  if (!_started || !u) {
    log(cat("request of ", adFormatName(format), " unit ", adUnitId, ": ", !_started ? "not started" : "no such unit"));
    notify(format, 0, [info](AdListener& l) { l.onAdUnavailable(info); });
    return;
  }
  UnitState& s = _states[size_t(u - _units.data())];
  // An ad already loaded is reported again at once, without using up a step of the fill list.
  if (s.loaded) {
    notify(format, 0, [info](AdListener& l) { l.onAdAvailable(info); });
    return;
  }
  if (s.loading) return;  // its answer is on the way
  s.loading = true;
  // The fill list repeats: with [true, false] the first request fills, the second does not and the
  // third does again. The count goes up after it is used, so the first request takes entry 0.
  const bool fills = u->fill[s.requests++ % u->fill.size()];
  log(cat("requested ", adUnitId, fills ? "" : " (no fill)"));
  // Queued before the answer, so that even with a loadSeconds of 0 the start is reported first.
  notify(format, 0, [info](AdListener& l) { l.onAdRequestStarted(info); });
  notify(
      format, u->loadSeconds,
      [info, fills](AdListener& l) {
        if (fills) l.onAdAvailable(info);
        else l.onAdUnavailable(info);
      },
      [this, index = size_t(u - _units.data()), fills] {
        // This runs in update before the listener hears of the result, so isAvailable already
        // agrees when onAdAvailable arrives.
        _states[index].loading = false;
        _states[index].loaded = fills;
      });
}

void LocalAds::showFailed(AdFormat format, const AdInfo& info, const std::string& why) {
  log(cat("showing ", info.adUnitId, " failed: ", why));
  notify(format, 0, [info, why](AdListener& l) { l.onAdShowFailed(info, why); });
}

void LocalAds::show(AdFormat format, std::string_view adUnitId) {
  // The counter is shared by all units and goes up for failed showings too: the first showing of
  // unit "a" is "a-1", a following one of "b" is "b-2".
  AdInfo info{std::string(adUnitId), cat(adUnitId, "-", ++_impressions)};
  Unit* u = unit(adUnitId, format);
  if (!_started || !u) return showFailed(format, info, !_started ? "the network is not started" : "no such ad unit");
  UnitState& s = _states[size_t(u - _units.data())];
  if (!s.loaded) return showFailed(format, info, "no ad is loaded");
  AdPage page = u->page;
  page.personalised = personalised();
  AdPresenter* presenter = AdPresenter::installed();
  if (format == AdFormat::Banner) {
    if (!presenter) return showFailed(format, info, "nothing can show a banner");
    // A banner neither uses up its loaded ad nor counts as showing, so it can be shown again
    // without a request and does not block a full-screen ad.
    presenter->showBanner(page);
    notify(format, 0, [info](AdListener& l) { l.onAdShown(info); });
    return;
  }
  // Asked before the ad is used up, so an ad refused because of another one stays loaded.
  if (_showing) return showFailed(format, info, "another ad is showing");
  // An ad is shown once; the next showing needs a new request.
  s.loaded = false;
  // From here on a failure costs the ad: it is no longer loaded and must be requested again.
  if (u->showFails) return showFailed(format, info, "the ad's page did not load");
  const TestFile* t = test();
  if (t && t->answer) {
    if (*t->answer == TestAnswer::Fail) return showFailed(format, info, "test mode: the page fails");
    log(cat("test mode answers ", adUnitId));
    notify(format, 0, [info](AdListener& l) { l.onAdShown(info); });
    // A test answer opens no page: it needs no presenter, leaves _showing alone and queues the
    // closing callbacks at once.
    answered(format, info, AdOutcome{*t->answer == TestAnswer::Watch, false});
    return;
  }
  if (!presenter) return showFailed(format, info, "nothing can show the ad's page");
  // Set, and the shown event queued, before the presenter is called. If it answered within the
  // call, setting the flag afterwards would leave it on and refuse every later ad, and the closing
  // events would come before the shown one.
  _showing = true;
  notify(format, 0, [info](AdListener& l) { l.onAdShown(info); });
  presenter->presentAd(page, [this, alive = _alive, format, info](AdOutcome outcome) {
    // The page may close after this object is gone. The captured flag outlives it, so it is tested
    // before any member is touched.
    if (!*alive) return;
    _showing = false;
    answered(format, info, outcome);
  });
}

// The queue order is the order the listener sees: a click, then the reward result for rewarded
// ads, then hidden.
void LocalAds::answered(AdFormat format, const AdInfo& info, AdOutcome outcome) {
  log(cat(info.adUnitId, " closed", outcome.watchedToEnd ? " after the end" : " before the end"));
  if (outcome.clicked) notify(format, 0, [info](AdListener& l) { l.onAdClicked(info); });
  if (format == AdFormat::Rewarded)
    notify(format, 0, [info, rewarded = outcome.watchedToEnd](AdListener& l) { l.onAdCompleted(info, rewarded); });
  notify(format, 0, [info](AdListener& l) { l.onAdHidden(info); });
}

void LocalAds::hideBanner() {
  if (AdPresenter* p = AdPresenter::installed()) p->hideBanner();
}

bool LocalAds::showOfferWall(std::string_view placementId) {
  AdPresenter* presenter = AdPresenter::installed();
  if (!_started || !presenter) {
    log(cat("offer wall ", placementId, ": ", !_started ? "not started" : "nothing can show it"));
    return false;
  }
  presenter->presentOfferWall(_offers, [this, alive = _alive, placement = std::string(placementId)](
                                           std::optional<std::string> offerId) {
    // No id means that the wall was closed without a completed offer. Unknown ids and offers
    // already paid are passed over below.
    if (!*alive || !offerId) return;
    auto it = std::find_if(_offers.begin(), _offers.end(), [&](const AdOffer& o) { return o.id == *offerId; });
    if (it == _offers.end() || it->done) return;
    // Kept before it pays: a crash in between must not let it pay twice.
    it->done = true;
    // The ledger is rewritten whole with the ids of all done offers, including the one just
    // marked, for example {"done": ["a", "b"]}.
    JSONNode doc = JSONNode::object();
    JSONNode done = doc.set("done", JSONNode::array());
    for (const AdOffer& o : _offers)
      if (o.done) done.add(o.id);
    if (!DataFolder::writeText(_options.offersLedgerFile, doc.toJSON(1))) {
      // Taken back, so the offer can be completed again later; nothing has been paid at this
      // point.
      it->done = false;
      Log::error(cat("LocalAds: ", _options.offersLedgerFile, " could not be written; offer ", it->id, " is not paid"));
      return;
    }
    log(cat("offer ", it->id, " completed, ", it->reward, " earned"));
    // The id and the reward are copied into the call, since it runs later on the worker.
    notifyOffer([placement, id = it->id, reward = it->reward](OfferWallListener& l) {
      l.onOfferWallCurrencyEarned(placement, id, reward);
    });
  });
  return true;
}

void LocalAds::log(const std::string& line) const {
  if (_logging) Log::info(cat("LocalAds: ", line));
}

void LocalAds::update() {
  std::vector<Event> due;
  const double t = now();
  {
    std::lock_guard lock(_mutex);
    // Events still to come move to the front and the due ones to the tail, which is then cut off.
    // At t = 10, events at 9, 12 and 10 leave 12 waiting and take the other two.
    auto split = std::stable_partition(_events.begin(), _events.end(), [t](const Event& e) { return e.at > t; });
    due.assign(std::make_move_iterator(split), std::make_move_iterator(_events.end()));
    _events.erase(split, _events.end());
  }
  if (due.empty()) return;
  // Events of the same moment go in the order they were queued.
  std::sort(due.begin(), due.end(), [](const Event& a, const Event& b) { return a.at != b.at ? a.at < b.at : a.order < b.order; });
  std::vector<std::function<void()>> calls;
  // All state changes of the batch are made before its first listener call. Events that callbacks
  // queue meanwhile wait for the next update.
  for (Event& e : due) {
    if (e.due) e.due();
    calls.push_back(std::move(e.call));
  }
  runOnWorker(std::move(calls));
}

void LocalAds::runOnWorker(std::vector<std::function<void()>> calls) {
  std::unique_lock lock(_workMutex);
  // The thread starts with the first batch, so a network that never has an event due runs none.
  if (!_worker.joinable()) _worker = std::thread([this] { workerLoop(); });
  _work = std::move(calls);
  _working = true;
  _workReady.notify_one();
  // Waiting lets the mutex go, so the worker can take the batch. As the caller is held until the
  // last callback returns, a callback must not wait for the thread that runs update.
  _workDone.wait(lock, [this] { return !_working; });
}

void LocalAds::workerLoop() {
  std::unique_lock lock(_workMutex);
  for (;;) {
    _workReady.wait(lock, [this] { return _stop || _working; });
    if (_working) {
      std::vector<std::function<void()>> calls = std::move(_work);
      _work.clear();
      // The mutex is free while the callbacks run and is taken again before the batch is reported
      // done.
      lock.unlock();
      for (auto& call : calls) call();
      lock.lock();
      _working = false;
      _workDone.notify_all();
    }
    // Tested after the work, so a batch already handed over is delivered before the thread ends.
    if (_stop) return;
  }
}

}  // namespace engine
