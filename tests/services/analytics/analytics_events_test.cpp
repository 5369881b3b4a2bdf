/*
 * Drives the Analytics component through its public calls and checks what reaches the local
 * analytics backend, by event name and by parameters. A table pairs calls with the event expected
 * from them, and two tests walk it: one with the facade active, one with it deactivated, where
 * nothing may arrive. Further tests cover input that sends nothing, the debug log lines, the
 * attribution counters that a watched video raises in the preferences, and the switch for session
 * events. Expected parameter values are text, so the table also pins how numbers, bools and enums
 * are written.
 */
#include <functional>
#include <string>

#include "AnalyticsFixture.h"
#include "engine/core/Log.h"
#include "engine/platform/Prefs.h"
#include "services/Analytics.h"
#include "services/Attribution.h"

using engine::AnalyticsParams;

namespace {

enum class ContinueResult { CONTINUE, END, EXIT };
// Gives the text that the "enum by name" case expects as its parameter value, such as EXIT for
// ContinueResult::EXIT. It stands in the same namespace as the enum, where argument-dependent
// lookup can find it from a template.
const char* enumName(ContinueResult r) {
  switch (r) {
    case ContinueResult::CONTINUE: return "CONTINUE";
    case ContinueResult::END: return "END";
    case ContinueResult::EXIT: return "EXIT";
  }
  // Reached only by a value outside the three enumerators. Without a default label a compiler can
  // warn when a new enumerator has no case.
  return "";
}

class AnalyticsFacade : public analyticstest::AnalyticsTest {
protected:
  // The base set-up has to come first: the component is created in its scene and reports to the
  // backends it installs.
  void SetUp() override {
    AnalyticsTest::SetUp();
    facade = engine::GameObject::create("Analytics")->addComponent<Analytics>();
  }
  // Borrowed from the game object made in SetUp; the fixture never deletes it.
  Analytics* facade = nullptr;
};

// One row: call runs against the facade, and name and params describe the last event it raised.
struct Case {
  const char* label;
  std::function<void(Analytics&)> call;
  std::string name;
  AnalyticsParams params;
  size_t sends = 1;  // events the call raises; the checked one is the last
};

// The rows run in this order on one facade, so state left behind by a row would show in the next.
// They pin the text forms, such as 2.5f as "2.5" and false as "False", and that an empty
// AnalyticsValue drops its key along with its value.
const Case cases[] = {
    {"plain", [](Analytics& a) { a.customEvent("Gameplay_Started"); }, "Gameplay_Started", {}},
    {"one pair", [](Analytics& a) { a.customEvent("LoadLevel", "level", "level_3"); }, "LoadLevel",
     {{"level", "level_3"}}},
    {"enum by name", [](Analytics& a) { a.customEvent("Continue", "result", ContinueResult::EXIT, "commodity", "Gems"); },
     "Continue", {{"result", "EXIT"}, {"commodity", "Gems"}}},
    {"bool", [](Analytics& a) { a.customEvent("Toggle", "id", "SETTING_MUSIC", "Value", false); }, "Toggle",
     {{"id", "SETTING_MUSIC"}, {"Value", "False"}}},
    {"three pairs with numbers",
     [](Analytics& a) { a.customEvent("Campaign IAP Purchase", "name", "Summer", "multiplication", 2.5f, "id", 42); },
     "Campaign IAP Purchase", {{"name", "Summer"}, {"multiplication", "2.5"}, {"id", "42"}}},
    {"missing value left out",
     [](Analytics& a) { a.customEvent("ViewItemDescription", "id", AnalyticsValue{}, "item", std::string("hat")); },
     "ViewItemDescription", {{"item", "hat"}}},
    {"sink", [](Analytics& a) { a.resourceSinkEvent("coin", 0.5f, "Sweepstake_Wheel", "Spin"); }, "ResourceSink",
     {{"currency", "coin"}, {"amount", "0.5"}, {"itemType", "Sweepstake_Wheel"}, {"itemId", "Spin"}}},
    {"sink failed", [](Analytics& a) { a.resourceSinkEventCouldNotPurchase("gem", 120, "Shop", "hat"); },
     "ResourceSinkCouldNotPurchase", {{"currency", "gem"}, {"amount", "120"}, {"itemType", "Shop"}, {"itemId", "hat"}}},
    {"source", [](Analytics& a) { a.resourceSourceEvent("coin", -3.25f, "coin", "3"); }, "ResourceSource",
     {{"currency", "coin"}, {"amount", "-3.25"}, {"itemType", "coin"}, {"itemId", "3"}}},
    {"video request", [](Analytics& a) { a.rewardedVideoRequestEvent("unit/7"); }, "RewardedVideoRequest",
     {{"placement", "unit/7"}}},
    {"video request without placement", [](Analytics& a) { a.rewardedVideoRequestEvent(); }, "RewardedVideoRequest",
     {}},
    {"video finished", [](Analytics& a) { a.rewardedVideoViewCompleteEvent(true, "unit/7"); }, "RewardedVideoComplete",
     {{"viewComplete", "True"}, {"placement", "unit/7"}}},
    {"video skipped", [](Analytics& a) { a.rewardedVideoViewCompleteEvent(false); }, "RewardedVideoComplete",
     {{"viewComplete", "False"}}},
    {"interstitial request", [](Analytics& a) { a.interstitialAddRequestEvent(); }, "InterstialAddRequest", {}},
    {"interstitial complete", [](Analytics& a) { a.interstitialAddViewCompleteEvent(); }, "InterstialAddComplete", {}},
    {"banner request", [](Analytics& a) { a.bannerAddRequestEvent(); }, "BannerAddRequest", {}},
    {"banner complete", [](Analytics& a) { a.bannerAddViewCompleteEvent(); }, "BannerAddComplete", {}},
    {"offerwall open", [](Analytics& a) { a.offerwallOpenEvent(); }, "OfferwallOpen", {}},
    {"offerwall reward", [](Analytics& a) { a.offerwallRewardEvent("250 coins"); }, "OfferwallReward", {}},
    {"error info", [](Analytics& a) { a.errorEventInfo("disk full"); }, "Error_Info", {{"message", "disk full"}}},
    {"error warning", [](Analytics& a) { a.errorEventWarning("slow"); }, "Error_Warning", {{"message", "slow"}}},
    {"error critical", [](Analytics& a) { a.errorEventCritical("lost"); }, "Error_Critical", {{"message", "lost"}}},
    {"built event",
     [](Analytics& a) {
       // An ordinary event goes out first, so that its "stale" pair would show up if the built
       // event took over earlier parameters. It is also why this row expects two sends.
       a.customEvent("Before", "stale", "1");
       a.startBuildingCustomEvent();
       a.addParameterForCustomEvent("Value", 12);
       a.addParameterForCustomEvent("ValueCurrency", "coins");
       a.sendReadyCustomEvent("OpenedContainer");
     },
     "OpenedContainer", {{"Value", "12"}, {"ValueCurrency", "coins"}}, 2},
};

// The backend's list grows over the whole loop, so each row is measured against the size it had
// just before the call.
TEST_F(AnalyticsFacade, EachOperationSendsItsEventOnceWithItsParameters) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const size_t before = analytics->recent().size();
    c.call(*facade);
    auto events = analytics->recent();
    // Must stop the test here: without a new event, back() would read the previous row's event, or
    // an empty list on the first row.
    ASSERT_GT(events.size(), before);
    EXPECT_EQ(events.size() - before, c.sends);
    EXPECT_EQ(events.back().name, c.name);
    EXPECT_EQ(events.back().params, c.params);
  }
}

