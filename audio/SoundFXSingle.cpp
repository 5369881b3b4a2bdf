/*
 * Puts the one clip on the pooled sources when the pool is set up, and again on a source about to
 * play if clip has changed since. Outside SWITCH mode the first source serves every play.
 */
#include "audio/SoundFXSingle.h"

#include "engine/reflect/Registry.h"

using namespace engine;

TW_REGISTER(SoundFXSingle) { r.field("clip", &SoundFXSingle::clip); }

void SoundFXSingle::loadAudioClipFromResources(std::string_view name) {
  if (auto loaded = AudioClip::load(name)) clip = loaded;
}

void SoundFXSingle::spoolInitialized() {
  for (auto& s : _audioSources)
    if (AudioSource* src = s.get()) src->setClip(clip);
}

AudioSource* SoundFXSingle::getNextAudioSource() {
  if (_audioSources.empty()) return nullptr;
  int index = spoolMode == SpoolMode::SWITCH ? getNextAudioSourceIndex() : 0;
  AudioSource* src = _audioSources[size_t(index)].get();
  if (src && src->clip() != clip) src->setClip(clip);
  return src;
}
