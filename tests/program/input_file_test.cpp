// Input files as people write them: saved by an editor with a byte-order mark and CRLF line
// ends they play as they read, and a misspelt header stops the program and names its line.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "program/ProgramRun.h"

namespace {

// A file that can't be opened gives an empty string here, not an error; the check for the level_1
// report is what would then fail.
std::string shippedInput(const std::string& name) {
  std::ifstream in(ProgramRun::sourcePath("tests/program/" + name));
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Binary mode keeps the bytes as given, so a "\r\n" or a lone "\n" reaches the file unchanged on
// every platform. The temporary stream closes at the end of its statement, so the file is complete
// before the path is handed to a run.
std::string write(const std::string& folder, const std::string& name, const std::string& text) {
  std::string path = folder + "/" + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// Expects text with plain "\n" ends: "a\nb" becomes "a\r\nb", but a "\r\n" already there would
// become "\r\r\n".
std::string withCrlf(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}

TEST(InputFiles, AByteOrderMarkAndCrlfLineEndsPlayAsWritten) {
  const std::string work = ProgramRun::freshFolder("bom-work");
  const std::string plain = write(work, "plain.input", shippedInput("tap_play.input"));
  // The three bytes are the UTF-8 byte-order mark, put once before the first line.
  const std::string windows = write(work, "windows.input", "\xEF\xBB\xBF" + withCrlf(shippedInput("tap_play.input")));
  std::vector<std::string> reports[2];
  int i = 0;
  for (const std::string& input : {plain, windows}) {
    // Each run gets its own folder, so nothing the first one stores can change the second one's
    // report.
    const std::string data = ProgramRun::freshFolder("bom-" + std::to_string(i));
    ProgramRun run = ProgramRun::run({"--headless", "--replay", input, "--frames", "600", "--data-dir", data});
    ASSERT_EQ(run.exitCode, 0) << input << ":\n" << run.err;
    reports[i++] = run.reportLines();
  }
  // Stops here unless there is one line, since the next check indexes it.
  ASSERT_EQ(reports[0].size(), 1u);
  EXPECT_NE(reports[0][0].find("\"level\":\"level_1\",\"result\":\"cancelled\""), std::string::npos) << reports[0][0];
  // Compares the whole lists, so the second run must also print exactly one line.
  EXPECT_EQ(reports[1], reports[0]);
}

TEST(InputFiles, AnUnknownHeaderStopsTheReplayAndNamesItsLine) {
  const std::string work = ProgramRun::freshFolder("header-work");
  // The bad header follows a comment line, so the expected ":2:" also shows that comment lines are
  // counted.
  const std::string input = write(work, "misspelt.input", "# a session\n@sede 7\n1.0 270 300 down\n");
  ProgramRun run = ProgramRun::run({"--headless", "--replay", input, "--frames", "60"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find(input + ":2: unknown header '@sede'; the headers are @seed, @level, @screen and @frames"),
            std::string::npos)
      << run.err;
  EXPECT_TRUE(run.out.empty()) << run.out;
}

// A screen too large to draw, and a replay or data folder that is no file or folder to use, are
// refused before anything runs, as bad arguments.
TEST(InputFiles, AHugeScreenOrAFolderAsReplayIsABadArgument) {
  const std::string work = ProgramRun::freshFolder("bad-args-work");
  const std::string huge = write(work, "huge.input", "@screen 100000x100000\n1.0 270 300 down\n");
  const std::string data = ProgramRun::freshFolder("bad-args");
  ProgramRun shot = ProgramRun::run(
      {"--headless", "--replay", huge, "--frames", "10", "--data-dir", data, "--screenshot", work + "/shot.png"});
  EXPECT_EQ(shot.exitCode, 2);
  EXPECT_NE(shot.err.find(huge + ":1: screen: '100000x100000' is larger than 16384 pixels on a side"), std::string::npos)
      << shot.err;
  // The stream tests false when the file can't be opened, meaning no screenshot was left behind.
  EXPECT_FALSE(std::ifstream(work + "/shot.png"));

  ProgramRun folder = ProgramRun::run({"--headless", "--replay", work, "--frames", "10", "--data-dir", data});
  EXPECT_EQ(folder.exitCode, 2);
  EXPECT_NE(folder.err.find("--replay needs a file, but " + work + " is a folder"), std::string::npos) << folder.err;

  ProgramRun noData = ProgramRun::run({"--headless", "--frames", "10", "--data-dir", ""});
  EXPECT_EQ(noData.exitCode, 2);
  EXPECT_NE(noData.err.find("--data-dir needs a folder name"), std::string::npos) << noData.err;
  // Reports go to stdout and the refusals to stderr, so empty output means no run was reported.
  EXPECT_TRUE(shot.out.empty() && folder.out.empty() && noData.out.empty());
}

}  // namespace
