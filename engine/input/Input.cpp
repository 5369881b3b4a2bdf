/*
 * Collects input events and turns them into per-frame state for the game to read. The queue
 * functions append to a list guarded by a mutex; applyQueued takes the whole list and replays it
 * in order on the frame state. Before the replay it clears the last frame's presses, releases,
 * text and focus changes, while held buttons, held keys and the position carry over. The order of
 * queuing therefore decides the result, and nothing queued is visible until the next applyQueued.
 */
#include "engine/input/Input.h"

#include <bitset>
#include <mutex>
#include <variant>
#include <vector>

namespace engine {

namespace {

constexpr int buttonCount = 3;

struct PointerEvent {
  int button;
  bool down;
  Vector2 position;
};
struct MoveEvent {
  Vector2 position;
};
struct KeyEvent {
  KeyCode key;
  bool down;
};
struct TextEvent {
  std::string utf8;
};
struct FocusEvent {
  bool focused;
};
using QueuedEvent = std::variant<PointerEvent, MoveEvent, KeyEvent, TextEvent, FocusEvent>;

struct InputState {
  // Sources may queue from other threads (a window's event pump); the frame state is main-thread only.
  std::mutex queueMutex;
  std::vector<QueuedEvent> queue;
  std::vector<QueuedEvent> applying;  // swapped with `queue` so that applying never allocates

