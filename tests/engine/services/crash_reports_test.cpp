/*
 * Tests how crash reports are recorded, listed, parsed and cleared, and how the signal handler
 * writes one while the process dies. Reports are files in the crashes folder of the data folder,
 * so separate LocalCrashReports objects, and even separate processes, see the same list.
 * Installing the handler arms it by creating an empty file in advance; that file becomes a report
 * when a fatal signal fills it, and until then neither listing nor clearing touches it.
 */
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "ServicesFixture.h"
#include "engine/core/Log.h"
#include "engine/services/IsoTime.h"
#include "engine/services/LocalCrashReports.h"

using namespace engine;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

using ServicesCrashReports = servicestest::ServicesTest;

// Counts what is in the folder, hidden and empty files included, so it also sees files that
// reports() leaves out. A folder that does not exist counts as 0.
size_t fileCount(const fs::path& folder) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return 0;
  return size_t(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST_F(ServicesCrashReports, RecordListAndClear) {
  LocalCrashReports crashes;
  EXPECT_TRUE(crashes.reports().empty());
  // A second of slack on both sides, because a time stored as text with milliseconds can read back
  // slightly earlier than the clock's finer value.
  auto before = std::chrono::system_clock::now() - 1s;
  // Twelve reports go past one digit: if the order came from comparing such numbers as text, "10"
  // would sort before "2" and the check below would fail.
  for (int i = 0; i < 12; ++i) ASSERT_TRUE(crashes.record("crash " + std::to_string(i) + "\nsecond line"));
  auto after = std::chrono::system_clock::now() + 1s;

  auto reports = LocalCrashReports().reports();  // another instance reads the same files
  ASSERT_EQ(reports.size(), 12u);
  for (size_t i = 0; i < reports.size(); ++i) {
    EXPECT_EQ(reports[i].text, "crash " + std::to_string(i) + "\nsecond line");  // in recording order
    EXPECT_GE(reports[i].time, before);
    EXPECT_LE(reports[i].time, after);
  }
  EXPECT_TRUE(crashes.clear());
  EXPECT_TRUE(crashes.reports().empty());
  EXPECT_EQ(fileCount(data / "crashes"), 0u);
}

TEST_F(ServicesCrashReports, OnlyFinishedFilesAreReports) {
  writeData("crashes/empty.txt", "");
  writeData("crashes/.hidden", "time: 2024-01-01T00:00:00.000Z\nhidden");
  writeData("crashes/plain.txt", "no header here");
  fs::create_directories(data / "crashes" / "folder");
  // Of the four entries the empty file, the hidden file and the folder are skipped. The plain file
  // counts although it has no time header, and its whole content is the text.
  auto reports = LocalCrashReports().reports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].text, "no header here");
}

TEST_F(ServicesCrashReports, ParseReadsTheHeaderOrFallsBack) {
  const auto fallback = std::chrono::system_clock::time_point(1000s);
  struct Case {
    const char* content;
    const char* time;  // null: the fallback
    const char* text;
  };
  // A valid first line is taken off the text, and so is the newline at the end. When the time does
  // not parse, as with "soon" or 30 February, the line stays in the text so that nothing of the
  // report is lost.
  const Case cases[] = {
      {"time: 2024-05-01T12:30:05.250Z\nFatal signal 11\nframes\n", "2024-05-01T12:30:05.250Z", "Fatal signal 11\nframes"},
      {"time: 2024-05-01T12:30:05Z\n", "2024-05-01T12:30:05.000Z", ""},
      {"time: 2024-05-01T12:30:05.250Z", "2024-05-01T12:30:05.250Z", ""},
      {"time: soon\nsomething", nullptr, "time: soon\nsomething"},
      {"time: 2024-02-30T00:00:00Z\nbad date", nullptr, "time: 2024-02-30T00:00:00Z\nbad date"},
      {"no header", nullptr, "no header"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    CrashReport r = LocalCrashReports::parse(c.content, fallback);
    EXPECT_EQ(r.text, c.text);
    EXPECT_EQ(IsoTime::format(r.time), c.time ? c.time : IsoTime::format(fallback));
  }
}

// Crashes a child that armed the handler; the parent then finds the report.
TEST_F(ServicesCrashReports, SignalHandlerLeavesAReportOfAFatalSignal) {
  struct Case {
    const char* name;
    int signal;
    void (*crash)();
  };
  const Case cases[] = {
      {"SIGSEGV",
       SIGSEGV,
       [] {
         // A real fault: a write to a page that may not be touched.
         void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
         *static_cast<volatile int*>(page) = 1;
       }},
      {"SIGABRT", SIGABRT, [] { std::abort(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LocalCrashReports crashes;
    // Starts each case with no reports, so that the single one expected below can only come from
    // this child.
    ASSERT_TRUE(crashes.clear());
    auto before = std::chrono::system_clock::now() - 1s;
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child arms the handler for itself, leaving the parent without one. It leaves through
    // _exit, which skips the exit handlers and the buffered output it copied from the parent.
    // Status 3 means the handler was not installed, 4 that the crash returned; the parent prints
    // the status if no signal ended the child.
    if (child == 0) {
      if (!LocalCrashReports::installSignalHandler()) ::_exit(3);
      c.crash();
      ::_exit(4);  // not reached when the signal ends the process
    }
    int status = 0;
    // The report is complete only once the child is gone, so the parent waits before it reads the
    // folder.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    auto after = std::chrono::system_clock::now() + 1s;
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), c.signal);  // re-raised: the child died of the signal itself

    auto reports = crashes.reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].text.find("Fatal signal " + std::to_string(c.signal) + " (" + c.name + ")"), std::string::npos)
        << reports[0].text;
    EXPECT_NE(reports[0].text.find("Backtrace:"), std::string::npos);
    EXPECT_GE(reports[0].time, before);
    EXPECT_LE(reports[0].time, after);
  }
}

TEST_F(ServicesCrashReports, ArmedFilesWithoutACrashAreNoReports) {
  writeData("crashes/signal-1-2.txt", "");  // armed by an earlier run that ended well
  writeData("crashes/signal-3-4.txt", "time: 2024-01-01T00:00:00.000Z\nFatal signal 6 (SIGABRT)");
  // Installing removes the empty leftover, keeps the file with content and adds an empty file of
  // its own. That makes two files but one report.
  ASSERT_TRUE(LocalCrashReports::installSignalHandler());
  LocalCrashReports crashes;
  EXPECT_EQ(crashes.reports().size(), 1u);  // this run's armed file does not count
  EXPECT_FALSE(fs::exists(data / "crashes" / "signal-1-2.txt"));
  EXPECT_EQ(fileCount(data / "crashes"), 2u);
  EXPECT_TRUE(crashes.clear());             // and clearing leaves it armed
  EXPECT_EQ(fileCount(data / "crashes"), 1u);
  // Uninstalling takes the armed file away, which clear had left as the last one in the folder.
  LocalCrashReports::uninstallSignalHandler();
  EXPECT_EQ(fileCount(data / "crashes"), 0u);
  EXPECT_TRUE(crashes.reports().empty());
}

}  // namespace
