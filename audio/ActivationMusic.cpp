/*
 * Three lifecycle hooks, each behind its own flag, lead to one start routine that drives
 * MusicManager by track id; with several flags set, it runs once per hook.
 */
#include "audio/ActivationMusic.h"

#include "audio/MusicManager.h"
#include "engine/reflect/Registry.h"

TW_REGISTER(ActivationMusic) {
  r.field("onActivationMusic", &ActivationMusic::onActivationMusic);
  // The key drops the underscore, which the member carries because onEnable is already the
  // method's name.
  r.field("onEnable", &ActivationMusic::onEnable_);
  r.field("onAwake", &ActivationMusic::onAwake);
  r.field("onStart", &ActivationMusic::onStart);
  r.field("delay", &ActivationMusic::delay);
  r.field("playAtAnyEvent", &ActivationMusic::playAtAnyEvent);
  r.field("stopOthers", &ActivationMusic::stopOthers);
  r.field("volumePercent", &ActivationMusic::volumePercent);
}

void ActivationMusic::awake() {
  if (onAwake) startMusic();
}

void ActivationMusic::start() {
  if (onStart) startMusic();
}

void ActivationMusic::onEnable() {
  if (onEnable_) startMusic();
}

void ActivationMusic::startMusic() {
  if (onActivationMusic.empty() || !MusicManager::hasInstance()) return;
  MusicManager* m = MusicManager::i();
  m->setVolumePercent(onActivationMusic, volumePercent);
  if (stopOthers) m->stopAll();
  // With stopOthers off, a track already sounding keeps its position and just takes the new
  // volume.
  if (m->isPlaying(onActivationMusic)) return;
  // The delay plays no part on this path.
  if (playAtAnyEvent) m->playAtAnyEvent(onActivationMusic, true);
  else m->playDelayed(onActivationMusic, delay);
}
