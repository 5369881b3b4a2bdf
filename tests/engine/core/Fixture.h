#pragma once
// A tiny world for engine tests: an engine on a virtual clock (1/60 s frames), a scene made
// in code, and a content folder of its own for scene and template files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneBuilder.h"

namespace enginetest {

// Every callback of every Recorder, in order, as "name:callback".
std::vector<std::string>& journal();

// Writes down its lifecycle callbacks; optional hooks run inside them.
class Recorder : public engine::Behaviour {
  TW_CLASS(Recorder, engine::Behaviour)
public:
  void awake() override { note("awake"); }
  void onEnable() override { note("onEnable"); }
  void start() override {
    note("start");
    if (onStart) onStart(this);
  }
  void fixedUpdate() override { note("fixedUpdate"); }
  void update() override {
    note("update");
    if (onUpdate) onUpdate(this);
  }
  void lateUpdate() override { note("lateUpdate"); }
  void onDisable() override { note("onDisable"); }
  void onDestroy() override { note("onDestroy"); }

  // Message receivers.
  void ping() { note("ping"); }
  void pingWith(int n) { note("pingWith " + std::to_string(n)); }
  void label(std::string s) { note("label " + s); }

  std::function<void(Recorder*)> onStart, onUpdate;
  int counter = 0;
  float speed = 1.5f;
  std::string title;
  engine::Ref<engine::GameObject> target;
  engine::Ref<Recorder> buddy;
  std::vector<int> numbers;

private:
  void note(const std::string& what) { journal().push_back(name() + ":" + what); }
};

class EngineTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  // Runs n frames.
  void frames(int n);
  // Writes a content file (relative path) with the text.
  void writeContent(const std::string& rel, const std::string& text);
  // Journal entries that start with the prefix, in order.
  std::vector<std::string> journalOf(const std::string& name) const;

  std::unique_ptr<engine::Engine> engine_;
  engine::Scene* scene = nullptr;
  std::filesystem::path content;
};

}  // namespace enginetest
