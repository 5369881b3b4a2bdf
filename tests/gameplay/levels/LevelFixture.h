#pragma once
// A world for the level tests: an engine on a virtual clock, a main scene with a level
// catalog (read from a content file), a level inventory (in the preferences), the analytics
// facade with a recording service, a level loader and a level manager. Level scenes are small
// scene files written into the test's own content folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "economy/inventory/Catalog.h"
#include "economy/inventory/Inventory.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/services/AnalyticsService.h"
#include "gameplay/levels/LevelLoader.h"
#include "gameplay/levels/LevelManager.h"

namespace leveltest {

class RecordingAnalytics final : public engine::AnalyticsService {
public:
  struct Event {
    std::string name;
    engine::AnalyticsParams params;
  };
  void sendEvent(std::string_view name, const engine::AnalyticsParams& params) override {
    events.push_back({std::string(name), params});
  }
  void setEnabled(bool) override {}
  bool enabled() const override { return true; }
  // Names of the events, in order.
  std::vector<std::string> names() const;
  int count(const std::string& name) const;
  std::vector<Event> events;
};

// One catalog record: id, scene, and optional extra members as JSON text (without braces).
struct LevelRecord {
  LevelRecord(std::string id, std::string extra = "") : id(std::move(id)), extra(std::move(extra)) {}
  std::string id;
  std::string extra;
};

class LevelTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  void frames(int n);
  void writeContent(const std::string& rel, const std::string& text);
  // The level catalog document: each record gets "scene": "<id>Scene" unless extra sets "scene".
  void writeCatalog(const std::vector<LevelRecord>& records);
  // scenes/<name>.json with a top-level "Level" object (and objects given as JSON text).
  void writeLevelScene(const std::string& name, const std::string& moreObjects = "");
  // Catalog, inventory, loader and manager; the manager is configured before it wakes and
  // starts in the next frame.
  LevelManager* makeManager(const std::function<void(LevelManager&)>& configure = {});
  // A component on a new object, configured before it wakes.
  template <class T>
  T* make(const std::string& name, const std::function<void(T&)>& configure = {}) {
    engine::GameObject* g = engine::GameObject::create(name);
    g->setActive(false);
    T* c = g->template addComponent<T>();
    if (configure) configure(*c);
    g->setActive(true);
    return c;
  }
  // Names of the loaded scenes other than the main one.
  std::vector<std::string> levelScenes() const;
  // Frames until no level load is in progress (at most 60).
  void settle();

  std::unique_ptr<engine::Engine> engine_;
  engine::Scene* scene = nullptr;
  std::filesystem::path content;
  std::filesystem::path dataFolder;
  RecordingAnalytics analytics;
  Catalog* catalog = nullptr;
  Inventory* inventory = nullptr;
  LevelLoader* loader = nullptr;
  LevelManager* manager = nullptr;
};

}  // namespace leveltest
