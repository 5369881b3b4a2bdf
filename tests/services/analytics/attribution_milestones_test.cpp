/*
 * Checks how the Attribution component turns counted actions into milestone events, and how
 * AttributionInitializer starts, sleeps and wakes the attribution backend. Counters live in the
 * preferences, and an event goes out only on the call that brings a counter to an exact number.
 * The tests read the backend's record list, mostly as the part added since a remembered size. A
 * second fixture builds initializers with a chosen token and compares the kinds of records, which
 * also fixes the order of the start-up steps.
 */
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "AnalyticsFixture.h"
#include "engine/core/Log.h"
#include "engine/platform/Prefs.h"
#include "services/Attribution.h"
#include "services/AttributionInitializer.h"

namespace {

using Sent = std::vector<std::pair<std::string, std::string>>;  // (type, name) per standard event

// Holds one Attribution component, created after the base set-up has provided the scene and the
// backend.
class AttributionMilestones : public analyticstest::AnalyticsTest {
protected:
  void SetUp() override {
    AnalyticsTest::SetUp();
    marks = engine::GameObject::create("Attribution")->addComponent<Attribution>();
  }
  // Takes the records from index from onwards, so a size read before a call yields just what that
  // call sent. An index at or past the end gives an empty list.
  Sent sentSince(size_t from) const {
    Sent out;
    auto records = attribution->recent();
    for (size_t i = from; i < records.size(); ++i) out.emplace_back(records[i].type, records[i].name);
    return out;
  }
  Attribution* marks = nullptr;
};

// One action repeated calls times, with the events due on certain calls and the counters stored at
// the end.
struct MilestoneCase {
  const char* label;
  std::function<void(Attribution&)> mark;
  int calls;
  // A call number missing here means that the call must send nothing.
  std::map<int, Sent> expected;                // call number -> events it sends
  std::vector<std::pair<const char*, int>> counters;  // stored counters after all calls
};

// The runs go one call past their last listed milestone (501, 201 and 81), which shows that the
// event does not repeat on the following count. A watched rewarded video raises two counters, so
// call 8 sends two events, the video's before the ad's.
const MilestoneCase milestoneCases[] = {
    {"gameplay", [](Attribution& a) { a.markGameplay(); }, 501,
     {{10, {{"TUTORIAL_COMPLETE", "Gameplay_0"}}},
      {100, {{"VIEW", "Gameplay_1"}}},
      {500, {{"ACHIEVEMENT", "Gameplay_2"}}}},
     {{Attribution::gameplaysKey, 501}}},
    {"ad", [](Attribution& a) { a.markAdViewComplete(); }, 201,
     {{8, {{"PUSH_RECEIVED", "AdViewComplete_0"}}},
      {80, {{"PUSH_OPENED", "AdViewComplete_1"}}},
      {200, {{"CHECKOUT_START", "AdViewComplete_2"}}}},
     {{Attribution::adCompletesKey, 201}, {Attribution::rewardedVideoCompletesKey, 0}}},
    {"rewarded video also counts as an ad", [](Attribution& a) { a.markRewardedVideoViewComplete(true); }, 81,
     {{8, {{"SEARCH", "RewardedVideoViewComplete_0"}, {"PUSH_RECEIVED", "AdViewComplete_0"}}},
      {80, {{"REGISTRATION_COMPLETE", "RewardedVideoViewComplete_1"}, {"PUSH_OPENED", "AdViewComplete_1"}}}},
     {{Attribution::rewardedVideoCompletesKey, 81}, {Attribution::adCompletesKey, 81}}},
    {"skipped video counts nothing", [](Attribution& a) { a.markRewardedVideoViewComplete(false); }, 10, {},
     {{Attribution::rewardedVideoCompletesKey, 0}, {Attribution::adCompletesKey, 0}}},
};

TEST_F(AttributionMilestones, EachMilestoneFiresOnceOnItsExactCount) {
  for (const MilestoneCase& c : milestoneCases) {
    SCOPED_TRACE(c.label);
    // The cases share stored counters: the ad case leaves 201 ad views behind, and the rewarded
    // video case needs that count to begin at 0.
    engine::Prefs::deleteAll();
    for (int call = 1; call <= c.calls; ++call) {
      const size_t before = attribution->recent().size();
      c.mark(*marks);
      auto it = c.expected.find(call);
      // Every call is checked, not just the milestones. The assertion ends the test at the first
      // wrong call, as a shifted count would otherwise fail again and again.
      ASSERT_EQ(sentSince(before), it == c.expected.end() ? Sent{} : it->second) << "call " << call;
    }
    for (const auto& [key, count] : c.counters) EXPECT_EQ(engine::Prefs::getInt(key), count) << key;
  }
}

TEST_F(AttributionMilestones, CountingGoesOnFromTheStoredValue) {
  // With 9 stored, the next call makes 10 and reaches the first milestone, though this component
  // has counted only once. The call after it makes 11 and adds nothing.
  engine::Prefs::setInt(Attribution::gameplaysKey, 9);
  marks->markGameplay();
  EXPECT_EQ(sentSince(0), (Sent{{"TUTORIAL_COMPLETE", "Gameplay_0"}}));
  marks->markGameplay();
  EXPECT_EQ(sentSince(0).size(), 1u);
  EXPECT_EQ(engine::Prefs::getInt(Attribution::gameplaysKey), 11);
}

// Four calls leave three records, because the custom event with an empty name is dropped. The coin
// store event itself carries an empty name and is still sent.
TEST_F(AttributionMilestones, CoinStoreConsentAndCustomEvents) {
  marks->markCoinStoreOpen();
  marks->markConsentGranted();
  marks->sendCustomAttributionEvent("");
  marks->sendCustomAttributionEvent("LevelPack");
  auto records = attribution->recent();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].kind, "event");
  EXPECT_EQ(records[0].type, "ADD_TO_WISH_LIST");
  EXPECT_EQ(records[0].name, "");
  EXPECT_EQ(records[1].type, "CONSENT_GRANTED");
  EXPECT_EQ(records[1].name, "ConsentGranted");
  EXPECT_EQ(records[2].kind, "custom");
  EXPECT_EQ(records[2].name, "LevelPack");
}

