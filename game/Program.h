#pragma once
// The program as main() runs it, so that benchmarks can run it too: from the parsed options it
// sets up the data folder, the content, the session (a replay's settings, seed, level, length),
// the engine and its modules in frame order, loads the boot scene, runs frames and shuts down.
//   Program program(options);
//   if (!program.start()) return program.exitCode();
//   program.run();
//   return program.finish();
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "game/Options.h"
#include "game/ReplaySettings.h"
#include "game/Wiring.h"

namespace engine {
class AudioModule;
class UIModule;
class DataFolderLock;
class Engine;
class InputModule;
class InputRecorder;
class OffscreenBackend;
class Physics2DModule;
class PhysicsDebugDraw;
class PrefsStore;
class RenderModule;
class ServicesModule;
class SystemClock;
class VirtualClock;
class TweenModule;
class WindowModule;
}  // namespace engine
class LevelRunStarter;
class RunReporter;

class Program {
public:
  using ReportSink = std::function<void(const std::string&)>;

  // `reports` gets each run report line; without one they go to stdout.
  explicit Program(Options options, ReportSink reports = {});
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Sets everything up and loads the first scene. False when the program cannot start (the
  // reason is on stderr or in the log); exitCode() then is the code to exit with.
  bool start();
  // One frame.
  void step();
  // Frames until something quits or the session's length is reached.
  void run();
  // Stops the session (recording, screenshot, shut-down, saved prefs); returns the exit code.
  int finish();

  int exitCode() const { return _exitCode; }
  // Frames the session runs (-1: until something quits).
  int64_t sessionFrames() const { return _frames; }

  // Valid after a successful start.
  engine::Engine& engine() { return *_engine; }
  engine::Physics2DModule& physics() { return *_physics; }
  RunReporter& reporter() { return *_reporter; }
  LevelRunStarter& starter() { return *_starter; }

private:
  class SignalWatch;
  class ScreenshotAtFrame;
  class AutoplayKeeper;
  class ReplayEnd;
  class DeepLinkAtMenu;
  class SceneLoadWatch;
  class SaveCount;

  bool setUpSession();
  bool setUpModules();
  bool refuse(int exitCode);

  Options _options;
  ReportSink _reports;
  ReplaySettings _session;
  int64_t _frames = -1;
  int _exitCode = 0;
  std::string _replayDataDir;  // the fresh data folder of a replay, removed at the end
  // The contracts, wired first in start() and so unwired after every member below is gone.
  game::WiringHold _wiring;
  // Made in start(), in frame order; destroyed in reverse.
  std::unique_ptr<engine::DataFolderLock> _dataLock;  // held until everything is saved
  std::unique_ptr<engine::PrefsStore> _prefs;
  std::unique_ptr<engine::SystemClock> _systemClock;  // only with a window
  std::unique_ptr<engine::VirtualClock> _virtualClock;  // headless with its own frame length
  std::unique_ptr<engine::Engine> _engine;
  std::unique_ptr<SignalWatch> _signals;
  std::unique_ptr<SceneLoadWatch> _sceneLoads;
  std::unique_ptr<SaveCount> _saveCount;
  std::unique_ptr<engine::WindowModule> _window;      // only with a window
  std::unique_ptr<engine::InputModule> _input;
  std::unique_ptr<engine::InputRecorder> _recorder;
  std::unique_ptr<engine::TweenModule> _tweens;
  std::unique_ptr<engine::ServicesModule> _services;
  std::unique_ptr<engine::Physics2DModule> _physics;
  std::unique_ptr<engine::AudioModule> _audio;
  std::unique_ptr<engine::UIModule> _ui;
  std::unique_ptr<engine::OffscreenBackend> _offscreen;
  std::unique_ptr<engine::RenderModule> _render;
  std::unique_ptr<engine::PhysicsDebugDraw> _physicsDebug;
  std::unique_ptr<ScreenshotAtFrame> _screenshot;
  std::unique_ptr<RunReporter> _reporter;
  std::unique_ptr<LevelRunStarter> _starter;
  std::unique_ptr<AutoplayKeeper> _autoplay;
  std::unique_ptr<ReplayEnd> _replayEnd;
  std::unique_ptr<DeepLinkAtMenu> _deepLink;
};
