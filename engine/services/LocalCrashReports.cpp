/*
 * Writes, lists and clears crash report files, and catches fatal signals to write one as the
 * process dies. installSignalHandler() does the work that is not allowed in a handler, such as
 * opening the file, and leaves the results in the namespace variables; onFatalSignal() then needs
 * only those. Reports from the handler and from record() start with the same time line, so
 * reports() reads both through parse() in a later run. The armed state belongs to the process, not
 * to an object, and the file still armed is kept out of listing and clearing.
 */
#include "engine/services/LocalCrashReports.h"

#include <cstdio>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/platform/DataFolder.h"
#include "engine/services/IsoTime.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

constexpr std::string_view timeHeader = "time: ";
// Files left by the handler carry this prefix, which lets the clean-up at arming tell them from
// the "crash-" files of record().
constexpr std::string_view armedPrefix = "signal-";
constexpr int fatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr size_t fatalSignalCount = sizeof fatalSignals / sizeof fatalSignals[0];

// What the signal handler touches: set up before arming, plain data only.
int armedFd = -1;
std::atomic<bool> handling{false};
// The handlers found at arming, index for index with fatalSignals, so that disarming can put each
// one back.
struct sigaction previous[fatalSignalCount];
bool armed = false;
std::string armedName;  // the armed file's name and full path; never read by the handler
std::string armedPath;
// Static memory, because a thread that has overflowed its stack has no room left for a handler's
// frame.
alignas(16) char alternateStack[64 * 1024];

// Appends text to a fixed buffer; no allocation.
struct SafeBuffer {
  // Text beyond the end is dropped silently, and no terminating zero is stored, so readers must
  // use size. A typical header takes 68 bytes.
  char data[256];
  size_t size = 0;
  void add(const char* s) {
    while (*s && size < sizeof data) data[size++] = *s++;
  }
  // Digits are produced lowest first and copied out backwards: 5 at width 2 is stored as '5', '0'
  // and comes out as "05". The do loop gives zero its one digit. Padding is not bounded by the
  // array, so width must stay within its 24 places; the callers here ask for 4 at most.
  void addDigits(int64_t v, int width) {
    char digits[24];
    int n = 0;
    uint64_t u = v < 0 ? uint64_t(-v) : uint64_t(v);
    do {
      digits[n++] = char('0' + u % 10);
      u /= 10;
    } while (u && n < 23);
    while (n < width) digits[n++] = '0';
    if (v < 0 && size < sizeof data) data[size++] = '-';
    while (n > 0 && size < sizeof data) data[size++] = digits[--n];
  }
};

// ISO text of a CLOCK_REALTIME reading, by arithmetic only (gmtime is not signal-safe).
void addIsoTime(SafeBuffer& out, int64_t seconds, int millis) {
  // Division rounds towards zero, so negative times are shifted to round down. Second -1 gives day
  // -1 and second 86399 of that day, which is 23:59:59 on 1969-12-31.
  int64_t days = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
  int64_t secondOfDay = seconds - days * 86400;
  // Days since 1970-01-01 to a civil date (the proleptic Gregorian calendar).
  int64_t z = days + 719468;
  // 400 Gregorian years have 146097 days. Years are counted from 1 March here, which puts the leap
  // day at the end of a year. For 2024-05-01, days is 19844 and z is 739312, so era is 5, doe
  // 8827, yoe 24 and doy 61.
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t doe = z - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Month 0 is March. With doy 61, mp is 2 and day is 61 - 61 + 1 = 1.
  int64_t mp = (5 * doy + 2) / 153;
  int64_t day = doy - (153 * mp + 2) / 5 + 1;
  int64_t month = mp < 10 ? mp + 3 : mp - 9;
  // January and February close the year that began the March before, so they need one more. In the
  // example the month is 5 and the year 24 + 2000 = 2024.
  int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  out.addDigits(year, 4);
  out.add("-");
  out.addDigits(month, 2);
  out.add("-");
  out.addDigits(day, 2);
  out.add("T");
  out.addDigits(secondOfDay / 3600, 2);
  out.add(":");
  out.addDigits(secondOfDay / 60 % 60, 2);
  out.add(":");
  out.addDigits(secondOfDay % 60, 2);
  out.add(".");
  out.addDigits(millis, 3);
  out.add("Z");
}

// Returns literals only, so the handler can call it without touching locale data or the heap.
const char* signalName(int sig) {
  switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGABRT: return "SIGABRT";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    default: return "signal";
  }
}

void writeAllSafe(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    // A call interrupted before it wrote anything is repeated, and a short write continues with
    // the rest. Any other failure ends the attempt, as the handler has nowhere to report it.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    size -= size_t(n);
  }
}

