/*
 * Runs the local ad service against a settings file, a hand-moved clock, a recording listener and
 * a page presenter that answers when the test tells it to. A typical test requests a unit, moves
 * the clock past its load time, shows it, answers the held page and compares the recorded
 * callbacks in order. Callbacks are looked at after update(), so a test advances the clock, if
 * only by zero seconds, before it checks them. The last test covers the main loop queue by itself.
 */
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ServicesFixture.h"
#include "engine/core/Log.h"
#include "engine/core/MainLoopQueue.h"
#include "engine/core/Text.h"
#include "engine/json/JSON.h"
#include "engine/services/AdPresenter.h"
#include "engine/services/LocalAds.h"
#include <filesystem>

using namespace engine;

namespace servicestest {

namespace {

// Tests depend on these numbers. "rv" loads in two seconds, "rv_half" fills on every other
// request, and "rv_broken" fills but fails once it is shown. The order matters too, since the test
// suite listing and the offer indexes follow it.
const char* settingsFile = R"({"appId": "app-1", "units": [
  {"id": "rv", "format": "rewarded", "fill": true, "loadSeconds": 2, "page": {"title": "Crown", "seconds": 5}},
  {"id": "rv_half", "format": "rewarded", "fill": [true, false], "loadSeconds": 0},
  {"id": "rv_broken", "format": "rewarded", "fill": true, "loadSeconds": 0, "showFails": true},
  {"id": "int", "format": "interstitial", "fill": true, "loadSeconds": 1},
  {"id": "ban", "format": "banner", "fill": true, "loadSeconds": 0, "page": {"title": "Arcade"}}],
 "offers": [{"id": "o1", "title": "Offer one", "reward": 25}, {"id": "o2", "title": "Offer two", "reward": 40}]})";

// Writes down every callback with the thread it came on.
class Recorder : public AdListener, public OfferWallListener {
public:
  void onAdRequestStarted(const AdInfo& a) override { note("requestStarted", a); }
  void onAdAvailable(const AdInfo& a) override { note("available", a); }
  void onAdUnavailable(const AdInfo& a) override { note("unavailable", a); }
  void onAdShown(const AdInfo& a) override { note("shown", a); }
  void onAdClicked(const AdInfo& a) override { note("clicked", a); }
  void onAdHidden(const AdInfo& a) override { note("hidden", a); }
  void onAdShowFailed(const AdInfo& a, const std::string& why) override { note("showFailed", a, why); }
  void onAdCompleted(const AdInfo& a, bool rewarded) override { note(rewarded ? "completed rewarded" : "completed", a); }
  void onOfferWallCurrencyEarned(const std::string& placement, const std::string& offer, double amount) override {
    events.push_back(cat("earned ", placement, " ", offer, " ", amount));
    // Once true it stays true, so one callback away from the main thread is enough to set it.
    offMain = offMain || std::this_thread::get_id() != mainThread;
  }

  std::vector<std::string> events;
  std::vector<std::string> impressions;
  std::string lastWhy;
  bool offMain = false;
  // Taken when the recorder is built, so a Recorder has to be created on the test's own thread.
  std::thread::id mainThread = std::this_thread::get_id();

private:
  void note(const char* what, const AdInfo& a, const std::string& why = {}) {
    events.push_back(cat(what, " ", a.adUnitId));
    impressions.push_back(a.impressionId);
    // A callback without a reason leaves the last one standing, so the text may be older than the
    // latest event.
    if (!why.empty()) lastWhy = why;
    offMain = offMain || std::this_thread::get_id() != mainThread;
  }
};

