/*
 * Tests the local notification schedule: ids, order, storage, what happens when a notification
 * falls due, and the limits of the clock. A notification is scheduled with a delay, kept with its
 * due time in notifications.json, and shown or logged by the first update after that time. Time
 * moves with the engine's virtual clock, so a test steps the engine first and calls update after
 * it. Opening another LocalNotifications reads the file again, which is how the tests tell what
 * was saved from what is only in memory.
 */
#include <filesystem>
#include <string>
#include <vector>

#include "ServicesFixture.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/json/JSON.h"
#include "engine/services/IsoTime.h"
#include "engine/services/LocalNotifications.h"

using namespace engine;
using namespace std::chrono_literals;

namespace {

// Notifications on the engine's virtual clock, whose wall time moves with the frames.
class ServicesNotifications : public servicestest::ServicesTest {
protected:
  // An id of 0 asks schedule to pick a fresh one; a positive id is used as given.
  Notification note(std::string title, int64_t delay, int id = 0) {
    Notification n;
    n.id = id;
    n.delaySeconds = delay;
    n.title = std::move(title);
    // Built from n.title, because the parameter has been moved from by now.
    n.message = "message of " + n.title;
    return n;
  }
  // Keeps the order of pending(), so comparing the ids also checks the sorting by due time.
  std::vector<int> pendingIds(const LocalNotifications& n) {
    std::vector<int> ids;
    for (const auto& p : n.pending()) ids.push_back(p.notification.id);
    return ids;
  }
  Engine engine;
};

TEST_F(ServicesNotifications, ScheduleGivesFreshIdsAndPersistsAcrossAReopen) {
  // No frame is stepped in this test, so the clock stands still and the due times can be compared
  // with this start.
  auto start = Time::now();
  {
    LocalNotifications notifications({});
    EXPECT_EQ(notifications.schedule(note("explicit", 90, 2)), 2);
    // An explicit id does not move the counter: after 2 was given by hand the counter still hands
    // out 1, then passes over 2 and gives 3.
    EXPECT_EQ(notifications.schedule(note("first fresh", 60)), 1);
    EXPECT_EQ(notifications.schedule(note("second fresh", 30)), 3);  // 2 is taken
    Notification styled = note("styled", 45);
    styled.multiLine = false;
    styled.smallIcon = "icon_small";
    styled.largeIcon = "big";
    styled.colour = Color(0.25f, 0.5f, 0.75f, 1.0f);
    EXPECT_EQ(notifications.schedule(styled), 4);
    // The delays are 30, 45, 60 and 90 seconds for the ids 3, 4, 1 and 2.
    EXPECT_EQ(pendingIds(notifications), (std::vector<int>{3, 4, 1, 2}));  // soonest first
  }
  LocalNotifications reopened({});
  auto pending = reopened.pending();
  ASSERT_EQ(pending.size(), 4u);
  EXPECT_EQ(pendingIds(reopened), (std::vector<int>{3, 4, 1, 2}));
  const Notification& styled = pending[1].notification;
  EXPECT_EQ(styled.title, "styled");
  EXPECT_EQ(styled.message, "message of styled");
  EXPECT_FALSE(styled.multiLine);
  EXPECT_EQ(styled.smallIcon, "icon_small");
  EXPECT_EQ(styled.largeIcon, "big");
  EXPECT_EQ(styled.colour, Color(0.25f, 0.5f, 0.75f, 1.0f));
  EXPECT_EQ(styled.delaySeconds, 45);
  // This one was scheduled without naming a large icon, so the default has to come back from the
  // file.
  EXPECT_EQ(pending[0].notification.largeIcon, "app_icon");
  EXPECT_TRUE(pending[0].notification.multiLine);
  auto offset = std::chrono::duration_cast<std::chrono::milliseconds>(pending[1].due - start);
  // The due time went through text in the file, so a difference of up to a millisecond is allowed.
  EXPECT_NEAR(double(offset.count()), 45000.0, 1.0);
  EXPECT_EQ(reopened.schedule(note("after reopen", 10)), 5);  // the id counter survived too

  reopened.cancelAll();
  EXPECT_TRUE(reopened.pending().empty());
  // Another object reads the file, which shows that cancelAll emptied it as well as the memory.
  EXPECT_TRUE(LocalNotifications({}).pending().empty());
}

TEST_F(ServicesNotifications, SameIdReplacesAndBadInputIsHandled) {
  LocalNotifications notifications({});
  notifications.schedule(note("old", 100, 7));
  notifications.schedule(note("new", 50, 7));
  ASSERT_EQ(notifications.pending().size(), 1u);
  EXPECT_EQ(notifications.pending()[0].notification.title, "new");

  LogCapture log;
  // A return of 0 means refused, which is why 0 can never be the id of a scheduled notification.
  EXPECT_EQ(notifications.schedule(note("negative id", 10, -3)), 0);
  EXPECT_TRUE(log.contains(LogLevel::Error, "LocalNotifications: refused notification id -3"));
  // A negative delay is raised to 0, so it sorts ahead of the one due in 50 seconds. It stays
  // pending because only update shows what is due.
  int soon = notifications.schedule(note("already late", -20));
  EXPECT_EQ(notifications.pending()[0].notification.id, soon);
  EXPECT_EQ(notifications.pending()[0].notification.delaySeconds, 0);
}

TEST_F(ServicesNotifications, WouldShowOnceItsTimeHasPassed) {
  LocalNotifications notifications({});
  notifications.schedule(note("Energy full", 2));
  notifications.schedule(note("Come back", 3600));
  LogCapture log;
  // The step comes first, so that update compares the due times with the new frame's time.
  auto frame = [&] {
    engine.step();
    notifications.update();
  };
  for (int i = 0; i < 110; ++i) frame();  // 1.83 s
  EXPECT_FALSE(log.contains("would show"));
  for (int i = 0; i < 20; ++i) frame();  // past 2 s
  EXPECT_TRUE(log.contains(LogLevel::Info, "LocalNotifications: would show Energy full"));
  ASSERT_EQ(notifications.pending().size(), 1u);
  EXPECT_EQ(notifications.pending()[0].notification.title, "Come back");
  // Further frames after the showing would raise the count below if the notification were shown
  // again.
  for (int i = 0; i < 10; ++i) frame();
  int shown = 0;
  for (const auto& line : log.lines()) shown += line.text.find("would show") != std::string::npos;
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(LocalNotifications({}).pending().size(), 1u);  // the shown one left the file too
}

// A presenter (the desktop's notification service) shows what falls due; one that cannot leaves
// it to the log. Either way it leaves the schedule.
TEST_F(ServicesNotifications, ThePresenterShowsWhatFallsDue) {
  std::vector<std::string> shown;
  // The presenter holds this by reference, so changing it later makes the same presenter start to
  // refuse.
  bool presents = true;
  LocalNotifications::Options options;
  options.present = [&](const Notification& n) {
    shown.push_back(n.title + ": " + n.message);
    return presents;
  };
  LocalNotifications notifications(options);
  notifications.schedule(note("Energy full", 1));
  notifications.schedule(note("Chest", 2));
  notifications.schedule(note("Come back", 3600));
  LogCapture log;
  // 70 frames of 1/60 s are about 1.17 s: past the first notification at 1 s and short of the
  // second at 2 s. The next 70 end at about 2.33 s.
  for (int i = 0; i < 70; ++i) {
    engine.step();
    notifications.update();
  }
  EXPECT_EQ(shown, std::vector<std::string>{"Energy full: message of Energy full"});
  EXPECT_TRUE(log.contains(LogLevel::Info, "LocalNotifications: showed Energy full"));
  EXPECT_FALSE(log.contains("would show Energy full"));
  presents = false;
  for (int i = 0; i < 70; ++i) {
    engine.step();
    notifications.update();
  }
  // The presenter was asked about the chest too, although it refused; the log line stands in for
  // it and the notification is not offered again.
  EXPECT_EQ(shown.size(), 2u);
  EXPECT_TRUE(log.contains(LogLevel::Info, "LocalNotifications: would show Chest"));
  EXPECT_EQ(notifications.pending().size(), 1u);
}

TEST_F(ServicesNotifications, ThoseDueWhileNotRunningAreDroppedAtOpen) {
  {
    LocalNotifications notifications({});
    notifications.schedule(note("Missed", 5));
    notifications.schedule(note("Later", 500));
  }
  // Ten seconds pass while no schedule is open, enough for the one due after 5 s but not for the
  // one after 500 s.
  engine.virtualClock()->advance(10);
  engine.step();
  LogCapture log;
  LocalNotifications reopened({});
  ASSERT_EQ(reopened.pending().size(), 1u);
  EXPECT_EQ(reopened.pending()[0].notification.title, "Later");
  EXPECT_TRUE(log.contains("not running: Missed"));
  // The missed one was logged and dropped at opening, so the first update must not show it late.
  reopened.update();
  EXPECT_FALSE(log.contains("would show"));
}

TEST_F(ServicesNotifications, MalformedScheduleFileStartsEmpty) {
  // In turn: broken JSON, a list where an object belongs, a pending value that is no list, and an
  // entry whose id is text.
  const char* files[] = {"{not json", "[]", R"({"pending": 3})",
                         R"({"nextId": 1, "pending": [{"id": "x", "due": "2024-01-01T00:00:00Z"}]})"};
  for (const char* text : files) {
    SCOPED_TRACE(text);
    writeData("notifications.json", text);
    LogCapture log;
    LocalNotifications notifications({});
    EXPECT_TRUE(notifications.pending().empty());
    EXPECT_GE(log.count(LogLevel::Warning), 1);
    EXPECT_EQ(notifications.schedule(note("fresh start", 60)), 1);
    // The new schedule replaces the malformed file with one that reads.
    EXPECT_EQ(LocalNotifications({}).pending().size(), 1u);
    std::filesystem::remove(dataPath("notifications.json"));
  }
}

TEST_F(ServicesNotifications, PermissionIsAnsweredOnTheNextUpdate) {
  for (bool answer : {true, false}) {
    LocalNotifications::Options options;
    options.permission = answer;
    LocalNotifications notifications(options);
    std::vector<bool> answers;
    // The callback adds a request while update is answering, so update must answer just those that
    // were waiting when it began. Otherwise both answers would arrive in the first update.
    notifications.requestPermission([&](bool accepted) {
      answers.push_back(accepted);
      // Asking again from inside the answer waits for the next update.
      if (answers.size() == 1) notifications.requestPermission([&](bool again) { answers.push_back(again); });
    });
    EXPECT_TRUE(answers.empty());
    notifications.update();
    EXPECT_EQ(answers, std::vector<bool>{answer});
    notifications.update();
    EXPECT_EQ(answers, (std::vector<bool>{answer, answer}));
  }
}

// The wall clock counts nanoseconds in 64 bits: it holds 1677-09-21 to 2262-04-11. A stored time
// outside that would overflow when converted; it reads as no time.
TEST(ServicesIsoTime, TimesOutsideTheClocksRangeAreNoTimes) {
  // The last two are the days next to the range: 12 April 2262 follows its last day, 20 September
  // 1677 precedes its first.
  const char* outside[] = {"2300-01-01T00:00:00Z", "9999-12-31T23:59:59.999Z", "1600-01-01T00:00:00Z",
                           "0000-01-01T00:00:00Z", "2262-04-12T00:00:00Z", "1677-09-20T00:00:00Z"};
  for (const char* text : outside) EXPECT_FALSE(IsoTime::parse(text)) << text;
  const char* inside[] = {"2262-04-10T23:59:59.999Z", "1678-01-01T00:00:00Z", "1970-01-01T00:00:00Z"};
  for (const char* text : inside) {
    auto t = IsoTime::parse(text);
    ASSERT_TRUE(t) << text;
    // The first 19 characters run up to the seconds. The rest may differ, since format writes
    // milliseconds even where the input had none.
    EXPECT_EQ(IsoTime::format(*t).substr(0, 19), std::string(text).substr(0, 19));
  }
}

TEST_F(ServicesNotifications, EntriesAndDelaysBeyondTheClockAreRefusedWithALogLine) {
  writeData("notifications.json", R"({"nextId": 9, "pending": [
    {"id": 1, "due": "2300-01-01T00:00:00Z", "title": "far"},
    {"id": 2, "due": "1600-01-01T00:00:00Z", "title": "old"},
    {"id": 3, "due": "2200-01-01T00:00:00Z", "title": "kept"}]})");
  LogCapture log;
  LocalNotifications notifications({});
  // Bad entries are skipped one by one, so the good entry after them is still loaded.
  ASSERT_EQ(pendingIds(notifications), (std::vector<int>{3}));
  EXPECT_TRUE(log.contains(LogLevel::Warning, "LocalNotifications: skipping an entry due at '2300-01-01T00:00:00Z' "
                                              "(no time the clock holds) of notifications.json"));
  EXPECT_TRUE(log.contains(LogLevel::Warning, "skipping an entry due at '1600-01-01T00:00:00Z'"));
  EXPECT_EQ(LocalNotifications({}).pending().size(), 1u) << "the refused entries left the file";

  // 300 years are 9,460,800,000 s, or about 9.46e18 ns, more than the 9.22e18 that 64 bits hold.
  // The cast keeps the product itself from overflowing a 32-bit int.
  EXPECT_EQ(notifications.schedule(note("in 300 years", int64_t(300) * 365 * 86400)), 0);
  EXPECT_EQ(notifications.schedule(note("never", INT64_MAX)), 0);
  EXPECT_TRUE(log.contains(LogLevel::Error, "LocalNotifications: refused notification \"never\": a delay of "));
  EXPECT_EQ(pendingIds(notifications), (std::vector<int>{3}));
  // The file's nextId was 9, and the two refused notifications used up no id.
  EXPECT_EQ(notifications.schedule(note("in 100 years", int64_t(100) * 365 * 86400)), 9);
}

