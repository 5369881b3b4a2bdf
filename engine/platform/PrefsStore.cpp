#include "engine/platform/PrefsStore.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/platform/Prefs.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

enum Kind : int { IntKind = 0, FloatKind = 1, StringKind = 2 };

// Rows are (key, kind, value). Floats are kept as their bit pattern: SQLite turns a NaN REAL
// into NULL, and the bits round-trip every float exactly.
constexpr const char* createSql =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID";
constexpr const char* selectSql = "SELECT key, kind, value FROM prefs";
constexpr const char* upsertSql = "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)";
constexpr const char* deleteSql = "DELETE FROM prefs WHERE key = ?1";

class Statement {
public:
  Statement(sqlite3* db, const char* sql) : _rc(sqlite3_prepare_v2(db, sql, -1, &_stmt, nullptr)) {}
  ~Statement() { sqlite3_finalize(_stmt); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  int prepareResult() const { return _rc; }
  sqlite3_stmt* get() const { return _stmt; }

private:
  sqlite3_stmt* _stmt = nullptr;
  int _rc;
};

// Codes that say the file's content is unusable, as opposed to the file being unreachable.
bool isDamage(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

// SQLite's message, the system's reason behind an I/O failure, and the code. A full disk is
// named as such: SQLite may report it as a plain I/O error of the write or the sync, without
// the system's error number (a failed commit does not record it), so the file's disk is asked.
std::string describe(sqlite3* db, int rc, const std::string& path = {}) {
  std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  const int primary = rc & 0xff;
  // The system's error number belongs to the last failed file operation only.
  const bool io = primary == SQLITE_IOERR || primary == SQLITE_FULL || primary == SQLITE_CANTOPEN;
  const int sys = db && io ? sqlite3_system_errno(db) : 0;
  bool full = primary == SQLITE_FULL || sys == ENOSPC || sys == EDQUOT;
  if (io && !full && !path.empty()) {
    std::error_code ec;
    fs::path folder = fs::path(path).parent_path();
    fs::space_info space = fs::space(folder.empty() ? fs::path(".") : folder, ec);
    // Less than a few pages and a log frame's worth: nothing more can be written.
    full = !ec && space.available < 64 * 1024;
  }
  std::string why = sys != 0 ? cat(", ", std::strerror(sys)) : std::string();
  if (full) return cat("no space left on the device (", text, why, ", code ", rc, ")");
  return cat(text, why, " (code ", rc, ")");
}

// A zero-byte file holds no database; SQLite would take it as a new one and the loss would go
// unnoticed. A log beside it does not make it one: the switch to the log writes the header into
// the file first, so an empty file with a log is a store emptied after a kill, and the log
// (which SQLite would drop) is set aside with it.
bool isEmptyFile(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec) && fs::file_size(path, ec) == 0 && !ec;
}

bool exec(sqlite3* db, const char* sql, int& rc) {
  rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  return rc == SQLITE_OK;
}

// The first lines of a multi-line report, joined, so that it stays one log line.
std::string oneLine(std::string_view text) {
  std::string out;
  for (char c : text.substr(0, 300)) out += c == '\n' ? std::string("; ") : std::string(1, c);
  if (text.size() > 300) out += "...";
  return out;
}

bool bindKey(sqlite3_stmt* stmt, const std::string& key) {
  return sqlite3_bind_text(stmt, 1, key.data(), int(key.size()), SQLITE_STATIC) == SQLITE_OK;
}

bool backgroundSync = true;

// fsync of a file or folder by name; empty, or what went wrong.
std::string syncByName(const std::string& path, int flags) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | flags);
  if (fd < 0) return cat("cannot open ", path, " to flush it to the disk: ", std::strerror(errno));
  const bool ok = ::fsync(fd) == 0;
  const int err = errno;
  ::close(fd);
  return ok ? std::string() : cat("cannot flush ", path, " to the disk: ", std::strerror(err));
}

}  // namespace

// Commits are made with synchronous=NORMAL: SQLite writes the log but leaves out its fsync,
// which is most of a save's cost. This flushes the log after each commit, on a thread of its own.
// It opens the log by name: SQLite keeps no lock on that file (its locks are on the database and
// the -shm file), so closing the descriptor here drops none of them.
class PrefsStore::Syncer {
public:
  Syncer(std::string log, std::string folder) : _log(std::move(log)), _folder(std::move(folder)) {}
  ~Syncer() {
    {
      std::lock_guard<std::mutex> g(_lock);
      _stopping = true;
    }
    _wake.notify_all();
    if (_thread.joinable()) _thread.join();  // after the flushes asked for
  }

