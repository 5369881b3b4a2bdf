/*
 * Checks how time spans and dates become text, and how the time tools convert between date-times,
 * seconds and ticks. The span and date tests compare exact strings and need no engine. The last
 * two tests run an engine on a virtual clock that starts at a known instant, with the local zone
 * pinned so that results do not depend on the machine. The local zone and the current culture are
 * set through static calls, so whatever changes one puts it back afterwards.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "framework/core/Culture.h"
#include "framework/time/DateTimeExtension.h"
#include "framework/time/DateTimeFormatter.h"
#include "framework/time/TimeTools.h"
#include "framework/time/TimespanFormatter.h"

namespace {

struct SpanCase {
  double seconds;
  bool units;
  const char* text;
};

constexpr double MIN = 60, HOUR = 3600, DAY = 86400;

// Each band includes its upper bound: 3600 is still "60 min" and 3601 becomes "1h 0min", dropping
// the odd second. Fractions are cut before the band is chosen, so 60.5 reads "60 sec" and not a
// minute form. Without units, numbers are not padded (303 gives "5:3").
const SpanCase defaultSpans[] = {
    {0, true, "0 sec"},
    {59.9, true, "59 sec"},
    {60, true, "60 sec"},
    {60.5, true, "60 sec"},
    {61, true, "1 min 1 sec"},
    {120, true, "2 min"},
    {125, true, "2 min 5 sec"},
    {5 * MIN, true, "5 min"},
    {5 * MIN + 1, true, "5 min 1 sec"},
    {59 * MIN + 59, true, "59 min 59 sec"},
    {HOUR, true, "60 min"},
    {HOUR + 1, true, "1h 0min"},
    {3 * HOUR + 25 * MIN, true, "3h 25min"},
    {DAY, true, "24h 0min"},
    {DAY + 1, true, "1days 0h"},
    {2 * DAY + 3 * HOUR + 10 * MIN, true, "2days 3h"},
    {5 * MIN + 3, false, "5:3"},
    {HOUR, false, "60:0"},
    {HOUR + MIN + 1, false, "1:1:1"},
    {DAY, false, "24:0:0"},
    {DAY + HOUR + MIN + 1, false, "1:1:1:1"},
};

TEST(FormatTimespans, BandsWithAndWithoutUnits) {
  TimespanFormatter f;
  // The seconds are streamed into the failure message because the loop shares one assertion line.
  for (const auto& c : defaultSpans) EXPECT_EQ(f.getStringFromSecs(c.seconds, c.units), c.text) << c.seconds;
}

TEST(FormatTimespans, FewMinutesBandIsClosedAtItsBound) {
  TimespanFormatter f;
  // With the default templates both bands read alike ("2 min 5 sec", "5 min 1 sec"), so marked
  // templates show which one was used.
  f.underFewMinutesFormat = "few {0:d}:{1:d}";
  f.underHourFormat = "hour {0:d}:{1:d}";
  EXPECT_EQ(f.getStringFromSecs(4 * MIN + 59, true), "few 4:59");
  // Neither marked template appears here: whole minutes are worded without a seconds part.
  EXPECT_EQ(f.getStringFromSecs(5 * MIN, true), "5 min");
  EXPECT_EQ(f.getStringFromSecs(5 * MIN + 1, true), "hour 5:1");
  f.fewMinutesIs = 10;
  EXPECT_EQ(f.getStringFromSecs(9 * MIN + 1, true), "few 9:1");
}

TEST(FormatTimespans, CompositeItems) {
  EXPECT_EQ(TimespanFormatter::formatIntegers("{0:d2}:{1:d2}", {5, 3}), "05:03");
  EXPECT_EQ(TimespanFormatter::formatIntegers("{1}-{0}", {1, 2}), "2-1");
  // Doubled braces collapse to single ones. An unsupported format, an index without an argument
  // and a lone brace are copied through unchanged.
  EXPECT_EQ(TimespanFormatter::formatIntegers("{{0}} {0:x} {5} {", {7}), "{0} {0:x} {5} {") << "bad items stay as text";
  EXPECT_EQ(TimespanFormatter::formatIntegers("{0:d}", {-4}), "-4");
}

TEST(FormatDates, DaySuffixes) {
  const char* expected[] = {"1st",  "2nd",  "3rd",  "4th",  "5th",  "6th",  "7th",  "8th",  "9th",  "10th", "11th",
                            "12th", "13th", "14th", "15th", "16th", "17th", "18th", "19th", "20th", "21st", "22nd",
                            "23rd", "24th", "25th", "26th", "27th", "28th", "29th", "30th", "31st"};
  // The range covers the irregular 11th to 13th as well as 21st to 23rd, where the last digit
  // decides again.
  for (int d = 1; d <= 31; ++d) EXPECT_EQ(DateTimeExtension::getSuffixedDay(DateTime(2023, 1, d)), expected[d - 1]);
}

TEST(FormatDates, CalendarArithmetic) {
  // Two seconds before midnight on a leap day: adding 3 seconds has to carry through minute, hour,
  // day and month to 00:00:01 on 1 March.
  DateTime leap(2024, 2, 29, 23, 59, 58);
  EXPECT_EQ(leap.year(), 2024);
  EXPECT_EQ(leap.month(), 2);
  EXPECT_EQ(leap.day(), 29);
  DateTime next = leap.addSeconds(3);
  EXPECT_EQ(next.month(), 3);
  EXPECT_EQ(next.day(), 1);
  EXPECT_EQ(next.second(), 1);
  EXPECT_EQ(DateTime(2001, 1, 1).dayOfWeek(), DayOfWeek::Monday);
  EXPECT_EQ(DateTime(2024, 13, 1), DateTime(2025, 1, 1)) << "months carry into years";
  EXPECT_EQ(DateTime(2023, 3, 0), DateTime(2023, 2, 28)) << "days carry back";

  DateTime wednesday(2024, 5, 15, 10, 30);
  // Wednesday the 15th goes back two days to the 13th and keeps its 10:30. A date already on the
  // first weekday stays put and does not jump back a week.
  DateTime monday = DateTimeExtension::FirstDateInWeek(wednesday, DayOfWeek::Monday);
  EXPECT_EQ(monday, DateTime(2024, 5, 13, 10, 30));
  EXPECT_EQ(DateTimeExtension::FirstDateInWeek(monday, DayOfWeek::Monday), monday);
}

TEST(FormatDates, TemplatesTakeCultureNames) {
  DateTimeFormatter f;
  f.formatTimeString = "${hour}:${minute}:${second}";
  f.formatDateString = "${dayOfWeek} ${day} ${month} ${year}";
  f.formatDateTimeString = "${day} ${month}, ${hour}h";
  DateTime t(2024, 5, 22, 7, 5, 9);
  EXPECT_EQ(f.getTimeString(t, true), "7:5:9");
  EXPECT_EQ(f.getDateString(t), "Wed 22nd May 2024");
  EXPECT_EQ(f.getDateTimeString(t), "22nd May, 7h");

  Culture finnish = Culture::english();
  // Month names are indexed from zero, so 4 is May. The same formatter then gives the new name, so
  // names are looked up at formatting time.
  finnish.abbreviatedMonthNames[4] = "touko";
  Culture::setCurrent(finnish);
  EXPECT_EQ(f.getDateTimeString(t), "22nd touko, 7h");
  // Without this, later tests in the same process would format dates with the changed month name.
  Culture::setCurrent(Culture::english());
}

// The time base on the engine's clock, in a fixed time zone two hours east of universal time.
class FormatTimeBase : public ::testing::Test {
protected:
  void SetUp() override {
    DateTime::setLocalZone([](int64_t) { return int64_t(7200); });
    // 2024-03-10 12:00:00 universal time.
    clock = std::make_unique<engine::VirtualClock>(1.0 / 60, std::chrono::system_clock::time_point(std::chrono::seconds(1710072000)));
    engine = std::make_unique<engine::Engine>(clock.get());
  }
  void TearDown() override {
    // The engine was given a raw pointer to the clock, so it goes first.
    engine.reset();
    DateTime::setLocalZone(nullptr);
  }
  std::unique_ptr<engine::VirtualClock> clock;
  std::unique_ptr<engine::Engine> engine;
};

TEST_F(FormatTimeBase, UniversalFlagIsHonoured) {
  DateTime utc = DateTime::utcNow();
  EXPECT_EQ(utc.hour(), 12);
  EXPECT_EQ(DateTime::now().hour(), 14);
  // The flag asks for universal time: 14:00 local minus 12:00 universal is 7200 seconds.
  EXPECT_DOUBLE_EQ(TimeTools::getNowSecs(false) - TimeTools::getNowSecs(true), 7200);
  EXPECT_DOUBLE_EQ(TimeTools::getNowSecs(true), TimeTools::getSecs(DateTime(2024, 3, 10, 12, 0, 0)));
  EXPECT_EQ(TimeTools::getNowTicks(true), TimeTools::getTicks(DateTime(2024, 3, 10, 12, 0, 0)));
  // A local date-time read with the flag becomes universal first.
  DateTime localNoon(2024, 3, 10, 14, 0, 0, DateTimeKind::Local);
  EXPECT_DOUBLE_EQ(TimeTools::getSecs(localNoon, true), TimeTools::getNowSecs(true));
  EXPECT_DOUBLE_EQ(TimeTools::getSecs(localNoon, false), TimeTools::getNowSecs(false));
}

TEST_F(FormatTimeBase, EpochTicksAndTheTrustedClock) {
  EXPECT_EQ(TimeTools::getSecs(TimeTools::centuryBegin()), 0);
  // Seconds count from the start of 2001, so 86400.5 is one day and half a second later.
  EXPECT_EQ(TimeTools::getDateTimeFromSecs(86400.5), DateTime(2001, 1, 2).addTicks(TimeTools::SECOND / 2));
  EXPECT_EQ(TimeTools::getDateTimeFromTics(TimeTools::WEEK), DateTime(2001, 1, 8));
  // A day of 86400 seconds holding this many ticks means ten million ticks per second.
  EXPECT_EQ(TimeTools::DAY, 864'000'000'000);

  EXPECT_FALSE(TimeTools::hasTrustedTime());
  EXPECT_EQ(TimeTools::getNowSecsUnbiased(), -1) << "no trusted time yet";
  // The trusted clock runs 100 seconds ahead of the engine's, so a result taken from the wrong
  // clock would show.
  engine::Time::setTrustedClock([] {
    return std::optional(std::chrono::system_clock::time_point(std::chrono::seconds(1710072000 + 100)));
  });
  EXPECT_DOUBLE_EQ(TimeTools::getNowSecsUnbiased(), TimeTools::getNowSecs(true) + 100);
  EXPECT_DOUBLE_EQ(TimeTools::getNowTicksUnbiased(), TimeTools::getNowSecsUnbiased() * TimeTools::SECOND);
}

}  // namespace
