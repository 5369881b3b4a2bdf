#pragma once
// The state machine an Animator runs, read from JSON content:
//   {"parameters": [{"name": "run", "type": "bool|int|float|trigger", "default": false}],
//    "defaultState": "Idle",
//    "states": [{"name": "Idle", "clip": "anim/idle.json" or {inline clip}, "speed": 1}],
//    "transitions": [{"from": "Idle" or "any", "to": "Run",
//                     "conditions": [{"parameter": "run", "mode": "if"}],
//                     "exitTime": 0.9, "duration": 0, "offset": 0, "canTransitionToSelf": false}]}
// Condition modes: if / ifNot (bool, trigger), greater / less (int, float; "threshold"),
// equals / notEquals (int). A transition without conditions waits for exit time 1 unless
// it names one. Transitions cut (a duration is accepted and not blended). A state without
// a clip lasts one second and animates nothing. The first state is the default unless named.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/ContentCache.h"
#include "engine/anim/AnimationClip.h"
#include "engine/reflect/FieldCodec.h"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
  std::string name;                                      // what setBool etc. name
  AnimatorParameterType type = AnimatorParameterType::Bool;  // its kind
  float defaultFloat = 0;  // starting value of a Float
  int defaultInt = 0;      // starting value of an Int
  bool defaultBool = false;  // starting value of a Bool or Trigger
};

enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEquals };

struct AnimatorCondition {
  int parameter = 0;                     // index into the parameters
  ConditionMode mode = ConditionMode::If;  // the test
  float threshold = 0;                   // compared with for the number tests
};

struct AnimatorTransition {
  int from = -1;            // state index; -1: from any state
  int to = 0;               // state index
  std::vector<AnimatorCondition> conditions;  // all must hold
  bool hasExitTime = false;  // also wait for the source's normalized time to reach exitTime
  float exitTime = 1;       // normalized time of the source state
  float duration = 0;       // seconds of blend asked for (played as a cut)
  float offset = 0;         // normalized time the destination starts at
  bool canTransitionToSelf = false;  // an any-state transition may restart the current state
};

struct AnimatorState {
  std::string name;                           // what play() names
  std::shared_ptr<const AnimationClip> clip;  // null: an empty state
  float speed = 1;                            // playback speed factor
  // One second for empty states, like a pause.
  float length() const { return clip ? clip->length : 1.0f; }
};

class AnimatorController {
public:
  static constexpr const char* contentKind = "a controller path";  // for field errors
  std::string name;     // file stem or "name"
  std::string source;   // content path ("" when made in code)
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;  // any-state ones first, then in file order
  int defaultState = 0;

  // From content (cached like clips); null with `error`.
  static std::shared_ptr<const AnimatorController> load(std::string_view relativePath, std::string& error);
  static std::shared_ptr<AnimatorController> fromJSON(const JSONNode& doc, std::string_view fileName, std::string& error);

  int findState(std::string_view name) const;
  int findParameter(std::string_view name) const;
};

// Controller fields hold a content path in files; the controller loads when the field is read.
template <>
struct FieldCodec<std::shared_ptr<const AnimatorController>> : ContentPathCodec<AnimatorController> {};

}  // namespace engine
