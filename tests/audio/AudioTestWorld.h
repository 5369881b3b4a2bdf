#pragma once
// An engine on the virtual clock with an offline audio module, a scene, a content folder,
// and helpers that build effects and tracks from generated clips.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace audiotest {

class AudioTestWorld : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  void frames(int n);
  void writeContent(const std::string& rel, const std::string& text);
  // A silent clip of `seconds` at `rate` Hz, mono.
  static std::shared_ptr<engine::AudioClip> clip(const std::string& name, float seconds, int rate = 6000);
  // An object with a child "Source" holding an audio source that does not play on awake.
  engine::GameObject* objectWithSource(const std::string& name, engine::GameObject* parent, float volume = 1);

  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<engine::AudioModule> audio;
  engine::Scene* scene = nullptr;
  std::filesystem::path content;
};

}  // namespace audiotest
