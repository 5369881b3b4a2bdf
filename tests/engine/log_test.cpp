/*
 * Logs an info and an error line with stderr off, then checks that LogCapture kept each under its
 * level and cat() joined mixed values.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Text.h"

using namespace engine;

TEST(Log, CaptureSeesLevelsAndText) {
  LogCapture cap;
  Log::setStderr(false);
  Log::info("Timers: Loaded 3");
  Log::error(cat("Timers: bad id ", 42, " at ", 1.5));
  Log::setStderr(true);
  EXPECT_TRUE(cap.contains(LogLevel::Info, "Loaded 3"));
  EXPECT_TRUE(cap.contains(LogLevel::Error, "bad id 42 at 1.5"));
  EXPECT_FALSE(cap.contains(LogLevel::Error, "Loaded"));
  EXPECT_EQ(cap.count(LogLevel::Error), 1);
}
