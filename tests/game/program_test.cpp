// The program as a class: sessions one after the other in one process (as the level benchmark
// runs them) play the same recorded win to the same report, and a bad start says why.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/Options.h"
#include "game/Program.h"

namespace fs = std::filesystem;

namespace {

// Named after the process too: test programs of other build folders may run at the same time.
fs::path freshFolder(const std::string& name) {
  fs::path dir = fs::temp_directory_path() / ("tw_program_" + name + "_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  return dir;
}

Options replayOf(const std::string& level, const fs::path& data) {
  Options o;
  o.headless = true;
  o.replay = std::string(TW_SOURCE_DIR) + "/tests/replays/" + level + ".replay";
  o.dataDir = data.string();
  return o;
}

TEST(ProgramSessions, RepeatInOneProcess) {
  std::vector<std::string> lines;
  for (int session = 0; session < 2; ++session) {
    fs::path data = freshFolder("repeat_" + std::to_string(session));
    Program program(replayOf("level_1", data), [&lines](const std::string& line) { lines.push_back(line); });
    ASSERT_TRUE(program.start()) << "session " << session;
    program.run();
    EXPECT_EQ(program.finish(), 0);
    fs::remove_all(data);
  }
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("\"result\":\"success\""), std::string::npos) << lines[0];
  EXPECT_EQ(lines[0], lines[1]);
}

// Without --data-dir a replay plays on a fresh folder of its own, so a player's progress
// neither changes it (it wins as recorded) nor is changed by it, and the folder goes after.
TEST(ProgramSessions, AReplayWithoutADataFolderLeavesThePlayersAlone) {
  fs::path home = freshFolder("player_home");
  fs::create_directories(home / "tumblewisp");
  std::ofstream(home / "tumblewisp" / "keep.txt") << "the player's";
  const char* previous = std::getenv("XDG_DATA_HOME");
  std::string saved = previous ? previous : "";
  setenv("XDG_DATA_HOME", home.c_str(), 1);
  // A temporary folder of this test's own: other tests replaying at the same time make and
  // remove their folders in the shared one.
  const char* previousTmp = std::getenv("TMPDIR");
  std::string savedTmp = previousTmp ? previousTmp : "";
  fs::path tmp = freshFolder("player_tmp");
  fs::create_directories(tmp);
  setenv("TMPDIR", tmp.c_str(), 1);
  auto leftovers = [tmp] {
    int n = 0;
    for (auto& e : fs::directory_iterator(tmp))
      n += e.path().filename().string().rfind("tumblewisp-replay-", 0) == 0;
    return n;
  };
  const int before = leftovers();
  std::vector<std::string> lines;
  for (int session = 0; session < 2; ++session) {
    Options o = replayOf("level_1", {});
    o.dataDir.clear();
    Program program(o, [&lines](const std::string& line) { lines.push_back(line); });
    ASSERT_TRUE(program.start());
    program.run();
    EXPECT_EQ(program.finish(), 0);
  }
  if (previous) setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else unsetenv("XDG_DATA_HOME");
  if (previousTmp) setenv("TMPDIR", savedTmp.c_str(), 1);
  else unsetenv("TMPDIR");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[1].find("\"result\":\"success\""), std::string::npos) << lines[1];
  EXPECT_EQ(lines[0], lines[1]);
  std::vector<std::string> inHome;
  for (auto& e : fs::directory_iterator(home / "tumblewisp")) inHome.push_back(e.path().filename().string());
  EXPECT_EQ(inHome, std::vector<std::string>{"keep.txt"});
  EXPECT_EQ(leftovers(), before);
  fs::remove_all(home);
  fs::remove_all(tmp);
}

// Two programs on one data folder would each save over the other's progress: the second stops.
TEST(ProgramSessions, OneProgramAtATimeOnADataFolder) {
  fs::path data = freshFolder("shared");
  Options o;
  o.headless = true;
  o.dataDir = data.string();
  {
    Program first(o);
    ASSERT_TRUE(first.start());
    Program second(o);
    EXPECT_FALSE(second.start());
    EXPECT_EQ(second.exitCode(), 1);
    first.step();
    EXPECT_EQ(first.finish(), 0);
  }
  // The first one gone, the folder is free again.
  Program third(o);
  EXPECT_TRUE(third.start());
  EXPECT_EQ(third.finish(), 0);
  fs::remove_all(data);
}

TEST(ProgramSessions, ABadStartGivesItsExitCode) {
  struct Case {
    const char* what;
    Options options;
    int exitCode;
  };
  fs::path data = freshFolder("bad");
  Options missingReplay = replayOf("level_1", data);
  missingReplay.replay = (data / "none.replay").string();
  Options badContent = replayOf("level_1", data);
  badContent.contentDir = (data / "no_content").string();
  const Case cases[] = {
      {"a replay file that is not there", missingReplay, 2},
      {"a content folder without the scene list", badContent, 1},
  };
  for (const Case& c : cases) {
    Program program(c.options);
    EXPECT_FALSE(program.start()) << c.what;
    EXPECT_EQ(program.exitCode(), c.exitCode) << c.what;
  }
  fs::remove_all(data);
}

}  // namespace
