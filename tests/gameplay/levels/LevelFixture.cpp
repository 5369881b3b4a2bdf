/*
 * Gives level tests a private world: recorded analytics, an engine with a main scene, and
 * temporary content and data folders. Tests write a catalog and level scenes as JSON, then call
 * makeManager to build the chain from catalog through inventory to level manager. After a load
 * request, settle steps frames until the manager and the loader are idle, and levelScenes tells
 * what is loaded. TearDown undoes the global settings and deletes the folders.
 */
#include "LevelFixture.h"

#include <atomic>
#include <fstream>
#include <unistd.h>

#include "engine/core/SceneManager.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Prefs.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/services/Services.h"
#include "services/Analytics.h"

namespace leveltest {

using namespace engine;

std::vector<std::string> RecordingAnalytics::names() const {
  std::vector<std::string> out;
  for (const Event& e : events) out.push_back(e.name);
  return out;
}

int RecordingAnalytics::count(const std::string& name) const {
  int n = 0;
  // The comparison adds 1 for a match and 0 otherwise.
  for (const Event& e : events) n += e.name == name;
  return n;
}

void LevelTest::SetUp() {
  Prefs::deleteAll();
  analytics.events.clear();
  ServiceSet services;
  // Only the address is handed over. The recorder stays a member of the fixture, so TearDown must
  // replace the services before the fixture goes away.
  services.analytics = &analytics;
  Services::install(services);
  engine_ = std::make_unique<Engine>();
  scene = SceneManager::createScene("Main");
  // The process id separates programs that run at the same time, and the counter separates the
  // tests within one program.
  static std::atomic<int> n{0};
  std::string tag = std::to_string(getpid()) + "-" + std::to_string(n++);
  content = std::filesystem::temp_directory_path() / ("tw-levels-content-" + tag);
  dataFolder = std::filesystem::temp_directory_path() / ("tw-levels-data-" + tag);
  std::filesystem::create_directories(content);
  SceneBuilder::setContentRoot(content.string());
  // A failure here ends the setup, and the test framework then skips the test body.
  ASSERT_TRUE(DataFolder::setRoot(dataFolder.string()));
  make<Analytics>("Analytics");
}

void LevelTest::TearDown() {
  // The engine goes first, while services and folders that its components may still use are in
  // place. The files are deleted last.
  engine_.reset();
  SceneManager::unloadAll();
  Services::install({});
  Prefs::deleteAll();
  std::filesystem::remove_all(content);
  std::filesystem::remove_all(dataFolder);
}

void LevelTest::frames(int n) {
  for (int i = 0; i < n; ++i) engine_->step();
}

void LevelTest::writeContent(const std::string& rel, const std::string& text) {
  auto p = content / rel;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p) << text;
  // Drops what was read before, so a file rewritten in the middle of a test is read again.
  SceneBuilder::clearCache();
}

void LevelTest::writeCatalog(const std::vector<LevelRecord>& records) {
  std::string text = "{\"items\": [";
  for (size_t i = 0; i < records.size(); ++i) {
    const LevelRecord& r = records[i];
    if (i) text += ",";
    text += "{\"id\": \"" + r.id + "\"";
    // A record without its own scene gets one named after its id: "a" with no extra text becomes
    // {"id": "a", "scene": "aScene"}. The extra text is inserted as it is, so it must be valid
    // JSON members without a leading comma.
    if (r.extra.find("\"scene\"") == std::string::npos) text += ", \"scene\": \"" + r.id + "Scene\"";
    if (!r.extra.empty()) text += ", " + r.extra;
    text += "}";
  }
  text += "]}";
  writeContent("levels.json", text);
}

void LevelTest::writeLevelScene(const std::string& name, const std::string& moreObjects) {
  std::string text = "{\"objects\": [{\"name\": \"Level\"}";
  if (!moreObjects.empty()) text += ", " + moreObjects;
  text += "]}";
  writeContent("scenes/" + name + ".json", text);
}

// The parts are made in the order of their references: the inventory needs the catalog and the
// manager needs the inventory. The storage name "levels" matches the file written by writeCatalog.
// The caller's configure runs last, so it can override the inventory set here.
LevelManager* LevelTest::makeManager(const std::function<void(LevelManager&)>& configure) {
  catalog = make<Catalog>("LevelCatalog", [](Catalog& c) {
    c.localStorageType = JSONComponent::LocalStorageType::RESOURCES;
    c.storageName = "levels";
    c.readOnAwake = true;
  });
  inventory = make<Inventory>("LevelInventory", [this](Inventory& i) {
    i.storageName = "LevelInventory";
    i.referenceCatalog = Ref<Catalog>(catalog);
    i.addDefaultItemIfNotFound = false;
    i.readOnAwake = true;
  });
  loader = make<LevelLoader>("LevelLoader");
  manager = make<LevelManager>("LevelManager", [&](LevelManager& m) {
    m.levelInventory = Ref<Inventory>(inventory);
    if (configure) configure(m);
  });
  return manager;
}

std::vector<std::string> LevelTest::levelScenes() const {
  std::vector<std::string> out;
  for (size_t i = 0; i < SceneManager::sceneCount(); ++i) {
    Scene* s = SceneManager::getSceneAt(i);
    if (s != scene) out.push_back(s->name());
  }
  return out;
}

// Steps at least one frame before looking, so a load requested just now has a chance to begin. It
// gives up after 60 frames without failing the test, so callers check the outcome themselves. It
// needs makeManager to have run.
void LevelTest::settle() {
  for (int i = 0; i < 60; ++i) {
    frames(1);
    if (manager->State() != LevelManager::LoadState::LevelLoading && !manager->hasQueuedLoad() && !loader->isLoading())
      return;
  }
}

}  // namespace leveltest
