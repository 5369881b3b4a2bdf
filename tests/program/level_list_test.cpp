// The level list in the running game: on a fresh data folder level 2 is locked and its tile
// starts nothing; once level 1 is passed (its recorded win, on the same data folder) the list
// centres level 2, whose tile starts it, and a passed level's tile starts that level again.
// Also the list's look against a stored reference image.
//
// The reference is frame 320 of level_list_locked.input on a fresh data folder. To make it
// again (after a deliberate change of the list's look), from the source tree:
//   build/<dir>/game/tumblewisp --headless --input tests/program/level_list_locked.input
//     --frames 321 --data-dir /tmp/tw-list --screenshot tests/program/level_list_frame320.png@320
// (one command line, on an empty /tmp/tw-list) and look at the new image before committing it.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "program/ImageDiff.h"
#include "program/ProgramRun.h"

namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int countOf(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(LevelList, LevelTwoOpensWhenLevelOneIsPassedAndStartsFromTheList) {
  std::string data = ProgramRun::freshFolder("level-list");

  // Fresh: the list opens, level 2's tile is locked, nothing starts.
  ProgramRun locked = ProgramRun::run({"--headless", "--input", ProgramRun::sourcePath("tests/program/level_list_locked.input"),
                                       "--frames", "600", "--data-dir", data});
  ASSERT_EQ(locked.exitCode, 0) << ProgramRun::logOf(data);
  EXPECT_TRUE(locked.reportLines().empty()) << locked.out;
  EXPECT_EQ(countOf(readFile(data + "/analytics.jsonl"), "Gameplay_Started"), 0);
  EXPECT_NE(readFile(data + "/analytics.jsonl").find("ShowScreen_LevelListScreen"), std::string::npos)
      << "the Levels button did not open the list";

  // Level 1's recorded win on the same folder.
  ProgramRun win = ProgramRun::run(
      {"--headless", "--replay", ProgramRun::sourcePath("tests/replays/level_1.replay"), "--data-dir", data});
  ASSERT_EQ(win.exitCode, 0) << ProgramRun::logOf(data);
  EXPECT_EQ(win.out, readFile(ProgramRun::sourcePath("tests/replays/level_1.expected")));

  // Now the list centres level 2: its tile starts level 2; then level 1's tile starts level 1.
  ProgramRun list = ProgramRun::run({"--headless", "--input", ProgramRun::sourcePath("tests/program/level_list_start.input"),
                                     "--data-dir", data});
  ASSERT_EQ(list.exitCode, 0) << ProgramRun::logOf(data);
  std::vector<std::string> reports = list.reportLines();
  ASSERT_EQ(reports.size(), 2u) << list.out << ProgramRun::logOf(data);
  EXPECT_NE(reports[0].find("\"level\":\"level_2\",\"result\":\"cancelled\""), std::string::npos) << reports[0];
  EXPECT_NE(reports[1].find("\"level\":\"level_1\",\"result\":\"cancelled\""), std::string::npos) << reports[1];
}

// The level list's scripted session drawn at a frame, against the list at rest (frame 320).
std::optional<ImageDifference> differenceFromTheListAtRest(const std::string& folder, int frame, std::string& shot) {
  std::string data = ProgramRun::freshFolder(folder);
  shot = data + "/frame.png";
  ProgramRun run = ProgramRun::run({"--headless", "--input", ProgramRun::sourcePath("tests/program/level_list_locked.input"),
                                    "--frames", std::to_string(frame + 1), "--data-dir", data, "--screenshot",
                                    shot + "@" + std::to_string(frame)});
  EXPECT_EQ(run.exitCode, 0) << ProgramRun::logOf(data);
  std::string error;
  auto reference = RgbaImage::load(ProgramRun::sourcePath("tests/program/level_list_frame320.png"), error);
  EXPECT_TRUE(reference) << error;
  auto actual = RgbaImage::load(shot, error);
  EXPECT_TRUE(actual) << error;
  if (run.exitCode != 0 || !reference || !actual) return std::nullopt;
  return compareImages(*reference, *actual, ImageTolerance().pixelNoise);
}

TEST(LevelList, LooksLikeTheReference) {
  std::string shot;
  auto d = differenceFromTheListAtRest("level-list-shot", 320, shot);
  ASSERT_TRUE(d);
  EXPECT_TRUE(d->within(ImageTolerance())) << d->describe() << "; the frame is in " << shot;
}

// The list opens with the Levels button's release (frame 246); a few frames later its parts
// are still sliding in, so the frame is not yet the one at rest.
TEST(LevelList, EntersWithItsPartsSlidingIn) {
  std::string shot;
  auto d = differenceFromTheListAtRest("level-list-entry", 252, shot);
  ASSERT_TRUE(d);
  EXPECT_FALSE(d->within(ImageTolerance())) << "the frame is in " << shot;
}

}  // namespace
