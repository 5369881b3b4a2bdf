// Command-line parsing and the unknown-level message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/LevelRunStarter.h"
#include "game/Options.h"

namespace {

// Feeds argument lists to Options::parse in the form main() would get them and compares the parsed
// fields or the exact error text. This helper puts a program name in front, as argument 0, and
// then collects pointers to the strings' own characters. The insertion has to come first, since it
// may move the strings and leave earlier pointers dangling. The list is taken by value, so the
// characters are writable, live until the call returns, and the caller's table stays unchanged.
std::optional<Options> parse(std::vector<std::string> args, std::string& error) {
  args.insert(args.begin(), "tumblewisp");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  return Options::parse(int(argv.size()), argv.data(), error);
}

// The options are given together, so their values also have to agree: screenshot frame 90 lies
// within the 120 frames, and --frame-seconds is accepted because --headless is there too.
TEST(ProgramOptions, GoodArguments) {
  std::string error;
  auto o = parse({"--headless", "--frames", "120", "--seed", "7", "--level", "forest_3", "--record", "r.txt",
                  "--screenshot", "shot.png@90", "--physics-debug", "--autoplay", "--frame-seconds", "0.05", "--open-url", "tumblewisp://store"},
                 error);
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->headless);
  EXPECT_EQ(o->frames, 120);
  EXPECT_EQ(o->seed, 7u);
  EXPECT_EQ(o->level, "forest_3");
  EXPECT_EQ(o->record, "r.txt");
  EXPECT_EQ(o->screenshot, "shot.png");
  EXPECT_EQ(o->screenshotFrame, 90);
  EXPECT_TRUE(o->physicsDebug);
  EXPECT_TRUE(o->autoplay);
  EXPECT_EQ(o->frameSeconds, 0.05);
  EXPECT_EQ(o->openUrl, "tumblewisp://store");

  // Values that only look like options: a file of such a name is reached through its folder.
  auto dashed = parse({"--screenshot", "./--headless", "--record", "-", "--frames", "0"}, error);
  // A lone "-" counts as a value and 0 is an allowed number of frames. The file named --headless
  // must not switch headless on, which is checked below.
  ASSERT_TRUE(dashed) << error;
  EXPECT_EQ(dashed->screenshot, "./--headless");
  EXPECT_EQ(dashed->record, "-");
  EXPECT_FALSE(dashed->headless);

  auto help = parse({"--help"}, error);
  // Asking for help is a successful parse with a flag set, not an error.
  ASSERT_TRUE(help);
  EXPECT_TRUE(help->help);

  auto none = parse({}, error);
  ASSERT_TRUE(none);
  // -1 marks that no frame count was given; it cannot come from the command line, where negative
  // numbers are refused.
  EXPECT_EQ(none->frames, -1);
  EXPECT_FALSE(none->seed);
  EXPECT_FALSE(none->autoplay);
  EXPECT_TRUE(none->replay.empty());
}

// Both spellings fill the same replay field, so code that reads the options need not know which
// one was typed.
TEST(ProgramOptions, ReplayAndItsInputAlias) {
  for (const char* flag : {"--replay", "--input"}) {
    std::string error;
    auto o = parse({flag, "run.txt"}, error);
    ASSERT_TRUE(o) << flag << ": " << error;
    EXPECT_EQ(o->replay, "run.txt");
  }
}

TEST(ProgramOptions, ScreenshotFrameSuffix) {
  struct Case {
    const char* arg;
    const char* file;
    // Empty when no frame was asked for, which is kept apart from any real frame number.
    std::optional<int64_t> frame;
  };
  const Case cases[] = {
      {"a.png", "a.png", std::nullopt},
      {"a.png@1", "a.png", 1},
      {"dir/b.png@250", "dir/b.png", 250},
      {"icon@2x.png", "icon@2x.png", std::nullopt},  // not digits: part of the name
      {"x@y@12", "x@y", 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arg);
    std::string error;
    auto o = parse({"--screenshot", c.arg}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->screenshot, c.file);
    EXPECT_EQ(o->screenshotFrame, c.frame);
  }
}

