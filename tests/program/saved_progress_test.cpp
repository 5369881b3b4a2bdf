// A data folder written by one run of the program and reused by the next keeps the player's
// progress: the passed level, the level it opened and the coins won.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/json/JSON.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/PrefsStore.h"
#include "framework/data/JSONIO.h"
#include "gameplay/levels/Level.h"
#include "gameplay/levels/LevelState.h"
#include "program/ProgramRun.h"

using engine::JSONNode;

namespace {

// What a data folder holds, read the way the game reads it.
struct StoredProgress {
  std::optional<double> coins;                 // the Coins commodity's amount
  std::optional<int> level1State, level2State; // the level items' states in the level inventory
};

StoredProgress readProgress(const std::string& dataDir) {
  StoredProgress p;
  engine::PrefsStore store;
  if (!store.open(dataDir + "/prefs.db")) return p;
  engine::Prefs::install(&store);
  // Storage names and keys of the scene's Commodities bundle and level inventory.
  if (auto commodities = JSONIO::readFromPrefs("Commodities", false, true, true))
    if (JSONNode amount = commodities->get("Coins").get("amount"); amount.isNumber()) p.coins = amount.floatValue();
  if (auto levels = JSONIO::readFromPrefs("LevelInventory", false, true, true))
    for (const JSONNode& item : levels->get("items").elements()) {
      JSONNode state = item.get("state").get(Level::STATE_KEY);
      if (!state.isNumber()) continue;
      if (item.get("id").stringValue() == "level_1") p.level1State = int(state.intValue());
      if (item.get("id").stringValue() == "level_2") p.level2State = int(state.intValue());
    }
  engine::Prefs::install(nullptr);
  return p;
}

// The recorded win of level 1, then two taps where the dialogs after a win show their button
// (the energy hint's OK, then the claim dialog's Claim, both at (270, 380) pixels): the coins
// of a run are paid when they are claimed.
std::string winAndClaimInput(const std::string& dir) {
  std::ifstream in(ProgramRun::sourcePath("tests/replays/level_1.replay"));
  std::string path = dir + "/win_and_claim.txt", text;
  for (std::string line; std::getline(in, line);)
    if (line.rfind("@frames", 0) != 0) text += line + "\n";
  text += "12.000000 270 380 down\n12.100000 270 380 up\n13.000000 270 380 down\n13.100000 270 380 up\n";
  std::ofstream(path) << text;
  return path;
}

// Puts the coin amount into the folder's stored commodities document in the form earlier
// builds wrote it (the bundle was a plain PrefsBundle then; the storage name and the keys are
// what the game reads): {"Coins": {"amount": n, "maxAmount": m}, ...}.
bool storeCoinsAsBefore(const std::string& dataDir, double coins) {
  engine::PrefsStore store;
  if (!store.open(dataDir + "/prefs.db")) return false;
  engine::Prefs::install(&store);
  bool written = false;
  if (auto commodities = JSONIO::readFromPrefs("Commodities", false, true, true); commodities && commodities->isObject()) {
    JSONNode entry = JSONNode::object();
    entry.set("amount", JSONNode(coins));
    entry.set("maxAmount", JSONNode(0.0));
    commodities->set("Coins", entry);
    written = JSONIO::writeToPrefs(*commodities, "Commodities", false) && store.save();
  }
  engine::Prefs::install(nullptr);
  return written;
}

TEST(SavedProgress, ASecondRunOnTheSameDataFolderKeepsLevelsAndCoins) {
  // A fresh folder shows the coins a new player starts with.
  std::string fresh = ProgramRun::freshFolder("progress-fresh");
  ASSERT_EQ(ProgramRun::run({"--headless", "--frames", "240", "--data-dir", fresh}).exitCode, 0);
  StoredProgress start = readProgress(fresh);
  ASSERT_TRUE(start.coins) << ProgramRun::logOf(fresh);

  std::string data = ProgramRun::freshFolder("progress");
  std::string work = ProgramRun::freshFolder("progress-work");
  ProgramRun win = ProgramRun::run({"--headless", "--replay", winAndClaimInput(work), "--frames", "900", "--data-dir", data});
  ASSERT_EQ(win.exitCode, 0) << ProgramRun::logOf(data);
  ASSERT_EQ(win.reportLines().size(), 1u) << win.out;
  auto report = JSONNode::parse(win.reportLines()[0]);
  ASSERT_TRUE(report) << win.out;
  ASSERT_EQ(report->get("level").stringValue(), "level_1");
  ASSERT_EQ(report->get("result").stringValue(), "success");
  const double won = report->get("coins").floatValue();
  ASSERT_GT(won, 0);

  ProgramRun second = ProgramRun::run({"--headless", "--level", "level_2", "--frames", "200", "--data-dir", data});
  ASSERT_EQ(second.exitCode, 0) << ProgramRun::logOf(data);
  // The log is appended to by both runs; the second one's start is the line that counts.
  EXPECT_NE(ProgramRun::logOf(data).find("LevelRunStarter: run started on level level_2"), std::string::npos)
      << ProgramRun::logOf(data);

  StoredProgress after = readProgress(data);
  ASSERT_TRUE(after.coins);
  EXPECT_DOUBLE_EQ(*after.coins, *start.coins + won);
  ASSERT_TRUE(after.level1State);
  EXPECT_EQ(*after.level1State, int(LevelState::PASSED));
  ASSERT_TRUE(after.level2State) << "passing level_1 did not put level_2 in the level inventory";
  EXPECT_GE(*after.level2State, int(LevelState::OWNED));
}

// A folder that an earlier build left keeps its coins: the scene's Commodities bundle reads the
// stored document, the next win's coins are added to them, and the sum is stored.
// A first run's start seeds every stored document (commodities, inventories, timers, stats) and
// the set-up of the main scene's objects; each frame of it stores what it changed in one synced
// save, so a kill leaves each frame's changes whole or not at all. The log counts the saves.
TEST(SavedProgress, AFirstRunStartStoresEachFrameInOneSyncedSave) {
  const std::string data = ProgramRun::freshFolder("one_save_a_frame");
  ASSERT_EQ(ProgramRun::run({"--headless", "--frames", "240", "--data-dir", data}).exitCode, 0);
  std::ifstream log(data + "/tumblewisp.log");
  std::string line, summary;
  while (std::getline(log, line))
    if (line.find("synced saves of the stored progress") != std::string::npos) summary = line;
  ASSERT_FALSE(summary.empty()) << ProgramRun::logOf(data);
  EXPECT_NE(summary.find("at most 1 in one frame"), std::string::npos) << summary;
  int saves = -1;
  ASSERT_EQ(std::sscanf(summary.substr(summary.find("Tumblewisp: ")).c_str(), "Tumblewisp: %d synced", &saves), 1);
  EXPECT_GE(saves, 2);  // the seeded documents, then the main scene's first stats
  EXPECT_LE(saves, 4) << summary;
  // None of those frames waited for the disk, and the session's end waited for all of them.
  EXPECT_NE(summary.find("in one frame, " + std::to_string(saves) + " flushed to the disk off the frame"), std::string::npos)
      << summary;
  // And the seeded state is there.
  EXPECT_TRUE(readProgress(data).coins.has_value()) << ProgramRun::logOf(data);
}

TEST(SavedProgress, AFolderFromBeforeKeepsItsCoins) {
  std::string data = ProgramRun::freshFolder("progress-before");
  ASSERT_EQ(ProgramRun::run({"--headless", "--frames", "240", "--data-dir", data}).exitCode, 0);
  ASSERT_TRUE(storeCoinsAsBefore(data, 321)) << ProgramRun::logOf(data);

  std::string work = ProgramRun::freshFolder("progress-before-work");
  ProgramRun win = ProgramRun::run({"--headless", "--replay", winAndClaimInput(work), "--frames", "900", "--data-dir", data});
  ASSERT_EQ(win.exitCode, 0) << ProgramRun::logOf(data);
  ASSERT_EQ(win.reportLines().size(), 1u) << win.out;
  auto report = JSONNode::parse(win.reportLines()[0]);
  ASSERT_TRUE(report) << win.out;
  ASSERT_EQ(report->get("result").stringValue(), "success");
  const double won = report->get("coins").floatValue();
  ASSERT_GT(won, 0);

  StoredProgress after = readProgress(data);
  ASSERT_TRUE(after.coins);
  EXPECT_DOUBLE_EQ(*after.coins, 321 + won);
}

}  // namespace
