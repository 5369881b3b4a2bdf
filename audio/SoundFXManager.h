#pragma once
// The scene's sound effects by object name. Every SoundFX on or below the manager's object
// (active ones) is registered at creation; callers play them by id. An empty or unknown id
// plays nothing, or the scene's silent effect when the manager reports missing ids.
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "audio/SoundFX.h"
#include "audio/SoundFXMulti.h"
#include "engine/core/Ref.h"
#include "framework/core/Singleton.h"

class SoundFXManager : public SingletonBehaviour<SoundFXManager> {
  TW_CLASS(SoundFXManager, engine::Behaviour)
public:
  // Stands in for a missing id when reportMissingIds is set.
  engine::Ref<SoundFX> silentFx;
  // The same for multi-clip lookups.
  engine::Ref<SoundFXMulti> silentMultiFx;
  // Answer missing ids with the silent effects instead of none.
  bool reportMissingIds = false;

  void awake() override;
  void onDestroy() override;

  void play(std::string_view id);
  // At the effect's volume × `volume`; the pitch only changes when one is given.
  void play(std::string_view id, float volume, std::optional<float> pitch = std::nullopt);
  void delayedPlay(std::string_view id, float delay);
  void cancelDelayedPlay(std::string_view id);
  void stop(std::string_view id);

  SoundFX* getSoundFX(std::string_view id);
  SoundFXMulti* getSoundFXMulti(std::string_view id);

  // Registers an effect under its object name; false (with an error) for a name in use.
  bool add(SoundFX* fx);
  // Number of registered effects.
  size_t soundCount() const { return _sounds.size(); }
  bool destroyed() const { return _destroyed; }

private:
  SoundFX* find(std::string_view id) const;

  std::map<std::string, engine::Ref<SoundFX>, std::less<>> _sounds;
  bool _destroyed = false;
};
