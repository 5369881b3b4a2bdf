// A player's first start: the steering hint shows at the first run and never again on the same
// data folder, and the coins claimed after a win fly to the menu's coin counter, which counts
// them in as they arrive.
#include <gtest/gtest.h>

#include <cmath>

#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "engine/json/JSON.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/PrefsStore.h"
#include "framework/data/JSONIO.h"
#include "program/ProgramRun.h"

using engine::JSONNode;

namespace {

constexpr const char* kHintShown = "TutorialPage: Was Activated: SteerTutorial";

size_t count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

struct Stored {
  std::optional<double> coins;
  int hintShowTimes = -1;
};

Stored readStored(const std::string& dataDir) {
  Stored s;
  engine::PrefsStore store;
  if (!store.open(dataDir + "/prefs.db")) return s;
  engine::Prefs::install(&store);
  if (auto commodities = JSONIO::readFromPrefs("Commodities", false, true, true))
    if (JSONNode amount = commodities->get("Coins").get("amount"); amount.isNumber()) s.coins = amount.floatValue();
  s.hintShowTimes = engine::Prefs::getInt("TUTORIAL_SHOWTIMES_SteerTutorial", 0);
  engine::Prefs::install(nullptr);
  return s;
}

// The recorded win of level 1, the energy hint's OK and the claim dialog's Claim (both at
// (270, 380) pixels), then time for the claimed coins to fly.
std::string winAndClaimInput(const std::string& dir) {
  std::ifstream in(ProgramRun::sourcePath("tests/replays/level_1.replay"));
  std::string path = dir + "/win_and_claim.txt", text;
  for (std::string line; std::getline(in, line);)
    if (line.rfind("@frames", 0) != 0) text += line + "\n";
  text += "12.000000 270 380 down\n12.100000 270 380 up\n13.000000 270 380 down\n13.100000 270 380 up\n";
  std::ofstream(path) << text;
  return path;
}

struct Arrival {
  int mark, of;
  double shows, countsTo;
};

// "CoinCounter: mark K of N arrived, shows X counting to Y", in log order.
std::vector<Arrival> coinArrivals(const std::string& log) {
  std::vector<Arrival> out;
  static const std::regex line(R"(CoinCounter: mark (\d+) of (\d+) arrived, shows ([-0-9.e+]+) counting to ([-0-9.e+]+))");
  for (std::sregex_iterator it(log.begin(), log.end(), line), end; it != end; ++it)
    out.push_back({std::stoi((*it)[1]), std::stoi((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4])});
  return out;
}

TEST(FirstRun, TheSteeringHintShowsOnceAndClaimedCoinsFlyIntoTheCounter) {
  std::string data = ProgramRun::freshFolder("first-run");
  std::string work = ProgramRun::freshFolder("first-run-work");
  ProgramRun first = ProgramRun::run({"--headless", "--replay", winAndClaimInput(work), "--frames", "1100", "--data-dir", data});
  ASSERT_EQ(first.exitCode, 0) << ProgramRun::logOf(data);
  ASSERT_EQ(first.reportLines().size(), 1u) << first.out;
  auto report = JSONNode::parse(first.reportLines()[0]);
  ASSERT_TRUE(report) << first.out;
  ASSERT_EQ(report->get("result").stringValue(), "success") << "the hint must not stop the recorded win";
  const double won = report->get("coins").floatValue();
  ASSERT_GT(won, 1);

  EXPECT_EQ(count(first.err, kHintShown), 1u) << first.err;
  Stored afterFirst = readStored(data);
  EXPECT_EQ(afterFirst.hintShowTimes, 1) << "the hint's count is stored";
  ASSERT_TRUE(afterFirst.coins);

  // The claimed coins arrive as marks, and the counter counts up with each one to the stored amount.
  std::vector<Arrival> arrivals = coinArrivals(first.err);
  ASSERT_GE(arrivals.size(), 2u) << first.err;
  const int marks = arrivals[0].of;
  EXPECT_EQ(marks, int(std::min(6.0, won))) << "at most six marks for a gain";
  ASSERT_EQ(int(arrivals.size()), marks);
  for (int i = 0; i < marks; ++i) {
    EXPECT_EQ(arrivals[i].mark, i + 1);
    EXPECT_LE(arrivals[i].shows, arrivals[i].countsTo);
    if (i > 0) {
      EXPECT_GT(arrivals[i].countsTo, arrivals[i - 1].countsTo);
    }
  }
  EXPECT_LT(arrivals[0].shows, *afterFirst.coins) << "the counter did not show the claim before the marks came";
  EXPECT_DOUBLE_EQ(arrivals.back().countsTo, *afterFirst.coins);
  // Each mark brings the whole share it shows: the claim split as evenly as whole coins go.
  double before = arrivals.back().countsTo - won;
  for (const Arrival& a : arrivals) {
    const double brought = a.countsTo - before;
    EXPECT_EQ(brought, std::trunc(brought)) << "a whole number of coins";
    EXPECT_GE(brought, std::floor(won / marks));
    EXPECT_LE(brought, std::ceil(won / marks));
    before = a.countsTo;
  }

  // A second start on the same folder plays a run without the hint.
  ProgramRun second = ProgramRun::run({"--headless", "--level", "level_2", "--frames", "400", "--data-dir", data});
  ASSERT_EQ(second.exitCode, 0) << ProgramRun::logOf(data);
  EXPECT_NE(second.err.find("LevelRunStarter: run started on level level_2"), std::string::npos) << second.err;
  EXPECT_EQ(count(second.err, kHintShown), 0u) << second.err;
  EXPECT_EQ(readStored(data).hintShowTimes, 1);
}

// The recorded climb of level 1 for six seconds, the finger lifted, then the back key and the
// leave question's leave answer (dialog centre + (200, -210) canvas units -> (370, 375) pixels).
std::string climbAndLeaveInput(const std::string& dir) {
  std::ifstream in(ProgramRun::sourcePath("tests/replays/level_1.replay"));
  std::string path = dir + "/climb_and_leave.txt", text;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("@frames", 0) == 0) continue;
    if (line[0] != '@' && std::stod(line) > 6.0) break;
    text += line + "\n";
  }
  text += "6.016667 187 554.787842 up\n6.500000 key Escape down\n6.600000 key Escape up\n";
  text += "7.500000 370 375 down\n7.600000 370 375 up\n";
  std::ofstream(path) << text;
  return path;
}

