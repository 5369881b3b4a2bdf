/*
 * Answers questions about the host from uname, sysconf and /proc/meminfo, keeps the device id in a
 * data folder file, and passes accepted addresses to a launcher. openURL checks an address with
 * allowedURL before the injected launcher or launchWithXdgOpen sees it. Started processes go into
 * a process-wide pid list, which update() empties as they finish, so it has to be called
 * regularly. The list has a lock; the cached device id and the move-to-back flag have none.
 */
#include "engine/services/LocalSystemInfo.h"

#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Guid.h"

extern char** environ;

namespace engine {

namespace {

// Launched browsers not yet collected, so they do not linger as zombies.
struct Launched {
  std::mutex mutex;
  std::vector<pid_t> pids;
};

// Static because launchWithXdgOpen has no instance: every LocalSystemInfo shares this list, and
// any one's update() collects for all.
Launched& launched() {
  static Launched l;
  return l;
}

// The result points into the argument's text, so that text must outlive it.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The address with control characters escaped, so a log line stays one line.
std::string printable(std::string_view text) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (char c : text) {
    // Where char is signed, bytes from 0x80 up are negative and would pass the < 0x20 test;
    // unsigned, UTF-8 text stays as it is. A newline becomes \x0a.
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) {
      out += "\\x";
      out += digits[u >> 4];
      out += digits[u & 15];
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

LocalSystemInfo::LocalSystemInfo(Options options) : _options(std::move(options)) {}

// An empty _deviceId means not looked up yet; after the first call the file is not read again.
std::string LocalSystemInfo::deviceId() {
  if (!_deviceId.empty()) return _deviceId;
  if (auto stored = DataFolder::readText(_options.deviceIdFile)) {
    // The id is stored with a newline after it, which has to go before the validity check.
    std::string_view id = trimmed(*stored);
    if (Guid::isValid(id)) return _deviceId = std::string(id);
    Log::warning(cat("LocalSystemInfo: ", _options.deviceIdFile, " holds no device id; making a new one"));
  }
  _deviceId = Guid::newGuid();
  // Still this run's id when it cannot be stored; the failure is logged by the data folder.
  DataFolder::writeText(_options.deviceIdFile, _deviceId + "\n");
  return _deviceId;
}

std::string LocalSystemInfo::operatingSystem() const {
  utsname u{};
  if (::uname(&u) != 0) return "Linux";
  return cat(u.sysname, " ", u.release, " ", u.version, " ", u.machine);
}

int LocalSystemInfo::processorCount() const {
  long n = ::sysconf(_SC_NPROCESSORS_ONLN);
  return n > 0 ? int(n) : 1;
}

// "MemTotal:       16384256 kB" gives 16384256 / 1024 = 16000, rounded down. A missing line, no
// digits or another unit gives nullopt.
std::optional<int> LocalSystemInfo::parseMemTotalMB(std::string_view meminfo) {
  size_t at = 0;
  while (at < meminfo.size()) {
    size_t end = meminfo.find('\n', at);
    if (end == std::string_view::npos) end = meminfo.size();
    std::string_view line = meminfo.substr(at, end - at);
    at = end + 1;
    if (!line.starts_with("MemTotal:")) continue;
    line = trimmed(line.substr(9));
    uint64_t kb = 0;
    // Stopping at 18 digits keeps kb within 64 bits; a longer number leaves digits in front of the
    // unit and fails the "kB" test.
    size_t digits = 0;
    while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9' && digits < 18)
      kb = kb * 10 + uint64_t(line[digits++] - '0');
    if (digits == 0 || trimmed(line.substr(digits)) != "kB") return std::nullopt;
    return int(std::min<uint64_t>(kb / 1024, INT32_MAX));
  }
  return std::nullopt;
}

int LocalSystemInfo::systemMemoryMB() const {
  std::ifstream in("/proc/meminfo");
  // A file that cannot be opened reads as empty text, which then parses to nullopt.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto mb = parseMemTotalMB(text);
  if (!mb) {
    static bool logged = false;
    if (!logged) Log::warning("LocalSystemInfo: cannot read MemTotal from /proc/meminfo");
    logged = true;
    return 0;
  }
  return *mb;
}

bool LocalSystemInfo::allowedURL(std::string_view url) {
  for (char c : url)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  for (std::string_view web : {"http://", "https://"})
    if (startsWithNoCase(url, web)) {
      std::string_view rest = url.substr(web.size());
      return !rest.empty() && rest.front() != '/';
    }
  // "mailto:" is 7 characters, so at least one more must follow.
  return startsWithNoCase(url, "mailto:") && url.size() > 7;
}

bool LocalSystemInfo::launchWithXdgOpen(const std::string& url) {
  const char* program = "xdg-open";
  std::string address = url;  // argv wants mutable strings
  char* argv[] = {const_cast<char*>(program), address.data(), nullptr};
  pid_t pid = 0;
  // posix_spawnp returns the error number itself, so err, not errno, goes to strerror.
  int err = ::posix_spawnp(&pid, program, nullptr, nullptr, argv, environ);
  if (err != 0) {
    Log::error(cat("LocalSystemInfo: cannot start xdg-open: ", std::strerror(err)));
    return false;
  }
  std::lock_guard lock(launched().mutex);
  launched().pids.push_back(pid);
  // True means only that the process started; its exit status is never looked at.
  return true;
}

bool LocalSystemInfo::openURL(std::string_view url) {
  if (!allowedURL(url)) {
    Log::warning(cat("LocalSystemInfo: refused to open \"", printable(url), "\" (only http, https and mailto addresses)"));
    return false;
  }
  std::string address(url);
  bool ok = _options.launcher ? _options.launcher(address) : launchWithXdgOpen(address);
  // The address can be logged as it is here, since allowedURL has ruled out control characters.
  if (!ok) Log::error(cat("LocalSystemInfo: could not open ", address));
  return ok;
}

void LocalSystemInfo::moveTaskToBack() { _moveToBackRequested = true; }

bool LocalSystemInfo::takeMoveToBackRequest() { return std::exchange(_moveToBackRequested, false); }

void LocalSystemInfo::update() {
  std::lock_guard lock(launched().mutex);
  auto& pids = launched().pids;
  // waitpid with WNOHANG returns 0 for a browser launch still running, which stays listed without
  // holding up the frame. ECHILD means there is no such child left to collect, so the pid is
  // dropped too; otherwise it would stay for good.
  std::erase_if(pids, [](pid_t pid) {
    int status = 0;
    pid_t r = ::waitpid(pid, &status, WNOHANG);
    return r == pid || (r < 0 && errno == ECHILD);
  });
}

}  // namespace engine