// Each row must be refused with exactly this message, so a reworded message in the parser needs
// its row changed too. Several rows sit at a limit: frame 61 is one past --frames 60, and 0 is
// just below the first allowed screenshot frame. "12x" shows that digits at the start are not
// enough, and "a.png@" that an '@' with nothing after it is an error rather than part of the name.
TEST(ProgramOptions, BadArguments) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  const Case cases[] = {
      {{"--frames"}, "--frames needs a value"},
      {{"--frames", "-3"}, "--frames needs a whole number of 0 or more"},
      {{"--frames", "12x"}, "--frames needs a whole number of 0 or more"},
      {{"--seed", "seven"}, "--seed needs a whole number"},
      {{"--level", ""}, "--level needs a level id"},
      {{"--replay"}, "--replay needs a value"},
      {{"--record", ""}, "--record needs a file name"},
      {{"--screenshot", "a.png@"}, "--screenshot needs a frame number after '@'"},
      {{"--screenshot", "a.png@0"}, "--screenshot needs a frame number of 1 or more after '@'"},
      {{"--screenshot", "@5"}, "--screenshot needs a file name before '@'"},
      {{"--frames", "60", "--screenshot", "a.png@61"}, "--screenshot frame 61 comes after the last frame (--frames 60)"},
      {{"--screenshot", "a.png", "--screenshot", "b.png"}, "--screenshot can be given once; a.png is already asked for"},
      {{"--screenshot", "a.png@30", "--headless", "--screenshot", "a.png@60"},
       "--screenshot can be given once; a.png@30 is already asked for"},
      {{"--autoplay", "--replay", "r.txt"}, "--autoplay and --replay cannot be used together: both drive the input"},
      {{"--input", "s.txt", "--record", "s.txt"}, "--record and --replay name the same file"},
      {{"--fly"}, "unknown argument --fly"},
      {{"--open-url", "https://tumblewisp.example"},
       "--open-url needs a tumblewisp://ID address (letters, digits, '_', '-', '.'), not https://tumblewisp.example"},
      {{"--open-url", "tumblewisp://a b"},
       "--open-url needs a tumblewisp://ID address (letters, digits, '_', '-', '.'), not tumblewisp://a b"},
      {{"--open-url", ""}, "--open-url needs a tumblewisp:// address"},
      {{"--headless", "--frame-seconds", "0"}, "--frame-seconds needs a number of seconds above 0 and at most 1"},
      {{"--headless", "--frame-seconds", "1.5"}, "--frame-seconds needs a number of seconds above 0 and at most 1"},
      {{"--headless", "--frame-seconds", "fast"}, "--frame-seconds needs a number of seconds above 0 and at most 1"},
      {{"--frame-seconds", "0.1"}, "--frame-seconds needs --headless: a window runs on the real clock"},
      // A missing value does not take the next option as one.
      {{"--screenshot", "--headless"}, "--screenshot needs a value, but --headless is an option"},
      {{"--data-dir", "--level", "level_1"}, "--data-dir needs a value, but --level is an option"},
      {{"--frames", "--seed", "3"}, "--frames needs a value, but --seed is an option"},
      {{"--replay", "-h"}, "--replay needs a value, but -h is an option"},
      {{"--data-dir", ""}, "--data-dir needs a folder name"},
      {{"--content", ""}, "--content needs a folder name"},
      {{"--replay", "."}, "--replay needs a file, but . is a folder"},
      {{"--input", "/"}, "--input needs a file, but / is a folder"},
  };
  // The expected message labels the row in a failure report, and the error string is new for each
  // row, so no text carries over from the one before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    std::string error;
    EXPECT_FALSE(parse(c.args, error));
    EXPECT_EQ(error, c.error);
  }
}

// Checks the text alone, without starting the program. The ids are listed in the order given, not
// sorted ("bonus" stays last), and an empty list gets its own ending instead of a bare "known
// levels:".
TEST(ProgramOptions, UnknownLevelMessageListsTheKnownIds) {
  EXPECT_EQ(LevelRunStarter::unknownLevelMessage("lvl9", {"lvl1", "lvl2", "bonus"}),
            "unknown level 'lvl9'; known levels: lvl1, lvl2, bonus");
  EXPECT_EQ(LevelRunStarter::unknownLevelMessage("a", {"b"}), "unknown level 'a'; known levels: b");
  EXPECT_EQ(LevelRunStarter::unknownLevelMessage("a", {}), "unknown level 'a'; there are no levels");
}

}  // namespace