TEST(FirstRun, ARunLeftThrowsItsCoinsAwayUnpaid) {
  std::string fresh = ProgramRun::freshFolder("leave-fresh");
  ASSERT_EQ(ProgramRun::run({"--headless", "--frames", "240", "--data-dir", fresh}).exitCode, 0);
  Stored start = readStored(fresh);
  ASSERT_TRUE(start.coins) << ProgramRun::logOf(fresh);

  std::string data = ProgramRun::freshFolder("leave");
  std::string work = ProgramRun::freshFolder("leave-work");
  ProgramRun left = ProgramRun::run({"--headless", "--replay", climbAndLeaveInput(work), "--frames", "600", "--data-dir", data});
  ASSERT_EQ(left.exitCode, 0) << ProgramRun::logOf(data);
  ASSERT_EQ(left.reportLines().size(), 1u) << left.out;
  auto report = JSONNode::parse(left.reportLines()[0]);
  ASSERT_TRUE(report) << left.out;
  ASSERT_EQ(report->get("result").stringValue(), "cancelled");
  const int collected = int(report->get("coins").intValue());
  ASSERT_GT(collected, 0) << "the climb takes coins before it is left";
  EXPECT_NE(left.err.find("GameplayCurrencyDeliverer: " + std::to_string(collected) + " collected coins thrown away in " +
                          std::to_string(std::min(3, collected)) + " marks"),
            std::string::npos)
      << left.err;
  Stored after = readStored(data);
  ASSERT_TRUE(after.coins);
  EXPECT_DOUBLE_EQ(*after.coins, *start.coins) << "thrown-away coins are not paid";
}

}  // namespace
