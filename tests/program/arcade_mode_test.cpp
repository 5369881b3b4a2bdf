// The menu's Arcade button starts an endless run of the arcade level: tricks score, the
// report line carries the score and the record, the record stays in the data folder for the
// next session, and after the run the menu's Play is the campaign's level again.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "engine/json/JSON.h"
#include "program/ProgramRun.h"

using engine::JSONNode;

namespace {

// From the boot scene (540x960 pixels, the canvas at half size): the Arcade button at canvas
// (0, -660) -> (270, 150) pixels, then the finger swings the pet from side to side (its lean
// flips) and drags it off the right edge, which fails the run.
const char* const kArcadeRun =
    "@screen 540x960\n"
    "4.000000 270 150 down\n4.100000 270 150 up\n"
    "6.000000 270 480 down\n"
    "6.100000 150 480 move\n6.300000 400 480 move\n6.500000 150 480 move\n6.700000 400 480 move\n"
    "6.900000 150 480 move\n7.100000 400 480 move\n7.300000 150 480 move\n7.500000 400 480 move\n"
    "8.000000 540 480 move\n12.000000 540 480 up\n";

// The same start, then straight off the edge: no trick.
const char* const kShortRun =
    "@screen 540x960\n"
    "4.000000 270 150 down\n4.100000 270 150 up\n"
    "6.000000 270 480 down\n6.100000 540 480 move\n10.000000 540 480 up\n";

// After the run: the OK (message box button at (270, 380)) of each new record's announcement
// (the score and the climb) and of the first run's energy hint, then Play (270, 300), whose
// run is left through the back key and the leave answer.
const char* const kThenPlay =
    "14.000000 270 380 down\n14.100000 270 380 up\n15.000000 270 380 down\n15.100000 270 380 up\n"
    "16.000000 270 380 down\n16.100000 270 380 up\n"
    "17.500000 270 300 down\n17.600000 270 300 up\n"
    "19.500000 key Escape down\n19.600000 key Escape up\n20.500000 370 375 down\n20.600000 370 375 up\n";

std::string script(const std::string& dir, const std::string& name, const std::string& text) {
  std::string path = dir + "/" + name;
  std::ofstream(path) << text;
  return path;
}

std::optional<JSONNode> line(const ProgramRun& run, size_t i) {
  auto lines = run.reportLines();
  if (i >= lines.size()) return std::nullopt;
  return JSONNode::parse(lines[i]);
}

TEST(ArcadeMode, TheMenuStartsAScoredRunWhoseRecordOutlivesTheSession) {
  const std::string work = ProgramRun::freshFolder("arcade-work");
  const std::string data = ProgramRun::freshFolder("arcade-data");

  ProgramRun first = ProgramRun::run({"--headless", "--replay", script(work, "first.txt", std::string(kArcadeRun) + kThenPlay),
                                      "--frames", "1500", "--data-dir", data});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  ASSERT_EQ(first.reportLines().size(), 2u) << first.out << ProgramRun::logOf(data);
  JSONNode arcade = *line(first, 0);
  EXPECT_EQ(arcade.get("level").stringValue(), "arcade");
  EXPECT_EQ(arcade.get("result").stringValue(), "failed");
  const int64_t score = arcade.get("score").intValue();
  EXPECT_GT(score, 0) << first.out;  // the flips scored
  EXPECT_EQ(arcade.get("best").intValue(), score);  // the first score is the record
  // Play starts the campaign's level again, and its report has no arcade fields.
  JSONNode campaign = *line(first, 1);
  EXPECT_EQ(campaign.get("level").stringValue(), "level_1");
  EXPECT_FALSE(campaign.has("score"));
  EXPECT_FALSE(campaign.has("best"));

  // A worse run in the next session keeps the stored record.
  ProgramRun second = ProgramRun::run(
      {"--headless", "--replay", script(work, "second.txt", kShortRun), "--frames", "900", "--data-dir", data});
  ASSERT_EQ(second.exitCode, 0) << second.err;
  ASSERT_EQ(second.reportLines().size(), 1u) << second.out << ProgramRun::logOf(data);
  JSONNode worse = *line(second, 0);
  EXPECT_EQ(worse.get("level").stringValue(), "arcade");
  EXPECT_LT(worse.get("score").intValue(), score);
  EXPECT_EQ(worse.get("best").intValue(), score);
  EXPECT_EQ(ProgramRun::logOf(data).find("new record arcadeScore"), std::string::npos);
}

}  // namespace
