#pragma once
// Key-value preferences (int, float or text per key) kept in memory and made durable by save()
// in an SQLite file: one transaction per save, so a crash leaves the previous or the new saved
// state. Unsaved changes are not written by the destructor (phone semantics). Main thread only
// (the store's own sync thread touches only the file's bytes on the disk).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>

struct sqlite3;

namespace engine {

class PrefsStore {
public:
  PrefsStore();
  ~PrefsStore();
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  // Opens (creating it and its folder) the database and loads it. A damaged file (also an empty
  // one, or one whose header allows reading only) is moved aside to <path>.corrupt-<n> and the
  // store starts empty. False (logged) when the file cannot be used or written; the store then
  // still works in memory but save() fails.
  bool open(const std::string& path);
  // Closes the file; unsaved changes are dropped from disk's point of view, kept in memory.
  void close();
  // The path given to open, empty for a memory-only store.
  const std::string& path() const { return _path; }

  void setInt(std::string_view key, int32_t value);
  void setFloat(std::string_view key, float value);
  void setString(std::string_view key, std::string_view value);
  // The value, or the default when the key is missing or holds another kind.
  int32_t getInt(std::string_view key, int32_t def = 0) const;
  float getFloat(std::string_view key, float def = 0.0f) const;
  std::string getString(std::string_view key, std::string_view def = {}) const;
  bool hasKey(std::string_view key) const;
  void deleteKey(std::string_view key);
  void deleteAll();

  // Writes the changes since the last save in one durable transaction. A memory-only store
  // (never opened) returns true; a failure is logged, returns false and keeps the changes
  // for the next save.
  bool save();
  // Saves asked for while held wait for the last release, which makes them one transaction
  // (all of the changes or none, however the program stops). Holds are for stretches that tell
  // nothing to anyone before they end: a save that must land before something is shown or
  // reported is made outside them.
  void holdSaves();
  // Ends a hold; the last one saves when a save was asked for, false when that failed.
  bool releaseSaves();
  // Saves now, held or not, and waits until it and every save before it are on the disk: for
  // changes that must be on disk before anything is told of them (a purchase delivered while a
  // scene starts).
  bool saveNow();
  // Saves that failed since open, and the reason of the last one (a full disk says so).
  int failedSaves() const { return _failedSaves; }
  const std::string& lastSaveError() const { return _lastSaveError; }
  // Transactions committed to the file since open (a save with nothing changed makes none).
  int syncedSaves() const { return _syncedSaves; }

  // Whether save() leaves the flush to the disk to the store's sync thread (on by default, for
  // stores opened afterwards). Either way the commit is in the file when save() returns: whole
  // after a kill of the program and seen by every reader. Off, save() also waits for the disk
  // (a few milliseconds), as saveNow() always does.
  static void setBackgroundSync(bool on);
  // Waits until every committed save is on the disk; false when a flush failed since the last
  // look (logged and counted among the failed saves). saveNow() and close() do it too.
  bool flush();
  // Committed saves not known to be on the disk yet.
  int unsyncedSaves() const;
  // Committed saves that the sync thread has flushed to the disk since open.
  int backgroundFlushes() const;

private:
  using Value = std::variant<int32_t, float, std::string>;
  class Syncer;
  struct Statements;

  bool openFile(bool& damaged, std::string& problem);
  bool checkWritable(bool& damaged, std::string& problem);
  void saveFailed(std::string problem);
  bool load(bool& damaged, std::string& problem);
  void setProbing(bool on);
  void markDirty(std::string_view key);
  // Keeps the value; a key whose saved value it already is stays clean.
  void put(std::string_view key, Value value);
  // The save's statements, prepared once per open file; null (with the code) when they cannot be.
  Statements* statements(int& rc);
  void closeFile();
  void startSyncing();
  // Takes in the sync thread's failures (waiting for its flushes first with `wait`); false
  // when there were any.
  bool collectSyncs(bool wait);

  std::string _path;
  sqlite3* _db = nullptr;
  bool _opened = false;  // open() was called: saves need the file
  bool _wal = false;     // the file keeps a write-ahead log
  std::unordered_map<std::string, Value> _values;
  std::unordered_set<std::string> _dirty;  // keys set or deleted since the last save
  bool _clearAll = false;                  // deleteAll since the last save
  int _failedSaves = 0;
  int _syncedSaves = 0;
  int _holds = 0;
  bool _saveWanted = false;
  std::string _lastSaveError;
  std::unique_ptr<Syncer> _syncer;  // set while saves are flushed in the background
  std::unique_ptr<Statements> _statements;  // of _db, made by the first save
  int _flushedBefore = 0;           // by a sync thread stopped since open
};

}  // namespace engine
