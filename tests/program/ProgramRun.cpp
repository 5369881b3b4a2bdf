/*
 * Starts the program as a child process, collects its stdout through a pipe and its stderr through
 * a temporary file, and can kill it at a chosen moment. Both ways of running share one loop that
 * waits for output or for the kill time, whichever comes first. The child is reaped before its
 * stderr is read back, so that text is complete.
 */
#include "program/ProgramRun.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

std::vector<std::string> ProgramRun::reportLines() const {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

std::string ProgramRun::programPath() { return TW_PROGRAM_PATH; }

std::string ProgramRun::sourcePath(const std::string& relative) { return std::string(TW_SOURCE_DIR) + "/" + relative; }

std::string ProgramRun::freshFolder(const std::string& name) {
  std::filesystem::path dir = std::filesystem::path(TW_PROGRAM_DATA) / name;
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directories(dir, ec);
  return dir.string();
}

std::string ProgramRun::logOf(const std::string& dataDir) {
  std::ifstream in(dataDir + "/tumblewisp.log");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A negative time means no kill: both places that set the kill time require ms to be at least 0.
ProgramRun ProgramRun::run(const std::vector<std::string>& args) { return runKilled(args, -1, false); }

ProgramRun ProgramRun::runKilled(const std::vector<std::string>& args, int ms, bool fromFirstLine, bool* killed) {
  using Clock = std::chrono::steady_clock;
  if (killed) *killed = false;
  ProgramRun result;
  std::string program = programPath();
  std::vector<char*> argv;
  argv.push_back(program.data());
  // execv takes pointers to non-const characters, so the arguments are copied; the copies must
  // outlive the fork.
  std::vector<std::string> copies(args);
  for (auto& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);

  // stderr goes to a file: read after the program ends, it cannot block it as a full pipe would.
  std::error_code ec;
  std::filesystem::create_directories(TW_PROGRAM_DATA, ec);
  std::string errPath = std::string(TW_PROGRAM_DATA) + "/stderr_XXXXXX";
  int errFd = mkstemp(errPath.data());
  if (errFd < 0) return result;
  // The open descriptor keeps the unlinked file usable, and its storage is freed once the last
  // descriptor closes.
  unlink(errPath.c_str());
  int pipeFds[2];
  if (pipe(pipeFds) != 0) {
    close(errFd);
    return result;
  }
  pid_t pid = fork();
  if (pid < 0) {
    close(pipeFds[0]);
    close(pipeFds[1]);
    close(errFd);
    return result;
  }
  if (pid == 0) {
    dup2(pipeFds[1], STDOUT_FILENO);
    dup2(errFd, STDERR_FILENO);
    close(errFd);
    close(pipeFds[0]);
    close(pipeFds[1]);
    execv(program.c_str(), argv.data());
    // Reached only if execv fails. _exit skips the exit handlers and stream buffers inherited from
    // the parent.
    _exit(127);
  }
  // While the parent held a write end, read would never report the end of output.
  close(pipeFds[1]);
  char buffer[4096];
  // The kill's moment: from the start, or set once the first line is seen.
  std::optional<Clock::time_point> killAt;
  if (ms >= 0 && !fromFirstLine) killAt = Clock::now() + std::chrono::milliseconds(ms);
  bool sent = false;
  for (;;) {
    int wait = -1;
    if (killAt && !sent) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*killAt - Clock::now()).count();
      if (left <= 0) {
        ::kill(pid, SIGKILL);
        sent = true;
      } else {
        wait = int(left);
      }
    }
    pollfd p{pipeFds[0], POLLIN, 0};
    int ready = poll(&p, 1, wait);
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) continue;  // the kill's time
    ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // Zero means that all write ends are closed, which also ends the loop after a kill.
    if (n <= 0) break;
    result.out.append(buffer, size_t(n));
    if (ms >= 0 && fromFirstLine && !killAt && result.out.find('\n') != std::string::npos)
      killAt = Clock::now() + std::chrono::milliseconds(ms);
  }
  close(pipeFds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
  // A child ended by a signal has no exit code and gives -1.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (killed) *killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  // The child's descriptor shares this file offset, which its writes left at the end.
  lseek(errFd, 0, SEEK_SET);
  for (ssize_t n; (n = read(errFd, buffer, sizeof buffer)) != 0;) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    result.err.append(buffer, size_t(n));
  }
  close(errFd);
  return result;
}
