// Faults at start-up that must stop the program or refuse what cannot work, and say why: a
// broken main scene, a missing level scene, an option given where its value belongs, and a
// data folder that another program is using.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "engine/json/JSON.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/PrefsStore.h"
#include "framework/data/JSONIO.h"
#include "program/ProgramRun.h"

namespace fs = std::filesystem;

namespace {

// A content folder that links to the shipped one, except for the scene files given: each is
// written with the text given, or left out when the text is nullopt.
std::string contentWith(const std::string& name, const std::vector<std::pair<std::string, std::optional<std::string>>>& scenes) {
  const fs::path shipped = ProgramRun::sourcePath("game/content");
  const fs::path copy = ProgramRun::freshFolder(name);
  for (const auto& entry : fs::directory_iterator(shipped))
    if (entry.path().filename() != "scenes") fs::create_directory_symlink(entry.path(), copy / entry.path().filename());
  fs::create_directories(copy / "scenes");
  for (const auto& entry : fs::directory_iterator(shipped / "scenes")) {
    const std::string file = entry.path().filename().string();
    auto changed = std::find_if(scenes.begin(), scenes.end(), [&](auto& s) { return s.first == file; });
    if (changed == scenes.end()) fs::create_symlink(entry.path(), copy / "scenes" / file);
    else if (changed->second) std::ofstream(copy / "scenes" / file) << *changed->second;
  }
  return copy.string();
}

std::string shippedScene(const std::string& file) {
  std::ifstream in(ProgramRun::sourcePath("game/content/scenes/" + file));
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::optional<double> storedEnergy(const std::string& dataDir) {
  std::optional<double> amount;
  engine::PrefsStore store;
  if (!store.open(dataDir + "/prefs.db")) return amount;
  engine::Prefs::install(&store);
  if (auto commodities = JSONIO::readFromPrefs("Commodities", false, true, true))
    if (engine::JSONNode a = commodities->get("Energy").get("amount"); a.isNumber()) amount = a.floatValue();
  engine::Prefs::install(nullptr);
  return amount;
}

std::string analyticsOf(const std::string& dataDir) {
  std::ifstream in(dataDir + "/analytics.jsonl");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(StartupFaults, ATruncatedMainSceneStopsTheProgramWithItsError) {
  const std::string main = shippedScene("main.json");
  const std::string content = contentWith("truncated-content", {{"main.json", main.substr(0, main.size() / 3)}});
  const std::string data = ProgramRun::freshFolder("truncated");
  // Without the stop it would show the splash until --frames (a minute of frames here).
  ProgramRun run = ProgramRun::run({"--headless", "--frames", "3600", "--content", content, "--data-dir", data});
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_NE(run.err.find("tumblewisp: cannot load scene main: scenes/main.json: malformed JSON"), std::string::npos)
      << run.err;
  EXPECT_TRUE(run.out.empty()) << run.out;
  // It stopped on the failed load, at the end of the splash.
  const std::string log = ProgramRun::logOf(data);
  const size_t stopped = log.find("Tumblewisp: stopped after ");
  ASSERT_NE(stopped, std::string::npos) << log;
  EXPECT_LT(std::stoi(log.substr(stopped + 26)), 600) << log;
}

// The menu's Play on a level whose scene is missing: the run is refused before it is paid.
TEST(StartupFaults, AMissingLevelSceneRefusesTheRunBeforePaying) {
  const std::string content = contentWith("missing-level-content", {{"level_1.json", std::nullopt}});
  const std::string idle = ProgramRun::freshFolder("missing-level-idle");
  ASSERT_EQ(ProgramRun::run({"--headless", "--frames", "600", "--content", content, "--data-dir", idle}).exitCode, 0);
  const std::optional<double> energyBefore = storedEnergy(idle);
  ASSERT_TRUE(energyBefore) << ProgramRun::logOf(idle);

  const std::string data = ProgramRun::freshFolder("missing-level");
  ProgramRun run = ProgramRun::run({"--headless", "--replay", ProgramRun::sourcePath("tests/program/tap_play.input"),
                                    "--frames", "600", "--content", content, "--data-dir", data});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(run.reportLines().empty()) << "a run was played on no level: " << run.out;
  EXPECT_EQ(analyticsOf(data).find("Gameplay_Started"), std::string::npos) << analyticsOf(data);
  EXPECT_EQ(storedEnergy(data), energyBefore) << "the refused run took energy";
  EXPECT_NE(run.err.find("GameManagerBase: no run started: level level_1 is not loaded (its scene did not load); "
                         "nothing was paid"),
            std::string::npos)
      << run.err;
}

TEST(StartupFaults, AnOptionIsNotTakenAsTheValueOfAnother) {
  const std::string data = ProgramRun::freshFolder("option-value");
  const fs::path cwd = fs::current_path();
  ProgramRun run = ProgramRun::run({"--screenshot", "--headless", "--frames", "10", "--data-dir", data});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("tumblewisp: --screenshot needs a value, but --headless is an option"), std::string::npos)
      << run.err;
  EXPECT_FALSE(fs::exists(cwd / "--headless"));
}

// An unknown level id is a bad argument also when the session would end before the main scene:
// it was a warning and exit 0 with --frames 5. A known one starts.
TEST(StartupFaults, AnUnknownLevelIsABadArgumentHoweverShortTheSession) {
  for (const char* frames : {"5", "600"}) {
    SCOPED_TRACE(frames);
    const std::string data = ProgramRun::freshFolder(std::string("unknown-level-") + frames);
    ProgramRun run = ProgramRun::run({"--headless", "--level", "nope", "--frames", frames, "--data-dir", data});
    EXPECT_EQ(run.exitCode, 2) << run.err;
    // Every id of the level catalog, in its order.
    const size_t said = run.err.find("tumblewisp: unknown level 'nope'; known levels: level_1, level_2, level_3, ");
    EXPECT_NE(said, std::string::npos) << run.err;
    if (said != std::string::npos) {
      EXPECT_NE(run.err.find(", level_16, arcade\n", said), std::string::npos) << run.err;
    }
    EXPECT_TRUE(run.out.empty()) << run.out;
  }
  const std::string data = ProgramRun::freshFolder("known-level");
  ProgramRun known = ProgramRun::run({"--headless", "--level", "level_2", "--frames", "5", "--data-dir", data});
  EXPECT_EQ(known.exitCode, 0) << known.err;
}

// A second program on a data folder in use stops before it reads or writes anything there.
TEST(StartupFaults, ADataFolderInUseStopsASecondProgram) {
  const std::string data = ProgramRun::freshFolder("locked");
  {
    engine::DataFolderLock first;
    std::string error;
    ASSERT_TRUE(first.acquire(data, error)) << error;
    ProgramRun second = ProgramRun::run({"--headless", "--frames", "30", "--data-dir", data});
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_NE(second.err.find("tumblewisp: the data folder " + data + " is in use by another Tumblewisp program (process " +
                              std::to_string(getpid()) + ")"),
              std::string::npos)
        << second.err;
    EXPECT_FALSE(fs::exists(fs::path(data) / "prefs.db"));
    EXPECT_FALSE(fs::exists(fs::path(data) / "tumblewisp.log"));
  }
  // Let go, the folder is the next program's.
  ProgramRun after = ProgramRun::run({"--headless", "--frames", "30", "--data-dir", data});
  EXPECT_EQ(after.exitCode, 0) << after.err;
  EXPECT_TRUE(fs::exists(fs::path(data) / "prefs.db"));
}

}  // namespace