  // A commit was made: flush it soon.
  void committed() {
    std::unique_lock<std::mutex> g(_lock);
    ++_wanted;
    if (!_thread.joinable() && !_noThread) {
      try {
        _thread = std::thread([this] { work(); });
      } catch (const std::system_error&) {
        _noThread = true;
      }
    }
    if (_noThread) {
      syncOnce(g);  // no thread to be had: the commit waits for the disk itself
      return;
    }
    _wake.notify_all();
  }

  // Waits until every commit so far is flushed (or only looks, without `wait`); the failures
  // since the last call.
  std::vector<std::string> collect(bool wait) {
    std::unique_lock<std::mutex> g(_lock);
    if (wait) _done.wait(g, [this] { return _synced == _wanted; });
    return std::exchange(_problems, {});
  }

  int pending() const {
    std::lock_guard<std::mutex> g(_lock);
    return int(_wanted - _synced);
  }

  // Commits flushed to the disk so far.
  int flushed() const {
    std::lock_guard<std::mutex> g(_lock);
    return int(_flushedOk);
  }

private:
  void work() {
    std::unique_lock<std::mutex> g(_lock);
    for (;;) {
      _wake.wait(g, [this] { return _stopping || _synced < _wanted; });
      if (_synced == _wanted) return;  // stopping with nothing left
      syncOnce(g);
    }
  }

  // One fsync covers every commit written before it.
  void syncOnce(std::unique_lock<std::mutex>& g) {
    const uint64_t target = _wanted;
    const bool folderToo = !_folderSynced;
    g.unlock();
    std::string problem = syncByName(_log, 0);
    // The log's name in its folder, once: the log stays until the store closes.
    if (problem.empty() && folderToo) problem = syncByName(_folder, O_DIRECTORY);
    g.lock();
    if (problem.empty()) {
      _folderSynced = _folderSynced || folderToo;
      _flushedOk += target - _synced;
    } else {
      _problems.push_back(std::move(problem));
    }
    _synced = target;
    _done.notify_all();
  }

  const std::string _log;
  const std::string _folder;
  mutable std::mutex _lock;
  std::condition_variable _wake;  // a commit to flush, or stop
  std::condition_variable _done;  // a flush ended
  std::thread _thread;
  uint64_t _wanted = 0;  // commits made
  uint64_t _synced = 0;  // of them flushed (or failed to)
  uint64_t _flushedOk = 0;  // of them on the disk
  std::vector<std::string> _problems;
  bool _folderSynced = false;
  bool _stopping = false;
  bool _noThread = false;
};

// Preparing a statement costs more than running it on a save's few rows: a save reuses them.
struct PrefsStore::Statements {
  explicit Statements(sqlite3* db)
      : begin(db, "BEGIN IMMEDIATE"), commit(db, "COMMIT"), upsert(db, upsertSql), remove(db, deleteSql) {}
  // The first failure of the preparations, or SQLITE_OK.
  int prepareResult() const {
    for (const Statement* s : {&begin, &commit, &upsert, &remove})
      if (s->prepareResult() != SQLITE_OK) return s->prepareResult();
    return SQLITE_OK;
  }

  Statement begin, commit, upsert, remove;
};

namespace {

// Runs a statement without rows (a transaction's begin or end) and readies it for the next time.
bool run(sqlite3_stmt* s, int& rc) {
  rc = sqlite3_step(s);
  sqlite3_reset(s);
  return rc == SQLITE_DONE;
}

bool sameValue(const std::variant<int32_t, float, std::string>& a, const std::variant<int32_t, float, std::string>& b) {
  if (a.index() != b.index()) return false;
  // By the bits, which are what is stored: -0 is not 0, and a NaN is the same NaN.
  if (auto f = std::get_if<float>(&a)) return std::bit_cast<uint32_t>(*f) == std::bit_cast<uint32_t>(std::get<float>(b));
  return a == b;
}

}  // namespace

void PrefsStore::setBackgroundSync(bool on) { backgroundSync = on; }

PrefsStore::PrefsStore() = default;

PrefsStore::~PrefsStore() {
  Prefs::forget(this);
  close();
}

bool PrefsStore::collectSyncs(bool wait) {
  if (!_syncer) return true;
  std::vector<std::string> problems = _syncer->collect(wait);
  if (problems.empty()) return true;
  for (std::string& p : problems) saveFailed(cat("a saved change may not be on the disk: ", p));
  // The disk refused a flush: from now on each save waits for the disk and says how it went.
  _syncer->collect(true);
  _flushedBefore += _syncer->flushed();
  _syncer.reset();
  int rc = SQLITE_OK;
  if (_db) exec(_db, "PRAGMA synchronous=FULL", rc);
  return false;
}