  Vector2 position;
  // The position before the latest applyQueued replayed its events, the base for a touch's
  // deltaPosition.
  Vector2 previousPosition;
  // Stays true from down to up, whereas pressed and released last until the next applyQueued.
  bool held[buttonCount] = {};
  bool pressed[buttonCount] = {};
  bool released[buttonCount] = {};
  std::bitset<keyCodeCount> keyHeld, keyPressed, keyReleased;
  std::string text;
  bool focused = true;              // the app is in the foreground
  std::vector<bool> focusChanges;   // this frame's changes of `focused`, in order
  Vector3 acceleration{0.0f, -1.0f, 0.0f};  // a phone held upright, at rest
};

InputState& state() {
  static InputState s;
  return s;
}

bool validButton(int b) { return b >= 0 && b < buttonCount; }
// Code 0 is refused as well, so it never reaches the bitsets.
bool validKey(KeyCode k) { return static_cast<int>(k) > 0 && static_cast<int>(k) < keyCodeCount; }

void push(QueuedEvent e) {
  InputState& s = state();
  std::lock_guard lock(s.queueMutex);
  s.queue.push_back(std::move(e));
}

}  // namespace

Vector2 Input::pointerPosition() { return state().position; }
bool Input::pointerHeld(int button) { return validButton(button) && state().held[button]; }
bool Input::pointerPressed(int button) { return validButton(button) && state().pressed[button]; }
bool Input::pointerReleased(int button) { return validButton(button) && state().released[button]; }

int Input::touchCount() {
  const InputState& s = state();
  // A touch shows while held and in the frame it ends.
  return s.held[0] || s.pressed[0] || s.released[0] ? 1 : 0;
}

// Presents button 0 as the single touch. Another index, or no touch, gives a default Touch.
Touch Input::touch(int index) {
  Touch t;
  if (index != 0 || touchCount() == 0) return t;
  const InputState& s = state();
  t.fingerId = 0;
  t.position = s.position;
  // The jump to where a finger lands is not a drag, so the frame of the press reports no movement.
  t.deltaPosition = s.pressed[0] ? Vector2::zero() : s.position - s.previousPosition;
  // Tested first because a tap that goes down and up within one frame has pressed and released set
  // but held false: it shows as Ended, never as Began.
  if (!s.held[0]) t.phase = TouchPhase::Ended;
  else if (s.pressed[0]) t.phase = TouchPhase::Began;
  else if (t.deltaPosition != Vector2::zero()) t.phase = TouchPhase::Moved;
  else t.phase = TouchPhase::Stationary;
  return t;
}

bool Input::key(KeyCode k) { return validKey(k) && state().keyHeld[static_cast<int>(k)]; }
bool Input::keyPressed(KeyCode k) { return validKey(k) && state().keyPressed[static_cast<int>(k)]; }
bool Input::keyReleased(KeyCode k) { return validKey(k) && state().keyReleased[static_cast<int>(k)]; }
// The reference stays valid, but the next applyQueued replaces the contents.
const std::string& Input::textEntered() { return state().text; }
bool Input::applicationFocused() { return state().focused; }
const std::vector<bool>& Input::focusChanges() { return state().focusChanges; }
Vector3 Input::acceleration() { return state().acceleration; }
void Input::setAcceleration(Vector3 a) { state().acceleration = a; }

// A bad button is dropped here, since applyQueued indexes its arrays without checking.
void Input::queuePointer(int button, bool down, Vector2 position) {
  if (validButton(button)) push(PointerEvent{button, down, position});
}
void Input::queuePointerMove(Vector2 position) { push(MoveEvent{position}); }
void Input::queueKey(KeyCode k, bool down) {
  if (validKey(k)) push(KeyEvent{k, down});
}
void Input::queueText(std::string utf8) { push(TextEvent{std::move(utf8)}); }
void Input::queueFocus(bool focused) { push(FocusEvent{focused}); }

// With other threads queuing, the count may be out of date once the lock is released.
int Input::queuedCount() {
  InputState& s = state();
  std::lock_guard lock(s.queueMutex);
  return int(s.queue.size());
}

// Drops the waiting events and restores the starting values; what was held ends without a release
// being reported.
void Input::reset() {
  InputState& s = state();
  {
    std::lock_guard lock(s.queueMutex);
    s.queue.clear();
  }
  s.position = s.previousPosition = Vector2::zero();
  for (int b = 0; b < buttonCount; ++b) s.held[b] = s.pressed[b] = s.released[b] = false;
  s.keyHeld.reset();
  s.keyPressed.reset();
  s.keyReleased.reset();
  s.text.clear();
  s.focused = true;
  s.focusChanges.clear();
  s.acceleration = Vector3(0.0f, -1.0f, 0.0f);
}

void Input::applyQueued() {
  InputState& s = state();
  s.applying.clear();
  {
    // The lock covers just the swap, so sources do not wait for the replay. What they queue
    // meanwhile is left for the next call.
    std::lock_guard lock(s.queueMutex);
    s.applying.swap(s.queue);
  }
  // Saved before the replay, so several moves make one delta: from (0, 0) by way of (3, 0) to (5,
  // 0) gives (5, 0).
  s.previousPosition = s.position;
  for (int b = 0; b < buttonCount; ++b) s.pressed[b] = s.released[b] = false;
  s.keyPressed.reset();
  s.keyReleased.reset();
  s.text.clear();
  s.focusChanges.clear();
  for (QueuedEvent& e : s.applying) {
    if (auto* p = std::get_if<PointerEvent>(&e)) {
      s.position = p->position;
      // A repeated down (or up) changes nothing but the position.
      if (p->down && !s.held[p->button]) s.pressed[p->button] = true;
      if (!p->down && s.held[p->button]) s.released[p->button] = true;
      // Written last, because the two tests above need the state before this event.
      s.held[p->button] = p->down;
    } else if (auto* m = std::get_if<MoveEvent>(&e)) {
      s.position = m->position;
    } else if (auto* k = std::get_if<KeyEvent>(&e)) {
      int i = static_cast<int>(k->key);
      if (k->down && !s.keyHeld[i]) s.keyPressed[i] = true;
      if (!k->down && s.keyHeld[i]) s.keyReleased[i] = true;
      s.keyHeld[i] = k->down;
    } else if (auto* t = std::get_if<TextEvent>(&e)) {
      s.text += t->utf8;
    } else if (auto* f = std::get_if<FocusEvent>(&e)) {
      // A repeated loss (or gain) is no change.
      if (f->focused != s.focused) s.focusChanges.push_back(f->focused);
      // Losing and regaining focus in one frame leaves focused true, while focusChanges holds
      // false, then true.
      s.focused = f->focused;
    }
  }
  // Lets go of the events' strings now; the vector keeps its capacity for the next swap.
  s.applying.clear();
}

}  // namespace engine
