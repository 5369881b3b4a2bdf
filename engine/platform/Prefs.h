#pragma once
// The preferences the game reads and writes, over the installed PrefsStore. Without one, a
// process-wide memory-only store is used (save() then just returns true).
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class PrefsStore;

class Prefs {
public:
  // Routes every call to the store (not owned); null goes back to the memory-only store.
  static void install(PrefsStore* store);
  // The store calls go to now.
  static PrefsStore& store();
  // The installed store; null while the memory-only one serves.
  static PrefsStore* installedStore();

  static void setInt(std::string_view key, int32_t value);
  static void setFloat(std::string_view key, float value);
  static void setString(std::string_view key, std::string_view value);
  static int32_t getInt(std::string_view key, int32_t def = 0);
  static float getFloat(std::string_view key, float def = 0.0f);
  static std::string getString(std::string_view key, std::string_view def = {});
  static bool hasKey(std::string_view key);
  static void deleteKey(std::string_view key);
  static void deleteAll();
  static bool save();
  // Saves at once even inside a save group or a hold of the store.
  static bool saveNow();

  // Holds the saves of the store installed at its making while alive (PrefsStore::holdSaves).
  class SaveGroup {
  public:
    SaveGroup();
    ~SaveGroup();
    SaveGroup(const SaveGroup&) = delete;
    SaveGroup& operator=(const SaveGroup&) = delete;
    // Ends the hold now (once); false when the save it made failed.
    bool close();

  private:
    PrefsStore* _store;
  };

private:
  friend class PrefsStore;
  // A store being destroyed uninstalls itself.
  static void forget(PrefsStore* store);
};

}  // namespace engine
