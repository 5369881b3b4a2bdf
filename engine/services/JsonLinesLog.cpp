/*
 * Appends text lines to a file that is opened on the first append and stays open until
 * destruction. A failed open is final for the object, while a failed write is tried afresh with
 * the next line.
 */
#include "engine/services/JsonLinesLog.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/platform/DataFolder.h"

namespace engine {

JsonLinesLog::JsonLinesLog(std::string owner, std::string fileName, std::string what)
    : _owner(std::move(owner)), _fileName(std::move(fileName)), _what(std::move(what)) {}

JsonLinesLog::~JsonLinesLog() {
  if (_fd >= 0) ::close(_fd);
}

bool JsonLinesLog::open() {
  if (_fd >= 0) return true;
  if (_openFailed) return false;
  auto path = DataFolder::resolve(_fileName);
  if (path) _fd = ::open(path->c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (_fd < 0) {
    _openFailed = true;
    Log::error(cat(_owner, ": cannot open ", path ? *path : _fileName, path ? cat(": ", std::strerror(errno)) : "", "; ",
                   _what, " are kept in memory only"));
    return false;
  }
  return true;
}

bool JsonLinesLog::append(std::string_view line) {
  if (!open()) return false;
  // The line break joins the text first, so both go out in the same write.
  std::string text = std::string(line) + "\n";
  const char* data = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(_fd, data, left);
    // A signal interrupted the call before anything was written, so the same bytes are tried
    // again; a short write continues from where it stopped.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (!_writeFailing) Log::error(cat(_owner, ": cannot write ", _fileName, ": ", std::strerror(errno)));
      _writeFailing = true;
      return false;
    }
    data += n;
    left -= size_t(n);
  }
  _writeFailing = false;
  return true;
}

}  // namespace engine
