#pragma once
// An engine on a virtual clock with one scene, clean preferences and a device whose facts
// the test chooses; shared by the settings, variant and activation tests.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/platform/Prefs.h"
#include "engine/services/Services.h"
#include "engine/services/SystemInfo.h"

namespace settingstest {

// A device with settable hardware facts.
class FakeDevice : public engine::SystemInfo {
public:
  int cores = 8;          // processor count reported
  int memoryMB = 4000;    // memory reported
  int sdkLevel = 29;      // Android SDK level reported
  int backCalls = 0;      // moveTaskToBack calls seen

  std::string deviceId() override { return "test-device"; }
  std::string operatingSystem() const override { return "TestOS"; }
  int processorCount() const override { return cores; }
  int systemMemoryMB() const override { return memoryMB; }
  bool internetReachable() const override { return false; }
  int androidSdkLevel() const override { return sdkLevel; }
  bool openURL(std::string_view) override { return false; }
  void moveTaskToBack() override { ++backCalls; }
};

class SettingsTest : public ::testing::Test {
protected:
  void SetUp() override {
    engine::Prefs::deleteAll();
    engine_ = std::make_unique<engine::Engine>();
    scene = engine::SceneManager::createScene("SettingsTest");
    engine::ServiceSet set;
    set.systemInfo = &device;
    engine::Services::install(set);
  }
  void TearDown() override {
    engine_.reset();
    engine::Services::install({});
    engine::Prefs::deleteAll();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine_->step();
  }
  // One press of the key: down for a frame, then up for a frame.
  void pressKey(engine::KeyCode key) {
    for (bool down : {true, false}) {
      engine::Input::queueKey(key, down);
      engine::Input::applyQueued();
      frames(1);
    }
  }
  // An inactive object, so fields can be set before its behaviours wake.
  engine::GameObject* makeInactive(const std::string& name, engine::GameObject* parent = nullptr) {
    engine::GameObject* o = engine::GameObject::create(name, parent);
    o->setActive(false);
    return o;
  }
  // A parent with children named by the letters of `names`, only the listed ones active.
  engine::GameObject* makeGroup(const std::string& names, const std::string& active) {
    engine::GameObject* g = engine::GameObject::create("Group");
    for (char c : names) {
      engine::GameObject* ch = engine::GameObject::create(std::string(1, c), g);
      ch->setActive(active.find(c) != std::string::npos);
    }
    return g;
  }
  // The letters of the children whose own flag is set.
  static std::string activeChildren(const engine::GameObject* g) {
    std::string out;
    for (size_t i = 0; i < g->childCount(); ++i)
      if (g->child(i)->activeSelf()) out += g->child(i)->name();
    return out;
  }

  FakeDevice device;
  std::unique_ptr<engine::Engine> engine_;
  engine::Scene* scene = nullptr;
};

}  // namespace settingstest
