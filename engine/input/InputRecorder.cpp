/*
 * Turns the change in input state between consecutive frames into script lines and writes them to
 * a file. start opens the file, writes the headers and clears the baseline. Each beginFrame then
 * captures Input, compares it with the capture kept from the frame before, writes the events and
 * keeps the new capture. endFrame only flushes, paced by real time, while event times use the
 * unscaled clock. The open stream is itself the recording flag, so both frame hooks do nothing
 * before start or after stop.
 */
#include "engine/input/InputRecorder.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

namespace engine {

namespace {

// The button or key events that give (pressed, released, held) from `wasHeld`: a change in
// one frame may hide a full press and release.
template <class Emit>
void transitions(bool wasHeld, bool pressed, bool released, bool held, Emit emit) {
  // A press, release and press within one frame, starting from up, gives down, up, down: the last
  // condition adds the second down because the button ends the frame held.
  if (!wasHeld) {
    if (pressed) emit(true);
    if (released) emit(false);
    if (pressed && released && held) emit(true);
  } else {
    // From held, the release must come first. Released and pressed but not held at the end gives
    // up, down, up.
    if (released) emit(false);
    if (pressed) emit(true);
    if (pressed && released && !held) emit(false);
  }
}

}  // namespace

InputRecorder::FrameInput InputRecorder::FrameInput::capture() {
  FrameInput f;
  f.position = Input::pointerPosition();
  f.held = Input::pointerHeld(0);
  f.pressed = Input::pointerPressed(0);
  f.released = Input::pointerReleased(0);
  // Starts at 1 because value 0 is KeyCode::None, which is no real key and which the script parser
  // rejects.
  for (int i = 1; i < keyCodeCount; ++i) {
    auto k = static_cast<KeyCode>(i);
    f.keyHeld[i] = Input::key(k);
    f.keyPressed[i] = Input::keyPressed(k);
    f.keyReleased[i] = Input::keyReleased(k);
  }
  f.text = Input::textEntered();
  f.focusChanges = Input::focusChanges();
  return f;
}

InputRecorder::~InputRecorder() { stop(); }

bool InputRecorder::start(const std::string& path, const std::vector<ScriptHeader>& headers) {
  stop();
  _out.open(path, std::ios::binary | std::ios::trunc);
  if (!_out) {
    Log::error(cat("InputRecorder: cannot write ", path));
    // A fresh stream drops the failed state left by the open.
    _out = std::ofstream();
    return false;
  }
  _path = path;
  _out << ScriptedInput::toText(headers, {});
  _out.flush();
  _last = FrameInput();
  // Negative means no frame seen yet; the first beginFrame sets the clock, so its events get time
  // 0.
  _start = -1;
  _count = 0;
  _frames = 0;
  _lastFlush = Time::realtimeSinceStartup();
  Log::info(cat("InputRecorder: recording to ", path));
  return true;
}

void InputRecorder::stop(const std::vector<ScriptHeader>& trailer) {
  // This guard lets start and the destructor call stop whether or not a recording is open.
  if (!_out.is_open()) return;
  for (const ScriptHeader& h : trailer) _out << ScriptedInput::formatHeader(h) << '\n';
  _out.flush();
  _out.close();
  Log::info(cat("InputRecorder: wrote ", _count, " events to ", _path));
}

void InputRecorder::beginFrame() {
  if (!recording()) return;
  if (_start < 0) _start = Time::unscaledTime();
  ++_frames;
  FrameInput now = FrameInput::capture();
  _frameEvents.clear();
  eventsBetween(_last, now, Time::unscaledTime() - _start, _frameEvents);
  write(_frameEvents);
  _last = std::move(now);
}

void InputRecorder::endFrame() {
  if (!recording()) return;
  double now = Time::realtimeSinceStartup();
  if (now - _lastFlush >= flushInterval) {
    _out.flush();
    _lastFlush = now;
  }
}

void InputRecorder::write(const std::vector<ScriptedEvent>& events) {
  for (const ScriptedEvent& e : events) _out << ScriptedInput::formatEvent(e) << '\n';
  _count += int(events.size());
  if (!_out) Log::error(cat("InputRecorder: writing ", _path, " failed"));
}

void InputRecorder::eventsBetween(const FrameInput& before, const FrameInput& now, double time,
                                  std::vector<ScriptedEvent>& out) {
  // The caller's list may already hold events, so the test for button events compares against this
  // size, not against empty.
  size_t first = out.size();
  transitions(before.held, now.pressed, now.released, now.held, [&](bool down) {
    ScriptedEvent e;
    e.time = time;
    e.kind = down ? ScriptedEvent::Kind::PointerDown : ScriptedEvent::Kind::PointerUp;
    e.position = now.position;
    out.push_back(e);
  });
  // Button events carry the position; a move is needed only without them.
  if (out.size() == first && now.position != before.position) {
    ScriptedEvent e;
    e.time = time;
    e.kind = ScriptedEvent::Kind::PointerMove;
    e.position = now.position;
    out.push_back(e);
  }
  // Events of one frame share one time and come out as pointer, keys, text, focus; the order in
  // which different kinds arrived within the frame is not kept.
  for (int i = 1; i < keyCodeCount; ++i) {
    transitions(before.keyHeld[i], now.keyPressed[i], now.keyReleased[i], now.keyHeld[i], [&](bool down) {
      ScriptedEvent e;
      e.time = time;
      e.kind = down ? ScriptedEvent::Kind::KeyDown : ScriptedEvent::Kind::KeyUp;
      e.key = static_cast<KeyCode>(i);
      out.push_back(e);
    });
  }
  if (!now.text.empty()) {
    ScriptedEvent e;
    e.time = time;
    e.kind = ScriptedEvent::Kind::Text;
    e.text = now.text;
    out.push_back(e);
  }
  for (bool gained : now.focusChanges) {
    ScriptedEvent e;
    e.time = time;
    e.kind = gained ? ScriptedEvent::Kind::FocusGained : ScriptedEvent::Kind::FocusLost;
    out.push_back(e);
  }
}

}  // namespace engine
