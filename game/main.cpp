// Tumblewisp: the program. Starts the engine, loads the boot scene and runs the frame loop.
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "Options.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/PrefsStore.h"
#include "engine/platform/WebRequest.h"
#include "engine/scene/SceneBuilder.h"

using namespace engine;

namespace {
volatile std::sig_atomic_t stopRequested = 0;
void onSignal(int) { stopRequested = 1; }

// Quits the loop when a signal asked for it.
class SignalWatch final : public EngineModule {
public:
  explicit SignalWatch(Engine& e) : _engine(e) {}
  void endFrame() override {
    if (stopRequested) _engine.quit();
  }

private:
  Engine& _engine;
};

bool loadBuildScenes() {
  std::string error;
  auto build = SceneBuilder::readJSON("build.json", error);
  if (!build || !build->get("scenes").isArray()) {
    Log::error(cat("Tumblewisp: cannot read the scene list: ", error.empty() ? "build.json has no \"scenes\"" : error));
    return false;
  }
  std::vector<std::string> names;
  for (auto& s : build->get("scenes").elements())
    if (s.isString()) names.push_back(s.stringValue());
  SceneManager::setBuildScenes(std::move(names));
  return !SceneManager::buildScenes().empty();
}
}  // namespace

int main(int argc, char** argv) {
  std::string error;
  auto options = Options::parse(argc, argv, error);
  if (!options) {
    std::fprintf(stderr, "tumblewisp: %s\n%s\n", error.c_str(), Options::usage());
    return 2;
  }
  std::string dataDir = options->dataDir.empty() ? DataFolder::defaultRoot() : options->dataDir;
  if (!DataFolder::setRoot(dataDir)) {
    std::fprintf(stderr, "tumblewisp: cannot use the data folder %s\n", dataDir.c_str());
    return 1;
  }
  Log::setFile(dataDir + "/tumblewisp.log");
  PrefsStore prefs;
  if (!prefs.open(dataDir + "/prefs.db")) return 1;
  Prefs::install(&prefs);
  SceneBuilder::setContentRoot(options->contentDir.empty() ? TW_CONTENT_DIR : options->contentDir);
  if (options->seed) Random::global().seed(*options->seed);

  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);

  SystemClock systemClock;
  Engine engine(options->headless ? nullptr : &systemClock);
  SignalWatch signals(engine);
  engine.addModule(&signals);
  engine.addModule(&WebRequests::shared());
  Log::info(cat("Tumblewisp: starting", options->headless ? " headless" : "",
                options->seed ? cat(", seed ", *options->seed) : std::string()));
  if (!loadBuildScenes() || !SceneManager::loadScene(0)) return 1;
  engine.run(options->frames);
  Log::info(cat("Tumblewisp: stopped after ", Time::frameCount(), " frames"));
  engine.shutdown();
  WebRequests::shared().abortAll();
  Prefs::save();
  return 0;
}
