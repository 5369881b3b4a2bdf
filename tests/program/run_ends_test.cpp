// How runs end in the shipped program, seen from outside: every run prints its own report
// line (a run a black hole swallowed and a cancelled one included, with what they collected),
// a pet steered off the side fails the run, a black hole's restart says what it cost, the
// level goals end a level early, and the coins of a run are stored however its claim dialog
// goes away.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/json/JSON.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/PrefsStore.h"
#include "framework/data/JSONIO.h"
#include "program/ProgramRun.h"

using engine::JSONNode;

namespace {

struct Stored {
  std::optional<double> coins, energy;  // the commodities' stored amounts
};

Stored readStored(const std::string& dataDir) {
  Stored s;
  engine::PrefsStore store;
  if (!store.open(dataDir + "/prefs.db")) return s;
  engine::Prefs::install(&store);
  if (auto commodities = JSONIO::readFromPrefs("Commodities", false, true, true)) {
    if (JSONNode a = commodities->get("Coins").get("amount"); a.isNumber()) s.coins = a.floatValue();
    if (JSONNode a = commodities->get("Energy").get("amount"); a.isNumber()) s.energy = a.floatValue();
  }
  engine::Prefs::install(nullptr);
  return s;
}

// What a new player holds: a short session on a fresh folder, without a run. (CTest runs each
// test as a process of its own, in parallel: the folder is the test's own.)
const Stored& startingAmounts() {
  static const Stored start = [] {
    std::string fresh =
        ProgramRun::freshFolder(std::string("start-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    ProgramRun::run({"--headless", "--frames", "240", "--data-dir", fresh});
    return readStored(fresh);
  }();
  return start;
}

// The events of a recording before `until` seconds, its headers but @frames, then `extra`.
std::string inputFile(const std::string& name, const std::string& recording, double until, const std::string& extra) {
  std::string text;
  if (!recording.empty()) {
    std::ifstream in(ProgramRun::sourcePath(recording));
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("@frames", 0) == 0) continue;
      if (!line.empty() && line[0] != '@' && line[0] != '#' && std::stod(line) >= until) continue;
      text += line + "\n";
    }
  } else {
    text = "@screen 540x960\n";
  }
  std::string path = ProgramRun::freshFolder(name + "-input") + "/input.txt";
  std::ofstream(path) << text << extra;
  return path;
}

struct Played {
  ProgramRun run;
  std::string data;
  std::vector<JSONNode> reports;
  std::string log() const { return ProgramRun::logOf(data); }
  int count(const std::string& text) const {
    std::string l = log();
    int n = 0;
    for (size_t at = l.find(text); at != std::string::npos; at = l.find(text, at + 1)) ++n;
    return n;
  }
};

Played play(const std::string& name, std::vector<std::string> args) {
  Played p;
  p.data = ProgramRun::freshFolder(name);
  args.insert(args.begin(), "--headless");
  args.insert(args.end(), {"--data-dir", p.data});
  p.run = ProgramRun::run(args);
  for (const std::string& line : p.run.reportLines())
    if (auto json = JSONNode::parse(line)) p.reports.push_back(*json);
  return p;
}

std::string result(const JSONNode& report) { return report.get("result").stringValue(); }

// The finger held at a screen edge, or a drag that goes on past one: the pet leaves the screen
// sideways and the run fails at once, shown with "OutOfScreenInfo", instead of going on with the
// pet half out of view.
TEST(RunEnds, SteeringThePetOffTheSideFailsTheRun) {
  struct Case {
    const char* name;
    const char* input;
  };
  const Case cases[] = {
      // The run is on from about 3 s; the pet starts at the right, at 414 pixels.
      {"held at the right edge", "4.000000 270 300 down\n4.300000 540 300 move\n"},
      {"held at the left edge", "4.000000 270 300 down\n4.300000 0 300 move\n"},
      {"dragged on past the right edge", "4.000000 60 300 down\n4.500000 480 300 move\n"},
      {"dragged just past the right edge", "4.000000 270 300 down\n4.500000 400 300 move\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Played p = play("off-the-side", {"--level", "level_1", "--frames", "900", "--replay",
                                     inputFile("off-the-side", "", 0, c.input)});
    ASSERT_EQ(p.run.exitCode, 0) << p.log();
    ASSERT_EQ(p.reports.size(), 1u) << p.run.out;
    EXPECT_EQ(result(p.reports[0]), "failed");
    // The pet is not left to hang about: about a second and a half of pull and the fail time.
    EXPECT_LT(p.reports[0].get("frames").intValue(), 240) << p.run.out;
    EXPECT_EQ(p.count("CharacterMain: the pet left the screen sideways"), 1) << p.log();
  }
}

