// Faults of the stored data in the running program: damaged records and stores are set aside
// (kept for recovery, logged) and the game starts from its first-run state, a folder that cannot
// be written or a full disk stop it with a message, and what a run reports is stored before it
// is reported, however the program is killed.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <thread>

#include "engine/core/Text.h"
#include "engine/json/JSON.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/PrefsStore.h"
#include "framework/data/JSONIO.h"
#include "gameplay/levels/Level.h"
#include "gameplay/levels/LevelState.h"
#include "program/ProgramRun.h"

namespace fs = std::filesystem;
using engine::cat;
using engine::JSONNode;

namespace {

std::string textOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// SQLite's own full check of the file, read only: "ok" or what it found.
std::string integrityOf(const std::string& path) {
  sqlite3* db = nullptr;
  std::string result = "cannot open";
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
      result = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    else
      result = sqlite3_errmsg(db);
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return result;
}

// The player's progress as the game stores it (storage names and keys of the main scene).
struct Progress {
  bool opened = false;
  std::optional<double> coins, energy;
  std::optional<int> level1;  // level_1's state in the level inventory
};

Progress progressOf(const std::string& dataDir) {
  Progress p;
  engine::PrefsStore store;
  if (!store.open(dataDir + "/prefs.db")) return p;
  p.opened = true;
  engine::Prefs::install(&store);
  if (auto commodities = JSONIO::readFromPrefs("Commodities", false, true, false)) {
    if (JSONNode a = commodities->get("Coins").get("amount"); a.isNumber()) p.coins = a.floatValue();
    if (JSONNode a = commodities->get("Energy").get("amount"); a.isNumber()) p.energy = a.floatValue();
  }
  if (auto levels = JSONIO::readFromPrefs("LevelInventory", false, true, false))
    for (const JSONNode& item : levels->get("items").elements())
      if (item.get("id").stringValue() == "level_1")
        if (JSONNode s = item.get("state").get(Level::STATE_KEY); s.isNumber()) p.level1 = int(s.intValue());
  engine::Prefs::install(nullptr);
  return p;
}

// Changes a stored document of the folder in place (no program may be running on it).
bool editDocument(const std::string& dataDir, const std::string& storageName, const std::function<void(JSONNode&)>& edit) {
  engine::PrefsStore store;
  if (!store.open(dataDir + "/prefs.db")) return false;
  engine::Prefs::install(&store);
  bool done = false;
  if (auto doc = JSONIO::readFromPrefs(storageName, false, true, true)) {
    edit(*doc);
    done = JSONIO::writeToPrefs(*doc, storageName, false) && store.save();
  }
  engine::Prefs::install(nullptr);
  return done;
}

// Puts a stored text part of a document as it is, so that a test can damage it.
bool storeRawPart(const std::string& dataDir, const std::string& key, const std::string& text) {
  engine::PrefsStore store;
  if (!store.open(dataDir + "/prefs.db")) return false;
  store.setString(key, text);
  return store.save();
}

std::string rawPart(const std::string& dataDir, const std::string& key) {
  engine::PrefsStore store;
  if (!store.open(dataDir + "/prefs.db")) return {};
  return store.getString(key);
}

// The recorded win of level 1 and the two taps on the dialogs after it (the energy hint's OK,
// then the claim dialog's Claim), so that its coins are claimed.
std::string winAndClaimInput() {
  static const std::string path = [] {
    std::ifstream in(ProgramRun::sourcePath("tests/replays/level_1.replay"));
    // A folder of this process's own: the tests of this file run side by side, and a fresh
    // folder of a shared name would be emptied under another one reading it.
    std::string file = ProgramRun::freshFolder(cat("stored-faults-input-", ::getpid())) + "/win_and_claim.txt", text;
    for (std::string line; std::getline(in, line);)
      if (line.rfind("@frames", 0) != 0) text += line + "\n";
    text += "12.000000 270 380 down\n12.100000 270 380 up\n13.000000 270 380 down\n13.100000 270 380 up\n";
    std::ofstream(file) << text;
    return file;
  }();
  return path;
}

std::vector<std::string> winArgs(const std::string& data) {
  return {"--headless", "--replay", winAndClaimInput(), "--frames", "900", "--data-dir", data};
}

// A folder after one won and claimed run of level 1: more coins than a new player has, level 1
// passed, energy spent.
std::string wonFolder(const std::string& name) {
  std::string data = ProgramRun::freshFolder(name);
  ProgramRun win = ProgramRun::run(winArgs(data));
  EXPECT_EQ(win.exitCode, 0) << win.err;
  EXPECT_EQ(win.reportLines().size(), 1u) << win.out;
  return data;
}

const int newPlayerCoins = 100, fullEnergy = 5;

void copyFolder(const std::string& from, const std::string& to) {
  std::error_code ec;
  fs::remove_all(to, ec);
  fs::copy(from, to, fs::copy_options::recursive);
}

std::vector<fs::path> damagedKept(const std::string& dataDir) {
  std::vector<fs::path> kept;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(fs::path(dataDir) / "damaged", ec)) kept.push_back(entry.path());
  return kept;
}

