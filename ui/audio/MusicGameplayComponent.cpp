/*
 * Chooses a track when a run starts and stops it when the run is left or cancelled. The end of a
 * run and its continuation leave the music as it is. A fixed track wins, and the level is then not
 * asked.
 */
#include "ui/audio/MusicGameplayComponent.h"

#include "audio/MusicManager.h"
#include "engine/reflect/Registry.h"
#include "contracts/Installed.h"
#include "contracts/Levels.h"
#include "framework/data/JSONParamizerStatic.h"

TW_REGISTER(MusicGameplayComponent) {
  r.field("musicDataKey", &MusicGameplayComponent::musicDataKey);
  r.field("fixedMusic", &MusicGameplayComponent::fixedMusic);
}

void MusicGameplayComponent::gameplayStarted() {
  std::optional<std::string> id;
  if (!fixedMusic.empty()) {
    id = fixedMusic;
  } else if (contracts::Levels* level = contracts::get<contracts::Levels>()) {
    if (const JSONParamizerStatic* data = level->activeLevelData(); data && data->hasKey(musicDataKey))
      id = data->getString(musicDataKey, "");
  }
  // Assigned even when no track was found: this forgets the previous run's key, so stopLast does
  // not stop music this run did not choose.
  lastPlayedMusicKey = id;
  // A level without its own track leaves the current music playing.
  if (!id || !MusicManager::hasInstance()) return;
  MusicManager::i()->playOnly(*id);
}

void MusicGameplayComponent::stopLast() {
  if (lastPlayedMusicKey && MusicManager::hasInstance()) MusicManager::i()->stop(*lastPlayedMusicKey);
}