// A black hole on the shipped level_5 swallows the pet: that run reports itself "failed" with
// what it collected, the restart takes the next run's energy and its banner says so, and the
// new run ends with a report line of its own (left through the pause question here).
TEST(RunEnds, ABlackHoleRunReportsItselfAndItsRestartSaysWhatItCost) {
  // Steered right under the hole above the second platform; then pause and leave.
  const std::string input =
      "1.000000 270 300 down\n1.100000 270 300 move\n3.500000 420 300 move\n7.000000 420 300 up\n"
      "9.000000 495 915 down\n9.100000 495 915 up\n10.000000 370 375 down\n10.100000 370 375 up\n";
  Played p = play("black-hole", {"--level", "level_5", "--frames", "900", "--replay", inputFile("black-hole", "", 0, input)});
  ASSERT_EQ(p.run.exitCode, 0) << p.log();
  ASSERT_EQ(p.reports.size(), 2u) << p.run.out;
  EXPECT_EQ(result(p.reports[0]), "failed");
  EXPECT_EQ(p.reports[0].get("level").stringValue(), "level_5");
  EXPECT_GT(p.reports[0].get("height").floatValue(), 3.0) << "the swallowed run's height is its own";
  EXPECT_GT(p.reports[0].get("frames").intValue(), 60);
  EXPECT_EQ(result(p.reports[1]), "cancelled");
  EXPECT_EQ(p.reports[1].get("level").stringValue(), "level_5");
  EXPECT_EQ(p.count("GameManagerBase: the immediate restart took 1 Energy"), 1) << p.log();
  EXPECT_EQ(p.count("TimeManager: slow motion at 0.35 for 0.6 s"), 1) << "the capture plays slowed down";
  EXPECT_EQ(p.count("InGameNotificator: banner \"Swallowed by a black hole! The new try took 1 energy.\""), 1) << p.log();
  // Two runs, two energies.
  Stored after = readStored(p.data);
  ASSERT_TRUE(after.energy && startingAmounts().energy);
  EXPECT_DOUBLE_EQ(*after.energy, *startingAmounts().energy - 2);
}

// A cancelled run pays nothing (its question says the coins are lost), and its report says
// what it had collected.
TEST(RunEnds, ACancelledRunReportsWhatItCollected) {
  const std::string leave = "6.000000 348 300 up\n7.000000 495 915 down\n7.100000 495 915 up\n"
                            "8.000000 370 375 down\n8.100000 370 375 up\n";
  Played p = play("cancelled", {"--frames", "900", "--replay", inputFile("cancelled", "tests/replays/level_1.replay", 6.0, leave)});
  ASSERT_EQ(p.run.exitCode, 0) << p.log();
  ASSERT_EQ(p.reports.size(), 1u) << p.run.out;
  EXPECT_EQ(result(p.reports[0]), "cancelled");
  EXPECT_GT(p.reports[0].get("coins").intValue(), 0) << p.run.out;
  EXPECT_GT(p.reports[0].get("height").floatValue(), 5.0) << p.run.out;
  Stored after = readStored(p.data);
  ASSERT_TRUE(after.coins && startingAmounts().coins);
  EXPECT_DOUBLE_EQ(*after.coins, *startingAmounts().coins);
}

// Coins are stored after a failed run (paid at once) and after a won one whose claim dialog
// goes away without the Claim button: by the back key or by the program ending.
TEST(RunEnds, TheCoinsOfARunAreStoredHoweverItsClaimDialogCloses) {
  struct Case {
    const char* name;
    const char* recording;
    double until;
    const char* extra;
    const char* result;
    const char* paidBy;  // the log line of the payment's way; empty: paid at once
  };
  const Case cases[] = {
      {"failed run", "tests/replays/level_1.replay", 4.0, "4.000000 348 300 up\n4.100000 0 300 down\n4.400000 0 300 move\n",
       "failed", ""},
      {"won, the program ends", "tests/replays/level_1.replay", 99.0, "", "success", "quitting the game without a claim"},
      {"won, back key", "tests/replays/level_1.replay", 99.0,
       "12.000000 key Escape down\n12.100000 key Escape up\n13.000000 key Escape down\n13.100000 key Escape up\n",
       "success", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Played p = play("claim", {"--frames", "1000", "--replay", inputFile("claim", c.recording, c.until, c.extra)});
    ASSERT_EQ(p.run.exitCode, 0) << p.log();
    ASSERT_EQ(p.reports.size(), 1u) << p.run.out;
    EXPECT_EQ(result(p.reports[0]), c.result);
    const double won = p.reports[0].get("coins").floatValue();
    EXPECT_GT(won, 0);
    Stored after = readStored(p.data);
    ASSERT_TRUE(after.coins && startingAmounts().coins);
    EXPECT_DOUBLE_EQ(*after.coins, *startingAmounts().coins + won);
    if (*c.paidBy) {
      EXPECT_EQ(p.count(c.paidBy), 1) << p.log();
    } else {
      EXPECT_EQ(p.count("without a claim pays the plain value"), 0) << p.log();
    }
  }
}

// The level goals of the shipped levels: ten coins end level_2 and three stars end level_3 as
// a success, below their ropes.
TEST(RunEnds, LevelGoalsEndTheirLevelsEarly) {
  struct Case {
    const char* level;
    const char* key;
    int goal;
    double ropeHeight;  // about where the goal rope hangs above the start
  };
  const Case cases[] = {{"level_2", "coins", 10, 27.6}, {"level_3", "stars", 3, 31.6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    Played p = play("goal", {"--level", c.level, "--autoplay", "--seed", "11", "--frames", "1500"});
    ASSERT_EQ(p.run.exitCode, 0) << p.log();
    ASSERT_EQ(p.reports.size(), 1u) << p.run.out;
    EXPECT_EQ(result(p.reports[0]), "success");
    EXPECT_EQ(p.reports[0].get(c.key).intValue(), c.goal);
    EXPECT_LT(p.reports[0].get("height").floatValue(), c.ropeHeight - 3.0) << p.run.out;
  }
}

}  // namespace