TEST_F(AttributionMilestones, DebugLinesNameTheCounterAndTheMilestone) {
  marks->debug = true;
  // Puts the counter one short of the first ad milestone, so a single call logs the counter, the
  // milestone and the action.
  engine::Prefs::setInt(Attribution::adCompletesKey, 7);
  engine::LogCapture log;
  marks->markAdViewComplete();
  EXPECT_TRUE(log.contains("Attribution: Event counter ATTRIBUTION_AD_COMPLETES:8"));
  EXPECT_TRUE(log.contains("Attribution: Marked multiply event of 8 AdViewCompleteevents with 'PUSH_RECEIVED'"));
  EXPECT_TRUE(log.contains("Attribution: Marked Ad view complete"));
}

// Goes through three states: no initializer, one not yet started, and one started. The check
// belongs to a component's start, so each state needs a new Attribution and a frame to run it.
TEST_F(AttributionMilestones, StartReportsAMissingOrUnstartedInitializer) {
  {
    engine::LogCapture log;
    frames(1);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error,
                             "Attribution: Attribution Initializer class not present! Attribution will not work."));
  }
  auto* init = engine::GameObject::create("Init")->addComponent<AttributionInitializer>();
  engine::LogCapture log;
  engine::GameObject::create("Attribution2")->addComponent<Attribution>();
  frames(1);
  EXPECT_TRUE(log.contains(engine::LogLevel::Error,
                           "Attribution: Attribution Initializer not started yet! Attribution may not work..."));
  init->init();
  // Drops the error captured for the second component, leaving the count below to the third alone.
  log.clear();
  engine::GameObject::create("Attribution3")->addComponent<Attribution>();
  frames(1);
  EXPECT_EQ(log.count(engine::LogLevel::Error), 0);
}

class AttributionStartUp : public analyticstest::AnalyticsTest {
protected:
  // The object stays inactive while the fields are set, because waking reads initOnAwake; on an
  // active object the component would wake with its default values.
  AttributionInitializer* makeInitializer(const std::string& token, bool initOnAwake = false) {
    auto* go = engine::GameObject::create("AttributionInitializer");
    go->setActive(false);
    auto* init = go->addComponent<AttributionInitializer>();
    init->appTokenAndroid = token;
    init->initOnAwake = initOnAwake;
    go->setActive(true);
    return init;
  }
  // The record kinds in the order they arrived, so a comparison covers the sequence as well as the
  // content.
  std::vector<std::string> kinds() const {
    std::vector<std::string> out;
    for (const auto& r : attribution->recent()) out.push_back(r.kind);
    return out;
  }
};

TEST_F(AttributionStartUp, ActivateStartsOnceThenOnlyWakes) {
  auto* init = makeInitializer("app-token");
  init->deactivate();  // before init: nothing
  EXPECT_TRUE(attribution->recent().empty());
  EXPECT_FALSE(init->IsSleeping());

  init->activate();
  EXPECT_TRUE(init->IsInited());
  EXPECT_TRUE(init->HasStartedInitializing());
  EXPECT_TRUE(attribution->started());
  EXPECT_EQ(attribution->appId(), "app-token");
  EXPECT_EQ(attribution->logLevel(), engine::AttributionLogLevel::None);
  EXPECT_FALSE(attribution->consentManagement());
  // The app id, log level and consent setting must all be recorded before the start.
  EXPECT_EQ(kinds(), (std::vector<std::string>{"appId", "logLevel", "consentManagement", "start"}));

  init->activate();  // awake already: nothing
  init->init();      // once only
  init->deactivate();
  // The repeated call must leave no trace: the final list holds one sleep and one wake despite the
  // doubled calls.
  init->deactivate();
  EXPECT_TRUE(attribution->sleeping());
  init->activate();
  EXPECT_FALSE(attribution->sleeping());
  EXPECT_FALSE(init->IsSleeping());
  EXPECT_EQ(kinds(), (std::vector<std::string>{"appId", "logLevel", "consentManagement", "start", "sleep", "wake"}));
}

// IsInited tells that init() has run, not that the backend is going; attribution->started()
// answers that.
TEST_F(AttributionStartUp, WithoutATokenItCountsAsInitializedButNothingStarts) {
  auto* init = makeInitializer("");
  init->init();
  EXPECT_TRUE(init->IsInited());
  EXPECT_FALSE(attribution->started());
  EXPECT_TRUE(attribution->recent().empty());
}

TEST_F(AttributionStartUp, InitOnAwakeStartsAtCreationWithDebugLogging) {
  auto* go = engine::GameObject::create("AttributionInitializer");
  go->setActive(false);
  auto* init = go->addComponent<AttributionInitializer>();
  init->appTokenAndroid = "tok";
  init->initOnAwake = true;
  init->debugSdk = true;
  // Nothing may start while the object is inactive; it is the activation below that triggers the
  // start, with no call to init().
  EXPECT_FALSE(attribution->started());
  go->setActive(true);
  EXPECT_TRUE(init->IsInited());
  EXPECT_TRUE(attribution->started());
  EXPECT_EQ(attribution->logLevel(), engine::AttributionLogLevel::Debug);
}

}  // namespace
