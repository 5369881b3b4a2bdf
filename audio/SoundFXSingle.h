#pragma once
// A sound effect of one clip.
#include <memory>
#include <string_view>

#include "audio/SoundFX.h"
#include "engine/audio/AudioClip.h"

class SoundFXSingle : public SoundFX {
  TW_CLASS(SoundFXSingle, SoundFX)
public:
  // The clip every play uses.
  std::shared_ptr<engine::AudioClip> clip;

  // clip = the packaged clip at the path, when it loads.
  void loadAudioClipFromResources(std::string_view name);

  void spoolInitialized() override;
  engine::AudioSource* getNextAudioSource() override;
  int getAudioClipAmount() const override { return 1; }
};
