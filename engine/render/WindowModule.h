#pragma once
// The desktop window: opens it (SDL video), pumps its events at each frame start (quit, resize
// -> Screen::setSize, pointer, touch, keys and text -> the Input queue; focus lost or minimised
// -> a focus event in the Input queue, which InputModule turns into the app's pause notice)
// and owns the backend that draws into it and presents each frame. Vertical sync follows
// Time::vSyncCount (changed at any time); the frame-rate target is kept by the engine's main loop.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/RenderBackend.h"

struct SDL_Window;
struct SDL_Renderer;

namespace engine {

class SdlWindowBackend;

class WindowModule final : public EngineModule {
public:
  explicit WindowModule(Engine& engine);
  ~WindowModule() override;

  // Opens a window of about that size (shrunk to fit the display); false with a log line
  // when there is no display or it fails.
  bool open(const std::string& title, int width = 540, int height = 960);
  bool isOpen() const { return _window != nullptr; }
  void close();
  // The backend for the render module; null until open.
  RenderBackend* backend();

  void beginFrame() override;
  void endFrame() override;

  // Texts and file names dropped on the window since the last take (a dragged address).
  std::vector<std::string> takeDropped() { return std::exchange(_dropped, {}); }

private:
  void handle(const void* event);
  void applyVSync();
  void updateScreenSize();
  void setForeground(bool minimised, bool focused);

  Engine& _engine;
  SDL_Window* _window = nullptr;
  std::vector<std::string> _dropped;
  SDL_Renderer* _renderer = nullptr;
  std::unique_ptr<SdlWindowBackend> _backend;
  int _vsync = -1;
  bool _focused = true;       // the window has the keyboard focus
  bool _minimised = false;    // minimised or hidden
  bool _pointerDown = false;  // a finger drives the pointer
  int64_t _finger = 0;        // which one
};

}  // namespace engine
