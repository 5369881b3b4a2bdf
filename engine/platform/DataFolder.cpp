/*
 * Maps relative names to full paths under one root folder, and lets one process claim such a
 * folder. Reads, writes and removals first pass through resolve, which checks the name and joins
 * it to root(); a refused name ends the call before the disk is touched. The root is process-wide
 * state behind a mutex, set by setRoot or chosen from the environment on first use, so setRoot has
 * to run first if the default folder is not to be created. DataFolderLock stands apart: its caller
 * names the folder, and the data methods do not consult it.
 */
#include "engine/platform/DataFolder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/platform/FileUtil.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

struct RootState {
  std::mutex mutex;
  std::optional<std::string> root;
};

RootState& rootState() {
  static RootState s;
  return s;
}

bool makeFolder(const std::string& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  // The second check catches a path that exists as something else, for which ec may stay clear.
  if (ec || !fs::is_directory(path, ec)) {
    Log::error(cat("DataFolder: cannot create folder ", path, ": ", ec ? ec.message() : "not a folder"));
    return false;
  }
  return true;
}

// The name with control characters escaped, for log lines.
std::string printable(std::string_view name) {
  std::string out = "\"";
  for (char c : name) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) {
      static const char digits[] = "0123456789abcdef";
      out += "\\x";
      out += digits[u >> 4];
      out += digits[u & 15];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

const char* nameProblem(std::string_view name, bool allowFolders) {
  if (name.empty()) return "empty";
  if (name.front() == '/') return "absolute";
  if (name.find('\\') != std::string_view::npos) return "backslash";
  if (name.find('\0') != std::string_view::npos) return "NUL character";
  if (!allowFolders && name.find('/') != std::string_view::npos) return "folder separator";
  size_t start = 0;
  // The <= gives a trailing slash its own empty last component: for "a/" start reaches 2, which is
  // the size, and the name is refused. For "a" start jumps to 2, past the size of 1, and the loop
  // ends.
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    std::string_view part = name.substr(start, end - start);
    if (part.empty()) return "empty component";
    if (part == "." || part == "..") return "dot component";
    start = end + 1;
  }
  return nullptr;
}

std::optional<std::string> resolveChecked(std::string_view name, bool allowFolders) {
  // Comes before root(), so that a bad name does not create the default folder.
  if (const char* problem = nameProblem(name, allowFolders)) {
    Log::error(cat("DataFolder: bad name ", printable(name), " (", problem, ")"));
    return std::nullopt;
  }
  std::string base = DataFolder::root();
  if (base.empty()) return std::nullopt;
  return cat(base, "/", name);
}

}  // namespace

std::string DataFolder::defaultRoot() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // Relative values are to be ignored, as the XDG base folder rules say.
  if (xdg && xdg[0] == '/') return cat(xdg, "/tumblewisp");
  const char* home = std::getenv("HOME");
  // An empty HOME counts as unset; the account's home folder is tried next, then the working
  // folder.
  std::string homeDir = home && home[0] ? home : "";
  if (homeDir.empty()) {
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) homeDir = pw->pw_dir;
  }
  if (homeDir.empty()) homeDir = fs::current_path().string();
  return cat(homeDir, "/.local/share/tumblewisp");
}

bool DataFolder::setRoot(const std::string& path) {
  if (path.empty()) {
    Log::error("DataFolder: empty root folder");
    return false;
  }
  std::error_code ec;
  // Made absolute now, so that a later change of working folder does not move the data. From
  // /home, "saves/../data/" ends up as "/home/data".
  std::string absolute = fs::absolute(path, ec).lexically_normal().string();
  if (ec) absolute = path;
  while (absolute.size() > 1 && absolute.back() == '/') absolute.pop_back();
  // Done before the root is replaced: on failure the previous one stays in use.
  if (!makeFolder(absolute)) return false;
  std::lock_guard lock(rootState().mutex);
  rootState().root = absolute;
  return true;
}

std::string DataFolder::root() {
  RootState& s = rootState();
  // Held through the creation, so two threads cannot both set up the default. The mutex is not
  // recursive, so defaultRoot and makeFolder must not call root().
  std::lock_guard lock(s.mutex);
  if (!s.root) {
    std::string path = defaultRoot();
    // Remembered even when creation fails, so the error is logged once and writes then fail.
    makeFolder(path);
    s.root = path;
  }
  return *s.root;
}

std::optional<std::string> DataFolder::resolve(std::string_view name) { return resolveChecked(name, true); }

std::optional<std::string> DataFolder::resolvePlainName(std::string_view name) { return resolveChecked(name, false); }

