/*
 * Builds and tears down the engine, audio module, scene and private content folder that each audio
 * test runs in. Time passes only through frames, so tests decide exactly how far sounds and delays
 * advance.
 */
#include "AudioTestWorld.h"

#include <atomic>
#include <fstream>
#include <unistd.h>

#include "engine/core/SceneManager.h"
#include "engine/scene/SceneBuilder.h"

using namespace engine;

namespace audiotest {

void AudioTestWorld::SetUp() {
  engine_ = std::make_unique<Engine>();
  audio = std::make_unique<AudioModule>(false, 48000);
  engine_->addModule(audio.get());
  scene = SceneManager::createScene("AudioTest");
  // The process id separates test programs running side by side, and the counter separates tests
  // within one process.
  static std::atomic<int> n{0};
  content = std::filesystem::temp_directory_path() /
            ("tw-audio-" + std::to_string(getpid()) + "-" + std::to_string(n++));
  std::filesystem::create_directories(content);
  SceneBuilder::setContentRoot(content.string());
}

void AudioTestWorld::TearDown() {
  // The engine goes first because it was given a raw pointer to the audio module, which must
  // outlive it.
  engine_.reset();
  audio.reset();
  std::filesystem::remove_all(content);
}

void AudioTestWorld::frames(int n) {
  for (int i = 0; i < n; ++i) engine_->step();
}

void AudioTestWorld::writeContent(const std::string& rel, const std::string& text) {
  auto p = content / rel;
  std::filesystem::create_directories(p.parent_path());
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // cache is cleared.
  std::ofstream(p) << text;
  SceneBuilder::clearCache();
}

std::shared_ptr<AudioClip> AudioTestWorld::clip(const std::string& name, float seconds, int rate) {
  return AudioClip::fromSamples(name, rate, 1, std::vector<float>(size_t(seconds * float(rate)), 0.0f));
}

GameObject* AudioTestWorld::objectWithSource(const std::string& name, GameObject* parent, float volume) {
  GameObject* o = GameObject::create(name, parent);
  GameObject* child = GameObject::create("Source", o);
  auto* s = child->addComponent<AudioSource>();
  s->playOnAwake = false;
  s->setVolume(volume);
  return o;
}

}  // namespace audiotest
