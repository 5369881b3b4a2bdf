// The menu's Arcade button starts an endless run of the arcade level: tricks score, the
// report line carries the score and the record, the record stays in the data folder for the
// next session, and after the run the menu's Play is the campaign's level again.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <regex>
#include <string>

#include "engine/json/JSON.h"
#include "program/ProgramRun.h"

using engine::JSONNode;

namespace {

// From the boot scene (540x960 pixels, the canvas at half size): the back key closes the first
// start's sale announcement, the Arcade button at canvas (0, -640) -> (270, 160) pixels, then
// the finger swings the pet from wall to wall (its lean flips, and it climbs a little) and
// drags it off the right edge, which fails the run.
const char* const kArcadeRun =
    "@screen 540x960\n"
    "3.500000 key Escape down\n3.600000 key Escape up\n"
    "4.000000 270 160 down\n4.100000 270 160 up\n"
    "6.000000 270 480 down\n"
    "6.100000 60 480 move\n6.350000 480 480 move\n6.600000 60 480 move\n"
    "6.850000 480 480 move\n7.100000 60 480 move\n7.350000 480 480 move\n"
    "7.600000 60 480 move\n7.850000 480 480 move\n8.100000 60 480 move\n"
    "8.350000 480 480 move\n8.600000 60 480 move\n8.850000 480 480 move\n"
    "9.600000 540 480 move\n13.100000 540 480 up\n";

// The same start in the next session (the sale is announced once), then straight off the
// edge: no trick.
const char* const kShortRun =
    "@screen 540x960\n"
    "4.000000 270 160 down\n4.100000 270 160 up\n"
    "6.000000 270 480 down\n6.100000 540 480 move\n10.000000 540 480 up\n";

// After the run: the result panel's OK (canvas (0, 180) -> (270, 570) pixels), then the OK
// (message box button at (270, 380)) of the one box that announces the new records and of the
// first run's energy hint, then Play (270, 300), whose run is left through the back key and the
// leave answer.
const char* const kThenPlay =
    "14.000000 270 570 down\n14.100000 270 570 up\n15.000000 270 380 down\n15.100000 270 380 up\n"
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

// The arcade mode's recorded session, played twice on one data folder: the second run's
// continue offer (the pet failed high enough) tells how far its score is from the first's
// record, in one of the scene's templates.
TEST(ArcadeMode, TheContinueOfferTellsHowFarTheScoreIsFromTheRecord) {
  const std::string data = ProgramRun::freshFolder("arcade-offer");
  const std::string replay = ProgramRun::sourcePath("tests/replays/arcade.replay");
  ProgramRun first = ProgramRun::run({"--headless", "--replay", replay, "--data-dir", data});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  ASSERT_EQ(first.reportLines().size(), 1u) << first.out;
  const int64_t record = line(first, 0)->get("best").intValue();
  ASSERT_GT(record, 0);
  // The first session had no record: its offer showed no line.
  EXPECT_EQ(first.err.find("status line"), std::string::npos);

  ProgramRun second = ProgramRun::run({"--headless", "--replay", replay, "--data-dir", data});
  ASSERT_EQ(second.exitCode, 0) << second.err;
  std::smatch m;
  const std::regex shown(
      R"re(status line "(?:Only (\d+) more for a new best!|(\d+) points to your record!|You matched your record!|New record! Keep it going!)")re");
  ASSERT_TRUE(std::regex_search(second.err, m, shown)) << second.err;
  const std::string missing = m[1].matched ? m[1].str() : m[2].str();
  if (!missing.empty()) {
    EXPECT_GT(std::stoll(missing), 0);
    EXPECT_LE(std::stoll(missing), record);
  }
  EXPECT_EQ(line(second, 0)->get("best").intValue(), std::max(record, line(second, 0)->get("score").intValue()));
}

}  // namespace
