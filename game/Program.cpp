#include "game/Program.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <cstdio>
#include <random>

#include "engine/anim/Tween.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/ScriptedInput.h"
#include "engine/core/Layers.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Physics2DModule.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/PrefsStore.h"
#include "engine/platform/WebRequest.h"
#include "engine/render/OffscreenBackend.h"
#include "engine/render/PhysicsDebugDraw.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Screen.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/WindowModule.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/services/LocalCrashReports.h"
#include "engine/services/Services.h"
#include "engine/services/ServicesModule.h"
#include "engine/services/SystemInfo.h"
#include "engine/ui/UIModule.h"
#include "framework/core/Version.h"
#include "framework/data/JSONComponent.h"
#include "game/Wiring.h"
#include "game/Autoplay.h"
#include "game/LevelRunStarter.h"
#include "game/RunReporter.h"
#include "gameplay/core/GameManagerBase.h"
#include "services/DeepLinkManager.h"

using namespace engine;

namespace {
volatile std::sig_atomic_t stopRequested = 0;
void onSignal(int) { stopRequested = 1; }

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
  // Object layer names ({"8": "Character"}), and the layers a named layer alone collides with
  // ({"Ragdoll": ["Ragdoll"]}); every other pair of layers collides.
  if (JSONNode layers = build->get("layers"); layers.isObject())
    for (auto& [index, name] : layers.members())
      if (name.isString()) Layers::setName(std::atoi(index.c_str()), name.stringValue());
  if (JSONNode collisions = build->get("layerCollisions"); collisions.isObject())
    for (auto& [name, with] : collisions.members()) {
      int layer = Layers::nameToLayer(name);
      if (layer < 0 || !with.isArray()) {
        Log::error(cat("Tumblewisp: build.json names no layer ", name, " to set the collisions of"));
        continue;
      }
      uint32_t mask = 0;
      for (auto& other : with.elements())
        if (int o = other.isString() ? Layers::nameToLayer(other.stringValue()) : -1; o >= 0) mask |= 1u << o;
      Physics2D::setLayerCollisionMask(layer, mask);
    }
  return !SceneManager::buildScenes().empty();
}

// The report lines are the program's only output on stdout.
void printLine(const std::string& line) {
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}
}  // namespace

// Quits the loop when a signal asked for it.
class Program::SignalWatch final : public EngineModule {
public:
  explicit SignalWatch(Engine& e) : _engine(e) {}
  void endFrame() override {
    if (stopRequested) _engine.quit();
  }

private:
  Engine& _engine;
};

// A scene that fails to load in place of the loaded ones (the splash's next scene, a reload
// of the main scene) leaves the program on what it had, for ever: that stops it with exit 1.
// Scenes loaded beside others (levels) are the game's to handle.
class Program::SceneLoadWatch final {
public:
  explicit SceneLoadWatch(Engine& e) : _engine(e) {
    _failed = SceneManager::sceneLoadFailed().addListener([this](const SceneLoadOperation& op) {
      if (op.mode != LoadSceneMode::Single || !_error.empty()) return;
      _error = cat("cannot load scene ", op.sceneName, ": ", op.error);
      _engine.quit();
    });
  }
  // Why the program stopped, or empty.
  const std::string& error() const { return _error; }

private:
  Engine& _engine;
  Subscription _failed;
  std::string _error;
};

// Counts the synced saves of the stored progress, and the most that one frame made, for the
// log at the end.
class Program::SaveCount final : public EngineModule {
public:
  explicit SaveCount(PrefsStore& store) : _store(store), _atFrameStart(store.syncedSaves()) {}
  void endFrame() override {
    _most = std::max(_most, _store.syncedSaves() - _atFrameStart);
    _atFrameStart = _store.syncedSaves();
  }
  std::string summary() const {
    return cat("Tumblewisp: ", _store.syncedSaves(), " synced saves of the stored progress, at most ", _most,
               " in one frame, ", _store.backgroundFlushes(), " flushed to the disk off the frame");
  }

private:
  PrefsStore& _store;
  int _atFrameStart;
  int _most = 0;
};

