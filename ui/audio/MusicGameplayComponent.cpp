#include "ui/audio/MusicGameplayComponent.h"

#include "audio/MusicManager.h"
#include "engine/reflect/Registry.h"
#include "gameplay/levels/Level.h"
#include "gameplay/levels/LevelManager.h"

TW_REGISTER(MusicGameplayComponent) {
  r.field("musicDataKey", &MusicGameplayComponent::musicDataKey);
  r.field("fixedMusic", &MusicGameplayComponent::fixedMusic);
}

void MusicGameplayComponent::gameplayStarted() {
  std::optional<std::string> id;
  if (!fixedMusic.empty()) {
    id = fixedMusic;
  } else if (LevelManager::hasInstance()) {
    if (Level* level = LevelManager::i()->ActiveLevel(); level && level->item()) {
      const JSONParamizerStatic& data = level->item()->_data();
      if (data.hasKey(musicDataKey)) id = data.getString(musicDataKey, "");
    }
  }
  lastPlayedMusicKey = id;
  // A level without its own track leaves the current music playing.
  if (!id || !MusicManager::hasInstance()) return;
  MusicManager::i()->playOnly(*id);
}

void MusicGameplayComponent::stopLast() {
  if (lastPlayedMusicKey && MusicManager::hasInstance()) MusicManager::i()->stop(*lastPlayedMusicKey);
}
