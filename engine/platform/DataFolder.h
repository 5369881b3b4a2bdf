#pragma once
// The app's persistent data folder. Every name is a relative path confined to the folder;
// writes are atomic (see FileUtil).
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class DataFolder {
public:
  // Uses this folder from now on, creating it with its parents; false (logged) when it cannot.
  static bool setRoot(const std::string& path);
  // The folder in use; the default one is chosen and created on first use.
  static std::string root();
  // $XDG_DATA_HOME/tumblewisp, else $HOME/.local/share/tumblewisp, from the environment now.
  static std::string defaultRoot();

  // Full path of a name inside the folder. Names are '/'-separated relative paths; empty,
  // absolute, "." or ".." components, empty components, backslashes and NUL are refused (logged).
  static std::optional<std::string> resolve(std::string_view name);
  // As resolve, for a single file name without any folder part.
  static std::optional<std::string> resolvePlainName(std::string_view name);

  // Whether a new file can be made, written and synced in the folder in use, with the reason
  // in `error` when not (a read-only folder, a full disk). The program checks it at start: a
  // folder that only lets existing files be opened would lose every save of the session.
  static bool checkWritable(std::string& error);

  static bool exists(std::string_view name);
  // The file's content; nullopt when missing (quietly) or unreadable (logged).
  static std::optional<std::string> readText(std::string_view name);
  static std::optional<std::vector<uint8_t>> readBytes(std::string_view name);
  // Atomically replaces the file; its folder must exist.
  static bool writeText(std::string_view name, std::string_view text);
  static bool writeBytes(std::string_view name, std::span<const uint8_t> bytes);
  // Removes a file or an empty folder; true when the name is gone afterwards.
  static bool remove(std::string_view name);
  // Creates a folder (with parents) inside the data folder; true when it exists afterwards.
  static bool createFolder(std::string_view name);
  // Sorted entry names of a folder (empty name = the data folder itself), without temp files
  // of interrupted writes; nullopt when the folder is missing or unreadable.
  static std::optional<std::vector<std::string>> list(std::string_view folderName = {});
};

// One program at a time on a data folder: two would each keep their own copy of the stored
// state in memory and the last to save would undo the other's changes (a spent energy comes
// back). The hold is an flock on the folder's lock file, which the system lets go when the
// process ends, however it ends; the file keeps the holder's process id for the message.
class DataFolderLock {
public:
  static constexpr const char* fileName = "tumblewisp.lock";

  DataFolderLock() = default;
  ~DataFolderLock() { release(); }
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  // Takes the folder without waiting; false with the reason in `error` when another holds it
  // (also another DataFolderLock of this process) or the lock file cannot be opened.
  bool acquire(const std::string& folder, std::string& error);
  void release();
  bool held() const { return _fd >= 0; }

private:
  int _fd = -1;
};

}  // namespace engine
