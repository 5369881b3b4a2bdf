#pragma once
// A file of one JSON text per line in the data folder, appended line by line. Each line goes out
// in one write with O_APPEND, so it lands whole and nothing waits in a buffer. Failures are
// logged once by the owner's name; the caller keeps its records in memory regardless.
#include <string>
#include <string_view>

namespace engine {

class JsonLinesLog {
public:
  // `owner` names the writer in error lines; `what` says what stays in memory on failure.
  JsonLinesLog(std::string owner, std::string fileName, std::string what);
  ~JsonLinesLog();
  JsonLinesLog(const JsonLinesLog&) = delete;
  JsonLinesLog& operator=(const JsonLinesLog&) = delete;

  // Appends the line and a line break; false when the file cannot be opened or written.
  bool append(std::string_view line);
  const std::string& fileName() const { return _fileName; }

private:
  bool open();

  std::string _owner;
  std::string _fileName;
  std::string _what;
  int _fd = -1;
  bool _openFailed = false;    // logged once
  bool _writeFailing = false;  // logged once until a line goes through again
};

}  // namespace engine
