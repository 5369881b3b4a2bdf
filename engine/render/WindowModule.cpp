/*
 * Runs an SDL window as one engine module. open starts SDL video, then makes the window, its
 * renderer and the backend built on that renderer; close takes them down in reverse order. In
 * between, beginFrame passes waiting events to handle, which turns them into Input queue entries,
 * a new Screen size, a dropped text or a quit, and endFrame only adds delay for a vSyncCount above
 * one. Pointer positions go out in screen pixels with y up, from mouse and finger alike.
 */
#include "engine/render/WindowModule.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/render/SdlWindowBackend.h"

namespace engine {

namespace {
// Letters, digits and function keys are mapped by offset, so KeyCode must keep those three runs
// unbroken and in SDL's order: SDLK_c is two past SDLK_a and gives KeyCode::A + 2. A key not
// listed gives None, which handle drops.
KeyCode keyOf(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return KeyCode(int(KeyCode::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return KeyCode(int(KeyCode::Alpha0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return KeyCode(int(KeyCode::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return KeyCode::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyCode::Return;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_LEFT: return KeyCode::Left;
    case SDLK_RIGHT: return KeyCode::Right;
    case SDLK_UP: return KeyCode::Up;
    case SDLK_DOWN: return KeyCode::Down;
    default: return KeyCode::None;
  }
}

// Right comes before middle here, while SDL numbers middle 2 and right 3. The -1 marks a button
// that handle ignores.
int buttonOf(uint8_t b) {
  switch (b) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}
}  // namespace

WindowModule::WindowModule(Engine& engine) : _engine(engine) {}

WindowModule::~WindowModule() { close(); }

bool WindowModule::open(const std::string& title, int width, int height) {
  // A second open keeps the present window, with its old title and size.
  if (_window) return true;
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((!x11 || !*x11) && (!wayland || !*wayland)) {
    Log::error("WindowModule: no display to open a window on ($DISPLAY is not set); use --headless");
    return false;
  }
  // Touches come as touches; the pointer is fed from them here, not from synthesized mouse events.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Log::error(cat("WindowModule: cannot start the video system: ", SDL_GetError()));
    return false;
  }
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
    // One factor for both sides keeps the shape, and the 1.0 stops it from enlarging. A 540 x 960
    // request on a usable area of 1280 x 720 gives min(1, 2.13, 0.675), so the window becomes 364
    // x 648.
    float fit = std::min({1.0f, 0.9f * usable.w / float(width), 0.9f * usable.h / float(height)});
    width = std::max(1, int(width * fit));
    height = std::max(1, int(height * fit));
  }
  _window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!_window) {
    Log::error(cat("WindowModule: cannot open a window: ", SDL_GetError()));
    // close quits the subsystems only when there is a window, so this path has to do it itself.
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return false;
  }
  _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
  // Software drawing is tried only after an accelerated renderer could not be made; both must
  // support render targets.
  if (!_renderer) _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  if (!_renderer) {
    Log::error(cat("WindowModule: cannot draw in the window: ", SDL_GetError()));
    close();
    return false;
  }
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(_renderer, &info) == 0) Log::info(cat("WindowModule: drawing with ", info.name));
  float ddpi = 0;
  if (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) Screen::setDpi(ddpi);
  _backend = std::make_unique<SdlWindowBackend>(_renderer);
  // -1 equals neither 0 nor 1, so applyVSync sets up the new renderer even when an earlier one had
  // the same setting.
  _vsync = -1;
  applyVSync();
  updateScreenSize();
  return true;
}

void WindowModule::close() {
  // The backend was built on the renderer, so it goes first, then the renderer, then the window.
  _backend.reset();
  if (_renderer) SDL_DestroyRenderer(_renderer);
  if (_window) {
    SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }
  // Null pointers make a second close harmless, as when the destructor follows an explicit close,
  // and let open start afresh.
  _renderer = nullptr;
  _window = nullptr;
}

RenderBackend* WindowModule::backend() { return _backend.get(); }

void WindowModule::applyVSync() {
  int want = Time::vSyncCount() > 0 ? 1 : 0;
  if (want == _vsync || !_renderer) return;
  if (SDL_RenderSetVSync(_renderer, want) != 0)
    Log::warning(cat("WindowModule: cannot switch vertical sync ", want ? "on" : "off", ": ", SDL_GetError()));
  // Stored even when the switch failed, so that the warning comes once per change and not once per
  // frame.
  _vsync = want;
}

void WindowModule::updateScreenSize() {
  int w = 0, h = 0;
  // The renderer's output size is in pixels, unlike SDL_GetWindowSize. A failed call or a zero
  // size leaves the last size in place.
  if (SDL_GetRendererOutputSize(_renderer, &w, &h) == 0 && w > 0 && h > 0) Screen::setSize(w, h);
}

void WindowModule::beginFrame() {
  if (!_window) return;
  applyVSync();
  SDL_Event e;
  while (SDL_PollEvent(&e)) handle(&e);
}

void WindowModule::handle(const void* event) {
  const SDL_Event& e = *static_cast<const SDL_Event*>(event);
  int winW = 1, winH = 1;
  SDL_GetWindowSize(_window, &winW, &winH);
  // Window points to screen pixels (they differ on high-density displays), y up.
  auto pixels = [&](float x, float y) {
    // In a 540 x 960 window with a 1080 x 1920 screen both scales are 2, so (100, 200) from the
    // top left becomes (200, 1520) from the bottom left.
    float sx = float(Screen::width()) / float(std::max(1, winW)), sy = float(Screen::height()) / float(std::max(1, winH));
    return Vector2(x * sx, float(Screen::height()) - y * sy);
  };
  switch (e.type) {
    case SDL_QUIT:
      _engine.quit();
      break;
    case SDL_DROPTEXT:
    case SDL_DROPFILE:
      // SDL leaves the dropped string to the receiver to free, so it is copied before SDL_free.
      if (e.drop.file) _dropped.emplace_back(e.drop.file);
      SDL_free(e.drop.file);
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED: updateScreenSize(); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: setForeground(_minimised, true); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: setForeground(_minimised, false); break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN: setForeground(true, _focused); break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN: setForeground(false, _focused); break;
        default: break;
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      int b = buttonOf(e.button.button);
      if (b >= 0) Input::queuePointer(b, e.type == SDL_MOUSEBUTTONDOWN, pixels(float(e.button.x), float(e.button.y)));
      break;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID) Input::queuePointerMove(pixels(float(e.motion.x), float(e.motion.y)));
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      // The first finger down drives the pointer until it lifts.
      Vector2 p = pixels(e.tfinger.x * winW, e.tfinger.y * winH);
      // Finger positions come as fractions of the window, hence the scaling by winW and winH
      // above. A second finger fits neither branch and is ignored, even after the first has
      // lifted, until it touches down anew.
      if (e.type == SDL_FINGERDOWN && !_pointerDown) {
        _finger = int64_t(e.tfinger.fingerId);
        _pointerDown = true;
        Input::queuePointer(0, true, p);
      } else if (_pointerDown && int64_t(e.tfinger.fingerId) == _finger) {
        if (e.type == SDL_FINGERUP) {
          _pointerDown = false;
          Input::queuePointer(0, false, p);
        } else {
          Input::queuePointerMove(p);
        }
      }
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // A held key sends repeats; the queue gets just the first press and the release.
      if (e.key.repeat) break;
      KeyCode k = keyOf(e.key.keysym.sym);
      if (k != KeyCode::None) Input::queueKey(k, e.type == SDL_KEYDOWN);
      break;
    }
    case SDL_TEXTINPUT:
      Input::queueText(e.text.text);
      break;
    case SDL_APP_WILLENTERBACKGROUND: setForeground(true, false); break;
    case SDL_APP_DIDENTERFOREGROUND: setForeground(false, true); break;
    default: break;
  }
}

// A desktop window that loses the focus or is minimised is the phone app going to the
// background; the notice goes through the input queue, so that a recording keeps it.
void WindowModule::setForeground(bool minimised, bool focused) {
  // Only a change of the combined state is queued. Focus lost and then minimised gives one notice,
  // at the first event; restoring without focus gives none, and the return of the focus gives the
  // second.
  const bool was = _focused && !_minimised;
  _minimised = minimised;
  _focused = focused;
  const bool now = _focused && !_minimised;
  if (now != was) Input::queueFocus(now);
}

void WindowModule::endFrame() {
  if (!_window) return;
  // Vertical sync waits for one refresh per frame; a higher count waits for the extra ones.
  int count = Time::vSyncCount();
  if (count > 1) {
    SDL_DisplayMode mode;
    int hz = SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
    // The wait is in whole milliseconds, rounded down: a count of 3 at 60 Hz gives 2 * 1000 / 60 =
    // 33.
    SDL_Delay(Uint32((count - 1) * 1000 / hz));
  }
}

}  // namespace engine