// Writes the screenshot at its frame, after that frame was drawn.
class Program::ScreenshotAtFrame final : public EngineModule {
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
class Program::AutoplayKeeper final : public EngineModule {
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

// Opens the --open-url deep link once, when the menu first shows: earlier the boot flow would
// cover the destination with the menu.
class Program::DeepLinkAtMenu final : public EngineModule {
public:
  explicit DeepLinkAtMenu(std::string id) : _id(std::move(id)) {}
  void endFrame() override {
    if (_id.empty() || !DeepLinkManager::hasInstance()) return;
    GameObject* menu = findObject("UI/SafeArea/MainMenu");
    if (!menu || !menu->activeInHierarchy()) return;
    std::string id = std::exchange(_id, std::string());
    Log::info(cat("Tumblewisp: opening the deep link ", id));
    DeepLinkManager::i()->gotoDeepLink(id);
  }

private:
  std::string _id;
};

// A headless replay without a length stops a second after its last event.
class Program::ReplayEnd final : public EngineModule {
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

Program::Program(Options options, ReportSink reports)
    : _options(std::move(options)), _reports(reports ? std::move(reports) : ReportSink(printLine)) {}

// Members go in reverse order: the modules, then the engine, then the prefs store, which the
// preferences stop routing to first.
Program::~Program() {
  if (_prefs && &Prefs::store() == _prefs.get()) Prefs::install(nullptr);
  if (!_replayDataDir.empty()) {
    _prefs.reset();
    Log::setFile("");
    std::error_code ec;
    std::filesystem::remove_all(_replayDataDir, ec);
  }
}

bool Program::refuse(int exitCode) {
  _exitCode = exitCode;
  return false;
}

bool Program::start() {
  _exitCode = 0;
  // The subsystems' contracts first: scenes and modules may call them from their first frame.
  _wiring.hold();
  if (!setUpSession() || !setUpModules()) return false;
  Log::info(cat("Tumblewisp: starting", _options.headless ? " headless" : "",
                _session.seed ? cat(", seed ", *_session.seed) : std::string()));
  if (!loadBuildScenes() || !SceneManager::loadScene(0)) return refuse(1);
  return true;
}

// The data folder, the log, the prefs, the content and the session's settings.
bool Program::setUpSession() {
  std::string dataDir = _options.dataDir.empty() ? DataFolder::defaultRoot() : _options.dataDir;
  // A replay starts from a fresh data folder unless one is given: it repeats a session only from
  // the state that session began in, and must not change the player's own progress.
  if (!_options.replay.empty() && _options.dataDir.empty()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tumblewisp-replay-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      std::fprintf(stderr, "tumblewisp: cannot make a data folder for the replay\n");
      return refuse(1);
    }
    dataDir = _replayDataDir = pattern;
  }
  if (!DataFolder::setRoot(dataDir)) {
    std::fprintf(stderr, "tumblewisp: cannot use the data folder %s\n", dataDir.c_str());
    return refuse(1);
  }
  // A folder that lets the store open its files but not write them would let the whole session
  // be played and lose it; a full disk likewise.
  if (std::string error; !DataFolder::checkWritable(error)) {
    std::fprintf(stderr, "tumblewisp: %s\n", error.c_str());
    return refuse(1);
  }
  // Before anything is read: a second program would start from what the first has not saved yet.
  _dataLock = std::make_unique<DataFolderLock>();
  if (std::string error; !_dataLock->acquire(dataDir, error)) {
    std::fprintf(stderr, "tumblewisp: %s\n", error.c_str());
    return refuse(1);
  }
  Log::setFile(dataDir + "/tumblewisp.log");
  _prefs = std::make_unique<PrefsStore>();
  if (!_prefs->open(dataDir + "/prefs.db")) {
    std::fprintf(stderr, "tumblewisp: cannot use the stored progress %s/prefs.db (see %s/tumblewisp.log)\n", dataDir.c_str(),
                 dataDir.c_str());
    return refuse(1);
  }
  Prefs::install(_prefs.get());
  if (!_replayDataDir.empty()) Log::info(cat("Tumblewisp: the replay runs on the fresh data folder ", _replayDataDir));
  SceneBuilder::setContentRoot(_options.contentDir.empty() ? TW_CONTENT_DIR : _options.contentDir);

