#pragma once
// Runs the built game program as a child process, the way a player's shell would, and
// keeps what it printed on stdout (the run reports); its log stays in its data folder.
#include <string>
#include <vector>

struct ProgramRun {
  int exitCode = -1;     // the program's exit code; -1 when it could not run or was killed
  std::string out;       // everything it printed on stdout
  std::string err;       // and on stderr (its log lines among them)

  // The report lines on stdout, in order.
  std::vector<std::string> reportLines() const;

  // Runs the program with the arguments.
  static ProgramRun run(const std::vector<std::string>& args);
  // Runs it and kills it (SIGKILL) `ms` milliseconds after its start, or after the first line
  // it printed when `fromFirstLine` (a program ending first is not killed; `killed` says).
  static ProgramRun runKilled(const std::vector<std::string>& args, int ms, bool fromFirstLine, bool* killed = nullptr);
  // The program under test.
  static std::string programPath();
  // A fresh, empty folder for one test's data (under the build tree).
  static std::string freshFolder(const std::string& name);
  // A file of the source tree.
  static std::string sourcePath(const std::string& relative);
  // The data folder's log, for failure messages.
  static std::string logOf(const std::string& dataDir);
};
