/*
 * Drives the local analytics service against a real file in the fixture's data folder, reading the
 * result back both as raw text and through the static readLog. The first tests follow an event
 * from sendEvent to its line and back to an event, and compare that line with what JSONNode
 * prints. The later ones cover lines that do not parse as events, the disabled state, the bounded
 * memory list and a file that cannot be opened. The exact event counts rely on each test starting
 * in an empty folder.
 */
#include <filesystem>
#include <fstream>

#include "ServicesFixture.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/json/JSON.h"
#include "engine/services/IsoTime.h"
#include "engine/services/LocalAnalytics.h"

using namespace engine;

namespace {

using ServicesAnalytics = servicestest::ServicesTest;

// Splits at newlines without adding an empty piece after a final one: "a\nb\n" gives "a" and "b",
// and so does "a\nb".
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    out.push_back(text.substr(start, end - start));
    // Must come before the next line: npos + 1 wraps to 0 and the loop would start over forever.
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out;
}

TEST_F(ServicesAnalytics, EventsAreAppendedAsJSONLinesAndReadBack) {
  Engine engine;  // a virtual clock: event times are the frame's wall time
  const std::vector<std::pair<std::string, AnalyticsParams>> sent = {
      {"LevelStart", {{"level", "3"}, {"mode", "CONTINUE"}}},
      {"NoParams", {}},
      {"Odd \"text\"", {{"line\nbreak", "tab\tand \"quotes\""}, {"emoji", "\xF0\x9F\x8E\x89"}}},
  };
  {
    LocalAnalytics analytics;
    for (const auto& [name, params] : sent) {
      analytics.sendEvent(name, params);
      // Moves the virtual clock one frame, so successive events carry different times; the gap
      // check at the end depends on it.
      engine.step();
    }
    // The file is complete while the service is still open: every line was written through.
    auto written = lines(readData("analytics.jsonl"));
    ASSERT_EQ(written.size(), sent.size());
    for (size_t i = 0; i < written.size(); ++i) {
      auto doc = JSONNode::parse(written[i]);
      ASSERT_TRUE(doc && doc->isObject()) << written[i];
      EXPECT_EQ(doc->size(), 3u);
      EXPECT_EQ(doc->get("name").stringValue(), sent[i].first);
      EXPECT_TRUE(IsoTime::parse(doc->get("time").stringValue()).has_value());
      // Holds for "NoParams" too: an event without parameters still writes an empty object.
      EXPECT_TRUE(doc->get("params").isObject());
    }
  }
  LocalAnalytics later;  // a second run appends
  later.sendEvent("Again");

  // Reads while the second service is still open, so its line must already be in the file.
  auto events = LocalAnalytics::readLog();
  ASSERT_TRUE(events.has_value());
  ASSERT_EQ(events->size(), sent.size() + 1);
  for (size_t i = 0; i < sent.size(); ++i) {
    EXPECT_EQ((*events)[i].name, sent[i].first);
    EXPECT_EQ((*events)[i].params, sent[i].second);
  }
  EXPECT_EQ(events->back().name, "Again");
  // A frame apart on the virtual clock (1/60 s), kept to the millisecond.
  auto gap = std::chrono::duration_cast<std::chrono::milliseconds>((*events)[1].time - (*events)[0].time);
  // A frame is 16.67 ms, so two times cut to whole milliseconds lie 16 or 17 apart, both within
  // the tolerance of 1.
  EXPECT_NEAR(double(gap.count()), 1000.0 / 60.0, 1.0);
}