// Writes the time, the signal and the backtrace to the armed file, then lets the process die of
// the same signal. Only functions that neither allocate nor lock belong here, since the crash may
// have happened inside the allocator.
void onFatalSignal(int sig) {
  // A second thread crashing meanwhile waits for the first report to end the process.
  if (handling.exchange(true)) {
    for (;;) ::pause();
  }
  int savedErrno = errno;
  if (armedFd >= 0) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    SafeBuffer header;
    header.add(timeHeader.data());
    addIsoTime(header, now.tv_sec, int(now.tv_nsec / 1000000));
    header.add("\nFatal signal ");
    header.addDigits(sig, 1);
    header.add(" (");
    header.add(signalName(sig));
    header.add(")\nBacktrace:\n");
    writeAllSafe(armedFd, header.data, header.size);
    // At most 64 frames are kept, in an array on the handler's stack. backtrace_symbols_fd writes
    // the names straight to the descriptor, whereas backtrace_symbols would allocate.
    void* frames[64];
    int count = ::backtrace(frames, 64);
    ::backtrace_symbols_fd(frames, count, armedFd);
    ::fsync(armedFd);
  }
  errno = savedErrno;
  // The default action again, then the same signal: the process ends as it would have.
  struct sigaction fallback{};
  // The default action must be set before raise. The signal is blocked while its handler runs, so
  // the raised one arrives on return; with this handler still in place it would meet the handling
  // flag and pause forever.
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(sig, &fallback, nullptr);
  ::raise(sig);
}

std::optional<fs::path> folderPath(const std::string& folder) {
  if (!DataFolder::createFolder(folder)) return std::nullopt;
  auto path = DataFolder::resolve(folder);
  if (!path) return std::nullopt;
  return fs::path(*path);
}

std::chrono::system_clock::time_point fileTime(const fs::path& path) {
  std::error_code ec;
  auto t = fs::last_write_time(path, ec);
  // A file whose time cannot be read counts as written now, so its report sorts among the latest
  // instead of being lost.
  if (ec) return std::chrono::system_clock::now();
  return std::chrono::time_point_cast<std::chrono::system_clock::duration>(std::chrono::file_clock::to_sys(t));
}

// A report file: a regular, non-empty, finished file other than the one armed by this process.
bool isReportFile(const fs::directory_entry& entry) {
  std::error_code ec;
  std::string name = entry.path().filename().string();
  if (name.empty() || name[0] == '.' || (armed && name == armedName)) return false;
  // On failure file_size returns the largest value, which passes the size test; the final look at
  // ec is what rejects such an entry.
  return entry.is_regular_file(ec) && entry.file_size(ec) > 0 && !ec;
}

}  // namespace

LocalCrashReports::LocalCrashReports(std::string folder) : _folder(std::move(folder)) {}

// Without a readable time line the whole content becomes the text, unchanged, under the fallback
// time. With one, that line and the trailing newlines are removed: "time:
// 2024-05-01T12:30:05.250Z\nboom\n" gives the text "boom".
CrashReport LocalCrashReports::parse(std::string_view content, std::chrono::system_clock::time_point fallbackTime) {
  CrashReport report{fallbackTime, std::string(content)};
  if (!content.starts_with(timeHeader)) return report;
  size_t lineEnd = content.find('\n');
  std::string_view stamp = content.substr(timeHeader.size(), lineEnd == std::string_view::npos
                                                                 ? std::string_view::npos
                                                                 : lineEnd - timeHeader.size());
  auto time = IsoTime::parse(stamp);
  if (!time) return report;
  report.time = *time;
  report.text = lineEnd == std::string_view::npos ? std::string() : std::string(content.substr(lineEnd + 1));
  while (!report.text.empty() && report.text.back() == '\n') report.text.pop_back();
  return report;
}

std::vector<CrashReport> LocalCrashReports::reports() const {
  std::vector<CrashReport> out;
  auto path = DataFolder::resolve(_folder);
  std::error_code ec;
  if (!path || !fs::is_directory(*path, ec)) return out;
  std::vector<std::pair<std::string, CrashReport>> named;
  for (fs::directory_iterator it(*path, ec), end; !ec && it != end; it.increment(ec)) {
    if (!isReportFile(*it)) continue;
    std::string name = it->path().filename().string();
    auto text = DataFolder::readText(cat(_folder, "/", name));
    if (!text || text->empty()) continue;
    named.emplace_back(name, parse(*text, fileTime(it->path())));
  }
  // Directory order is unspecified, so reports are put oldest first. Equal times fall back to the
  // file name, which is where the padded counter from record() takes effect.
  std::sort(named.begin(), named.end(), [](const auto& a, const auto& b) {
    return a.second.time != b.second.time ? a.second.time < b.second.time : a.first < b.first;
  });
  for (auto& [name, report] : named) out.push_back(std::move(report));
  return out;
}

