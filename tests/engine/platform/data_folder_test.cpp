/*
 * Tests file access by name below one root folder, using the real file system. The fixture points
 * the shared root at a new temporary directory before each of its tests, so names, listings and
 * leftovers of one test don't reach the next. Further tests look at atomic replacement, including
 * a writer process killed at work, and at how the default root follows the environment.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/FileUtil.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The root lies two levels below the temporary directory, so a name that climbed out by one or two
// levels would still land inside what TearDown removes.
class DataFolderTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tw-data-XXXXXX").string();
    // mkdtemp writes the final name over the X's in place, so it needs the writable buffer, and
    // _dir may be set only afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    _dir = pattern;
    _root = (_dir / "nested" / "root").string();
    // Neither "nested" nor "root" exists yet. The tests write into the root at once, and writes
    // make no folders, so they count on setRoot to create both.
    ASSERT_TRUE(DataFolder::setRoot(_root));
  }
  void TearDown() override {
    // With an error_code, remove_all reports a failure to delete there instead of throwing out of
    // the teardown.
    std::error_code ec;
    fs::remove_all(_dir, ec);
  }

  fs::path _dir;
  std::string _root;
};

// Sets or clears an environment variable for the life of the object.
class EnvOverride {
public:
  // The old value is copied before the change, because setenv or unsetenv may invalidate the
  // pointer from getenv. A null value unsets the variable.
  EnvOverride(const char* name, const char* value) : _name(name) {
    if (const char* old = std::getenv(name)) _old = old;
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  // A variable that was unset before is unset again, not left as an empty string.
  ~EnvOverride() { _old ? ::setenv(_name, _old->c_str(), 1) : ::unsetenv(_name); }

private:
  // Only the pointer is kept, so the name must outlive the object; string literals do.
  const char* _name;
  std::optional<std::string> _old;
};

}  // namespace

TEST_F(DataFolderTest, NamesAreConfinedToTheFolder) {
  const std::string badNames[] = {
      "",          "/etc/passwd", "..",        "../escape.txt", "a/../../escape.txt", "a/./b", ".",
      "./a",       "a//b",        "a/",        "/",             "a\\b",               "..\\escape.txt",
      std::string("a\0b", 3),     "WWWCache/../../escape.txt",
  };
  // With "a" in place, names such as "a/" and "a/../../escape.txt" could be followed on disk, so a
  // refusal must come from the name check and not from a missing folder.
  ASSERT_TRUE(DataFolder::createFolder("a"));
  for (const std::string& name : badNames) {
    SCOPED_TRACE(name);
    LogCapture log;
    EXPECT_FALSE(DataFolder::resolve(name));
    EXPECT_FALSE(DataFolder::resolvePlainName(name));
    EXPECT_FALSE(DataFolder::writeText(name, "x"));
    EXPECT_FALSE(DataFolder::readText(name));
    EXPECT_FALSE(DataFolder::exists(name));
    EXPECT_FALSE(DataFolder::remove(name));
    EXPECT_FALSE(DataFolder::createFolder(name));
    // One error for each of the seven calls: a function that checks the name twice would break
    // this count.
    EXPECT_EQ(log.count(LogLevel::Error), 7);
    EXPECT_TRUE(log.contains(LogLevel::Error, "DataFolder: bad name"));
  }
  LogCapture log;
  DataFolder::resolve(std::string("a\nb/.."));
  EXPECT_TRUE(log.contains("\"a\\x0ab/..\""));  // control characters are escaped in the log
  EXPECT_FALSE(fs::exists(fs::path(_root).parent_path() / "escape.txt"));
  EXPECT_FALSE(fs::exists(fs::path(_root).parent_path().parent_path() / "escape.txt"));

  struct Good {
    const char* name;
    bool plain;
  };
  // Dots are refused only as a whole part "." or "..", so "a..b" and "..." pass. A name is plain
  // when it has no slash.
  const Good goodNames[] = {{"save.dat", true},         {".hidden", true},          {"a..b", true},
                            {"...", true},              {"\xe5\x90\x8d.dat", true}, {"WWWCache/abc.json", false},
                            {"a/b/c.txt", false}};
  for (const Good& g : goodNames) {
    SCOPED_TRACE(g.name);
    EXPECT_EQ(DataFolder::resolve(g.name), _root + "/" + g.name);
    EXPECT_EQ(DataFolder::resolvePlainName(g.name).has_value(), g.plain);
    std::string parent = fs::path(g.name).parent_path().string();
    // "a/b/c.txt" needs "a/b" made first. A plain name has an empty parent, which createFolder
    // would refuse.
    if (!parent.empty()) {
      ASSERT_TRUE(DataFolder::createFolder(parent));
    }
    ASSERT_TRUE(DataFolder::writeText(g.name, g.name));
    EXPECT_EQ(DataFolder::readText(g.name), g.name);
  }
}

TEST_F(DataFolderTest, FilesAreWrittenReadListedAndRemoved) {
  // Zeros, line ends and 255 would be cut or altered by code that treats the data as a C string or
  // translates text.
  const std::vector<uint8_t> binary = {0, 1, 2, 0, 255, '\n', '\r', 0};
  ASSERT_TRUE(DataFolder::writeBytes("b.bin", binary));
  EXPECT_EQ(DataFolder::readBytes("b.bin"), binary);
  ASSERT_TRUE(DataFolder::writeText("a.dat", std::string(5000, 'x')));
  ASSERT_TRUE(DataFolder::writeText("a.dat", "short"));  // a shorter rewrite leaves no tail
  EXPECT_EQ(DataFolder::readText("a.dat"), "short");
  ASSERT_TRUE(DataFolder::createFolder("WWWCache"));
  ASSERT_TRUE(DataFolder::writeText("WWWCache/x", ""));
  // An empty file reads as an empty string, which differs from the missing result of a file that
  // isn't there.
  EXPECT_EQ(DataFolder::readText("WWWCache/x"), "");
  // Files and folders are listed together in byte order, so the capitals of "WWWCache" come before
  // "a.dat".
  EXPECT_EQ(DataFolder::list(), (std::vector<std::string>{"WWWCache", "a.dat", "b.bin"}));
  EXPECT_EQ(DataFolder::list("WWWCache"), std::vector<std::string>{"x"});

  LogCapture log;
  EXPECT_TRUE(DataFolder::remove("a.dat"));
  EXPECT_FALSE(DataFolder::exists("a.dat"));
  EXPECT_FALSE(DataFolder::readText("a.dat"));  // missing is quiet
  EXPECT_FALSE(DataFolder::list("nothing"));
  EXPECT_EQ(log.count(LogLevel::Error), 0);

  EXPECT_FALSE(DataFolder::writeText("missing/file.dat", "x"));  // folders are not made by writes
  EXPECT_EQ(log.count(LogLevel::Error), 1);
  EXPECT_FALSE(DataFolder::readText("WWWCache"));  // a folder is not a file
  EXPECT_EQ(log.count(LogLevel::Error), 2);
}

TEST_F(DataFolderTest, FailedAtomicWriteLeavesNoTempFile) {
  ASSERT_TRUE(DataFolder::createFolder("target"));
  std::string folderPath = *DataFolder::resolve("target");
  LogCapture log;
  // Renaming a file over a folder fails after the temp file was written.
  EXPECT_FALSE(FileUtil::writeFileAtomic(folderPath, "data"));
  EXPECT_TRUE(log.contains(LogLevel::Error, "FileUtil: cannot write"));
  // Walks the directory itself because DataFolder::list leaves temp files out and would hide a
  // leftover.
  for (auto& entry : fs::directory_iterator(_root)) EXPECT_EQ(entry.path().filename(), "target");
  EXPECT_FALSE(FileUtil::writeFileAtomic(_root + "/no/such/folder/file", "data"));
}

TEST_F(DataFolderTest, KilledWriterLeavesOneWholeContent) {
  // The contents differ in letter and in length, so a cut, mixed or overlong file equals neither.
  const std::string first(300000, 'A');
  const std::string second(200000, 'B');
  // The fixed seed repeats the delays, though where in a write the kill lands still varies from
  // run to run.
  std::mt19937 random(777);
  for (int trial = 0; trial < 5; ++trial) {
    SCOPED_TRACE(cat("trial ", trial));
    // The child sends one byte once its first write is complete, so the parent starts reading and
    // timing only when there is a file to read.
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipeFds[0]);
      // The child leaves this loop only by _exit or the kill. _exit skips the exit handlers and
      // stream flushes inherited from the test process, and codes 2 and 3 tell a failed write from
      // a failed signal.
      for (int i = 0;; ++i) {
        if (!DataFolder::writeText("doc.dat", i % 2 ? second : first)) ::_exit(2);
        if (i == 0 && ::write(pipeFds[1], "x", 1) != 1) ::_exit(3);
      }
    }
    ::close(pipeFds[1]);
    // The parent's own write end is closed by now, so if the child dies early, read returns 0
    // instead of blocking forever.
    char ready = 0;
    ssize_t got = ::read(pipeFds[0], &ready, 1);
    ::close(pipeFds[0]);
    // Until the kill, readers must also only ever see a whole content.
    auto killAt = std::chrono::steady_clock::now() +
                  std::chrono::microseconds(std::uniform_int_distribution<int>(1000, 40000)(random));
    // Counted here and checked after the kill, since a failed ASSERT would return from the test
    // and leave the child running.
    int torn = 0;
    while (std::chrono::steady_clock::now() < killAt) {
      auto seen = DataFolder::readText("doc.dat");
      // A missing file counts as torn too: replacing must leave no moment without the document.
      torn += !seen || (*seen != first && *seen != second);
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_EQ(got, 1) << "the writer never wrote";
    // True only if a signal ended the child; a child that gave up by itself with code 2 or 3 fails
    // here.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(torn, 0);

    // The document stays for the next trial, so later writers begin by replacing an existing file.
    auto text = DataFolder::readText("doc.dat");
    ASSERT_TRUE(text);
    EXPECT_TRUE(*text == first || *text == second) << "size " << text->size();
    // A temp file the kill left behind is not listed.
    EXPECT_EQ(DataFolder::list(), std::vector<std::string>{"doc.dat"});
  }
}

TEST(DataFolderRoot, DefaultFollowsTheEnvironment) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* expected;
  };
  // Only an absolute XDG_DATA_HOME is used; unset, empty and relative values all fall back to
  // .local/share below HOME.
  const Case cases[] = {
      {"/xdg/data", "/home/p", "/xdg/data/tumblewisp"},
      {nullptr, "/home/p", "/home/p/.local/share/tumblewisp"},
      {"relative/data", "/home/p", "/home/p/.local/share/tumblewisp"},  // relative values are ignored
      {"", "/home/p", "/home/p/.local/share/tumblewisp"},
  };
  for (const Case& c : cases) {
    // Both variables are set for each row and put back at the end of the pass, so neither the real
    // environment nor an earlier row affects the result.
    EnvOverride xdg("XDG_DATA_HOME", c.xdg);
    EnvOverride home("HOME", c.home);
    EXPECT_EQ(DataFolder::defaultRoot(), c.expected) << (c.xdg ? c.xdg : "(unset)");
  }
}
