/*
 * Exercises LocalSystemInfo on a Linux host: the device id kept in a data file, the filter in
 * front of the URL launcher, the start of xdg-open as a child process, and memory sizes from
 * meminfo text. The filter test swaps the launcher for a lambda, while the xdg-open test leaves it
 * unset and puts a script of that name first on PATH. That script reports through a file, which
 * the test polls for before it calls update() until no child is left.
 */
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "ServicesFixture.h"
#include "engine/core/Log.h"
#include "engine/platform/Guid.h"
#include "engine/services/LocalSystemInfo.h"

using namespace engine;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

using ServicesSystemInfo = servicestest::ServicesTest;

TEST_F(ServicesSystemInfo, DeviceIdIsMadeOnceAndKept) {
  std::string id = LocalSystemInfo({}).deviceId();
  EXPECT_TRUE(Guid::isValid(id));
  LocalSystemInfo second({});
  EXPECT_EQ(second.deviceId(), id);
  EXPECT_EQ(second.deviceId(), id);
  EXPECT_EQ(readData("device_id"), id + "\n");

  // Text that is no GUID does not count as an id: a new one is made with a warning, and the last
  // check shows that it was also written back.
  writeData("device_id", "not a guid");
  LogCapture log;
  std::string replaced = LocalSystemInfo({}).deviceId();
  EXPECT_TRUE(Guid::isValid(replaced));
  EXPECT_NE(replaced, id);
  EXPECT_TRUE(log.contains(LogLevel::Warning, "holds no device id"));
  EXPECT_EQ(LocalSystemInfo({}).deviceId(), replaced);
}

TEST_F(ServicesSystemInfo, OnlyWebAndMailAddressesReachTheLauncher) {
  std::vector<std::string> launched;
  bool launcherWorks = true;
  LocalSystemInfo::Options options;
  options.launcher = [&](const std::string& url) {
    launched.push_back(url);
    return launcherWorks;
  };
  LocalSystemInfo system(options);
  struct Case {
    // A std::string rather than a C string, because one case carries a NUL: 20 characters of
    // address, the NUL and 4 more make the length of 25.
    std::string url;
    bool opens;
  };
  const Case cases[] = {
      {"http://example.com", true},
      {"https://example.com/path?q=1&r=$(reboot)", true},
      {"HTTPS://EXAMPLE.COM", true},
      {"mailto:someone@example.com?subject=Hi there", true},
      {"ftp://example.com/file", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"intent://scan/#Intent;scheme=zxing;end", false},
      {"market://details?id=x", false},
      {"", false},
      {"http://", false},
      {"https:///etc/passwd", false},
      {"mailto:", false},
      {"https://example.com/\nsecond line", false},
      {std::string("https://example.com/\0tail", 25), false},
      {"--help", false},
      {" https://example.com", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    launched.clear();
    LogCapture log;
    EXPECT_EQ(system.openURL(c.url), c.opens);
    EXPECT_EQ(launched, c.opens ? std::vector<std::string>{c.url} : std::vector<std::string>{});
    if (!c.opens) {
      EXPECT_TRUE(log.contains(LogLevel::Warning, "LocalSystemInfo: refused to open"));
    }
  }
  // The lambda captured this flag by reference, so the change reaches the launcher already handed
  // to system.
  launcherWorks = false;
  LogCapture log;
  EXPECT_FALSE(system.openURL("https://example.com"));
  EXPECT_TRUE(log.contains(LogLevel::Error, "LocalSystemInfo: could not open https://example.com"));
}

// Puts PATH on a folder of our own for the life of the object.
class PathOverride {
public:
  explicit PathOverride(const std::string& path) {
    // Copied before setenv, which may invalidate the pointer from getenv.
    if (const char* old = ::getenv("PATH")) _old = old;
    ::setenv("PATH", path.c_str(), 1);
  }
  ~PathOverride() { ::setenv("PATH", _old.c_str(), 1); }

private:
  std::string _old;
};

TEST_F(ServicesSystemInfo, XdgOpenGetsTheAddressAsItsOnlyArgument) {
  fs::path bin = dir / "bin";
  fs::create_directories(bin);
  fs::path out = dir / "launched.txt";
  {
    std::ofstream script(bin / "xdg-open");
    // The script prints its argument count and first argument on separate lines. It writes to a
    // temporary name and then renames it, so once the polled file exists it is complete.
    script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" << out.string() << ".tmp\"\nmv \"" << out.string()
           << ".tmp\" \"" << out.string() << "\"\n";
  }
  ::chmod((bin / "xdg-open").c_str(), 0755);
  const std::string url = "https://example.com/a b?x='1';$(touch " + (dir / "pwned").string() + ")&y=\"2\"";
  LocalSystemInfo system({});
  {
    // The system folders stay on the path because the script itself needs mv.
    PathOverride path(bin.string() + ":/usr/bin:/bin");
    ASSERT_TRUE(system.openURL(url));
  }
  auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!fs::exists(out) && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(5ms);
  std::ifstream in(out);
  std::string count, arg;
  std::getline(in, count);
  std::getline(in, arg);
  EXPECT_EQ(count, "1");
  EXPECT_EQ(arg, url);
  EXPECT_FALSE(fs::exists(dir / "pwned"));  // no shell ever saw the address

  // update() collects the finished launcher, so no zombie is left behind.
  bool reaped = false;
  while (!reaped && std::chrono::steady_clock::now() < deadline) {
    system.update();
    siginfo_t info{};
    // WNOWAIT leaves a finished child uncollected, so the test cannot do the work of update() for
    // it, and WNOHANG keeps the call from blocking. The -1 with ECHILD comes when the process has
    // no children left.
    reaped = ::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) == -1 && errno == ECHILD;
    if (!reaped) std::this_thread::sleep_for(5ms);
  }
  EXPECT_TRUE(reaped);

  PathOverride empty((dir / "nothing-here").string());
  LogCapture log;
  EXPECT_FALSE(system.openURL("https://example.com"));
  EXPECT_TRUE(log.contains(LogLevel::Error, "LocalSystemInfo: cannot start xdg-open"));
}

TEST_F(ServicesSystemInfo, MemoryIsReadFromMeminfo) {
  struct Case {
    const char* text;
    std::optional<int> mb;
  };
  // The kB figure is divided by 1024 and the fraction dropped: 16318284 / 1024 is 15935.8, giving
  // 15935, and 1023 kB gives 0. That 0 is a valid reading, while a missing line, no number or
  // another unit gives nullopt.
  const Case cases[] = {
      {"MemTotal:       16318284 kB\nMemFree:         1234 kB\n", 15935},
      {"MemFree:  99 kB\nMemTotal: 2097152 kB", 2048},
      {"MemTotal: 1023 kB\n", 0},
      {"MemFree: 2097152 kB\n", std::nullopt},
      {"MemTotal: lots kB\n", std::nullopt},
      {"MemTotal: 2048 MB\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(LocalSystemInfo::parseMemTotalMB(c.text), c.mb) << c.text;

  LocalSystemInfo system({});
  EXPECT_GT(system.systemMemoryMB(), 0);
  EXPECT_GE(system.processorCount(), 1);
  EXPECT_EQ(system.operatingSystem().rfind("Linux ", 0), 0u);
}

}  // namespace
