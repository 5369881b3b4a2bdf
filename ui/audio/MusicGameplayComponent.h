#pragma once
// Plays the level's track during a run: a fixed track, or the one the active level's record names.
#include <optional>
#include <string>

#include "framework/core/SingletonGameplayComponent.h"

class MusicGameplayComponent : public GameplayComponent {
  TW_CLASS(MusicGameplayComponent, GameplayComponent)
public:
  // Key of the track id in the level's record.
  std::string musicDataKey = "levelMusic";
  // Played instead of the level's track when set.
  std::string fixedMusic;
  // The track started by the last run start.
  std::optional<std::string> lastPlayedMusicKey;

  void gameplayStarted() override;
  void gameplayEnded() override {}
  void gameplayExit() override { stopLast(); }
  void gameplayCancelled() override { stopLast(); }
  void gameplayContinued() override {}
  bool isReadyToExit() override { return true; }

private:
  void stopLast();
};
