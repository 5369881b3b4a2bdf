#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <random>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/platform/FileUtil.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/PrefsStore.h"
#include "support/FullDisk.h"

using namespace engine;
using testsupport::FullDisk;
namespace fs = std::filesystem;

namespace {

class PrefsStoreTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tw-prefs-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    _dir = pattern;
    _path = (_dir / "prefs.db").string();
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(_dir, ec);
  }

  static std::vector<char> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  fs::path _dir;
  std::string _path;
};

}  // namespace

TEST_F(PrefsStoreTest, SavedValuesSurviveAReopenWithTheirKinds) {
  const std::string withNul("a\0b", 3);
  const std::string unicode = "Zo\xc3\xab \xf0\x9f\x8e\x88";
  {
    PrefsStore s;
    ASSERT_TRUE(s.open(_path));
    s.setInt("max", std::numeric_limits<int32_t>::max());
    s.setInt("min", std::numeric_limits<int32_t>::min());
    s.setFloat("pi", 3.14159274f);
    s.setFloat("nan", std::numeric_limits<float>::quiet_NaN());
    s.setFloat("negZero", -0.0f);
    s.setString("text", unicode);
    s.setString("nul", withNul);
    s.setString("key with 'quotes'; DROP TABLE prefs;--", "v");
    s.setString("gone", "x");
    s.setInt("kind", 1);
    s.setString("kind", "now text");
    ASSERT_TRUE(s.save());
    s.deleteKey("gone");
    ASSERT_TRUE(s.save());
  }
  PrefsStore s;
  ASSERT_TRUE(s.open(_path));
  EXPECT_EQ(s.getInt("max", 0), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(s.getInt("min", 0), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(s.getFloat("pi", 0), 3.14159274f);
  EXPECT_TRUE(std::isnan(s.getFloat("nan", 0)));
  EXPECT_TRUE(std::signbit(s.getFloat("negZero", 1)));
  EXPECT_EQ(s.getString("text"), unicode);
  EXPECT_EQ(s.getString("nul"), withNul);
  EXPECT_EQ(s.getString("key with 'quotes'; DROP TABLE prefs;--"), "v");
  EXPECT_FALSE(s.hasKey("gone"));
  EXPECT_EQ(s.getString("kind"), "now text");
  EXPECT_EQ(s.getInt("kind", -5), -5);

  // deleteAll and a later set land in one save.
  s.deleteAll();
  s.setInt("fresh", 7);
  ASSERT_TRUE(s.save());
  s.close();
  ASSERT_TRUE(s.open(_path));
  EXPECT_EQ(s.getInt("fresh", 0), 7);
  EXPECT_FALSE(s.hasKey("max"));
  EXPECT_FALSE(s.hasKey("text"));
}

TEST_F(PrefsStoreTest, UnsavedChangesAreLostAtReopen) {
  {
    PrefsStore s;
    ASSERT_TRUE(s.open(_path));
    s.setInt("coins", 10);
    s.setString("name", "first");
    ASSERT_TRUE(s.save());
    s.setInt("coins", 99);
    s.setInt("extra", 1);
    s.deleteKey("name");
    EXPECT_EQ(s.getInt("coins", 0), 99);  // visible at once
  }
  PrefsStore s;
  ASSERT_TRUE(s.open(_path));
  EXPECT_EQ(s.getInt("coins", 0), 10);
  EXPECT_EQ(s.getString("name"), "first");
  EXPECT_FALSE(s.hasKey("extra"));
}

// A value set again as it was saved leaves the file alone; any other value, kind or bit pattern
// is a change, and what a reopen finds is always the last value set and saved.
TEST_F(PrefsStoreTest, OnlyValuesThatDifferFromTheSavedOnesAreWritten) {
  struct Case {
    const char* label;
    std::function<void(PrefsStore&)> saved, change, check;
    int transactions;  // made by the save after the change
  };
  const Case cases[] = {
      {"the same int", [](PrefsStore& s) { s.setInt("k", 5); }, [](PrefsStore& s) { s.setInt("k", 5); },
       [](PrefsStore& s) { EXPECT_EQ(s.getInt("k"), 5); }, 0},
      {"the same text", [](PrefsStore& s) { s.setString("k", "doc"); }, [](PrefsStore& s) { s.setString("k", "doc"); },
       [](PrefsStore& s) { EXPECT_EQ(s.getString("k"), "doc"); }, 0},
      {"the same NaN", [](PrefsStore& s) { s.setFloat("k", std::nanf("")); },
       [](PrefsStore& s) { s.setFloat("k", std::nanf("")); }, [](PrefsStore& s) { EXPECT_TRUE(std::isnan(s.getFloat("k"))); },
       0},
      {"-0 after 0", [](PrefsStore& s) { s.setFloat("k", 0.0f); }, [](PrefsStore& s) { s.setFloat("k", -0.0f); },
       [](PrefsStore& s) { EXPECT_TRUE(std::signbit(s.getFloat("k", 1.0f))); }, 1},
      {"the same number as another kind", [](PrefsStore& s) { s.setInt("k", 1); }, [](PrefsStore& s) { s.setFloat("k", 1.0f); },
       [](PrefsStore& s) { EXPECT_EQ(s.getFloat("k"), 1.0f); }, 1},
      {"changed and set back before the save", [](PrefsStore& s) { s.setInt("k", 5); },
       [](PrefsStore& s) {
         s.setInt("k", 6);
         s.setInt("k", 5);
         s.setInt("other", 1);
       },
       [](PrefsStore& s) {
         EXPECT_EQ(s.getInt("k"), 5);
         EXPECT_EQ(s.getInt("other"), 1);
       },
       1},
      {"the same value after deleteAll", [](PrefsStore& s) { s.setInt("k", 5); },
       [](PrefsStore& s) {
         s.deleteAll();
         s.setInt("k", 5);
       },
       [](PrefsStore& s) { EXPECT_EQ(s.getInt("k"), 5); }, 1},
      {"the same value after a delete", [](PrefsStore& s) { s.setInt("k", 5); },
       [](PrefsStore& s) {
         s.deleteKey("k");
         s.setInt("k", 5);
       },
       [](PrefsStore& s) { EXPECT_EQ(s.getInt("k"), 5); }, 1},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string path = (_dir / cat("same-", n++, ".db")).string();
    {
      PrefsStore s;
      ASSERT_TRUE(s.open(path));
      c.saved(s);
      ASSERT_TRUE(s.save());
      const int before = s.syncedSaves();
      c.change(s);
      ASSERT_TRUE(s.save());
      EXPECT_EQ(s.syncedSaves() - before, c.transactions);
    }
    PrefsStore reopened;
    ASSERT_TRUE(reopened.open(path));
    c.check(reopened);
  }
  // The store's statements belong to its file: opened on another one, it saves there.
  PrefsStore s;
  ASSERT_TRUE(s.open((_dir / "first.db").string()));
  s.setInt("k", 1);
  ASSERT_TRUE(s.save());
  ASSERT_TRUE(s.open((_dir / "second.db").string()));
  s.setInt("k", 2);
  ASSERT_TRUE(s.save());
  s.close();
  for (auto [file, value] : {std::pair{"first.db", 1}, std::pair{"second.db", 2}}) {
    PrefsStore reader;
    ASSERT_TRUE(reader.open((_dir / file).string()));
    EXPECT_EQ(reader.getInt("k"), value) << file;
  }
}

// Saves asked for while held make one transaction at the last release: nothing of them is on
// disk before it, all of it after; the facade's groups hold the installed store.
TEST_F(PrefsStoreTest, HeldSavesBecomeOneTransactionAtTheLastRelease) {
  {
    PrefsStore s;
    ASSERT_TRUE(s.open(_path));
    Prefs::install(&s);
    {
      Prefs::SaveGroup outer;
      for (int i = 0; i < 5; ++i) {
        Prefs::SaveGroup inner;
        Prefs::setInt(cat("doc", i), i);
        EXPECT_TRUE(Prefs::save());
      }  // each inner group ends, still held by the outer one
      EXPECT_EQ(s.syncedSaves(), 0);
      PrefsStore reader;
      ASSERT_TRUE(reader.open(_path));
      EXPECT_FALSE(reader.hasKey("doc0"));
      EXPECT_TRUE(outer.close());
      EXPECT_TRUE(outer.close());  // once
    }
    EXPECT_EQ(s.syncedSaves(), 1);
    s.holdSaves();
    EXPECT_TRUE(s.releaseSaves());  // nothing asked for: no transaction
    EXPECT_TRUE(s.releaseSaves());  // unheld: nothing to end
    EXPECT_EQ(s.syncedSaves(), 1);
    s.setInt("late", 1);  // set while unheld, saved by the next save
    Prefs::install(nullptr);
  }
  PrefsStore s;
  ASSERT_TRUE(s.open(_path));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(s.getInt(cat("doc", i), -1), i);
  EXPECT_FALSE(s.hasKey("late"));
}

TEST_F(PrefsStoreTest, ReadingAnotherKindGivesTheDefault) {
  PrefsStore s;
  s.setInt("i", 5);
  s.setFloat("f", 2.5f);
  s.setString("s", "7");
  struct Case {
    const char* key;
    int32_t asInt;
    float asFloat;
    std::string asString;
  };
  const Case cases[] = {{"i", 5, -1.0f, "def"}, {"f", -1, 2.5f, "def"}, {"s", -1, -1.0f, "7"}, {"none", -1, -1.0f, "def"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(s.getInt(c.key, -1), c.asInt);
    EXPECT_EQ(s.getFloat(c.key, -1.0f), c.asFloat);
    EXPECT_EQ(s.getString(c.key, "def"), c.asString);
  }
}

TEST_F(PrefsStoreTest, FacadeUsesTheInstalledStoreOrMemory) {
  Prefs::install(nullptr);
  Prefs::deleteAll();
  Prefs::setInt("mem", 3);
  EXPECT_EQ(Prefs::getInt("mem", 0), 3);
  EXPECT_TRUE(Prefs::save());
  {
    PrefsStore s;
    ASSERT_TRUE(s.open(_path));
    Prefs::install(&s);
    EXPECT_FALSE(Prefs::hasKey("mem"));
    Prefs::setFloat("vol", 0.5f);
    EXPECT_TRUE(Prefs::save());
    EXPECT_EQ(s.getFloat("vol", 0), 0.5f);
  }
  // The destroyed store uninstalled itself.
  EXPECT_EQ(Prefs::getInt("mem", 0), 3);
  PrefsStore reopened;
  ASSERT_TRUE(reopened.open(_path));
  EXPECT_EQ(reopened.getFloat("vol", 0), 0.5f);
  Prefs::deleteAll();
}

// A writer killed at a random moment leaves one whole saved round, never a mix, and never
// loses a round whose save() had returned: with the flush to the disk left to the sync thread
// (most kills land before it ran) as with saves that wait for the disk.
TEST_F(PrefsStoreTest, KilledWriterLeavesOneConsistentSavedState) {
  std::mt19937 random(12345);
  for (int trial = 0; trial < 10; ++trial) {
    const bool background = trial % 2 == 0;
    SCOPED_TRACE(cat("trial ", trial, background ? ", flushed in the background" : ", waiting for the disk"));
    PrefsStore::setBackgroundSync(background);
    std::string path = (_dir / cat("kill-", trial, ".db")).string();
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipeFds[0]);
      PrefsStore s;
      if (!s.open(path)) ::_exit(2);
      for (int32_t round = 1;; ++round) {
        if (round % 7 == 0) s.deleteAll();
        s.setInt("round", round);
        s.setFloat("roundF", float(round));
        s.setString("roundS", cat("r", round));
        if (round % 2)
          s.setInt("odd", round);
        else
          s.deleteKey("odd");
        s.setString("payload", std::string(size_t(200 + round % 50), char('a' + round % 26)));
        if (!s.save()) ::_exit(3);
        if (::write(pipeFds[1], &round, sizeof round) != sizeof round) ::_exit(4);
      }
    }
    ::close(pipeFds[1]);
    int32_t reported = 0;
    ssize_t got = ::read(pipeFds[0], &reported, sizeof reported);  // the first round is saved
    ::usleep(useconds_t(std::uniform_int_distribution<int>(1000, 60000)(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    for (int32_t value; ::read(pipeFds[0], &value, sizeof value) == sizeof value;) reported = value;
    ::close(pipeFds[0]);
    ASSERT_EQ(got, ssize_t(sizeof reported)) << "the writer never saved";
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer exited with " << WEXITSTATUS(status);

    PrefsStore s;
    ASSERT_TRUE(s.open(path));
    int32_t round = s.getInt("round", -1);
    EXPECT_GE(round, reported);
    EXPECT_LE(round, reported + 1);  // the save in flight may have committed
    EXPECT_EQ(s.getFloat("roundF", -1), float(round));
    EXPECT_EQ(s.getString("roundS"), cat("r", round));
    EXPECT_EQ(s.hasKey("odd"), round % 2 == 1);
    if (round % 2) {
      EXPECT_EQ(s.getInt("odd", -1), round);
    }
    EXPECT_EQ(s.getString("payload"), std::string(size_t(200 + round % 50), char('a' + round % 26)));
  }
  PrefsStore::setBackgroundSync(true);
}

// Saves flushed in the background: flush() and saveNow() return once every save before them is
// on the disk, and a saveNow() after queued saves keeps their order: its own change and theirs
// are all in the file, the latest value of a key winning.
TEST_F(PrefsStoreTest, FlushAndSaveNowWaitForEveryEarlierSave) {
  for (bool background : {true, false}) {
    SCOPED_TRACE(background ? "flushed in the background" : "waiting for the disk");
    PrefsStore::setBackgroundSync(background);
    const std::string path = (_dir / cat("flush-", background, ".db")).string();
    {
      PrefsStore s;
      ASSERT_TRUE(s.open(path));
      for (int32_t round = 1; round <= 3; ++round) {
        s.setInt("coins", round * 10);
        s.setString(cat("doc", round), cat("round ", round));
        ASSERT_TRUE(s.save());
      }
      EXPECT_TRUE(s.flush());
      EXPECT_EQ(s.unsyncedSaves(), 0);
      for (int32_t round = 4; round <= 6; ++round) {
        s.setInt("coins", round * 10);
        ASSERT_TRUE(s.save());
      }
      s.setInt("purchase", 1);
      EXPECT_TRUE(s.saveNow());
      EXPECT_EQ(s.unsyncedSaves(), 0);
      EXPECT_EQ(s.syncedSaves(), 7);
      EXPECT_EQ(s.backgroundFlushes(), background ? 7 : 0);
      s.setInt("coins", 70);
      ASSERT_TRUE(s.save());
      EXPECT_EQ(s.failedSaves(), 0);
    }
    PrefsStore reopened;
    ASSERT_TRUE(reopened.open(path));
    EXPECT_EQ(reopened.getInt("coins"), 70);
    EXPECT_EQ(reopened.getInt("purchase"), 1);
    EXPECT_EQ(reopened.getString("doc3"), "round 3");
  }
  PrefsStore::setBackgroundSync(true);
}

// A flush the disk refuses is a failed save: logged, counted for the program's exit code and
// told by the next flush; the store's saves then wait for the disk themselves. The log file
// taken away from under the store stands for a disk that refuses.
TEST_F(PrefsStoreTest, ARefusedFlushIsAFailedSave) {
  PrefsStore s;
  ASSERT_TRUE(s.open(_path));
  s.setInt("coins", 1);
  ASSERT_TRUE(s.save());
  ASSERT_TRUE(s.flush());
  ASSERT_TRUE(fs::remove(_path + "-wal"));
  LogCapture log;
  s.setInt("coins", 2);
  EXPECT_TRUE(s.save());  // in the file; the flush comes after
  EXPECT_FALSE(s.flush());
  EXPECT_EQ(s.failedSaves(), 1);
  EXPECT_NE(s.lastSaveError().find("may not be on the disk"), std::string::npos) << s.lastSaveError();
  EXPECT_TRUE(log.contains(LogLevel::Error, "PrefsStore: a saved change may not be on the disk"));
  s.setInt("coins", 3);
  EXPECT_TRUE(s.save());
  EXPECT_EQ(s.unsyncedSaves(), 0) << "after a refused flush each save waits for the disk";
  EXPECT_TRUE(s.flush());
  EXPECT_EQ(s.failedSaves(), 1);
}

TEST_F(PrefsStoreTest, DamagedFileIsSetAsideAndTheStoreStartsEmpty) {
  std::string garbage;
  for (int i = 0; i < 8192; ++i) garbage += char((i * 7919) % 251);
  struct Case {
    const char* what;
    std::function<void(const std::string&)> damage;
  };
  const Case cases[] = {
      {"garbage bytes", [&](const std::string& p) { ASSERT_TRUE(FileUtil::writeFileAtomic(p, garbage)); }},
      {"database header then garbage",
       [&](const std::string& p) { ASSERT_TRUE(FileUtil::writeFileAtomic(p, std::string("SQLite format 3\0", 16) + garbage)); }},
      {"overwritten page",
       [&](const std::string& p) {
         {
           PrefsStore s;
           ASSERT_TRUE(s.open(p));
           for (int i = 0; i < 300; ++i) s.setString(cat("key", i), std::string(100, 'v'));
           ASSERT_TRUE(s.save());
         }
         auto bytes = FileUtil::readFile(p);
         ASSERT_TRUE(bytes && bytes->size() > 12288);
         for (size_t i = 4096; i < 12288; ++i) (*bytes)[i] = 0xAA;
         ASSERT_TRUE(FileUtil::writeFileAtomic(p, *bytes));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = (_dir / cat(c.what[0], "-store.db")).string();
    c.damage(path);
    const std::vector<char> damaged = fileBytes(path);
    ASSERT_TRUE(FileUtil::writeFileAtomic(path + "-wal", garbage.substr(0, 100)));

    LogCapture log;
    PrefsStore s;
    EXPECT_TRUE(s.open(path));
    EXPECT_EQ(log.count(LogLevel::Error), 1);
    EXPECT_TRUE(log.contains(LogLevel::Error, "PrefsStore: damaged database"));
    EXPECT_FALSE(s.hasKey("key0"));
    EXPECT_EQ(fileBytes(path + ".corrupt-1"), damaged);
    EXPECT_TRUE(fs::exists(path + ".corrupt-1-wal"));

    // The fresh store works and a second damage gets the next number.
    s.setInt("after", 1);
    ASSERT_TRUE(s.save());
    s.close();
    ASSERT_TRUE(FileUtil::writeFileAtomic(path, garbage));
    ASSERT_TRUE(s.open(path));
    EXPECT_TRUE(fs::exists(path + ".corrupt-2"));
    EXPECT_FALSE(s.hasKey("after"));
    EXPECT_EQ(log.count(LogLevel::Error), 2);
  }
}

// Files SQLite opens without complaint but that are no usable store: an empty file (it would be
// taken as a new store, the loss unnoticed), also beside the write-ahead log a kill left, and
// one whose header allows reading only (every save would fail all session).
TEST_F(PrefsStoreTest, EmptyOrReadOnlyHeaderFileIsSetAsideAndTheStoreStartsEmpty) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> damage;
    const char* problem;
    bool wal = false;  // a write-ahead log lies beside it, kept with it
  };
  const Case cases[] = {
      {"zero bytes", [](const std::string& p) { ASSERT_TRUE(FileUtil::writeFileAtomic(p, std::string())); },
       "the file is empty"},
      {"zero bytes beside a log",
       [this](const std::string& p) {
         // The files as a kill leaves them: copied while the store that saved is still open.
         const std::string live = (_dir / "live-store.db").string();
         PrefsStore s;
         ASSERT_TRUE(s.open(live));
         s.setInt("coins", 111);
         ASSERT_TRUE(s.save());
         fs::copy_file(live, p);
         fs::copy_file(live + "-wal", p + "-wal");
         ASSERT_GT(fs::file_size(p + "-wal"), 0u);
         ASSERT_TRUE(FileUtil::writeFileAtomic(p, std::string()));
       },
       "the file is empty", true},
      {"read-only header",
       [](const std::string& p) {
         {
           PrefsStore s;
           ASSERT_TRUE(s.open(p));
           s.setInt("coins", 111);
           ASSERT_TRUE(s.save());
         }
         auto bytes = FileUtil::readFile(p);
         ASSERT_TRUE(bytes && bytes->size() > 20);
         (*bytes)[18] = 3;  // the file format's write version: above 2 means read only
         ASSERT_TRUE(FileUtil::writeFileAtomic(p, *bytes));
       },
       "its header allows reading only"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = (_dir / cat(++n, "-store.db")).string();
    c.damage(path);
    const std::vector<char> damaged = fileBytes(path), wal = fileBytes(path + "-wal");

    LogCapture log;
    PrefsStore s;
    EXPECT_TRUE(s.open(path));
    EXPECT_TRUE(log.contains(LogLevel::Error, "PrefsStore: damaged database")) << c.what;
    EXPECT_TRUE(log.contains(LogLevel::Error, c.problem));
    EXPECT_FALSE(s.hasKey("coins"));
    EXPECT_EQ(fileBytes(path + ".corrupt-1"), damaged);
    if (c.wal) EXPECT_EQ(fileBytes(path + ".corrupt-1-wal"), wal) << "the log goes aside with its store";
    // The fresh store saves, and what it saved is there at the next open.
    s.setInt("after", 7);
    EXPECT_TRUE(s.save());
    EXPECT_EQ(s.failedSaves(), 0);
    s.close();
    ASSERT_TRUE(s.open(path));
    EXPECT_EQ(s.getInt("after"), 7);
    EXPECT_FALSE(fs::exists(path + ".corrupt-2"));
  }
}

// A full disk is named as the cause of a failed save, whether SQLite says the disk is full or
// gives a plain I/O error on a disk without room; the store counts the failure for the
// program's exit code and keeps the changes for a later save. The disk without room is a tiny
// tmpfs, mounted only as root (skipped otherwise).
TEST_F(PrefsStoreTest, AFullDiskIsNamedAndTheFailedSaveCounted) {
  const fs::path small = _dir / "small";
  fs::create_directories(small);
  const bool mounted = ::geteuid() == 0 && ::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=1m") == 0;
  struct Case {
    int code;
    bool roomless;  // the store lies on a disk without room
  };
  std::vector<Case> cases = {{SQLITE_FULL, false}};
  if (mounted) cases.push_back({SQLITE_IOERR_WRITE, true}), cases.push_back({SQLITE_IOERR_FSYNC, true});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    FullDisk disk;
    FullDisk::code = c.code;
    std::string path = ((c.roomless ? small : _dir) / cat("full-", c.code, ".db")).string();
    PrefsStore s;
    ASSERT_TRUE(s.open(path));
    s.setInt("coins", 111);
    ASSERT_TRUE(s.save());

    if (c.roomless) {
      std::ofstream filler((small / "filler").string(), std::ios::binary);
      const std::string block(4096, 'x');
      while (filler.write(block.data(), std::streamsize(block.size())) && filler.flush()) {}
    }
    LogCapture log;
    FullDisk::on = true;
    s.setInt("coins", 112);
    EXPECT_FALSE(s.save());
    EXPECT_EQ(s.failedSaves(), 1);
    EXPECT_NE(s.lastSaveError().find("no space left"), std::string::npos) << s.lastSaveError();
    EXPECT_TRUE(log.contains(LogLevel::Error, "no space left")) << s.lastSaveError();

    FullDisk::on = false;
    if (c.roomless) fs::remove(small / "filler");
    EXPECT_TRUE(s.save());
    EXPECT_EQ(s.failedSaves(), 1);
    s.close();
    ASSERT_TRUE(s.open(path));
    EXPECT_EQ(s.getInt("coins"), 112);
  }
  // A plain I/O error on a disk with room is not called a full disk.
  {
    FullDisk disk;
    FullDisk::code = SQLITE_IOERR_WRITE;
    PrefsStore s;
    ASSERT_TRUE(s.open((_dir / "io.db").string()));
    FullDisk::on = true;
    s.setInt("coins", 1);
    EXPECT_FALSE(s.save());
    EXPECT_EQ(s.failedSaves(), 1);
    EXPECT_NE(s.lastSaveError().find("disk I/O error"), std::string::npos) << s.lastSaveError();
    EXPECT_EQ(s.lastSaveError().find("no space left"), std::string::npos) << s.lastSaveError();
  }
  if (mounted) ::umount(small.c_str());
  if (!mounted) GTEST_SKIP() << "the disk without room needs a tmpfs mount (root); only the full-disk code was checked";
}

// Saves asked for inside a save group (nested ones too) are one save when the outermost group
// closes: a reader sees none of the group's changes before it, all of them after.
TEST_F(PrefsStoreTest, ASaveGroupSavesOnceAtItsOutermostClose) {
  PrefsStore s;
  ASSERT_TRUE(s.open(_path));
  Prefs::install(&s);
  auto onDisk = [&](const char* key) {
    PrefsStore reader;
    return reader.open(_path) && reader.hasKey(key);
  };
  {
    Prefs::SaveGroup outer;
    Prefs::setInt("goods", 1);
    EXPECT_TRUE(Prefs::save());
    {
      Prefs::SaveGroup inner;
      Prefs::setInt("mark", 1);
      EXPECT_TRUE(Prefs::save());
      EXPECT_TRUE(inner.close());
    }
    EXPECT_FALSE(onDisk("goods") || onDisk("mark"));
    EXPECT_TRUE(outer.close());
    EXPECT_TRUE(onDisk("goods") && onDisk("mark"));
  }
  // Outside a group a save saves at once again.
  Prefs::setInt("later", 1);
  EXPECT_TRUE(Prefs::save());
  EXPECT_TRUE(onDisk("later"));
  // What must be on disk before it is told is saved now, even while the store holds its saves.
  s.holdSaves();
  Prefs::setInt("delivered", 1);
  EXPECT_TRUE(Prefs::save());
  EXPECT_FALSE(onDisk("delivered"));
  EXPECT_TRUE(Prefs::saveNow());
  EXPECT_TRUE(onDisk("delivered"));
  EXPECT_TRUE(s.releaseSaves());
  Prefs::install(nullptr);
}
