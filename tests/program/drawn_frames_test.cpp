// Headless runs build only the frames that are read back (a screenshot's). Nothing the game
// reads may depend on that: a run with every frame drawn (a screenshot of the last frame),
// one with a single frame drawn (a screenshot at a frame) and one with none drawn print the
// same report, for every recorded win and for a session driven through the menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "program/ProgramRun.h"

namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The program's stdout for an input file, with the extra arguments, on a fresh data folder.
std::string play(const std::string& name, const std::vector<std::string>& input, const std::vector<std::string>& extra) {
  std::string data = ProgramRun::freshFolder("drawn-" + name);
  std::vector<std::string> args{"--headless", "--data-dir", data};
  args.insert(args.end(), input.begin(), input.end());
  args.insert(args.end(), extra.begin(), extra.end());
  ProgramRun run = ProgramRun::run(args);
  EXPECT_EQ(run.exitCode, 0) << name << ": " << run.err << ProgramRun::logOf(data);
  return run.out;
}

TEST(DrawnFrames, EveryRecordedWinReportsTheSameWithEveryFrameDrawn) {
  std::string shots = ProgramRun::freshFolder("drawn-shots");
  for (int level = 1; level <= 8; ++level) {
    std::string name = "level_" + std::to_string(level);
    SCOPED_TRACE(name);
    std::string replay = ProgramRun::sourcePath("tests/replays/" + name + ".replay");
    std::string expected = readFile(ProgramRun::sourcePath("tests/replays/" + name + ".expected"));
    ASSERT_FALSE(expected.empty());
    std::string shot = shots + "/" + name + ".png";
    EXPECT_EQ(play(name + "-every", {"--replay", replay}, {"--screenshot", shot}), expected);
    EXPECT_TRUE(std::filesystem::is_regular_file(shot)) << shot;
    EXPECT_EQ(play(name + "-none", {"--replay", replay}, {}), expected);
  }
}

TEST(DrawnFrames, AMenuSessionReportsTheSameDrawnOrNot) {
  // Taps on the menu (hit tests on the laid-out UI) start level 1, which is then cancelled.
  std::vector<std::string> input{"--replay", ProgramRun::sourcePath("tests/program/tap_play.input"), "--frames", "600"};
  std::string shots = ProgramRun::freshFolder("drawn-menu-shots");
  std::string none = play("menu-none", input, {});
  EXPECT_NE(none.find("\"level\":\"level_1\""), std::string::npos) << none;
  EXPECT_EQ(play("menu-every", input, {"--screenshot", shots + "/every.png"}), none);
  EXPECT_EQ(play("menu-one", input, {"--screenshot", shots + "/one.png@200"}), none);
  EXPECT_TRUE(std::filesystem::is_regular_file(shots + "/one.png"));
}

}  // namespace