// A device clock far from 1970 (one set to 2300 reads, in the clock's nanoseconds, as a time
// centuries before): every due time is the clock's time plus the delay, exactly, or the
// notification is refused with its log line; none overflows on the way.
class ServicesNotificationsOnAMovedClock : public servicestest::ServicesTest {};

TEST_F(ServicesNotificationsOnAMovedClock, EveryDueTimeIsNowPlusTheDelayOrRefused) {
  using std::chrono::seconds;
  using std::chrono::system_clock;
  // A year of 365 days without leap days, so the calendar years named in the cases are
  // approximate.
  constexpr int64_t year = int64_t(365) * 86400;
  struct Case {
    const char* what;
    int64_t clockUnix;  // the clock's start, seconds since 1970
    int64_t delay;
    bool fits;
  };
  // The limit is about 292 of these years on either side of 1970. In the first case the delay of
  // 500 years does not fit in nanoseconds, but the due time, -250 + 500 = 250 years, does. 56 +
  // 236 = 292 just fits; 56 + 240 = 296 and -250 + 600 = 350 do not.
  const Case cases[] = {
      {"1720, in 500 years", -250 * year, 500 * year, true},
      {"1720, in 280 years and a half", -250 * year, 280 * year + year / 2, true},
      {"1720, in 600 years", -250 * year, 600 * year, false},
      {"2026, in 236 years", 56 * year, 236 * year, true},
      {"2026, in 240 years", 56 * year, 240 * year, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removes the notification kept by the case before, which would otherwise be loaded and
    // counted here.
    std::filesystem::remove(dataPath("notifications.json"));
    // The extra 250 ms give the clock a part below a second, so the check at the end can tell
    // whether it survives the sum.
    VirtualClock clock(1.0 / 60, system_clock::time_point(seconds(c.clockUnix)) + std::chrono::milliseconds(250));
    Engine engine(&clock);
    const system_clock::time_point now = Time::now();
    LogCapture log;
    LocalNotifications notifications({});
    Notification n;
    n.title = "sale";
    n.delaySeconds = c.delay;
    const int id = notifications.schedule(n);
    EXPECT_EQ(id != 0, c.fits);
    if (c.fits) {
      ASSERT_EQ(notifications.pending().size(), 1u);
      const auto due = notifications.pending()[0].due;
      // Compares whole seconds, because due minus now would itself overflow for a delay of 500
      // years. floor rounds down before 1970 too: -1.75 s becomes -2 with 0.25 left over, where a
      // plain cast would give -1 and put the two sides a second apart.
      EXPECT_EQ(std::chrono::floor<seconds>(due).time_since_epoch().count(),
                std::chrono::floor<seconds>(now).time_since_epoch().count() + c.delay);
      EXPECT_EQ(due - std::chrono::floor<seconds>(due), now - std::chrono::floor<seconds>(now));
    } else {
      EXPECT_TRUE(notifications.pending().empty());
      EXPECT_TRUE(log.contains(LogLevel::Error, "LocalNotifications: refused notification \"sale\""));
    }
  }
}

}  // namespace
