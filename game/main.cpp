// Tumblewisp: the program. Starts the engine, loads the boot scene and runs the frame loop;
// optionally replays or records input, starts a run of a level, lets the autoplay steer, and
// prints one report line per run to stdout.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "Options.h"
#include "game/Autoplay.h"
#include "game/LevelRunStarter.h"
#include "game/ReplaySettings.h"
#include "game/RunReporter.h"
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
#include "gameplay/core/GameManagerBase.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Screen.h"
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

// Writes the screenshot at its frame, after that frame was drawn.
class ScreenshotAtFrame final : public EngineModule {
public:
  ScreenshotAtFrame(RenderModule& render, std::string path, int64_t frame)
      : _render(render), _path(std::move(path)), _frame(frame) {}
  void endFrame() override {
    if (!_taken && Time::frameCount() == _frame) {
      _ok = _render.saveScreenshot(_path);
      _taken = true;
    }
  }
  // At the end: the frame never came (the program stopped first), so the last one is taken.
  bool finish() {
    if (_taken) return _ok;
    Log::warning(cat("Tumblewisp: the program stopped before frame ", _frame, "; the screenshot is of the last frame"));
    return _render.saveScreenshot(_path);
  }

private:
  RenderModule& _render;
  std::string _path;
  int64_t _frame;
  bool _taken = false, _ok = false;
};

// Keeps an Autoplay in the scene while a game manager is there (scene loads replace objects).
class AutoplayKeeper final : public EngineModule {
public:
  void endFrame() override {
    if (_autoplay.get() || !GameManagerBase::i()) return;
    GameObject* holder = GameObject::create("Autoplay");
    _autoplay = Ref<Autoplay>(holder->addComponent<Autoplay>());
    Log::info("Tumblewisp: autoplay steers the pet");
  }

private:
  Ref<Autoplay> _autoplay;
};

// A headless replay without a length stops a second after its last event.
class ReplayEnd final : public EngineModule {
public:
  ReplayEnd(Engine& engine, InputModule& input) : _engine(engine), _input(input) {}
  void endFrame() override {
    if (_input.scriptRunning()) return;
    if (++_after >= 60) _engine.quit();
  }

private:
  Engine& _engine;
  InputModule& _input;
  int _after = 0;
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
  if (options->help) {
    std::printf("%s\n", Options::usage());
    return 0;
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

  // A replay brings the settings of the session it recorded; the options given win.
  ReplaySettings session;
  if (!options->replay.empty()) {
    auto script = ScriptedInput::load(options->replay, error);
    std::optional<ReplaySettings> recorded;
    if (script) recorded = ReplaySettings::fromHeaders(script->headers(), error);
    if (!recorded) {
      std::fprintf(stderr, "tumblewisp: cannot replay %s: %s\n", options->replay.c_str(), error.c_str());
      return 2;
    }
    session = *recorded;
  }
  if (options->seed) session.seed = options->seed;
  // A recording is only worth keeping when it can be replayed: it needs a known seed.
  if (!options->record.empty() && !session.seed) session.seed = (uint64_t(std::random_device()()) << 32) | std::random_device()();
  if (!options->level.empty()) session.level = options->level;
  else if (options->autoplay && !session.level) session.level = std::string();
  int64_t frames = options->frames >= 0 ? options->frames : session.frames.value_or(-1);
  if (session.seed) Random::global().seed(*session.seed);

  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);

  LocalCrashReports::installSignalHandler();

  SystemClock systemClock;
  Engine engine(options->headless ? nullptr : &systemClock);
  SignalWatch signals(engine);
  engine.addModule(&signals);
  // Headless, the screen is the one the recorded positions refer to.
  if (options->headless && session.screenWidth > 0) Screen::setSize(session.screenWidth, session.screenHeight);
  // Module order is frame order within each phase: the window's events reach the input
  // queue before the input module applies it, and tweens read the frame's input state.
  // Without --headless the frames go to a window. Headless ones are drawn offscreen, and only
  // when read (the screenshot), so that long replays spend no time rasterizing.
  WindowModule window(engine);
  if (!options->headless) {
    // A phone held upright; the window may be resized, the game keeps its view.
    if (!window.open("Tumblewisp", 540, 960)) return 1;
    engine.addModule(&window);
  }
  InputModule input;
  if (!options->replay.empty() && !input.playScript(options->replay)) return 1;
  engine.addModule(&input);
  // After the input module: it records the state each frame sees.
  InputRecorder recorder;
  if (!options->record.empty()) {
    session.screenWidth = Screen::width();
    session.screenHeight = Screen::height();
    if (!recorder.start(options->record, session.startHeaders())) return 1;
    engine.addModule(&recorder);
  }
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
  ScreenshotAtFrame screenshot(render, options->screenshot, options->screenshotFrame.value_or(-1));
  if (!options->screenshot.empty() && options->screenshotFrame) engine.addModule(&screenshot);
  // The report lines are the program's only output on stdout.
  RunReporter reporter([](const std::string& line) {
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  });
  engine.addModule(&reporter);
  LevelRunStarter starter(session.level.value_or(std::string()));
  if (session.level) engine.addModule(&starter);
  AutoplayKeeper autoplay;
  if (options->autoplay) engine.addModule(&autoplay);
  ReplayEnd replayEnd(engine, input);
  if (options->headless && !options->replay.empty() && frames < 0) engine.addModule(&replayEnd);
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
                session.seed ? cat(", seed ", *session.seed) : std::string()));
  if (!loadBuildScenes() || !SceneManager::loadScene(0)) return 1;
  engine.run(frames);
  Log::info(cat("Tumblewisp: stopped after ", Time::frameCount(), " frames"));
  recorder.stop({{"frames", std::to_string(recorder.frameCount())}});
  if (session.level && starter.stage() != LevelRunStarter::Stage::Done && starter.stage() != LevelRunStarter::Stage::Failed)
    Log::warning("Tumblewisp: the program stopped before the run of the level could start");
  bool shot = options->screenshot.empty() ||
              (options->screenshotFrame ? screenshot.finish() : render.saveScreenshot(options->screenshot));
  engine.shutdown();
  WebRequests::shared().abortAll();
  Prefs::save();
  LocalCrashReports::uninstallSignalHandler();
  if (starter.stage() == LevelRunStarter::Stage::Failed) {
    std::fprintf(stderr, "tumblewisp: %s\n", starter.error().c_str());
    return starter.exitCode();
  }
  return shot ? 0 : 1;
}