bool DataFolder::checkWritable(std::string& error) {
  const std::string folder = root();
  const std::string path = cat(folder, "/.write-check-", ::getpid());
  const char* step = "create";
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  // The error number is taken right after each failing call, since close and unlink may change
  // errno.
  int why = fd < 0 ? errno : 0;
  if (fd >= 0) {
    // A block's worth, so that a full disk shows here rather than at the first save.
    const std::string block(4096, '\n');
    step = "write";
    ssize_t n = ::write(fd, block.data(), block.size());
    // A short write sets no errno, so it is reported as a full disk.
    if (n != ssize_t(block.size())) why = n < 0 ? errno : ENOSPC;
    if (why == 0) {
      step = "sync";
      if (::fsync(fd) != 0) why = errno;
    }
    ::close(fd);
    ::unlink(path.c_str());
  }
  if (why == 0) return true;
  error = cat("cannot write to the data folder ", folder, " (", step, "): ",
              why == ENOSPC || why == EDQUOT ? std::string("no space left on the device") : std::string(std::strerror(why)));
  return false;
}

bool DataFolder::exists(std::string_view name) {
  auto path = resolve(name);
  if (!path) return false;
  std::error_code ec;
  return fs::exists(*path, ec);
}

std::optional<std::vector<uint8_t>> DataFolder::readBytes(std::string_view name) {
  auto path = resolve(name);
  if (!path) return std::nullopt;
  return FileUtil::readFile(*path);
}

std::optional<std::string> DataFolder::readText(std::string_view name) {
  auto bytes = readBytes(name);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

bool DataFolder::writeBytes(std::string_view name, std::span<const uint8_t> bytes) {
  auto path = resolve(name);
  return path && FileUtil::writeFileAtomic(*path, bytes);
}

bool DataFolder::writeText(std::string_view name, std::string_view text) {
  auto path = resolve(name);
  return path && FileUtil::writeFileAtomic(*path, text);
}

bool DataFolder::remove(std::string_view name) {
  auto path = resolve(name);
  if (!path) return false;
  std::error_code ec;
  // A missing name sets no error and so counts as success; a folder that still has entries does
  // set one.
  fs::remove(*path, ec);
  if (ec) {
    Log::error(cat("DataFolder: cannot remove ", *path, ": ", ec.message()));
    return false;
  }
  return true;
}

bool DataFolder::createFolder(std::string_view name) {
  auto path = resolve(name);
  return path && makeFolder(*path);
}

std::optional<std::vector<std::string>> DataFolder::list(std::string_view folderName) {
  std::optional<std::string> path = folderName.empty() ? std::optional(root()) : resolve(folderName);
  if (!path) return std::nullopt;
  std::error_code ec;
  if (!fs::is_directory(*path, ec)) return std::nullopt;
  std::vector<std::string> names;
  // The ec forms keep the iterator from throwing. An error partway ends the loop, and the names
  // gathered so far are dropped below, so a caller does not take a partial list for the whole.
  for (fs::directory_iterator it(*path, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (!FileUtil::isTempName(name)) names.push_back(std::move(name));
  }
  if (ec) {
    Log::error(cat("DataFolder: cannot list ", *path, ": ", ec.message()));
    return std::nullopt;
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace engine

namespace engine {

bool DataFolderLock::acquire(const std::string& folder, std::string& error) {
  // A hold from an earlier call is given up first, even if the new attempt then fails.
  release();
  const std::string path = (fs::path(folder) / fileName).string();
  // No O_TRUNC: a program that fails to get the lock must still find the holder's id in the file.
  // O_CLOEXEC keeps the descriptor, and the flock that lives with it, out of programs started from
  // here.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = cat("cannot open the lock file ", path, ": ", std::strerror(errno));
    return false;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int why = errno;
    char buf[32] = {};
    ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
    ::close(fd);
    // Empty if the read fails or the holder has not written its id yet; the message then leaves
    // the process out.
    std::string holder = n > 0 ? std::string(buf, size_t(n)) : std::string();
    while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' ')) holder.pop_back();
    if (why == EWOULDBLOCK)
      error = cat("the data folder ", folder, " is in use by another Tumblewisp program",
                  holder.empty() ? std::string() : cat(" (process ", holder, ")"),
                  "; two at once would overwrite each other's saved progress");
    else
      error = cat("cannot lock the data folder ", folder, ": ", std::strerror(why));
    return false;
  }
  // The holder's id, for the message another program shows.
  std::string pid = cat(::getpid(), "\n");
  // Truncated first because a shorter id would leave an old tail: "99" and its newline over
  // "12345" would be followed by 45. A failure here costs only the id in the message; the lock is
  // already held.
  if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) != ssize_t(pid.size()))
    Log::warning(cat("DataFolderLock: cannot write ", path));
  _fd = fd;
  return true;
}

void DataFolderLock::release() {
  // The destructor and acquire call this whether or not there is a hold. The file itself stays,
  // since deleting it could let two programs lock different files of the same name.
  if (_fd < 0) return;
  ::flock(_fd, LOCK_UN);
  ::close(_fd);
  _fd = -1;
}

}  // namespace engine