bool PrefsStore::flush() { return collectSyncs(true); }

int PrefsStore::unsyncedSaves() const { return _syncer ? _syncer->pending() : 0; }

int PrefsStore::backgroundFlushes() const { return _flushedBefore + (_syncer ? _syncer->flushed() : 0); }

void PrefsStore::startSyncing() {
  if (!backgroundSync || !_wal || !_db) return;
  int rc = SQLITE_OK;
  if (!exec(_db, "PRAGMA synchronous=NORMAL", rc)) {
    Log::warning(cat("PrefsStore: ", _path, ": saves wait for the disk (", describe(_db, rc), ")"));
    return;
  }
  fs::path folder = fs::path(_path).parent_path();
  _syncer = std::make_unique<Syncer>(_path + "-wal", folder.empty() ? std::string(".") : folder.string());
}

void PrefsStore::close() {
  flush();
  _syncer.reset();
  closeFile();
  _opened = false;
  _wal = false;
  _path.clear();
  _values.clear();
  _dirty.clear();
  _clearAll = false;
  _failedSaves = 0;
  _syncedSaves = 0;
  _flushedBefore = 0;
  _lastSaveError.clear();
}

bool PrefsStore::open(const std::string& path) {
  close();
  _path = path;
  _opened = true;

  std::error_code ec;
  fs::path folder = fs::path(path).parent_path();
  if (!folder.empty()) fs::create_directories(folder, ec);
  if (ec) {
    Log::error(cat("PrefsStore: cannot create folder ", folder.string(), ": ", ec.message()));
    return false;
  }

  bool damaged = false;
  std::string problem;
  auto usable = [&] {
    if (!openFile(damaged, problem) || !load(damaged, problem) || !checkWritable(damaged, problem)) return false;
    setProbing(false);
    return true;
  };
  if (isEmptyFile(path)) {
    damaged = true;
    problem = "the file is empty";
  } else if (usable()) {
    startSyncing();
    return true;
  }
  closeFile();
  _values.clear();
  if (!damaged) {
    Log::error(cat("PrefsStore: cannot open ", path, ": ", problem));
    return false;
  }

  // Keep the damaged file for inspection; never delete what might be the player's data.
  int n = 1;
  while (fs::exists(cat(path, ".corrupt-", n), ec)) ++n;
  std::string aside = cat(path, ".corrupt-", n);
  fs::rename(path, aside, ec);
  if (ec) {
    Log::error(cat("PrefsStore: damaged database ", path, " (", problem, ") could not be moved aside: ", ec.message()));
    return false;
  }
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    std::string side = path + suffix;
    if (fs::exists(side, ec)) fs::rename(side, aside + suffix, ec);
  }
  Log::error(cat("PrefsStore: damaged database ", path, " (", problem, "); moved to ", aside, ", starting empty"));

  damaged = false;
  if (usable()) {
    startSyncing();
    return true;
  }
  closeFile();
  _values.clear();
  Log::error(cat("PrefsStore: cannot open ", path, " after moving the damaged one aside: ", problem));
  return false;
}

void PrefsStore::closeFile() {
  _statements.reset();  // a connection closes only once its statements are gone
  if (_db) sqlite3_close_v2(_db);
  _db = nullptr;
}

PrefsStore::Statements* PrefsStore::statements(int& rc) {
  rc = SQLITE_OK;
  if (_statements) return _statements.get();
  auto made = std::make_unique<Statements>(_db);
  rc = made->prepareResult();
  if (rc != SQLITE_OK) return nullptr;  // tried again by the next save
  _statements = std::move(made);
  return _statements.get();
}

