// The shipped program counts install-attribution milestones: every run started is counted in
// prefs.db, and the tenth sends the first gameplay milestone to attribution.jsonl.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/platform/Prefs.h"
#include "engine/platform/PrefsStore.h"
#include "program/ProgramRun.h"

namespace {

// Runs the tap on Play and the leave question on a data folder whose run counter holds
// `counted` runs before.
struct Counted {
  int after = -1;           // the stored counter after the run
  std::string attribution;  // attribution.jsonl
};

Counted runOnce(const std::string& name, int counted) {
  const std::string data = ProgramRun::freshFolder(name);
  engine::PrefsStore store;
  if (counted > 0) {
    EXPECT_TRUE(store.open(data + "/prefs.db"));
    engine::Prefs::install(&store);
    engine::Prefs::setInt("ATTRIBUTION_GAMEPLAYS", counted);
    EXPECT_TRUE(store.save());
    engine::Prefs::install(nullptr);
    store.close();
  }
  ProgramRun run = ProgramRun::run({"--headless", "--replay", ProgramRun::sourcePath("tests/program/tap_play.input"),
                                    "--frames", "600", "--data-dir", data});
  EXPECT_EQ(run.exitCode, 0) << ProgramRun::logOf(data);
  EXPECT_EQ(run.reportLines().size(), 1u) << run.out;
  Counted c;
  engine::PrefsStore after;
  if (after.open(data + "/prefs.db")) {
    engine::Prefs::install(&after);
    c.after = engine::Prefs::getInt("ATTRIBUTION_GAMEPLAYS", -1);
    engine::Prefs::install(nullptr);
  }
  std::ifstream in(data + "/attribution.jsonl");
  std::stringstream text;
  text << in.rdbuf();
  c.attribution = text.str();
  return c;
}

TEST(Attribution, EachRunIsCountedAndTheTenthSendsTheFirstMilestone) {
  Counted first = runOnce("attribution-first", 0);
  EXPECT_EQ(first.after, 1);
  EXPECT_NE(first.attribution.find("\"kind\":\"start\""), std::string::npos) << first.attribution;
  EXPECT_EQ(first.attribution.find("Gameplay_0"), std::string::npos) << first.attribution;

  Counted tenth = runOnce("attribution-tenth", 9);
  EXPECT_EQ(tenth.after, 10);
  EXPECT_NE(tenth.attribution.find("\"type\":\"TUTORIAL_COMPLETE\""), std::string::npos) << tenth.attribution;
  EXPECT_NE(tenth.attribution.find("\"name\":\"Gameplay_0\""), std::string::npos) << tenth.attribution;
}

}  // namespace
