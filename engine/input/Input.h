#pragma once
// The state of the pointer, keys and sensors as one frame sees it. Sources (the window,
// scripted input, tests) queue events at any time; InputModule::beginFrame applies them,
// so the state is constant during a frame.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/KeyCode.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;          // stable while the finger is down
  Vector2 position;          // pixels, origin bottom-left
  Vector2 deltaPosition;     // movement since the previous frame
  TouchPhase phase = TouchPhase::Began;  // what happened to it this frame
};

class Input {
public:
  // State for the current frame; changes only at the start of a frame (InputModule::beginFrame).
  static Vector2 pointerPosition();            // pixels, origin bottom-left of the screen
  static bool pointerHeld(int button = 0);
  static bool pointerPressed(int button = 0);  // went down this frame
  static bool pointerReleased(int button = 0); // went up this frame
  // The pointer (button 0) is touch 0: counted while held and in the frame it is released;
  // Began in its press frame, Moved or Stationary while held, Ended in its release frame
  // (a press and release within one frame shows Ended, with pointerPressed still true).
  static int touchCount();                      // the pointer held counts as one touch
  static Touch touch(int index);
  static bool key(KeyCode k);
  static bool keyPressed(KeyCode k);
  static bool keyReleased(KeyCode k);
  static const std::string& textEntered();     // UTF-8 typed this frame (input fields)
  // Whether the app is in the foreground (its window focused and not minimised), and this
  // frame's changes of it in order (true: gained). InputModule tells the engine of each change.
  static bool applicationFocused();
  static const std::vector<bool>& focusChanges();
  static Vector3 acceleration();
  static void setAcceleration(Vector3 a);       // desktop: a setting
  // Sources (the window, scripted input, tests) queue events; they apply at the next frame start.
  static void queuePointer(int button, bool down, Vector2 position);
  static void queuePointerMove(Vector2 position);
  static void queueKey(KeyCode k, bool down);
  static void queueText(std::string utf8);
  static void queueFocus(bool focused);
  static void reset();                          // forget all state and queued events

  // Applies the queued events as a new frame's state; InputModule calls it.
  static void applyQueued();
  // Number of events waiting for the next frame.
  static int queuedCount();
};

class ScriptedInput;

// Applies queued input at each frame start, after feeding in any due scripted events, and
// raises the engine's focus and pause notices for each focus change (a lost focus is the app
// going to the background: onApplicationFocus(false), then onApplicationPause(true); a gained
// one the reverse). Destroying it clears the input state, so the next module starts clean.
class InputModule : public EngineModule {
public:
  InputModule();
  ~InputModule() override;

  void beginFrame() override;

  // Plays a script file (see ScriptedInput); false with a log line when it does not parse.
  bool playScript(const std::string& path);
  // Plays a script given as text; `name` labels error messages.
  bool playScriptText(const std::string& text, const std::string& name = "script");
  void stopScript();
  // The script playing, or null.
  ScriptedInput* script() { return _script.get(); }
  // Whether a script is playing and has events left.
  bool scriptRunning() const;

private:
  void play(ScriptedInput script);
  std::unique_ptr<ScriptedInput> _script;
  double _scriptStart = -1;  // unscaled time of the script's first frame; -1 until then
};

}  // namespace engine
