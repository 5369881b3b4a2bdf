/*
 * Checks that the local attribution service records its calls both in a bounded list in memory and
 * as JSON lines in a file. One test makes a run of calls and compares both records with one table,
 * field by field. The others check when a call leaves no record: a refused or repeated start, and
 * a sleep state that does not change.
 */
#include "ServicesFixture.h"
#include "engine/core/Log.h"
#include "engine/json/JSON.h"
#include "engine/services/IsoTime.h"
#include "engine/services/LocalAttribution.h"

using namespace engine;

namespace {

using ServicesAttribution = servicestest::ServicesTest;

std::vector<JSONNode> fileLines(const std::string& text) {
  std::vector<JSONNode> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    auto doc = JSONNode::parse(std::string_view(text).substr(start, end - start));
    // An unreadable line still takes its place as an empty node, so indexes keep matching the
    // records and the object check points at the bad line.
    out.push_back(doc ? *doc : JSONNode());
    start = end + 1;
  }
  return out;
}

TEST_F(ServicesAttribution, EveryCallIsRecordedInMemoryAndAsJSONLines) {
  {
    LocalAttribution a;
    a.setAppId("tok");
    a.setLogLevel(AttributionLogLevel::Debug);
    a.setConsentManagement(false);
    EXPECT_TRUE(a.start());
    a.setSleeping(true);
    a.setSleeping(false);
    a.sendStandardEvent(AttributionEventType::View, "Gameplay_1");
    a.sendCustomEvent("Custom \"one\"");

    struct Want {
      const char* kind;
      const char* type;
      const char* name;
    };
    // Starting writes the app id again as its name, while sleep and wake carry no name at all.
    const Want want[] = {{"appId", "", "tok"},   {"logLevel", "", "DEBUG"}, {"consentManagement", "", "OFF"},
                         {"start", "", "tok"},   {"sleep", "", ""},         {"wake", "", ""},
                         {"event", "VIEW", "Gameplay_1"}, {"custom", "", "Custom \"one\""}};
    auto records = a.recent();
    auto lines = fileLines(readData("attribution.jsonl"));
    ASSERT_EQ(records.size(), std::size(want));
    ASSERT_EQ(lines.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
      SCOPED_TRACE(want[i].kind);
      EXPECT_EQ(records[i].kind, want[i].kind);
      EXPECT_EQ(records[i].type, want[i].type);
      EXPECT_EQ(records[i].name, want[i].name);
      ASSERT_TRUE(lines[i].isObject());
      EXPECT_EQ(lines[i].get("kind").stringValue(), want[i].kind);
      EXPECT_EQ(lines[i].get("name").stringValue(), want[i].name);
      // The type is left out of the line when it is empty, so just the "event" record has one.
      EXPECT_EQ(lines[i].get("type").isString(), *want[i].type != 0);
      EXPECT_TRUE(IsoTime::parse(lines[i].get("time").stringValue()).has_value());
    }
  }
  LocalAttribution later;  // a new launch appends
  later.sendCustomEvent("Again");
  // Eight calls before and one now: the new service adds to the file instead of replacing it.
  EXPECT_EQ(fileLines(readData("attribution.jsonl")).size(), 9u);
}

TEST_F(ServicesAttribution, StartsOnceAndOnlyWithAnAppId) {
  LocalAttribution a;
  LogCapture log;
  EXPECT_FALSE(a.start());
  EXPECT_TRUE(log.contains(LogLevel::Error, "LocalAttribution: cannot start without an app id"));
  a.setAppId("tok");
  EXPECT_TRUE(a.start());
  EXPECT_FALSE(a.start());
  EXPECT_TRUE(a.started());
  int starts = 0;
  // Adds one for each match. Of three start calls just the successful one is recorded.
  for (const auto& r : a.recent()) starts += r.kind == "start";
  EXPECT_EQ(starts, 1);
}

TEST_F(ServicesAttribution, SleepingTwiceIsOneRecordAndMemoryKeepsTheLatest) {
  LocalAttribution a("attribution.jsonl", 2);
  a.setSleeping(false);  // already awake
  a.setSleeping(true);
  a.setSleeping(true);
  EXPECT_TRUE(a.sleeping());
  a.sendCustomEvent("x");
  a.sendCustomEvent("y");
  auto records = a.recent();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].name, "x");
  EXPECT_EQ(records[1].name, "y");
  // One sleep and two events reach the file, while the memory of two has already let the sleep go.
  EXPECT_EQ(fileLines(readData("attribution.jsonl")).size(), 3u);
}

}  // namespace
