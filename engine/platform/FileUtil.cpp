/*
 * Reads whole files into memory and replaces files by way of a temp file in the same folder. A
 * write goes strictly in order: create the temp file, fill it, fsync it, close it, rename it over
 * the target, fsync the folder; the first step that fails ends it. The temp names come from the
 * same two constants that isTempName checks against, so a change of the pattern must keep both in
 * step.
 */
#include "engine/platform/FileUtil.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <random>

#include "engine/core/Log.h"
#include "engine/core/Text.h"

namespace engine {

namespace {

constexpr std::string_view tempMarker = ".tmp-";
constexpr size_t tempHexDigits = 8;

std::string errnoText(int err) { return std::strerror(err); }

// Folder part and file part of a path; the folder is "." for a bare name.
std::pair<std::string, std::string> splitPath(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  // A slash at index 0 is the root itself; cutting before it would leave an empty folder name.
  if (slash == 0) return {"/", path.substr(1)};
  return {path.substr(0, slash), path.substr(slash + 1)};
}

std::string randomHex() {
  // Unique per process and call; O_EXCL below settles any clash.
  static std::atomic<uint64_t> counter{0};
  static const uint64_t seed = std::random_device{}();
  uint64_t v = seed ^ (uint64_t(::getpid()) << 32) ^ (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull);
  v ^= v >> 29;
  v *= 0xBF58476D1CE4E5B9ull;
  // Only the low 32 bits become digits, so the high half, where the pid went in, is folded into
  // them.
  v ^= v >> 32;
  static const char digits[] = "0123456789abcdef";
  std::string out(tempHexDigits, '0');
  for (size_t i = 0; i < tempHexDigits; ++i) out[i] = digits[(v >> (4 * i)) & 15];
  return out;
}

// write may take fewer bytes than asked, so the rest is offered again. On false, errno still holds
// the reason for the caller.
bool writeAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= size_t(n);
  }
  return true;
}

}  // namespace

bool FileUtil::isTempName(std::string_view fileName) {
  size_t suffix = tempMarker.size() + tempHexDigits;
  // The suffix is 5 + 8 = 13 characters, so with the leading dot a name needs at least 14.
  if (fileName.size() < 1 + suffix || fileName[0] != '.') return false;
  std::string_view tail = fileName.substr(fileName.size() - suffix);
  if (tail.substr(0, tempMarker.size()) != tempMarker) return false;
  for (char c : tail.substr(tempMarker.size()))
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

bool FileUtil::syncDirectory(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    Log::error(cat("FileUtil: cannot open folder ", path, " to sync: ", errnoText(errno)));
    return false;
  }
  bool ok = ::fsync(fd) == 0;
  // Taken before close, which may overwrite errno.
  int err = errno;
  ::close(fd);
  if (!ok) Log::error(cat("FileUtil: cannot sync folder ", path, ": ", errnoText(err)));
  return ok;
}

bool FileUtil::writeFileAtomic(const std::string& path, std::string_view text) {
  return writeFileAtomic(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

// False does not always mean the old content is still there: when only the last folder sync fails,
// the new file is already in place.
bool FileUtil::writeFileAtomic(const std::string& path, std::span<const uint8_t> bytes) {
  auto [folder, file] = splitPath(path);
  if (file.empty()) {
    Log::error(cat("FileUtil: no file name in path ", path));
    return false;
  }

  std::string temp;
  int fd = -1;
  // Only a name clash is worth another name; any other error ends the loop with errno intact for
  // the log.
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    temp = cat(folder, "/.", file, tempMarker, randomHex());
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    Log::error(cat("FileUtil: cannot create a temp file for ", path, ": ", errnoText(errno)));
    return false;
  }

  const char* step = nullptr;
  if (!writeAll(fd, bytes.data(), bytes.size()))
    step = "write";
  else if (::fsync(fd) != 0)
    step = "sync";
  int err = errno;
  // A close error counts only if nothing failed before it, so the log names the first cause.
  if (::close(fd) != 0 && !step) {
    step = "close";
    err = errno;
  }
  if (!step && ::rename(temp.c_str(), path.c_str()) != 0) {
    step = "rename";
    err = errno;
  }
  if (step) {
    ::unlink(temp.c_str());
    Log::error(cat("FileUtil: cannot write ", path, " (", step, "): ", errnoText(err)));
    return false;
  }
  // The rename is only durable once the folder's entry is on disk.
  return syncDirectory(folder);
}

std::optional<std::vector<uint8_t>> FileUtil::readFile(const std::string& path, bool* missing) {
  if (missing) *missing = false;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) {
      if (missing) *missing = true;
      return std::nullopt;
    }
    Log::error(cat("FileUtil: cannot open ", path, ": ", errnoText(errno)));
    return std::nullopt;
  }
  std::vector<uint8_t> out;
  struct stat st{};
  // The size only saves reallocations; the loop reads to the end, so a file that grows or reports
  // 0 still comes out whole.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) out.reserve(size_t(st.st_size));
  uint8_t buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      Log::error(cat("FileUtil: cannot read ", path, ": ", errnoText(err)));
      return std::nullopt;
    }
    if (n == 0) break;
    out.insert(out.end(), buffer, buffer + n);
  }
  ::close(fd);
  return out;
}

}  // namespace engine
