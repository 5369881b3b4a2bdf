// Stored times the wall clock cannot hold: the program reading its data folder skips such an
// entry with a log line and keeps the rest, instead of overflowing the time it converts to.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "program/ProgramRun.h"

namespace {

TEST(StoredTimes, ANotificationDueAfterTheClocksEndIsSkippedWithALogLine) {
  const std::string data = ProgramRun::freshFolder("stored-times");
  std::ofstream(data + "/notifications.json") << R"({"nextId": 3, "pending": [
    {"id": 1, "due": "2300-01-01T00:00:00Z", "title": "Far away"},
    {"id": 2, "due": "2200-01-01T00:00:00Z", "title": "Still to come"}]})";
  ProgramRun run = ProgramRun::run({"--headless", "--frames", "30", "--data-dir", data});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string log = ProgramRun::logOf(data);
  EXPECT_NE(log.find("LocalNotifications: skipping an entry due at '2300-01-01T00:00:00Z' (no time the clock "
                     "holds) of notifications.json"),
            std::string::npos)
      << log;
  std::stringstream kept;
  kept << std::ifstream(data + "/notifications.json").rdbuf();
  EXPECT_EQ(kept.str().find("Far away"), std::string::npos) << kept.str();
  EXPECT_NE(kept.str().find("Still to come"), std::string::npos) << kept.str();
}

}  // namespace