// Debug is switched on as well, which makes the empty log show that deactivated calls skip their
// debug lines too.
TEST_F(AnalyticsFacade, DeactivatedSendsNothingAndMarksNoAttribution) {
  facade->deactivate = true;
  facade->debug = true;
  engine::LogCapture log;
  for (const Case& c : cases) c.call(*facade);
  EXPECT_TRUE(analytics->recent().empty());
  EXPECT_TRUE(log.lines().empty());
  // Tests for the key rather than for a zero, since a missing counter and a stored 0 would read
  // the same through getInt.
  EXPECT_FALSE(engine::Prefs::hasKey(Attribution::rewardedVideoCompletesKey));

  // The same video result with analytics on reaches the attribution counters.
  engine::GameObject::create("Attribution")->addComponent<Attribution>();
  // Still deactivated, but now an Attribution component exists, so the counter staying at 0 is due
  // to the flag and not to a missing receiver.
  facade->rewardedVideoViewCompleteEvent(true, "unit");
  EXPECT_TRUE(analytics->recent().empty());
  EXPECT_EQ(engine::Prefs::getInt(Attribution::adCompletesKey), 0);
  facade->deactivate = false;
  facade->rewardedVideoViewCompleteEvent(true, "unit");
  EXPECT_EQ(analytics->recent().size(), 1u);
  // One completed video raises both counters, because a rewarded video also counts as an ad view.
  EXPECT_EQ(engine::Prefs::getInt(Attribution::rewardedVideoCompletesKey), 1);
  EXPECT_EQ(engine::Prefs::getInt(Attribution::adCompletesKey), 1);
}