bool PrefsStore::openFile(bool& damaged, std::string& problem) {
  int rc = sqlite3_open_v2(_path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    problem = describe(_db, rc);
    damaged = isDamage(rc);
    return false;
  }
  sqlite3_extended_result_codes(_db, 1);
  sqlite3_busy_timeout(_db, 5000);
  // Until the file has proved readable, closing must neither checkpoint nor delete the WAL:
  // a damaged file is set aside as it was found.
  setProbing(true);

  // WAL with synchronous=FULL: every committed save is on disk when save() returns, and a
  // crash rolls back to the last commit. Once the file proved usable, the flush may move to
  // the sync thread (startSyncing).
  {
    Statement mode(_db, "PRAGMA journal_mode=WAL");
    rc = mode.prepareResult();
    if (rc == SQLITE_OK) rc = sqlite3_step(mode.get());
    if (rc != SQLITE_ROW) {
      problem = describe(_db, rc);
      damaged = isDamage(rc);
      return false;
    }
    auto text = reinterpret_cast<const char*>(sqlite3_column_text(mode.get(), 0));
    _wal = text && std::string_view(text) == "wal";
    if (!_wal)
      Log::warning(cat("PrefsStore: ", _path, " is not in WAL mode (", text ? text : "none", "); rollback journal used"));
  }
  if (!exec(_db, "PRAGMA synchronous=FULL", rc) || !exec(_db, createSql, rc)) {
    problem = describe(_db, rc);
    damaged = isDamage(rc);
    return false;
  }
  return true;
}

bool PrefsStore::load(bool& damaged, std::string& problem) {
  {
    Statement check(_db, "PRAGMA quick_check");
    int rc = check.prepareResult();
    if (rc == SQLITE_OK) rc = sqlite3_step(check.get());
    if (rc != SQLITE_ROW) {
      problem = describe(_db, rc);
      damaged = isDamage(rc);
      return false;
    }
    auto text = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
    if (!text || std::string_view(text) != "ok") {
      problem = cat("integrity check: ", text ? oneLine(text) : "no answer");
      damaged = true;
      return false;
    }
  }

  Statement select(_db, selectSql);
  int rc = select.prepareResult();
  if (rc != SQLITE_OK) {
    // Our own table without our columns: not a preferences file we can read.
    problem = describe(_db, rc);
    damaged = isDamage(rc) || (rc & 0xff) == SQLITE_ERROR;
    return false;
  }
  int unknown = 0;
  while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
    sqlite3_stmt* s = select.get();
    auto keyText = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    std::string key(keyText ? keyText : "", size_t(sqlite3_column_bytes(s, 0)));
    switch (sqlite3_column_int(s, 1)) {
      case IntKind: _values[key] = int32_t(sqlite3_column_int64(s, 2)); break;
      case FloatKind: _values[key] = std::bit_cast<float>(uint32_t(sqlite3_column_int64(s, 2))); break;
      case StringKind: {
        auto blob = static_cast<const char*>(sqlite3_column_blob(s, 2));
        _values[key] = std::string(blob ? blob : "", size_t(sqlite3_column_bytes(s, 2)));
        break;
      }
      default: ++unknown;
    }
  }
  if (rc != SQLITE_DONE) {
    problem = describe(_db, rc);
    damaged = isDamage(rc);
    return false;
  }
  if (unknown > 0) Log::warning(cat("PrefsStore: ", _path, ": skipped ", unknown, " rows of unknown kind"));
  return true;
}

bool PrefsStore::checkWritable(bool& damaged, std::string& problem) {
  // SQLite opens a file it may not write for reading only, and every save would then fail.
  if (sqlite3_db_readonly(_db, "main") != 1) return true;
  fs::path folder = fs::path(_path).parent_path();
  for (const std::string& place : {_path, folder.empty() ? std::string(".") : folder.string()}) {
    if (::access(place.c_str(), W_OK) != 0) {
      problem = cat(place, " cannot be written: ", std::strerror(errno));
      damaged = false;
      return false;
    }
  }
  // Writable file and folder: the database's own header allows reading only.
  problem = "its header allows reading only";
  damaged = true;
  return false;
}

void PrefsStore::setProbing(bool on) {
  int flag = on ? 1 : 0;
  sqlite3_file_control(_db, "main", SQLITE_FCNTL_PERSIST_WAL, &flag);
  sqlite3_db_config(_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, flag, nullptr);
}

void PrefsStore::markDirty(std::string_view key) { _dirty.emplace(key); }

// A clean key holds what the file holds (a failed save leaves its keys dirty, deleteAll empties
// the values), so writing the same value again would only rewrite the row.
void PrefsStore::put(std::string_view key, Value value) {
  std::string name(key);
  auto it = _values.find(name);
  if (it != _values.end()) {
    if (sameValue(it->second, value)) return;
    it->second = std::move(value);
  } else {
    _values.emplace(name, std::move(value));
  }
  _dirty.insert(std::move(name));
}

void PrefsStore::setInt(std::string_view key, int32_t value) { put(key, value); }

void PrefsStore::setFloat(std::string_view key, float value) { put(key, value); }

void PrefsStore::setString(std::string_view key, std::string_view value) { put(key, std::string(value)); }

