/*
 * Advances a small state machine from endFrame(), at most one stage per call: wait for both
 * managers, load the level, start the run, then do nothing. Problems go through fail(), which
 * keeps the reason and exit code and asks the engine to quit. The two static helpers need no
 * instance, so the program can refuse an unknown id, in the same words, before it creates the
 * engine.
 */
#include "game/LevelRunStarter.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/json/JSON.h"
#include "engine/platform/Resources.h"
#include "gameplay/core/GameManagerBase.h"
#include "gameplay/levels/LevelManager.h"

using engine::cat;

LevelRunStarter::LevelRunStarter(std::string levelId) : _levelId(std::move(levelId)) {}

std::string LevelRunStarter::unknownLevelMessage(const std::string& id, const std::vector<std::string>& known) {
  std::string out = cat("unknown level '", id, "'; ");
  if (known.empty()) return out + "there are no levels";
  out += "known levels: ";
  for (size_t i = 0; i < known.size(); ++i) out += (i ? ", " : "") + known[i];
  return out;
}

// An empty list differs from nullopt: a readable catalog with no usable ids makes the program
// refuse every id, while nullopt skips that early check and leaves the id to endFrame().
std::optional<std::vector<std::string>> LevelRunStarter::catalogLevelIds(std::string_view resource) {
  auto text = engine::Resources::loadText(resource);
  if (!text) return std::nullopt;
  auto catalog = engine::JSONNode::parse(*text);
  if (!catalog || !catalog->get("items").isArray()) return std::nullopt;
  std::vector<std::string> ids;
  for (const engine::JSONNode& record : catalog->get("items").elements()) {
    // A record that is no object, or whose id is no string, is passed over without rejecting the
    // rest.
    const engine::JSONNode id = record.isObject() ? record.get("id") : engine::JSONNode();
    // A repeated id is one level (the level manager leaves the later record out).
    if (id.isString() && std::find(ids.begin(), ids.end(), id.stringValue()) == ids.end())
      ids.push_back(id.stringValue());
  }
  return ids;
}

// Setting the stage first makes later endFrame() calls return at once; Program::finish() then
// reads the stage, error and exit code.
void LevelRunStarter::fail(std::string error, int exitCode) {
  _stage = Stage::Failed;
  _error = std::move(error);
  _exitCode = exitCode;
  engine::Log::error(cat("LevelRunStarter: ", _error));
  if (engine::Engine::exists()) engine::Engine::current().quit();
}

void LevelRunStarter::endFrame() {
  if (_stage == Stage::Done || _stage == Stage::Failed) return;
  LevelManager* levels = LevelManager::i();
  GameManagerBase* game = GameManagerBase::i();
  // Negative means not begun, so the timeout counts from the first endFrame(), not from
  // construction.
  if (_waitStart < 0) _waitStart = engine::Time::realtimeSinceStartup();

  if (_stage == Stage::WaitingForManagers) {
    if (!levels || !game) {
      // Both managers must be present in two frames running; losing either one restarts the count
      // but not the timeout.
      _framesSeen = 0;
      if (engine::Time::realtimeSinceStartup() - _waitStart > managerTimeout)
        fail(cat("no ", levels ? "GameManagerBase" : "LevelManager", " came up in ", managerTimeout,
                 " s; the loaded scenes cannot start a run"),
             1);
      return;
    }
    // A manager that came up late in a frame starts in the next one; its levels exist after that.
    if (++_framesSeen < 2) return;
    // With no id nothing is requested; the next stage accepts whichever level becomes loaded.
    if (_levelId.empty()) {
      _stage = Stage::Loading;
    } else {
      Level* level = levels->GetLevelForId(_levelId);
      if (!level) {
        std::vector<std::string> known;
        for (Level* l : levels->GetAllLevels()) known.push_back(l->Id());
        fail(unknownLevelMessage(_levelId, known), 2);
        return;
      }
      engine::Log::info(cat("LevelRunStarter: loading level ", _levelId));
      levels->SelectLevel(level);
      // A load under way (the initial level) finishes first, then this one replaces it.
      if (!(levels->LevelLoaded() && levels->ActiveLevel() == level && !levels->hasQueuedLoad()))
        levels->LoadLevel(level);
      _stage = Stage::Loading;
    }
    return;
  }
  // The pointers are fetched anew on each call, so a manager destroyed by a scene change shows up
  // here as null.
  if (!levels || !game) {
    fail("the level manager or game manager went away before the run started", 1);
    return;
  }
  if (_stage == Stage::Loading) {
    // By id: the level list may be rebuilt while the level loads.
    const Level* active = levels->ActiveLevel();
    // A queued load would soon replace the level now loaded, so it must be gone too.
    bool loaded = levels->LevelLoaded() && !levels->hasQueuedLoad() &&
                  (_levelId.empty() || (active && active->Id() == _levelId));
    // The idle count is never reset, so the 121st idle frame in total gives up.
    if (loaded) _stage = Stage::Starting;  // the level's objects start in the next frame
    // A load that failed leaves nothing loading.
    else if (levels->State() == LevelManager::LoadState::LevelNotLoaded && !levels->hasQueuedLoad() &&
             ++_idleFrames > 120)
      fail(cat("level ", _levelId.empty() ? std::string("(initial)") : _levelId, " did not load"), 1);
    return;
  }
  // Starting.
  if (game->inGame) {
    // A run that is already going counts as success; starting another is not attempted.
    _stage = Stage::Done;
    return;
  }
  if (game->startGameplay()) {
    engine::Log::info(cat("LevelRunStarter: run started on level ", levels->ActiveLevel() ? levels->ActiveLevel()->Id() : std::string("?")));
    _stage = Stage::Done;
  } else {
    fail("the game manager did not start a run (can the run price be paid?)", 1);
  }
}
