#pragma once
// Plays an AnimatorController on its object's tree: parameters drive transitions between
// states, each playing a clip. Evaluates in update (scaled time, or unscaled in
// UnscaledTime mode); a disabled animator holds its pose and state and goes on from there
// when enabled again. The curve targets are resolved below the animator's own object on
// first use; rebind() resolves them again after the tree changed (or was copied).
//
// Per evaluation: the state's time advances (a play() takes effect at the next evaluation
// without advancing), the pose is written, the events passed are sent, then one transition
// may fire: triggers its conditions used are consumed and the new state starts (cut) and is
// written at once. Properties a new state does not animate keep their last values.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/ClipBinding.h"
#include "engine/core/Behaviour.h"

namespace engine {

enum class AnimatorUpdateMode { Normal, UnscaledTime };

struct AnimatorStateInfo {
  std::string name;          // the state's name ("" without a controller)
  float normalizedTime = 0;  // passes played: 0.5 halfway through the first, 2.25 a quarter into the third
  float length = 0;          // seconds of one pass of its clip
  float speed = 1;           // the state's speed factor
  bool loop = false;         // whether its clip loops
  bool isName(std::string_view n) const { return name == n; }
};

class Animator : public Behaviour {
  TW_CLASS(Animator, Behaviour)
public:
  std::shared_ptr<const AnimatorController> controller;  // the state machine (a content path in files)
  float speed = 1;                                        // factor on every state's speed
  AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;  // which time it runs on

  // Replaces the controller; parameters and state start over from its defaults.
  void setController(std::shared_ptr<const AnimatorController> c);

  // Parameters; an unknown name or a wrong type is logged and ignored.
  void setBool(std::string_view name, bool value);
  bool getBool(std::string_view name) const;
  void setInteger(std::string_view name, int value);
  int getInteger(std::string_view name) const;
  void setFloat(std::string_view name, float value);
  float getFloat(std::string_view name) const;
  // A trigger stays set until a transition uses it or it is reset.
  void setTrigger(std::string_view name);
  void resetTrigger(std::string_view name);
  bool hasParameter(std::string_view name) const;

  // Jumps to a state at a normalized time (layer 0 or -1: the only layer); applied at the next evaluation.
  void play(std::string_view state, int layer = -1, float normalizedTime = 0);
  AnimatorStateInfo currentStateInfo(int layer = 0) const;
  const std::string& currentStateName() const;
  float normalizedTime() const;
  bool isInState(std::string_view name) const { return currentStateName() == name; }

  // Resolves the curve targets again at the next evaluation.
  void rebind();
  // Runs one evaluation of `deltaTime` seconds now, whether enabled or not.
  void evaluate(float deltaTime);

  void update() override;

private:
  struct Value {
    float f = 0;
    int i = 0;
    bool b = false;
  };
  bool prepare();
  void enter(int state, float normalizedTime);
  void sampleState();
  int findTransition() const;
  bool conditionHolds(const AnimatorCondition& c) const;
  // The parameter of that name and type, or -1 (logged).
  int parameter(std::string_view name, AnimatorParameterType type, bool trigger = false) const;
  void playByName(std::string state) { play(state); }
  void setTriggerByName(std::string name) { setTrigger(name); }
  void resetTriggerByName(std::string name) { resetTrigger(name); }

  std::shared_ptr<const AnimatorController> _running;  // the controller the state below belongs to
  std::vector<Value> _values;
  std::vector<ClipBinding> _bindings;  // per state
  int _state = -1;
  double _time = 0;         // seconds into the state (unwrapped)
  bool _fresh = false;      // the state just started: events at its start time are due
  bool _pendingPlay = false;  // the next evaluation shows the state as set, without advancing
  uint64_t _serial = 0;     // bumped on every state change, ends stale event dispatches
};

}  // namespace engine