// One wrong byte in the coins and energy record, or a level inventory cut short: the store
// passes its integrity check, the record does not read. It is kept in the data folder, the log
// names it, and it starts again from its first-run state while the rest stays.
TEST(StoredDataFaults, ADamagedRecordIsKeptAsideLoggedAndStartsFromItsFirstRunState) {
  const std::string won = wonFolder("record-won");
  const Progress before = progressOf(won);
  ASSERT_TRUE(before.coins && before.level1);
  ASSERT_GT(*before.coins, newPlayerCoins);
  ASSERT_EQ(*before.level1, int(LevelState::PASSED));
  ASSERT_LT(*before.energy, fullEnergy);

  struct Case {
    const char* storageName;
    std::function<std::string(const std::string&)> damage;  // damages the record, gives its stored text
    std::function<void(const Progress&)> expect;
  };
  const Case cases[] = {
      {"Commodities",
       [](const std::string& data) {
         // The byte is flipped in the database file itself, where the record's text lies.
         std::string db = textOf(fs::path(data) / "prefs.db");
         const std::string part = rawPart(data, "Commodities_PART0");
         size_t at = db.find(part);
         EXPECT_NE(at, std::string::npos) << "the record's text is not in one piece in the file";
         size_t colon = db.find(':', at);
         db[colon] ^= 0x08;  // ':' becomes '2'
         writeBytes(fs::path(data) / "prefs.db", db);
         EXPECT_EQ(integrityOf(data + "/prefs.db"), "ok");
         std::string damaged = part;
         damaged[colon - at] ^= 0x08;
         // What is kept is every stored part, the later ones as they are.
         for (int i = 1; !rawPart(data, cat("Commodities_PART", i)).empty(); ++i)
           damaged += rawPart(data, cat("Commodities_PART", i));
         return damaged;
       },
       [&](const Progress& after) {
         EXPECT_EQ(after.coins, newPlayerCoins);
         EXPECT_EQ(after.energy, fullEnergy);
         EXPECT_EQ(after.level1, int(LevelState::PASSED));
       }},
      {"LevelInventory",
       [](const std::string& data) {
         // Part 0 cut to half; what is kept is every stored part as it is.
         const std::string part = rawPart(data, "LevelInventory_PART0");
         EXPECT_TRUE(storeRawPart(data, "LevelInventory_PART0", part.substr(0, part.size() / 2)));
         std::string stored;
         for (int i = 0; !rawPart(data, cat("LevelInventory_PART", i)).empty(); ++i)
           stored += rawPart(data, cat("LevelInventory_PART", i));
         return stored;
       },
       [&](const Progress& after) {
         EXPECT_EQ(after.coins, before.coins);
         EXPECT_EQ(after.level1, int(LevelState::OWNED));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.storageName);
    const std::string data = ProgramRun::freshFolder(cat("record-", c.storageName));
    copyFolder(won, data);
    const std::string damaged = c.damage(data);

    ProgramRun start = ProgramRun::run({"--headless", "--frames", "240", "--data-dir", data});
    ASSERT_EQ(start.exitCode, 0) << start.err;
    const std::string log = ProgramRun::logOf(data);
    EXPECT_NE(log.find(cat("the stored document ", c.storageName, " of ")), std::string::npos) << log;
    const auto kept = damagedKept(data);
    ASSERT_EQ(kept.size(), 1u) << log;
    EXPECT_EQ(kept[0].filename().string(), cat(c.storageName, "-1.txt"));
    EXPECT_EQ(textOf(kept[0]), damaged);
    EXPECT_FALSE(fs::exists(data + "/prefs.db.corrupt-1")) << "the whole store was set aside for one record";
    c.expect(progressOf(data));

    // Playable, and the record is whole again: the next start sets nothing more aside.
    ProgramRun run = ProgramRun::run({"--headless", "--level", "level_1", "--frames", "200", "--data-dir", data});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(damagedKept(data).size(), 1u) << ProgramRun::logOf(data);
  }
}

// An empty store file and one whose header allows reading only are set aside like a damaged
// one: logged, renamed, and the session's progress is stored in a fresh store.
TEST(StoredDataFaults, AnEmptyOrReadOnlyHeaderStoreIsSetAsideAndTheSessionSaved) {
  const std::string won = wonFolder("store-won");
  struct Case {
    const char* what;
    std::function<void(std::string&)> damage;
    const char* problem;
  };
  const Case cases[] = {
      {"zero-bytes", [](std::string& bytes) { bytes.clear(); }, "the file is empty"},
      {"read-only-header", [](std::string& bytes) { bytes[18] = 3; }, "its header allows reading only"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string data = ProgramRun::freshFolder(cat("store-", c.what));
    copyFolder(won, data);
    std::string bytes = textOf(data + "/prefs.db");
    c.damage(bytes);
    writeBytes(data + "/prefs.db", bytes);

    ProgramRun run = ProgramRun::run({"--headless", "--level", "level_1", "--frames", "200", "--data-dir", data});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string log = ProgramRun::logOf(data);
    EXPECT_NE(log.find("PrefsStore: damaged database " + data + "/prefs.db (" + c.problem), std::string::npos) << log;
    EXPECT_EQ(textOf(data + "/prefs.db.corrupt-1"), bytes);
    // A new player's state, stored: the run's energy was spent and saved.
    Progress after = progressOf(data);
    EXPECT_EQ(after.coins, newPlayerCoins);
    EXPECT_EQ(after.energy, fullEnergy - 1);
    EXPECT_EQ(run.err.find("cannot save"), std::string::npos) << run.err;
  }
}

// Each file of a used data folder in turn cut to half, emptied or with a byte flipped: the
// program starts and plays, says what it set aside, and keeps the rest.
TEST(StoredDataFaults, EachFileOfTheFolderDamagedInTurnStillStartsAndKeepsTheRest) {
  const std::string won = wonFolder("each-won");
  const Progress before = progressOf(won);
  ASSERT_TRUE(before.coins && before.level1);
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(won))
    if (entry.is_regular_file()) files.push_back(entry.path().filename().string());
  std::sort(files.begin(), files.end());
  ASSERT_NE(std::find(files.begin(), files.end(), "prefs.db"), files.end());
  ASSERT_GE(files.size(), 3u);

  const std::pair<const char*, std::function<void(std::string&)>> damages[] = {
      {"truncated", [](std::string& b) { b.resize(b.size() / 2); }},
      {"zeroed", [](std::string& b) { b.clear(); }},
      {"flipped", [](std::string& b) {
         if (!b.empty()) b[b.size() / 2] ^= 0x5a;
       }},
  };
  for (const std::string& file : files)
    for (const auto& [how, damage] : damages) {
      SCOPED_TRACE(cat(file, " ", how));
      const std::string data = ProgramRun::freshFolder("each-damaged");
      copyFolder(won, data);
      std::string bytes = textOf(fs::path(data) / file);
      damage(bytes);
      writeBytes(fs::path(data) / file, bytes);

      ProgramRun run = ProgramRun::run({"--headless", "--level", "level_1", "--frames", "200", "--data-dir", data});
      ASSERT_EQ(run.exitCode, 0) << run.err;
      const std::string log = ProgramRun::logOf(data);
      EXPECT_NE(log.find("LevelRunStarter: run started on level level_1"), std::string::npos) << log;
      const bool storeAside = fs::exists(data + "/prefs.db.corrupt-1");
      const bool recordAside = !damagedKept(data).empty();
      if (storeAside) {
        EXPECT_NE(log.find("PrefsStore: damaged database"), std::string::npos) << log;
      }
      if (recordAside) {
        EXPECT_NE(log.find("JSONComponent: the stored document "), std::string::npos) << log;
      }
      if (file == "prefs.db" && std::string(how) != "flipped") {
        EXPECT_TRUE(storeAside) << log;
      }
      const Progress after = progressOf(data);
      if (!storeAside && !recordAside) {
        // Nothing was set aside, so nothing was lost.
        EXPECT_EQ(after.coins, before.coins) << log;
        EXPECT_EQ(after.level1, before.level1) << log;
      } else {
        EXPECT_TRUE(after.coins && after.level1) << log;
      }
      EXPECT_EQ(integrityOf(data + "/prefs.db"), "ok");
    }
}

// Runs the folder read only: through a read-only bind mount as root (permissions do not stop
// root), with the folder's write permission taken away otherwise. The undo runs at the end.
struct ReadOnlyFolder {
  std::string path;
  std::function<void()> undo;
  std::string skipped;

  explicit ReadOnlyFolder(const std::string& folder) {
    if (::geteuid() == 0) {
      path = folder + "-ro";
      fs::create_directories(path);
      if (::mount(folder.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
          ::mount(nullptr, path.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
        ::umount(path.c_str());
        skipped = "root without the right to mount";
        return;
      }
      undo = [p = path] { ::umount(p.c_str()); };
    } else {
      path = folder;
      fs::permissions(folder, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                      fs::perm_options::remove);
      undo = [folder] { fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add); };
    }
  }
  ~ReadOnlyFolder() {
    if (undo) undo();
  }
};

// A read-only data folder that still holds the store's -wal and -shm files (the program before
// was killed) would let a whole session be played and lose it: the program stops at start.
TEST(StoredDataFaults, AReadOnlyDataFolderStopsTheProgramAtStart) {
  const std::string data = ProgramRun::freshFolder("read-only");
  bool killed = false;
  ProgramRun first = ProgramRun::runKilled({"--headless", "--level", "level_1", "--autoplay", "--frames", "100000",
                                            "--data-dir", data},
                                           1500, false, &killed);
  ASSERT_TRUE(killed) << first.err;
  ASSERT_TRUE(fs::exists(data + "/prefs.db-wal") && fs::exists(data + "/prefs.db-shm"));
  const Progress before = progressOf(data);  // this open replays the log into the store...
  ASSERT_TRUE(before.energy);
  // ...so the files are made again the way the killed program left them.
  first = ProgramRun::runKilled({"--headless", "--level", "level_1", "--autoplay", "--frames", "100000", "--data-dir", data},
                                1500, false, &killed);
  ASSERT_TRUE(killed);
  ASSERT_TRUE(fs::exists(data + "/prefs.db-wal") && fs::exists(data + "/prefs.db-shm"));

  ReadOnlyFolder ro(data);
  if (!ro.skipped.empty()) GTEST_SKIP() << ro.skipped;
  SCOPED_TRACE(::geteuid() == 0 ? "read-only bind mount" : "folder without write permission");
  ProgramRun run = ProgramRun::run({"--headless", "--level", "level_1", "--autoplay", "--frames", "600", "--data-dir", ro.path});
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_NE(run.err.find("tumblewisp: cannot write to the data folder " + ro.path), std::string::npos) << run.err;
  EXPECT_TRUE(run.out.empty()) << "a run was played that could not be stored: " << run.out;
}

// A tiny file system of its own for the folder (root only); filled up, it is a full disk.
struct SmallDisk {
  std::string path, skipped;
  explicit SmallDisk(const std::string& folder, const char* size) : path(folder) {
    if (::geteuid() != 0) {
      skipped = "a full disk needs a tmpfs mount (root); the store's unit test injects it";
      return;
    }
    fs::create_directories(path);
    if (::mount("tmpfs", path.c_str(), "tmpfs", 0, cat("size=", size).c_str()) != 0) skipped = "cannot mount a tmpfs";
  }
  ~SmallDisk() {
    if (skipped.empty()) ::umount(path.c_str());
  }
  // Writes a filler file until the disk is full.
  void fill(const std::string& name) const {
    std::ofstream out(path + "/" + name, std::ios::binary);
    const std::string block(4096, 'x');
    while (out.write(block.data(), std::streamsize(block.size())) && out.flush()) {}
  }
};

// A full disk: at start the program says so and stops; filled during a session, the failed
// saves name the lack of space and the program ends with exit 1.
TEST(StoredDataFaults, AFullDiskIsNamedAndEndsTheProgramWithExitOne) {
  {
    SmallDisk disk(ProgramRun::freshFolder("full-at-start"), "2m");
    if (!disk.skipped.empty()) GTEST_SKIP() << disk.skipped;
    disk.fill("filler");
    ProgramRun run = ProgramRun::run({"--headless", "--frames", "60", "--data-dir", disk.path});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find("tumblewisp: cannot write to the data folder " + disk.path), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("no space left"), std::string::npos) << run.err;
  }
  {
    SmallDisk disk(ProgramRun::freshFolder("full-later"), "4m");
    ASSERT_TRUE(disk.skipped.empty()) << disk.skipped;
    // The disk fills up once the run has started, so the run's results cannot be saved.
    std::thread filler([&] {
      for (int i = 0; i < 5000; ++i) {
        if (textOf(disk.path + "/tumblewisp.log").find("run started on level level_1") != std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      disk.fill("filler");
    });
    ProgramRun run = ProgramRun::run({"--headless", "--level", "level_1", "--autoplay", "--frames", "1500", "--data-dir", disk.path});
    filler.join();
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find("RunReporter: the run's results could not be saved before its report"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("saves of " + disk.path + "/prefs.db failed during the session"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("no space left"), std::string::npos) << run.err;
  }
}

// Killed (SIGKILL) at random moments of won runs on one data folder (autoplay wins level 1; the
// claim dialog left open pays at the end), the store is whole every time and keeps every win
// whose report line was printed and every claim that was announced. Half the kills come right
// after the report line (0 to 2 ms; a headless frame takes less than one), where a result stored
// after its report was lost.
TEST(StoredDataFaults, KillsAtRandomMomentsKeepEveryReportedWinAndClaim) {
  const std::string data = ProgramRun::freshFolder("kills");
  const std::vector<std::string> args = {"--headless", "--level", "level_1", "--autoplay", "--frames", "1500", "--data-dir", data};
  auto started = std::chrono::steady_clock::now();
  ProgramRun whole = ProgramRun::run(args);
  const int runMs = int(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count());
  ASSERT_EQ(whole.exitCode, 0) << whole.err;
  ASSERT_EQ(whole.reportLines().size(), 1u);
  auto report = JSONNode::parse(whole.reportLines()[0]);
  ASSERT_TRUE(report && report->get("result").stringValue() == "success") << whole.out;
  const double won = report->get("coins").floatValue();
  ASSERT_GT(won, 0);

  std::mt19937 random(20240501);
  int kills = 0, killedAfterReport = 0, killedAfterClaim = 0;
  // A run that ends before its kill moment (runs are quicker than the first one on a busy
  // machine) is played again, up to three times the rounds.
  for (int round = 0; kills < 24 && round < 72; ++round) {
    SCOPED_TRACE(cat("round ", round));
    // Each round plays the same won run: level 1 back to unpassed, energy full.
    ASSERT_TRUE(editDocument(data, "LevelInventory", [](JSONNode& doc) {
      for (JSONNode item : doc.get("items").elements())
        if (item.get("id").stringValue() == "level_1") item.get("state").set(Level::STATE_KEY, JSONNode(int(LevelState::OWNED)));
    }));
    ASSERT_TRUE(editDocument(data, "Commodities", [](JSONNode& doc) { doc.get("Energy").set("amount", JSONNode(double(fullEnergy))); }));
    const Progress before = progressOf(data);
    ASSERT_EQ(before.level1, int(LevelState::OWNED));
    const size_t analyticsBefore = textOf(data + "/analytics.jsonl").size();

    const bool nearReport = round % 2 == 0;
    const int ms = nearReport ? int(random() % 3) : int(random() % unsigned(std::max(1, runMs * 3 / 4)));
    bool killed = false;
    ProgramRun run = ProgramRun::runKilled(args, ms, nearReport, &killed);
    if (killed) {
      ++kills;
    } else {
      EXPECT_EQ(run.exitCode, 0) << run.err;
    }

    ASSERT_EQ(integrityOf(data + "/prefs.db"), "ok");
    const bool reported = run.out.find("\"result\":\"success\"") != std::string::npos;
    const bool claimed = textOf(data + "/analytics.jsonl").substr(analyticsBefore).find("ClaimValueDialog_Claimed") != std::string::npos;
    if (killed && reported) ++killedAfterReport;
    if (killed && claimed) ++killedAfterClaim;
    const Progress after = progressOf(data);
    ASSERT_TRUE(after.opened && after.coins && after.level1);
    EXPECT_TRUE(damagedKept(data).empty());
    EXPECT_FALSE(fs::exists(data + "/prefs.db.corrupt-1"));
    if (reported) {
      EXPECT_EQ(after.level1, int(LevelState::PASSED)) << "a reported win was lost (killed after " << ms << " ms)";
    }
    if (claimed) {
      EXPECT_EQ(*after.coins, *before.coins + won) << "an announced claim was lost (killed after " << ms << " ms)";
    } else {
      EXPECT_TRUE(*after.coins == *before.coins || *after.coins == *before.coins + won) << *after.coins;
    }
  }
  EXPECT_GE(kills, 20);
  EXPECT_GE(killedAfterReport, 8);
  // The folder starts once more and still holds the last round's state.
  const Progress last = progressOf(data);
  ProgramRun start = ProgramRun::run({"--headless", "--frames", "120", "--data-dir", data});
  EXPECT_EQ(start.exitCode, 0) << start.err;
  EXPECT_EQ(progressOf(data).coins, last.coins);
  EXPECT_EQ(progressOf(data).level1, last.level1);
  RecordProperty("killsAfterClaim", killedAfterClaim);
}

// The milliseconds of the day of a log line ("2026-12-28 20:40:10.892 [info] ..."); -1 for none.
int logLineMs(const std::string& line) {
  int h = 0, m = 0, sec = 0, ms = 0;
  if (line.size() < 23 || std::sscanf(line.c_str() + 11, "%d:%d:%d.%d", &h, &m, &sec, &ms) != 4) return -1;
  return ((h * 60 + m) * 60 + sec) * 1000 + ms;
}

// The coin pack's transactions in the folder's ledger (an empty list without one).
std::vector<JSONNode> coinPackTransactions(const std::string& dataDir) {
  std::vector<JSONNode> found;
  auto doc = JSONNode::parse(textOf(dataDir + "/purchases.json"));
  if (!doc) return found;
  for (const JSONNode& t : doc->get("transactions").elements())
    if (t.get("product").stringValue() == "coins_small") found.push_back(t);
  return found;
}

// Killed (SIGKILL) at random moments around the delivery of the menu's coin pack bought in the
// purchase test mode (the welcome sale's 200 coins), the next start agrees with the ledger: a
// paid pack has its coins once, delivered, and one never paid has none. Nothing is paid twice
// or lost, whether the kill came before the payment, between it and its delivery or after.
TEST(StoredDataFaults, KillsAroundAPurchaseDeliveryNeitherLoseNorRepeatIt) {
  const std::string input = ProgramRun::sourcePath("tests/program/buy_coin_offer.input");
  auto args = [&](const std::string& data) {
    // Frames well past the delivery: a round measured slower than the others still ends in a kill.
    return std::vector<std::string>{"--headless", "--replay", input, "--frames", "600", "--data-dir", data, "--purchase-test"};
  };
  auto fresh = [](const std::string& name) {
    std::string data = ProgramRun::freshFolder(name);
    std::ofstream(data + "/purchase-test.json") << R"({"answer": "success"})";
    return data;
  };
  const int packCoins = 200;

  // A whole session: the pack delivered once; when, counted from the start, the log tells.
  // The moment of the delivery, counted from the start, in a run that lasted runMs: none when
  // its log does not tell of it.
  auto deliveryIn = [](const std::string& dataDir, int runMs) -> std::optional<int> {
    int deliveredAt = -1, lastAt = -1;
    std::istringstream log(ProgramRun::logOf(dataDir));
    for (std::string line; std::getline(log, line);) {
      if (logLineMs(line) >= 0) lastAt = logLineMs(line);
      if (line.find("LocalPurchases: delivered coins_small") != std::string::npos) deliveredAt = logLineMs(line);
    }
    if (deliveredAt < 0) return std::nullopt;
    return std::max(1, runMs - (lastAt - deliveredAt));
  };
  auto msSince = [](std::chrono::steady_clock::time_point started) {
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count());
  };
  const std::string whole = fresh("delivery-whole");
  auto started = std::chrono::steady_clock::now();
  ProgramRun run = ProgramRun::run(args(whole));
  const int runMs = msSince(started);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ASSERT_EQ(coinPackTransactions(whole).size(), 1u) << ProgramRun::logOf(whole);
  ASSERT_EQ(progressOf(whole).coins, newPlayerCoins + packCoins);
  std::optional<int> measured = deliveryIn(whole, runMs);
  ASSERT_TRUE(measured);
  int deliveryMs = *measured;

  std::mt19937 random(20261228);
  int kills = 0, paidUndelivered = 0, paid = 0;
  for (int round = 0; kills < 24 && round < 72; ++round) {
    SCOPED_TRACE(cat("round ", round));
    const std::string data = fresh("delivery-kills");
    // Most kills within a few milliseconds of the delivery (a headless frame takes less than
    // one), where goods saved apart from their delivered mark were lost; the others before it.
    const int ms = std::max(0, round % 4 == 0 ? deliveryMs - 30 + int(random() % 40) : deliveryMs - 6 + int(random() % 12));
    bool killed = false;
    const auto roundStarted = std::chrono::steady_clock::now();
    ProgramRun first = ProgramRun::runKilled(args(data), ms, false, &killed);
    if (!killed) {
      EXPECT_EQ(first.exitCode, 0) << first.err;
      // The whole run was measured on a busier machine than this round's: aim by this one.
      if (std::optional<int> again = deliveryIn(data, msSince(roundStarted))) deliveryMs = *again;
      continue;
    }
    ++kills;
    const std::vector<JSONNode> atKill = coinPackTransactions(data);
    if (!atKill.empty() && !atKill[0].get("delivered").boolValue()) ++paidUndelivered;

    // Long enough to pass the splash, so that a first start killed before it seeds its folder.
    ProgramRun next = ProgramRun::run({"--headless", "--frames", "360", "--data-dir", data});
    ASSERT_EQ(next.exitCode, 0) << next.err;
    ASSERT_EQ(integrityOf(data + "/prefs.db"), "ok");
    const std::vector<JSONNode> ledger = coinPackTransactions(data);
    const Progress after = progressOf(data);
    ASSERT_TRUE(after.coins) << "killed after " << ms << " ms";
    ASSERT_LE(ledger.size(), 1u) << "one purchase, one transaction";
    if (ledger.empty()) {
      EXPECT_EQ(*after.coins, newPlayerCoins) << "nothing paid, nothing handed out (killed after " << ms << " ms)";
      continue;
    }
    ++paid;
    EXPECT_EQ(ledger[0].get("state").stringValue(), "completed");
    EXPECT_TRUE(ledger[0].get("delivered").boolValue()) << "the next start delivers a paid pack";
    EXPECT_EQ(*after.coins, newPlayerCoins + packCoins) << "the paid pack once (killed after " << ms << " ms)";
  }
  EXPECT_GE(kills, 20);
  RecordProperty("paid", paid);
  RecordProperty("killedPaidUndelivered", paidUndelivered);
}

}  // namespace
