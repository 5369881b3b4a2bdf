/*
 * Chooses the clip and the source for the next play. With a ONE_FOR_EACH pool, spoolInitialized
 * gives each source its own clip, so picking a source picks the clip; otherwise getNextAudioSource
 * takes a source and sets the chosen clip on it. lastClipIndex links the methods:
 * getNextAudioSource records it, and shouldBePlayed and isTimeToPlay compare the wanted clip with
 * it.
 */
#include "audio/SoundFXMulti.h"

#include "engine/reflect/Registry.h"
#include "framework/core/MathExt.h"
#include "framework/core/RandomExt.h"

using namespace engine;

TW_REGISTER(SoundFXMulti) {
  r.field("mode", &SoundFXMulti::mode);
  r.field("clips", &SoundFXMulti::clips);
  r.field("neverSameRandomInRow", &SoundFXMulti::neverSameRandomInRow);
  r.field("playManualOnlyIfNoneOrSmallerIsPlaying", &SoundFXMulti::playManualOnlyIfNoneOrSmallerIsPlaying);
  r.field("manualClipIndex", &SoundFXMulti::manualClipIndex);
  r.method("setClipIndex", &SoundFXMulti::setClipIndex);
  r.method("setClipNormalizedIndex", &SoundFXMulti::setClipNormalizedIndex);
}

SoundFXMulti* SoundFXMulti::setClipIndex(int n) {
  manualClipIndex = MathExt::BetweenIntForArray(n, 0, int(clips.size()));
  return this;
}

// An empty list leaves the index alone, whereas a name that is not found sets -1, which makes
// getNextAudioSource return null in MANUAL mode.
SoundFXMulti* SoundFXMulti::setClipIndexWithName(std::string_view name) {
  if (clips.empty()) return this;
  manualClipIndex = -1;
  for (size_t i = 0; i < clips.size(); ++i)
    if (clips[i] && clips[i]->name() == name) manualClipIndex = int(i);
  return this;
}

// With 4 clips, x = 0.5 asks for index 2, and x = 1 asks for 4, one past the end, which relies on
// the clamp in setClipIndex.
SoundFXMulti* SoundFXMulti::setClipNormalizedIndex(float x) { return setClipIndex(int(float(clips.size()) * x)); }

bool SoundFXMulti::shouldBePlayed(int clipIndex) const {
  if (!playManualOnlyIfNoneOrSmallerIsPlaying) return true;
  if (_audioSources.size() == 1) {
    AudioSource* s = _audioSources[0].get();
    if (!s || !s->isPlaying()) return true;
  }
  // In SWITCH mode a source can hold any clip, so all of them are checked. Otherwise the check
  // starts at clipIndex, because with ONE_FOR_EACH source i holds clip i and a lower clip may be
  // played over.
  size_t from = spoolMode == SpoolMode::SWITCH ? 0 : size_t(std::max(clipIndex, 0));
  bool anyPlaying = false;
  for (size_t i = from; i < _audioSources.size(); ++i)
    if (AudioSource* s = _audioSources[i].get(); s && s->isPlaying()) anyPlaying = true;
  if (!anyPlaying) return true;
  // While something checked still sounds, clip 3 may start after clip 2, but clip 2 may not start
  // again.
  return lastClipIndex < clipIndex;
}

void SoundFXMulti::loadAudioClipsFromResources(const std::string& name, int amount, int startIndex) {
  clips.assign(size_t(std::max(amount, 0)), nullptr);
  for (int i = 0; i < amount; ++i) clips[size_t(i)] = AudioClip::load(name + std::to_string(startIndex + i));
}

bool SoundFXMulti::isTimeToPlay() {
  // A manual clip above the last one skips the base class's timing check, so it need not wait its
  // turn.
  if (playManualOnlyIfNoneOrSmallerIsPlaying && lastClipIndex < manualClipIndex) return true;
  return SoundFX::isTimeToPlay();
}

void SoundFXMulti::spoolInitialized() {
  if (spoolMode != SpoolMode::ONE_FOR_EACH) return;
  // The shorter of the two lists sets the limit, so surplus sources get no clip here.
  for (size_t i = 0; i < _audioSources.size() && i < clips.size(); ++i)
    if (AudioSource* s = _audioSources[i].get()) s->setClip(clips[i]);
}

AudioSource* SoundFXMulti::getNextAudioSource() {
  int pool = int(_audioSources.size());
  int count = int(clips.size());
  if (pool == 0) return nullptr;
  if (spoolMode == SpoolMode::ONE_FOR_EACH) {
    switch (mode) {
      case Mode::ONE_BY_ONE: return _audioSources[size_t(getNextAudioSourceIndex())].get();
      case Mode::RANDOM: return _audioSources[size_t(RandomExt::randomIndexForArray(pool))].get();
      case Mode::MANUAL:
        // The bound is the pool size and not the clip count, because here the index selects a
        // source.
        if (manualClipIndex < 0 || manualClipIndex >= pool || !shouldBePlayed(manualClipIndex)) return nullptr;
        lastClipIndex = manualClipIndex;
        return _audioSources[size_t(manualClipIndex)].get();
    }
    return nullptr;
  }
  int clipIndex = 0;
  switch (mode) {
    case Mode::ONE_BY_ONE:
      // Without clips the source goes out with whatever it already holds; returning here also
      // keeps the modulo below from dividing by zero.
      if (count == 0) return _audioSources[size_t(getNextAudioSourceIndex())].get();
      // The initial -1 leads to clip 0, and with 3 clips index 2 wraps back to 0.
      clipIndex = (lastClipIndex + 1) % count;
      break;
    case Mode::RANDOM:
      if (count == 0) return _audioSources[size_t(getNextAudioSourceIndex())].get();
      clipIndex = neverSameRandomInRow ? RandomExt::randomIndexForArrayButNot(count, lastClipIndex)
                                       : RandomExt::randomIndexForArray(count);
      break;
    case Mode::MANUAL:
      if (manualClipIndex < 0 || manualClipIndex >= count || !shouldBePlayed(manualClipIndex)) return nullptr;
      clipIndex = manualClipIndex;
      break;
  }
  AudioSource* s = _audioSources[size_t(getNextAudioSourceIndex())].get();
  if (s) s->setClip(clips[size_t(clipIndex)]);
  lastClipIndex = clipIndex;
  return s;
}