int32_t PrefsStore::getInt(std::string_view key, int32_t def) const {
  auto it = _values.find(std::string(key));
  if (it == _values.end()) return def;
  auto v = std::get_if<int32_t>(&it->second);
  return v ? *v : def;
}

float PrefsStore::getFloat(std::string_view key, float def) const {
  auto it = _values.find(std::string(key));
  if (it == _values.end()) return def;
  auto v = std::get_if<float>(&it->second);
  return v ? *v : def;
}

std::string PrefsStore::getString(std::string_view key, std::string_view def) const {
  auto it = _values.find(std::string(key));
  if (it == _values.end()) return std::string(def);
  auto v = std::get_if<std::string>(&it->second);
  return v ? *v : std::string(def);
}

bool PrefsStore::hasKey(std::string_view key) const { return _values.count(std::string(key)) > 0; }

void PrefsStore::deleteKey(std::string_view key) {
  if (_values.erase(std::string(key)) > 0 || !_clearAll) markDirty(key);
}

void PrefsStore::deleteAll() {
  _values.clear();
  _dirty.clear();
  _clearAll = true;
}

void PrefsStore::holdSaves() { ++_holds; }

bool PrefsStore::releaseSaves() {
  if (_holds == 0 || --_holds > 0 || !_saveWanted) return true;
  _saveWanted = false;
  return save();
}

bool PrefsStore::saveNow() {
  const int holds = _holds;
  _holds = 0;
  const bool ok = save();
  _holds = holds;
  // On the disk, with every save before it.
  return flush() && ok;
}

bool PrefsStore::save() {
  if (_holds > 0) {
    _saveWanted = true;
    return true;
  }
  if (!_opened) return true;
  collectSyncs(false);  // a flush that failed meanwhile is told now
  if (!_db) {
    saveFailed(cat("cannot save ", _path, ": the file is not open"));
    return false;
  }
  if (_dirty.empty() && !_clearAll) return true;

  int rc = SQLITE_OK;
  const char* step = "prepare";
  Statements* made = statements(rc);
  bool ok = made != nullptr;
  if (ok) {
    step = "begin";
    ok = run(made->begin.get(), rc);
  }
  if (ok && _clearAll) {
    step = "delete all";
    ok = exec(_db, "DELETE FROM prefs", rc);
  }
  if (ok) {
    const Statement& upsert = made->upsert;
    const Statement& remove = made->remove;
    for (auto it = _dirty.begin(); ok && it != _dirty.end(); ++it) {
      const std::string& key = *it;
      auto found = _values.find(key);
      sqlite3_stmt* s;
      if (found == _values.end()) {
        if (_clearAll) continue;  // already gone with the rest
        step = "delete";
        s = remove.get();
        ok = bindKey(s, key);
      } else {
        step = "write";
        s = upsert.get();
        ok = bindKey(s, key);
        const Value& value = found->second;
        if (auto i = std::get_if<int32_t>(&value)) {
          ok = ok && sqlite3_bind_int(s, 2, IntKind) == SQLITE_OK && sqlite3_bind_int64(s, 3, *i) == SQLITE_OK;
        } else if (auto f = std::get_if<float>(&value)) {
          ok = ok && sqlite3_bind_int(s, 2, FloatKind) == SQLITE_OK &&
               sqlite3_bind_int64(s, 3, std::bit_cast<uint32_t>(*f)) == SQLITE_OK;
        } else {
          const std::string& text = std::get<std::string>(value);
          ok = ok && sqlite3_bind_int(s, 2, StringKind) == SQLITE_OK &&
               sqlite3_bind_blob(s, 3, text.data(), int(text.size()), SQLITE_STATIC) == SQLITE_OK;
        }
      }
      if (ok) {
        rc = sqlite3_step(s);
        ok = rc == SQLITE_DONE;
      } else {
        rc = sqlite3_errcode(_db);
      }
      sqlite3_reset(s);
      sqlite3_clear_bindings(s);
    }
  }
  if (ok) {
    step = "commit";
    ok = run(made->commit.get(), rc);
  }
  if (!ok) {
    std::string problem = describe(_db, rc, _path);
    if (!sqlite3_get_autocommit(_db)) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
    saveFailed(cat("cannot save ", _path, " (", step, "): ", problem));
    return false;
  }
  _dirty.clear();
  _clearAll = false;
  ++_syncedSaves;
  if (_syncer) _syncer->committed();
  return true;
}

void PrefsStore::saveFailed(std::string problem) {
  Log::error(cat("PrefsStore: ", problem));
  ++_failedSaves;
  _lastSaveError = std::move(problem);
}

}  // namespace engine
