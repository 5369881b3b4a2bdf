#pragma once
// Writes the input that each frame sees (the pointer, keys, typed text and the app's focus
// changes, whatever queued them) into a script file that ScriptedInput plays back. It reads
// the frame state after InputModule applied the queue, so add it after the input module; the
// events it writes give the same frame state when played, frame for frame on the same clock.
// Lines are flushed to the file every `flushInterval` real seconds and when it stops, so a
// crash keeps the most.
#include <bitset>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/ScriptedInput.h"

namespace engine {

class InputRecorder final : public EngineModule {
public:
  // The part of a frame's input state that a script can reproduce.
  struct FrameInput {
    Vector2 position;                 // pointer position
    bool held = false, pressed = false, released = false;  // pointer button 0
    std::bitset<keyCodeCount> keyHeld, keyPressed, keyReleased;
    std::string text;                 // typed this frame
    std::vector<bool> focusChanges;   // the app's foreground changes this frame (true: gained)

    // The current frame's state, read from Input.
    static FrameInput capture();
  };

  InputRecorder() = default;
  ~InputRecorder() override;
  InputRecorder(const InputRecorder&) = delete;
  InputRecorder& operator=(const InputRecorder&) = delete;

  // Starts a new file (replacing one there) with the headers; false with a log line when the
  // file cannot be written.
  bool start(const std::string& path, const std::vector<ScriptHeader>& headers = {});
  // Writes out what is left, then the trailing headers (facts known only at the end, such
  // as the length of the session), and closes the file.
  void stop(const std::vector<ScriptHeader>& trailer = {});
  bool recording() const { return _out.is_open(); }
  // Events written so far, and frames recorded.
  int eventCount() const { return _count; }
  int64_t frameCount() const { return _frames; }

  // Real seconds between flushes to the file.
  double flushInterval = 2.0;

  void beginFrame() override;
  void endFrame() override;

  // Appends, at `time`, the fewest events that turn the state after `before` into `now`.
  static void eventsBetween(const FrameInput& before, const FrameInput& now, double time,
                            std::vector<ScriptedEvent>& out);

private:
  void write(const std::vector<ScriptedEvent>& events);

  std::ofstream _out;
  std::string _path;
  FrameInput _last;
  double _start = -1;       // unscaled time of the first frame recorded
  double _lastFlush = 0;    // real time of the last flush
  int _count = 0;
  int64_t _frames = 0;
  std::vector<ScriptedEvent> _frameEvents;
};

}  // namespace engine
