// The program as a class: sessions one after the other in one process (as the level benchmark
// runs them) play the same recorded win to the same report, and a bad start says why.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/Options.h"
#include "game/Program.h"

namespace fs = std::filesystem;

namespace {

fs::path freshFolder(const std::string& name) {
  fs::path dir = fs::temp_directory_path() / ("tw_program_" + name);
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
