#pragma once
// Starts a run of a chosen level for the program (--level, --autoplay): once the main scene's
// level manager and game manager are up, it selects the level in the level inventory, loads
// it in place of the initial one, and when it is loaded starts a run through the game
// manager. Without a level id it starts a run of whatever level the game loads itself.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"

class Level;

class LevelRunStarter final : public engine::EngineModule {
public:
  enum class Stage { WaitingForManagers, Loading, Starting, Done, Failed };

  // `levelId` empty: the level the game loads.
  explicit LevelRunStarter(std::string levelId);

  void endFrame() override;

  Stage stage() const { return _stage; }
  // Why it failed, and the program's exit code for it (2: unknown level id; 1: otherwise).
  const std::string& error() const { return _error; }
  int exitCode() const { return _exitCode; }

  // Real seconds to wait for the managers before giving up.
  double managerTimeout = 30.0;

  // "unknown level 'x'; known levels: a, b" (or "...; there are no levels").
  static std::string unknownLevelMessage(const std::string& id, const std::vector<std::string>& known);
  // The level catalog the main scene's level manager reads (a packaged resource).
  static constexpr const char* LEVEL_CATALOG = "data/levels";
  // The ids of the catalog's records in order, read before any scene so that the program can
  // refuse an unknown id before its first frame; nullopt when the catalog cannot be read.
  static std::optional<std::vector<std::string>> catalogLevelIds(std::string_view resource = LEVEL_CATALOG);

private:
  void fail(std::string error, int exitCode);

  std::string _levelId;
  Stage _stage = Stage::WaitingForManagers;
  int _framesSeen = 0;          // frames with both managers present
  int _idleFrames = 0;          // frames of Loading with no load under way
  double _waitStart = -1;       // real time the wait began
  std::string _error;
  int _exitCode = 0;
};
