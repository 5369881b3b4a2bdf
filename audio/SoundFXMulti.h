#pragma once
// A sound effect of several clips, played one by one, at random or as chosen.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "audio/SoundFX.h"
#include "engine/audio/AudioClip.h"

class SoundFXMulti : public SoundFX {
  TW_CLASS(SoundFXMulti, SoundFX)
public:
  enum class Mode : int32_t { ONE_BY_ONE = 0, RANDOM = 1, MANUAL = 2 };

  // How the clip of each play is chosen.
  Mode mode = Mode::ONE_BY_ONE;
  // The clips.
  std::vector<std::shared_ptr<engine::AudioClip>> clips;
  // RANDOM in SWITCH mode never repeats the previous clip.
  bool neverSameRandomInRow = true;
  // MANUAL: a clip may start over a lower one, never over a higher or equal one.
  bool playManualOnlyIfNoneOrSmallerIsPlaying = false;
  // The clip of the last play; -1 before the first.
  int lastClipIndex = -1;
  // The clip MANUAL mode plays; -1 plays nothing.
  int manualClipIndex = 0;

  // manualClipIndex = n clamped to the clip list.
  SoundFXMulti* setClipIndex(int n);
  // manualClipIndex = the last clip of that name, or -1.
  SoundFXMulti* setClipIndexWithName(std::string_view name);
  // setClipIndex(trunc(clip count × x)).
  SoundFXMulti* setClipNormalizedIndex(float x);
  // Whether a MANUAL play of the clip may start over what sounds now.
  bool shouldBePlayed(int clipIndex) const;
  // clips = `amount` clips loaded from name + (startIndex + i); failures stay empty.
  void loadAudioClipsFromResources(const std::string& name, int amount, int startIndex);

  bool isTimeToPlay() override;
  void spoolInitialized() override;
  engine::AudioSource* getNextAudioSource() override;
  int getAudioClipAmount() const override { return int(clips.size()); }
};