// The line is printed straight; it must be what the JSON object of the event prints.
TEST_F(ServicesAnalytics, LineIsTheEventObjectAsJSONPrintsIt) {
  auto viaObject = [](const AnalyticsEvent& e) {
    JSONNode line = JSONNode::object();
    line.set("time", IsoTime::format(e.time));
    line.set("name", e.name);
    // The keys are added through the node that set returns, so it has to be the one held by line
    // for them to be printed.
    JSONNode params = line.set("params", JSONNode::object());
    for (const auto& [key, value] : e.params) params.set(key, value);
    return line.toJSON();
  };
  const auto at = std::chrono::system_clock::time_point(std::chrono::milliseconds(1767000000123));
  // Covers escapes, empty strings, control characters and repeated keys. The time of -1 ms is
  // 23:59:59.999 on the last day of 1969, where rounding towards zero would give the wrong second.
  const AnalyticsEvent cases[] = {
      {at, "LevelStart", {{"level", "3"}, {"mode", "CONTINUE"}}},
      {at, "", {}},
      {at, "Odd \"text\" \\ end", {{"line\nbreak", "tab\tand \"quotes\""}, {"", ""}}},
      {at, std::string("ctl\x01\x1f\b\f\r", 8), {{"emoji", "\xF0\x9F\x8E\x89"}, {"del", "\x7f"}}},
      {at, "Twice", {{"a", "1"}, {"b", "2"}, {"a", "3"}, {"c", "4"}, {"b", "5"}}},
      {std::chrono::system_clock::time_point(std::chrono::milliseconds(-1)), "Before1970", {{"k", "v"}}},
  };
  for (const AnalyticsEvent& e : cases) {
    SCOPED_TRACE(e.name);
    EXPECT_EQ(LocalAnalytics::toLine(e), viaObject(e));
  }
}

TEST_F(ServicesAnalytics, TornAndForeignLinesAreSkippedWhenReading) {
  {
    LocalAnalytics analytics;
    analytics.sendEvent("First", {{"a", "1"}});
  }
  // The temporary stream closes at the end of this statement, so the text is on disk before
  // readLog runs. Only "Fine" is accepted, which shows that params may be absent; a numeric name,
  // an unreadable time, a numeric parameter and a cut-off last line each drop their own line only.
  std::ofstream(dataPath("analytics.jsonl"), std::ios::app)
      << "{\"time\": \"2024-01-01T00:00:00.000Z\", \"name\": 5}\n"
      << "{\"time\": \"yesterday\", \"name\": \"BadTime\"}\n"
      << "{\"time\": \"2024-01-01T00:00:00.000Z\", \"name\": \"NumberParam\", \"params\": {\"n\": 1}}\n"
      << "{\"time\": \"2024-01-01T00:00:00.000Z\", \"name\": \"Fine\"}\n"
      << "{\"time\": \"2024-01-01T00:00:00.0";
  auto events = LocalAnalytics::readLog();
  ASSERT_TRUE(events.has_value());
  ASSERT_EQ(events->size(), 2u);
  EXPECT_EQ((*events)[0].name, "First");
  EXPECT_EQ((*events)[1].name, "Fine");
  EXPECT_EQ(IsoTime::format((*events)[1].time), "2024-01-01T00:00:00.000Z");
  // A missing file gives nullopt, which callers can tell from a log with no events.
  EXPECT_EQ(LocalAnalytics::readLog("none.jsonl"), std::nullopt);
}

TEST_F(ServicesAnalytics, DisabledSendsNothingAndMemoryKeepsTheLatest) {
  LocalAnalytics analytics("analytics.jsonl", 3);
  analytics.setEnabled(false);
  analytics.sendEvent("Hidden");
  EXPECT_TRUE(analytics.recent().empty());
  // Neither construction nor a disabled send creates the file.
  EXPECT_FALSE(std::filesystem::exists(dataPath("analytics.jsonl")));

  analytics.setEnabled(true);
  for (int i = 0; i < 5; ++i) analytics.sendEvent(engine::cat("E", i));
  auto recent = analytics.recent();
  // With room for 3, sending E0 to E4 pushes out E0 and E1, and the rest stay oldest first.
  ASSERT_EQ(recent.size(), 3u);
  EXPECT_EQ(recent[0].name, "E2");
  EXPECT_EQ(recent[2].name, "E4");
  EXPECT_EQ(LocalAnalytics::readLog()->size(), 5u);  // the file keeps everything
}

TEST_F(ServicesAnalytics, UnwritableFileIsLoggedOnceAndEventsStayInMemory) {
  // A folder cannot be opened for writing even by root, whom file permissions would not stop.
  std::filesystem::create_directories(dataPath("analytics.jsonl"));  // a folder where the file should be
  LogCapture log;
  LocalAnalytics analytics;
  analytics.sendEvent("One");
  analytics.sendEvent("Two");
  EXPECT_EQ(log.count(LogLevel::Error), 1);
  EXPECT_TRUE(log.contains("LocalAnalytics: cannot open"));
  EXPECT_EQ(analytics.recent().size(), 2u);
}

}  // namespace