// Holds the page open until the test answers it.
class HeldPages : public AdPresenter {
public:
  // The page holder is the installed presenter for exactly as long as it lives. A test without one
  // checks what the service does when nothing can show a page.
  HeldPages() { install(this); }
  ~HeldPages() override { uninstall(this); }
  void presentAd(const AdPage& page, Answer answer) override {
    pages.push_back(page);
    // Keeping the answer instead of calling it is what leaves the page open: isPresentingAd() is
    // true while one is held.
    pending = std::move(answer);
  }
  bool isPresentingAd() const override { return bool(pending); }
  void showBanner(const AdPage& page) override { banner = page.title; }
  void hideBanner() override { banner.reset(); }
  void presentOfferWall(const std::vector<AdOffer>& offers, OfferAnswer answer) override {
    wall = offers;
    // Unlike a page's answer, this one is not used up by a call, so a test can answer the same
    // wall several times.
    wallAnswer = std::move(answer);
  }
  void presentTestSuite(const std::vector<std::string>& lines) override { suite = lines; }
  void answer(AdOutcome outcome) {
    Answer a = std::move(pending);
    // Cleared before the call, so that the holder no longer counts as presenting while the answer
    // runs, and a page opened from inside it would not be overwritten. A moved-from callable need
    // not be empty, hence the explicit reset. A page must be pending, or there is nothing to call.
    pending = nullptr;
    a(outcome);
  }

  std::vector<AdPage> pages;
  Answer pending;
  std::optional<std::string> banner;
  std::vector<AdOffer> wall;
  OfferAnswer wallAnswer;
  std::vector<std::string> suite;
};

class AdsTest : public ServicesTest {
protected:
  void SetUp() override {
    // The base makes the content folder and sets the roots, so it has to run before the settings
    // are written.
    ServicesTest::SetUp();
    writeContent("data/ads.json", settingsFile);
  }

  std::unique_ptr<LocalAds> make(std::function<bool()> gate = nullptr) {
    LocalAds::Options o;
    // The service reads the fixture's clock through this, so time stands still until a test moves
    // it, and no test has to sleep.
    o.clock = [this] { return clock; };
    o.testModeAllowed = std::move(gate);
    auto ads = std::make_unique<LocalAds>(o);
    // One recorder listens to all formats and to the offer wall, which puts every callback into a
    // single ordered list.
    for (AdFormat f : {AdFormat::Rewarded, AdFormat::Interstitial, AdFormat::Banner}) ads->setListener(f, &rec);
    ads->setOfferWallListener(&rec);
    return ads;
  }
  std::unique_ptr<LocalAds> started(std::function<bool()> gate = nullptr) {
    auto ads = make(std::move(gate));
    // Automatic requests would add callbacks the tests did not ask for, and the exact event lists
    // would no longer match.
    ads->setAutomaticRequests(false);
    // Both calls return an error when they fail, so an empty result means success.
    EXPECT_FALSE(ads->configure("app-1"));
    EXPECT_FALSE(ads->start());
    return ads;
  }
  // Zero seconds is a useful step: it delivers what is already due without letting time pass.
  void advance(LocalAds& ads, double seconds) {
    clock += seconds;
    ads.update();
  }
  // Requests and loads a unit, forgetting the callbacks of it.
  void load(LocalAds& ads, AdFormat f, const char* id) {
    ads.request(f, id);
    // Five seconds outlasts the longest load time in the settings, which is two.
    advance(ads, 5);
    rec.events.clear();
    rec.impressions.clear();
  }

  double clock = 100;
  Recorder rec;
};

}  // namespace

