/*
 * Runs a controller as a state machine: an evaluation advances the state's time, writes the pose,
 * sends events and takes at most one transition. The setters, play() and evaluate() go through
 * prepare() first, which rebuilds values, bindings and state when `controller` differs from
 * `_running`. The const getters cannot rebuild, so they fall back to defaults until that has
 * happened. The controller itself is const; what changes while playing is kept in the Animator.
 */
#include "engine/anim/Animator.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/reflect/Registry.h"

namespace engine {

namespace {
// currentStateName() returns a reference, so the empty name needs storage that outlives the call.
const std::string noName;

const char* typeName(AnimatorParameterType t) {
  switch (t) {
    case AnimatorParameterType::Float: return "float";
    case AnimatorParameterType::Int: return "int";
    case AnimatorParameterType::Bool: return "bool";
    case AnimatorParameterType::Trigger: return "trigger";
  }
  return "?";
}
}  // namespace

// Clearing _running makes the next prepare() start over even when the same controller is given
// again; assigning the same pointer to the field would not.
void Animator::setController(std::shared_ptr<const AnimatorController> c) {
  controller = std::move(c);
  _running.reset();
  ++_serial;
}

// Returns true only when there is a state to play. A controller without states still gets its
// parameter values, but _state stays -1.
bool Animator::prepare() {
  if (controller != _running) {
    _running = controller;
    _values.clear();
    _bindings.clear();
    _state = -1;
    ++_serial;
    if (!_running) return false;
    for (const AnimatorParameter& p : _running->parameters) {
      Value v;
      v.f = p.defaultFloat;
      v.i = p.defaultInt;
      v.b = p.defaultBool;
      _values.push_back(v);
    }
    _bindings.resize(_running->states.size());
    if (_running->states.empty()) return false;
    // The default index is clamped into the state list, and the pending flag makes the first
    // evaluation show time 0 instead of skipping ahead by a frame.
    enter(std::clamp(_running->defaultState, 0, int(_running->states.size()) - 1), 0);
    _pendingPlay = true;
  }
  return _running && _state >= 0;
}

// Turns passes into seconds: 0.25 of a 2 second state starts at 0.5. Only a start at exactly 0
// marks the state fresh, so entering midway sends no event lying right at the entry time.
void Animator::enter(int state, float normalizedTime) {
  _state = state;
  _time = double(normalizedTime) * _running->states[size_t(state)].length();
  _fresh = normalizedTime == 0;
  ++_serial;
}

// Looks in `controller`, not _running, so names resolve before the first prepare(). With `trigger`
// set, a trigger is accepted as well as the asked type, which lets getBool() read one.
int Animator::parameter(std::string_view name, AnimatorParameterType type, bool trigger) const {
  const AnimatorController* c = controller.get();
  int i = c ? c->findParameter(name) : -1;
  if (i < 0) {
    Log::warning(cat("Animator: ", gameObject() ? gameObject()->name() : noName, ": parameter \"", name,
                     "\" does not exist"));
    return -1;
  }
  AnimatorParameterType actual = c->parameters[size_t(i)].type;
  bool fits = actual == type || (trigger && actual == AnimatorParameterType::Trigger);
  if (!fits) {
    Log::warning(cat("Animator: ", gameObject() ? gameObject()->name() : noName, ": parameter \"", name, "\" is a ",
                     typeName(actual), ", not a ", typeName(type)));
    return -1;
  }
  return i;
}

void Animator::setBool(std::string_view name, bool value) {
  int i = parameter(name, AnimatorParameterType::Bool);
  // prepare() comes first, or a later rebuild would overwrite the value with its default. The `||
  // _running` lets a controller without states store values too.
  if (i >= 0 && (prepare() || _running)) _values[size_t(i)].b = value;
}

bool Animator::getBool(std::string_view name) const {
  int i = parameter(name, AnimatorParameterType::Bool, true);
  if (i < 0) return false;
  // Until prepare() has adopted the current controller, _values belongs to the previous one or is
  // empty, so the declared default is returned.
  return _running == controller ? _values[size_t(i)].b : controller->parameters[size_t(i)].defaultBool;
}

void Animator::setInteger(std::string_view name, int value) {
  int i = parameter(name, AnimatorParameterType::Int);
  if (i >= 0 && (prepare() || _running)) _values[size_t(i)].i = value;
}

int Animator::getInteger(std::string_view name) const {
  int i = parameter(name, AnimatorParameterType::Int);
  if (i < 0) return 0;
  return _running == controller ? _values[size_t(i)].i : controller->parameters[size_t(i)].defaultInt;
}

void Animator::setFloat(std::string_view name, float value) {
  int i = parameter(name, AnimatorParameterType::Float);
  if (i >= 0 && (prepare() || _running)) _values[size_t(i)].f = value;
}

float Animator::getFloat(std::string_view name) const {
  int i = parameter(name, AnimatorParameterType::Float);
  if (i < 0) return 0;
  return _running == controller ? _values[size_t(i)].f : controller->parameters[size_t(i)].defaultFloat;
}

void Animator::setTrigger(std::string_view name) {
  int i = parameter(name, AnimatorParameterType::Trigger);
  // Triggers share the `b` slot with bools; the difference is that evaluate() clears them when a
  // transition using them fires.
  if (i >= 0 && (prepare() || _running)) _values[size_t(i)].b = true;
}

void Animator::resetTrigger(std::string_view name) {
  int i = parameter(name, AnimatorParameterType::Trigger);
  if (i >= 0 && (prepare() || _running)) _values[size_t(i)].b = false;
}

bool Animator::hasParameter(std::string_view name) const {
  return controller && controller->findParameter(name) >= 0;
}

void Animator::play(std::string_view state, int layer, float normalizedTime) {
  if (layer > 0) {
    Log::warning(cat("Animator: layer ", layer, " does not exist (there is one layer)"));
    return;
  }
  // Preparing first makes the index found below refer to the current controller, and keeps a later
  // rebuild from replacing the requested state with the default one.
  if (!prepare() && !_running) {
    Log::warning(cat("Animator: ", gameObject() ? gameObject()->name() : noName, ": no controller to play \"",
                     state, "\" on"));
    return;
  }
  int s = _running->findState(state);
  if (s < 0) {
    Log::warning(cat("Animator: ", gameObject() ? gameObject()->name() : noName, ": state \"", state,
                     "\" could not be found"));
    return;
  }
  enter(s, normalizedTime);
  _pendingPlay = true;
}

AnimatorStateInfo Animator::currentStateInfo(int) const {
  AnimatorStateInfo info;
  // A controller swapped through the field but not yet prepared reports no state, rather than one
  // of the old controller.
  if (!_running || _state < 0 || _running != controller) return info;
  const AnimatorState& s = _running->states[size_t(_state)];
  info.name = s.name;
  info.length = s.length();
  info.normalizedTime = normalizedTime();
  info.speed = s.speed;
  info.loop = s.clip && s.clip->isLooping();
  return info;
}

const std::string& Animator::currentStateName() const {
  if (!_running || _state < 0 || _running != controller) return noName;
  return _running->states[size_t(_state)].name;
}

float Animator::normalizedTime() const {
  if (!_running || _state < 0) return 0;
  float len = _running->states[size_t(_state)].length();
  // The count of passes keeps growing: 3 seconds into a 2 second state is 1.5. A length of 0 gives
  // 0 instead of dividing by it.
  return len > 0 ? float(_time / len) : 0.0f;
}

void Animator::rebind() {
  for (ClipBinding& b : _bindings) b.unbind();
}

void Animator::update() {
  if (!controller) return;
  evaluate(updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

void Animator::sampleState() {
  const AnimatorState& s = _running->states[size_t(_state)];
  if (!s.clip) return;
  ClipBinding& b = _bindings[size_t(_state)];
  // Binding is delayed to the first sample of each state, which is also how rebind() takes effect:
  // it only unbinds. A state without a clip writes nothing.
  if (!b.bound()) b.bind(*s.clip, gameObject(), "Animator");
  b.sample(*s.clip, s.clip->localTime(_time));
}

bool Animator::conditionHolds(const AnimatorCondition& c) const {
  const Value& v = _values[size_t(c.parameter)];
  bool isFloat = _running->parameters[size_t(c.parameter)].type == AnimatorParameterType::Float;
  float n = isFloat ? v.f : float(v.i);
  switch (c.mode) {
    case ConditionMode::If: return v.b;
    case ConditionMode::IfNot: return !v.b;
    case ConditionMode::Greater: return n > c.threshold;
    case ConditionMode::Less: return n < c.threshold;
    // Equality works on the integer slot and cuts the threshold's fraction, so 2.7 compares as 2.
    // modeFits() admits these modes for int parameters only.
    case ConditionMode::Equals: return v.i == int(c.threshold);
    case ConditionMode::NotEquals: return v.i != int(c.threshold);
  }
  return false;
}

// The first match in list order wins, and fromJSON() places transitions from any state ahead of
// the others.
int Animator::findTransition() const {
  const auto& ts = _running->transitions;
  float nt = normalizedTime();
  for (size_t i = 0; i < ts.size(); ++i) {
    const AnimatorTransition& t = ts[i];
    if (t.from >= 0 && t.from != _state) continue;
    // The self check concerns only transitions from any state; one written explicitly from a state
    // to itself passes.
    if (t.from < 0 && t.to == _state && !t.canTransitionToSelf) continue;
    // Compared with the unwrapped pass count, so exit time 0.5 still holds at 1.2. The small
    // margin absorbs rounding just short of the exit time.
    if (t.hasExitTime && nt + 1e-6f < t.exitTime) continue;
    bool all = true;
    for (const AnimatorCondition& c : t.conditions)
      if (!conditionHolds(c)) {
        all = false;
        break;
      }
    if (all) return int(i);
  }
  return -1;
}

void Animator::evaluate(float deltaTime) {
  if (!prepare()) return;
  // Held while events run: a handler may replace the controller.
  std::shared_ptr<const AnimatorController> ctl = _running;
  // An alias, not a copy: reads through it see changes that event handlers cause by play() or
  // setController().
  const uint64_t& serial = _serial;
  if (_pendingPlay) {
    _pendingPlay = false;
    deltaTime = 0;
  }
  const AnimatorState* s = &ctl->states[size_t(_state)];
  double from = _time;
  _time += double(deltaTime) * speed * s->speed;
  sampleState();
  // Cleared before the events go out, because a handler calling play() may set it again for the
  // state it starts.
  bool fresh = _fresh;
  _fresh = false;
  if (s->clip) {
    auto clip = s->clip;
    // A false result ends the evaluation here, before `s` and the transitions are used against a
    // state that may have changed.
    if (!dispatchAnimationEvents(*clip, this, from, _time, fresh, serial)) return;
  }
  int t = findTransition();
  if (t < 0) return;
  const AnimatorTransition& tr = ctl->transitions[size_t(t)];
  // Only triggers named by the fired transition are consumed; others stay set for later
  // evaluations.
  for (const AnimatorCondition& c : tr.conditions)
    if (ctl->parameters[size_t(c.parameter)].type == AnimatorParameterType::Trigger) _values[size_t(c.parameter)].b = false;
  enter(tr.to, tr.offset);
  // Written in the same evaluation, so the old state's pose is not left showing for a frame.
  sampleState();
  s = &ctl->states[size_t(_state)];
  fresh = _fresh;
  _fresh = false;
  if (s->clip && fresh) {
    auto clip = s->clip;
    // An empty range including its start sends just the events at time 0. The next evaluation is
    // no longer fresh and excludes that time, so they are not sent twice.
    dispatchAnimationEvents(*clip, this, _time, _time, true, serial);
  }
}

TW_REGISTER(Animator) {
  r.field("controller", &Animator::controller);
  r.field("speed", &Animator::speed);
  r.field("updateMode", &Animator::updateMode);
  // The wrappers take one owned string; a pointer to play() itself would not carry its default
  // arguments.
  r.method("play", &Animator::playByName);
  r.method("setTrigger", &Animator::setTriggerByName);
  r.method("resetTrigger", &Animator::resetTriggerByName);
  r.method("rebind", &Animator::rebind);
}

}  // namespace engine