TEST_F(AnalyticsFacade, ZeroAmountsAndEmptyNamesSendNothing) {
  facade->resourceSinkEvent("coin", 0, "Shop", "hat");
  facade->resourceSinkEventCouldNotPurchase("coin", 0, "Shop", "hat");
  facade->resourceSourceEvent("coin", 0, "Shop", "hat");
  facade->customEvent("");
  facade->customEvent("", "k", "v");
  // An empty name must stop a built event as well, even after building has been started properly.
  facade->startBuildingCustomEvent();
  facade->sendReadyCustomEvent("");
  EXPECT_TRUE(analytics->recent().empty());
}

TEST_F(AnalyticsFacade, DebugLinesUseTheirFormats) {
  facade->debug = true;
  engine::LogCapture log;
  facade->customEvent("LoadLevel", "level", "L1");
  facade->customEvent("Toggle", "id", "SETTING_SFX", "Value", true);
  facade->customEvent("Three", "a", 1, "b", 2, "c", 3);
  facade->resourceSinkEvent("coin", 5, "Shop", "hat");
  facade->resourceSinkEventCouldNotPurchase("coin", 5, "Shop", "hat");
  facade->rewardedVideoViewCompleteEvent(false);
  facade->errorEventInfo("x");
  // Seven calls give eight lines, because errorEventInfo logs its own line and then the one of the
  // Error_Info event it sends. One and three pairs are written with "=", two pairs with blanks
  // only.
  std::vector<std::string> expected = {
      "Analytics Design Event: LoadLevel level=L1",
      "Analytics Design Event: Toggle id SETTING_SFX Value True",
      "Analytics Design Event: Three a=1 b=2 c=3",
      "Analytics Sink Event: coin 5 hat",
      "Analytics Sink Event Could Not Purchase: coin 5",
      "Analytics RewardedVideoComplete Event: False",
      "Analytics Error Info Event: x",
      "Analytics Design Event: Error_Info message=x",
  };
  // Only the texts are compared, in their order; the log levels play no part.
  std::vector<std::string> got;
  for (const auto& line : log.lines()) got.push_back(line.text);
  EXPECT_EQ(got, expected);
}

// Checks just the flag, which starts out as sending; no session event is raised here.
TEST_F(AnalyticsFacade, SessionEventsCanBeHeldBackAndReleased) {
  EXPECT_TRUE(facade->_sendingSessionEvents());
  facade->preventSendingSessionEvents();
  EXPECT_FALSE(facade->_sendingSessionEvents());
  facade->dontPreventSendingSessionEvents();
  EXPECT_TRUE(facade->_sendingSessionEvents());
}

}  // namespace