TEST_F(AdsTest, SettingsLeaveOutEachUnitOrOfferThatDoesNotRead) {
  struct Case {
    const char* entry;
    const char* problem;
  };
  const Case cases[] = {
      {R"({"id": "a", "format": "video"})", "\"format\" must be"},
      {R"({"format": "rewarded"})", "no \"id\""},
      {R"({"id": "a", "format": "rewarded", "loadSeconds": -1})", "\"loadSeconds\" must be a number from 0"},
      {R"({"id": "a", "format": "rewarded", "loadSeconds": 1e300})", "\"loadSeconds\" must be a number from 0"},
      {R"({"id": "a", "format": "rewarded", "loadSeconds": 61})", "\"loadSeconds\" must be a number from 0"},
      {R"({"id": "a", "format": "rewarded", "fill": []})", "\"fill\" must be"},
      {R"({"id": "a", "format": "rewarded", "fill": [true, 1]})", "\"fill\" must be"},
      {R"({"id": "a", "format": "rewarded", "showFails": "no"})", "\"showFails\" must be"},
      {R"({"id": "a", "format": "rewarded", "page": {"seconds": 0}})", "\"seconds\" must be a number from 1"},
      {R"({"id": "a", "format": "rewarded", "page": {"title": 3}})", "\"title\" must be text"},
  };
  // Each bad entry sits beside a good one. One unit left and one problem reported show that the
  // bad entry is dropped alone, with its own message.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    auto doc = JSONNode::parse(cat(R"({"units": [{"id": "good", "format": "banner"}, )", c.entry, "]}"));
    ASSERT_TRUE(doc);
    std::vector<std::string> problems;
    LocalAds::Settings s = LocalAds::parseSettings(*doc, problems);
    ASSERT_EQ(s.units.size(), 1u);
    EXPECT_EQ(s.units[0].id, "good");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
  }
  std::vector<std::string> problems;
  auto doc = JSONNode::parse(R"({"units": [{"id": "a", "format": "banner"}, {"id": "a", "format": "rewarded"}],
    "offers": [{"id": "x", "title": "X", "reward": 0}, {"id": "y", "title": "Y", "reward": 1e300}, {"id": "z", "title": "Z", "reward": 5}]})");
  LocalAds::Settings s = LocalAds::parseSettings(*doc, problems);
  // The second "a" is refused although its format differs, because ids must be unique. With the
  // rewards of 0 and 1e300 out of range as well, that makes three problems.
  EXPECT_EQ(s.units.size(), 1u);
  ASSERT_EQ(s.offers.size(), 1u);
  EXPECT_EQ(s.offers[0].id, "z");
  EXPECT_EQ(problems.size(), 3u);
}

TEST_F(AdsTest, StartUpRefusesAWrongAppIdAndAStartBeforeConfigure) {
  auto ads = make();
  auto early = ads->start();
  ASSERT_TRUE(early);
  EXPECT_EQ(early->code, "not_configured");
  EXPECT_EQ(ads->configure("")->code, "no_app_id");
  EXPECT_EQ(ads->configure("other-app")->code, "unknown_app_id");
  EXPECT_FALSE(ads->started());
  // A request before a successful start is answered as unavailable, with no requestStarted ahead
  // of it.
  ads->request(AdFormat::Rewarded, "rv");
  advance(*ads, 5);
  EXPECT_EQ(rec.events, (std::vector<std::string>{"unavailable rv"}));
  // The refused attempts leave nothing behind: the right app id is still accepted afterwards.
  EXPECT_FALSE(ads->configure("app-1"));
  EXPECT_FALSE(ads->start());
  EXPECT_TRUE(ads->started());
}

TEST_F(AdsTest, ARequestAnswersAfterItsLoadTimeOnTheNetworksThread) {
  auto ads = started();
  ads->request(AdFormat::Rewarded, "rv");
  ads->request(AdFormat::Rewarded, "rv");  // while loading: one answer
  // One of the two seconds has passed, so the request is announced but not answered. The next step
  // reaches exactly two, which is enough.
  advance(*ads, 1);
  EXPECT_EQ(rec.events, (std::vector<std::string>{"requestStarted rv"}));
  EXPECT_FALSE(ads->isAvailable(AdFormat::Rewarded, "rv"));
  advance(*ads, 1);
  EXPECT_EQ(rec.events, (std::vector<std::string>{"requestStarted rv", "available rv"}));
  EXPECT_TRUE(ads->isAvailable(AdFormat::Rewarded, "rv"));
  EXPECT_FALSE(ads->isAvailable(AdFormat::Interstitial, "rv"));  // the format is part of the unit
  EXPECT_TRUE(rec.offMain);

  // The fill list is taken in turn.
  std::vector<bool> answers;
  for (int i = 0; i < 4; ++i) {
    ads->request(AdFormat::Rewarded, "rv_half");
    advance(*ads, 0);
    answers.push_back(ads->isAvailable(AdFormat::Rewarded, "rv_half"));
    if (answers.back()) {
      // Showing the ad uses it up. Left loaded, it would still count as available on the next turn
      // and hide the refusal that the fill list gives there.
      HeldPages pages;
      ads->show(AdFormat::Rewarded, "rv_half");
      pages.answer({true, false});
      advance(*ads, 0);
    }
  }
  EXPECT_EQ(answers, (std::vector<bool>{true, false, true, false}));
}