  // A replay brings the settings of the session it recorded; the options given win.
  if (!_options.replay.empty()) {
    std::string error;
    auto script = ScriptedInput::load(_options.replay, error);
    std::optional<ReplaySettings> recorded;
    if (script) recorded = ReplaySettings::fromScript(*script, _options.replay, error);
    if (!recorded) {
      std::fprintf(stderr, "tumblewisp: cannot replay %s: %s\n", _options.replay.c_str(), error.c_str());
      return refuse(2);
    }
    _session = *recorded;
  }
  if (_options.seed) _session.seed = _options.seed;
  // A recording is only worth keeping when it can be replayed: it needs a known seed.
  if (!_options.record.empty() && !_session.seed)
    _session.seed = (uint64_t(std::random_device()()) << 32) | std::random_device()();
  if (!_options.level.empty()) _session.level = _options.level;
  else if (_options.autoplay && !_session.level) _session.level = std::string();
  // An unknown id is a bad argument whenever it is found: here, before any frame, as a short
  // session would end before the level manager is up to name it.
  if (_session.level && !_session.level->empty())
    if (auto known = LevelRunStarter::catalogLevelIds();
        known && std::find(known->begin(), known->end(), *_session.level) == known->end()) {
      std::fprintf(stderr, "tumblewisp: %s\n", LevelRunStarter::unknownLevelMessage(*_session.level, *known).c_str());
      return refuse(2);
    }
  _frames = _options.frames >= 0 ? _options.frames : _session.frames.value_or(-1);
  if (_session.seed) Random::global().seed(*_session.seed);

  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);
  LocalCrashReports::installSignalHandler();
  return true;
}

bool Program::setUpModules() {
  const bool headless = _options.headless;
  Clock* clock = nullptr;
  if (!headless) {
    _systemClock = std::make_unique<SystemClock>();
    clock = _systemClock.get();
  } else if (_options.frameSeconds || _options.wallClockStart) {
    _virtualClock = std::make_unique<VirtualClock>(_options.frameSeconds.value_or(1.0 / 60.0),
                                                   _options.wallClockStart.value_or(std::chrono::system_clock::now()));
    clock = _virtualClock.get();
  }
  _engine = std::make_unique<Engine>(clock);
  _signals = std::make_unique<SignalWatch>(*_engine);
  _engine->addModule(_signals.get());
  _sceneLoads = std::make_unique<SceneLoadWatch>(*_engine);
  _saveCount = std::make_unique<SaveCount>(*_prefs);
  _engine->addModule(_saveCount.get());
  // Headless, the screen is the one the recorded positions refer to.
  if (headless && _session.screenWidth > 0) Screen::setSize(_session.screenWidth, _session.screenHeight);
  // Module order is frame order within each phase: the window's events reach the input
  // queue before the input module applies it, and tweens read the frame's input state.
  // Without --headless the frames go to a window. Headless ones are drawn offscreen, and only
  // when read (the screenshot), so that long replays spend no time rasterizing.
  if (!headless) {
    _window = std::make_unique<WindowModule>(*_engine);
    // A phone held upright; the window may be resized, the game keeps its view.
    if (!_window->open("Tumblewisp", 540, 960)) return refuse(1);
    _engine->addModule(_window.get());
  }
  _input = std::make_unique<InputModule>();
  if (!_options.replay.empty() && !_input->playScript(_options.replay)) return refuse(1);
  _engine->addModule(_input.get());
  // After the input module: it records the state each frame sees.
  _recorder = std::make_unique<InputRecorder>();
  if (!_options.record.empty()) {
    _session.screenWidth = Screen::width();
    _session.screenHeight = Screen::height();
    if (!_recorder->start(_options.record, _session.startHeaders())) return refuse(1);
    _engine->addModule(_recorder.get());
  }
  _tweens = std::make_unique<TweenModule>();
  _engine->addModule(_tweens.get());
  _engine->addModule(&WebRequests::shared());
  // The purchase test file answers in the debug variant (known once the scene is loaded, so
  // asked at each use) or when the option asks for it; a shipped game ignores it.
  _services = std::make_unique<ServicesModule>([purchaseTest = _options.purchaseTest] {
    return purchaseTest || (Version::hasInstance() && Version::i()->_mode() == Version::Mode::DEBUG);
  });
  // A delivered purchase's goods are saved in the same prefs transaction as its delivered mark.
  _services->purchases().setGoodsWriter([] { JSONComponent::writeAllChanged(); });
  _engine->addModule(_services.get());
  _physics = std::make_unique<Physics2DModule>();
  _engine->addModule(_physics.get());
  // Headless runs mix offline, frame by frame, so they sound (and replay) the same every time.
  _audio = std::make_unique<AudioModule>(!headless);
  _engine->addModule(_audio.get());
  // The layout pass runs at this point of every frame, drawn or not, so that what the game
  // reads of the UI (rectangles, hit tests) never depends on which frames are drawn.
  _ui = std::make_unique<UIModule>();
  _engine->addModule(_ui.get());
  _offscreen = std::make_unique<OffscreenBackend>(false);
  _render = std::make_unique<RenderModule>(headless ? static_cast<RenderBackend*>(_offscreen.get()) : _window->backend());
  _engine->addModule(_render.get());
  // Headless, only the frames read back are built: the screenshot's (every frame when it is
  // of the last one, which is known only at the end).
  if (!_options.screenshot.empty()) {
    if (_options.screenshotFrame) _render->requestFrame(*_options.screenshotFrame);
    else _render->setDrawEveryFrame(true);
  }
  _physicsDebug = std::make_unique<PhysicsDebugDraw>();
  _physicsDebug->setEnabled(_options.physicsDebug);
  _screenshot = std::make_unique<ScreenshotAtFrame>(*_render, _options.screenshot, _options.screenshotFrame.value_or(-1));
  if (!_options.screenshot.empty() && _options.screenshotFrame) _engine->addModule(_screenshot.get());
  _reporter = std::make_unique<RunReporter>(_reports);
  _engine->addModule(_reporter.get());
  _starter = std::make_unique<LevelRunStarter>(_session.level.value_or(std::string()));
  if (_session.level) _engine->addModule(_starter.get());
  _autoplay = std::make_unique<AutoplayKeeper>();
  if (_options.autoplay) _engine->addModule(_autoplay.get());
  _deepLink = std::make_unique<DeepLinkAtMenu>(DeepLinkManager::idFromAddress(_options.openUrl));
  if (!_options.openUrl.empty()) _engine->addModule(_deepLink.get());
  _replayEnd = std::make_unique<ReplayEnd>(*_engine, *_input);
  if (headless && !_options.replay.empty() && _frames < 0) _engine->addModule(_replayEnd.get());
  // The device tools read the screen back from the frame last shown.
  if (SystemInfo* info = Services::systemInfo()) {
    RenderModule* render = _render.get();
    info->setScreenReader([render]() -> std::shared_ptr<ScreenPixels> {
      auto tex = render->readScreen();
      if (!tex) return nullptr;
      auto px = std::make_shared<ScreenPixels>();
      px->width = tex->width();
      px->height = tex->height();
      px->rgba = tex->pixels();
      return px;
    });
  }
  return true;
}

void Program::step() { _engine->step(); }

void Program::run() { _engine->run(_frames); }

int Program::finish() {
  Log::info(cat("Tumblewisp: stopped after ", Time::frameCount(), " frames"));
  _recorder->stop({{"frames", std::to_string(_recorder->frameCount())}});
  LevelRunStarter::Stage stage = _starter->stage();
  if (_session.level && stage != LevelRunStarter::Stage::Done && stage != LevelRunStarter::Stage::Failed)
    Log::warning("Tumblewisp: the program stopped before the run of the level could start");
  bool shot = _options.screenshot.empty() ||
              (_options.screenshotFrame ? _screenshot->finish() : _render->saveScreenshot(_options.screenshot));
  _engine->shutdown();
  WebRequests::shared().abortAll();
  Prefs::save();
  // Every save of the session on the disk before the program says how it went.
  if (_prefs) _prefs->flush();
  Log::info(_saveCount->summary());
  LocalCrashReports::uninstallSignalHandler();
  // A session whose progress was not all stored must not look like a good one.
  const bool savesFailed = _prefs && _prefs->failedSaves() > 0;
  if (savesFailed)
    std::fprintf(stderr, "tumblewisp: %d saves of %s failed during the session; the last: %s\n", _prefs->failedSaves(),
                 _prefs->path().c_str(), _prefs->lastSaveError().c_str());
  if (!_sceneLoads->error().empty()) {
    std::fprintf(stderr, "tumblewisp: %s\n", _sceneLoads->error().c_str());
    return _exitCode = 1;
  }
  if (stage == LevelRunStarter::Stage::Failed) {
    std::fprintf(stderr, "tumblewisp: %s\n", _starter->error().c_str());
    return _exitCode = _starter->exitCode();
  }
  return _exitCode = shot && !savesFailed ? 0 : 1;
}
