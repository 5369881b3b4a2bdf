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
#include "engine/anim/Tween.h"
#include "engine/audio/AudioModule.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics2DModule.h"
#include "engine/render/OffscreenBackend.h"
#include "engine/render/PhysicsDebugDraw.h"
#include "engine/render/RenderModule.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/WindowModule.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/services/LocalCrashReports.h"
#include "engine/services/Services.h"
#include "engine/services/ServicesModule.h"
#include "engine/services/SystemInfo.h"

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
  // The sorting layers in draw order, when the build names them.
  if (JSONNode layers = build->get("sortingLayers"); layers.isArray()) {
    std::vector<std::string> sorting;
    for (auto& l : layers.elements())
      if (l.isString()) sorting.push_back(l.stringValue());
    SortingLayers::setNames(std::move(sorting));
  }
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

  LocalCrashReports::installSignalHandler();

  SystemClock systemClock;
  Engine engine(options->headless ? nullptr : &systemClock);
  SignalWatch signals(engine);
  engine.addModule(&signals);
  // Module order is frame order within each phase: the window's events reach the input
  // queue before the input module applies it, and tweens read the frame's input state.
  // Without --headless the frames go to a window. Headless ones are drawn offscreen, and only
  // when read (the screenshot), so that long replays spend no time rasterizing.
  WindowModule window(engine);
  if (!options->headless) {
    if (!window.open("Tumblewisp")) return 1;
    engine.addModule(&window);
  }
  InputModule input;
  if (!options->input.empty() && !input.playScript(options->input)) return 1;
  engine.addModule(&input);
  TweenModule tweens;
  engine.addModule(&tweens);
  engine.addModule(&WebRequests::shared());
  ServicesModule services;
  engine.addModule(&services);
  Physics2DModule physics;
  engine.addModule(&physics);
  // Headless runs mix offline, frame by frame, so they sound (and replay) the same every time.
  AudioModule audio(!options->headless);
  engine.addModule(&audio);
  OffscreenBackend offscreen(false);
  RenderModule render(options->headless ? static_cast<RenderBackend*>(&offscreen) : window.backend());
  engine.addModule(&render);
  PhysicsDebugDraw physicsDebug;
  physicsDebug.setEnabled(options->physicsDebug);
  // The device tools read the screen back from the frame last shown.
  if (SystemInfo* info = Services::systemInfo()) {
    info->setScreenReader([&render]() -> std::shared_ptr<ScreenPixels> {
      auto tex = render.backend().readScreen();
      if (!tex) return nullptr;
      auto px = std::make_shared<ScreenPixels>();
      px->width = tex->width();
      px->height = tex->height();
      px->rgba = tex->pixels();
      return px;
    });
  }
  Log::info(cat("Tumblewisp: starting", options->headless ? " headless" : "",
                options->seed ? cat(", seed ", *options->seed) : std::string()));
  if (!loadBuildScenes() || !SceneManager::loadScene(0)) return 1;
  engine.run(options->frames);
  Log::info(cat("Tumblewisp: stopped after ", Time::frameCount(), " frames"));
  bool shot = options->screenshot.empty() || render.saveScreenshot(options->screenshot);
  engine.shutdown();
  WebRequests::shared().abortAll();
  Prefs::save();
  LocalCrashReports::uninstallSignalHandler();
  return shot ? 0 : 1;
}