TEST_F(AdsTest, ARewardedAdPaysOnlyWhenWatchedToTheEnd) {
  auto ads = started();
  HeldPages pages;
  for (bool watched : {true, false}) {
    SCOPED_TRACE(watched);
    load(*ads, AdFormat::Rewarded, "rv");
    ads->show(AdFormat::Rewarded, "rv");
    // The second round reuses the same service and presenter, so its page is added to the first:
    // one page, then two.
    ASSERT_EQ(pages.pages.size(), watched ? 1u : 2u);
    EXPECT_EQ(pages.pages.back().title, "Crown");
    EXPECT_EQ(pages.pages.back().seconds, 5);
    EXPECT_FALSE(ads->isAvailable(AdFormat::Rewarded, "rv"));  // shown once
    advance(*ads, 0);
    // The first value says whether the ad was watched to the end, the second whether it was
    // clicked. Only the first changes the outcome, from "completed rewarded" to "completed"; the
    // click is reported either way.
    pages.answer({watched, true});
    advance(*ads, 0);
    EXPECT_EQ(rec.events, (std::vector<std::string>{"shown rv", "clicked rv", watched ? "completed rewarded rv" : "completed rv",
                                                    "hidden rv"}));
    // One impression, named the same in every answer and new for each showing.
    for (const std::string& id : rec.impressions) EXPECT_EQ(id, rec.impressions.front());
    EXPECT_FALSE(rec.impressions.front().empty());
  }
}