bool LocalCrashReports::record(std::string_view text) {
  if (!folderPath(_folder)) return false;
  // Shared by every instance in the process. Together with the process id it keeps names distinct
  // when several reports fall in one millisecond, as in crash-1714566605250-123-00000000.txt.
  static std::atomic<unsigned> counter{0};
  auto now = Time::now();
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  // The counter is zero-padded so that reports of one millisecond sort in recording order.
  char seq[16];
  std::snprintf(seq, sizeof seq, "%08u", counter.fetch_add(1));
  std::string name = cat(_folder, "/crash-", ms, "-", ::getpid(), "-", seq, ".txt");
  std::string content = cat(timeHeader, IsoTime::format(now), "\n", text);
  if (!DataFolder::writeText(name, content)) {
    Log::error(cat("LocalCrashReports: cannot store a report in ", _folder));
    return false;
  }
  return true;
}

bool LocalCrashReports::clear() {
  auto path = DataFolder::resolve(_folder);
  std::error_code ec;
  // A folder that does not exist has nothing to clear, which counts as success.
  if (!path || !fs::is_directory(*path, ec)) return true;
  bool ok = true;
  for (fs::directory_iterator it(*path, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    // Removing the armed file would leave the handler writing into a file without a name, and the
    // next crash report would vanish with the process.
    if (armed && name == armedName) continue;
    std::error_code rm;
    fs::remove(it->path(), rm);
    // One file that cannot be removed does not stop the others; it only turns the result to false.
    if (rm) {
      Log::error(cat("LocalCrashReports: cannot remove ", it->path().string(), ": ", rm.message()));
      ok = false;
    }
  }
  if (ec) {
    Log::error(cat("LocalCrashReports: cannot list ", *path, ": ", ec.message()));
    return false;
  }
  return ok;
}

bool LocalCrashReports::installSignalHandler() {
  // Disarming first matters: otherwise the sigaction calls below would save onFatalSignal itself
  // as the previous handler, and the original ones would be lost.
  uninstallSignalHandler();
  auto folder = folderPath("crashes");
  if (!folder) return false;
  // Armed files of runs that ended without a crash are empty; they are no reports.
  std::error_code ec;
  for (fs::directory_iterator it(*folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    std::error_code sz;
    if (name.starts_with(armedPrefix) && it->is_regular_file(sz) && it->file_size(sz) == 0 && !sz) fs::remove(it->path(), sz);
  }
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  std::string name = cat(armedPrefix, ms, "-", ::getpid(), ".txt");
  std::string path = (*folder / name).string();
  // The file is created now because the handler needs a ready descriptor. O_CLOEXEC keeps it from
  // programs this process starts.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    Log::error(cat("LocalCrashReports: cannot open ", path, ": ", std::strerror(errno)));
    return false;
  }
  // backtrace loads its unwinder on first use, which may allocate: do that now, not in the handler.
  void* warmUp[4];
  ::backtrace(warmUp, 4);

  // Room to run even when the crash is a stack overflow (for the thread that arms).
  stack_t stack{};
  stack.ss_sp = alternateStack;
  stack.ss_size = sizeof alternateStack;
  ::sigaltstack(&stack, nullptr);

  // Everything the handler reads is in place before the first sigaction call, since a signal may
  // arrive right after it.
  armedFd = fd;
  armedName = name;
  armedPath = path;
  handling = false;
  struct sigaction action{};
  action.sa_handler = onFatalSignal;
  sigemptyset(&action.sa_mask);
  // Without SA_ONSTACK the alternate stack registered above would not be used.
  action.sa_flags = SA_ONSTACK;
  for (size_t i = 0; i < fatalSignalCount; ++i) ::sigaction(fatalSignals[i], &action, &previous[i]);
  armed = true;
  return true;
}

void LocalCrashReports::uninstallSignalHandler() {
  if (!armed) return;
  // The old handlers go back before the descriptor is withdrawn and closed, so a crash during
  // disarming does not reach onFatalSignal with a closed file.
  for (size_t i = 0; i < fatalSignalCount; ++i) ::sigaction(fatalSignals[i], &previous[i], nullptr);
  armed = false;
  int fd = armedFd;
  armedFd = -1;
  struct stat st{};
  // The size must be read before close. A file with content holds a report and stays.
  bool empty = ::fstat(fd, &st) == 0 && st.st_size == 0;
  ::close(fd);
  if (empty) ::unlink(armedPath.c_str());
  armedName.clear();
  armedPath.clear();
}

}  // namespace engine