TEST_F(AdsTest, AShowingThatCannotHappenReportsAShowFailure) {
  struct Case {
    const char* name;
    AdFormat format;
    const char* unit;
    bool loadFirst, presenter, secondShow;
    const char* why;
  };
  const Case cases[] = {
      {"unknown unit", AdFormat::Rewarded, "nope", false, true, false, "no such ad unit"},
      {"not loaded", AdFormat::Rewarded, "rv", false, true, false, "no ad is loaded"},
      {"page fails", AdFormat::Rewarded, "rv_broken", true, true, false, "did not load"},
      {"no presenter", AdFormat::Interstitial, "int", true, false, false, "nothing can show"},
      {"banner without presenter", AdFormat::Banner, "ban", true, false, false, "nothing can show a banner"},
      {"one page at a time", AdFormat::Rewarded, "rv", true, true, true, "another ad is showing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Assigning a new value keeps the recorder's address, so the pointer handed to each service
    // stays good while the old events go.
    rec = Recorder{};
    auto ads = started();
    std::optional<HeldPages> pages;
    if (c.presenter) pages.emplace();
    if (c.loadFirst) load(*ads, c.format, c.unit);
    // An interstitial is left open, unanswered, so that the showing under test meets a busy
    // presenter. Its own events are cleared to leave just the failure.
    if (c.secondShow) {
      load(*ads, AdFormat::Interstitial, "int");
      ads->show(AdFormat::Interstitial, "int");
      advance(*ads, 0);
      rec.events.clear();
    }
    ads->show(c.format, c.unit);
    advance(*ads, 0);
    // The failure has to be the sole callback: a showing that never happened must not report shown
    // or hidden.
    EXPECT_EQ(rec.events, (std::vector<std::string>{cat("showFailed ", c.unit)}));
    EXPECT_NE(rec.lastWhy.find(c.why), std::string::npos) << rec.lastWhy;
  }
}

TEST_F(AdsTest, TestModeAnswersOnlyWhereTheGateLetsIt) {
  // The file gives a standing answer for pages and overrides one unit. With the gate open, "rv"
  // answers at once and does not fill, although its settings say two seconds and a fill.
  writeData("ads-test.json", R"({"answer": "watch", "units": {"rv": {"loadSeconds": 0, "fill": false}}})");
  {
    auto ads = started([] { return true; });
    ads->request(AdFormat::Rewarded, "rv");
    advance(*ads, 0);
    EXPECT_EQ(rec.events.back(), "unavailable rv");  // the override
    load(*ads, AdFormat::Interstitial, "int");
    ads->show(AdFormat::Interstitial, "int");  // answered without a page
    advance(*ads, 0);
    EXPECT_EQ(rec.events, (std::vector<std::string>{"shown int", "hidden int"}));
  }
  rec = Recorder{};
  LogCapture log;
  // The same file is still in place, but this gate says no, so neither the override nor the
  // standing answer may take effect.
  auto ads = started([] { return false; });
  load(*ads, AdFormat::Rewarded, "rv");  // the settings' own: it fills after two seconds
  EXPECT_TRUE(ads->isAvailable(AdFormat::Rewarded, "rv"));
  HeldPages pages;
  ads->show(AdFormat::Rewarded, "rv");
  EXPECT_EQ(pages.pages.size(), 1u);  // the player is asked
  EXPECT_TRUE(log.contains(LogLevel::Warning, "takes test answers only"));
}

TEST_F(AdsTest, ABadTestFileIsRefusedWhole) {
  // One unknown answer, one load time given as text, and one file that is not an object. The
  // second is wrong in a single unit and still turns the whole file off, whereas the settings lose
  // just the bad entry.
  for (const char* text : {R"({"answer": "yes"})", R"({"units": {"rv": {"loadSeconds": "slow"}}})", "[1]"}) {
    SCOPED_TRACE(text);
    writeData("ads-test.json", text);
    LogCapture log;
    auto ads = started();
    EXPECT_FALSE(ads->testAnswer());
    EXPECT_TRUE(log.contains(LogLevel::Error, "test mode is off"));
  }
}

TEST_F(AdsTest, TheBannerShowsUntilHiddenAndStaysLoaded) {
  auto ads = started();
  HeldPages pages;
  load(*ads, AdFormat::Banner, "ban");
  ads->show(AdFormat::Banner, "ban");
  advance(*ads, 0);
  EXPECT_EQ(pages.banner, "Arcade");
  EXPECT_EQ(rec.events, (std::vector<std::string>{"shown ban"}));
  // A rewarded ad is used up by its showing; a banner is not, so it can be shown again without a
  // new request.
  EXPECT_TRUE(ads->isAvailable(AdFormat::Banner, "ban"));
  ads->hideBanner();
  EXPECT_FALSE(pages.banner);
}

TEST_F(AdsTest, AnOfferPaysOnceAndIsKeptBeforeItPays) {
  HeldPages pages;
  {
    auto ads = started();
    ASSERT_TRUE(ads->showOfferWall("wall"));
    ASSERT_EQ(pages.wall.size(), 2u);
    pages.wallAnswer("o2");
    advance(*ads, 0);
    EXPECT_EQ(rec.events, (std::vector<std::string>{"earned wall o2 40"}));
    EXPECT_TRUE(rec.offMain);
    ASSERT_TRUE(ads->showOfferWall("wall"));
    EXPECT_TRUE(pages.wall[1].done);
    // Neither a second claim of a finished offer nor an answer without an offer may pay, so the
    // count below stays at one.
    pages.wallAnswer("o2");  // done already
    pages.wallAnswer(std::nullopt);
    advance(*ads, 0);
    EXPECT_EQ(rec.events.size(), 1u);
  }
  rec = Recorder{};
  // A second service over the same data folder stands for a restart, with nothing carried over in
  // memory.
  auto again = started();
  ASSERT_TRUE(again->showOfferWall("wall"));
  EXPECT_FALSE(pages.wall[0].done);
  EXPECT_TRUE(pages.wall[1].done);  // kept over a restart

  // A ledger that does not read must not pay anything again.
  writeData("offerwall.json", "{\"done\": ");
  LogCapture log;
  auto damaged = started();
  for (const AdOffer& o : damaged->offers()) EXPECT_TRUE(o.done);
  EXPECT_TRUE(log.contains(LogLevel::Error, "every offer counts as done"));
}

TEST_F(AdsTest, AnOfferThatCannotBeKeptDoesNotPay) {
  HeldPages pages;
  auto ads = started();
  ASSERT_TRUE(ads->showOfferWall("wall"));
  // A folder where the file goes: the write fails, as on a full or read-only disk.
  std::filesystem::create_directories(data / "offerwall.json" / "in-the-way");
  pages.wallAnswer("o1");
  advance(*ads, 0);
  // Saving comes before paying. When it fails the player gets nothing, and the offer stays open to
  // be tried again.
  EXPECT_TRUE(rec.events.empty());
  EXPECT_FALSE(ads->offers()[0].done);
}

TEST_F(AdsTest, PersonalisedAdsNeedConsentAndNoOptOut) {
  struct Case {
    bool consent;
    const char* privacy;
    bool personalised;
  };
  // The third character of the privacy string decides: "1YNN" allows personal ads, "1YYN" forbids
  // them, and a dash there is no opt-out. Without consent the string cannot help.
  const Case cases[] = {{false, "", false}, {true, "", true}, {true, "1YNN", true}, {true, "1YYN", false},
                        {false, "1YNN", false}, {true, "1---", true}};
  auto ads = started();
  HeldPages pages;
  for (const Case& c : cases) {
    SCOPED_TRACE(cat(c.consent, " ", c.privacy));
    ads->setGdprConsent(c.consent);
    ads->setUsPrivacyString(c.privacy);
    EXPECT_EQ(ads->personalised(), c.personalised);
    load(*ads, AdFormat::Interstitial, "int");
    ads->show(AdFormat::Interstitial, "int");
    EXPECT_EQ(pages.pages.back().personalised, c.personalised);
    // Each page must be answered, or the next case would find another ad still showing.
    pages.answer({true, false});
  }
}

TEST_F(AdsTest, CallbacksForARemovedListenerAreDropped) {
  auto ads = started();
  ads->request(AdFormat::Rewarded, "rv");
  // The request is already under way. Its callbacks are dropped, the requestStarted included, but
  // the loading goes on and the ad becomes available.
  ads->setListener(AdFormat::Rewarded, nullptr);
  advance(*ads, 5);
  EXPECT_TRUE(rec.events.empty());
  EXPECT_TRUE(ads->isAvailable(AdFormat::Rewarded, "rv"));
}

TEST_F(AdsTest, TheTestSuiteListsTheUnitsAndTheirState) {
  auto ads = started();
  HeldPages pages;
  load(*ads, AdFormat::Interstitial, "int");
  ads->showTestSuite();
  // One line for the app, then one for each of the five units in settings order, which puts "rv"
  // at 1 and "int" at 4.
  ASSERT_EQ(pages.suite.size(), 6u);
  EXPECT_NE(pages.suite[0].find("Started, app app-1"), std::string::npos);
  EXPECT_EQ(pages.suite[4], "int (interstitial): loaded, 1 requests");
  EXPECT_EQ(pages.suite[1], "rv (rewarded): not loaded, 0 requests");
}

TEST(MainLoopQueue, RunsWhatOtherThreadsPostedInOrderAndLaterPostsNextTime) {
  MainLoopQueue q;
  std::vector<int> ran;
  std::thread poster([&] {
    for (int i = 0; i < 100; ++i) q.post([&ran, i] { ran.push_back(i); });
  });
  // Joining first means all hundred tasks are queued before the outer one below, which fixes both
  // the order and the count.
  poster.join();
  q.post([&] { q.post([&] { ran.push_back(-1); }); });
  // The hundred tasks and the outer one make 101. The inner one is posted during the run and has
  // to wait, so a task that posts itself again cannot keep a run from ending.
  EXPECT_EQ(q.run(), 101u);
  ASSERT_EQ(ran.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(ran[size_t(i)], i);
  EXPECT_EQ(q.pending(), 1u);  // posted while running: the next run
  EXPECT_EQ(q.run(), 1u);
  EXPECT_EQ(ran.back(), -1);
}

}  // namespace servicestest
