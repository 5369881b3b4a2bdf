/*
 * Builds a controller from JSON, turning state and parameter names into indices that Animator uses
 * directly on its own arrays. Parameters and states are therefore read before the default state
 * and the transitions that refer to them. Problems are collected along the way instead of ending
 * the parse, and a single one makes the whole result null, so a half-valid controller is not
 * returned. load() puts the content cache in front of the same parser.
 */
#include "engine/anim/AnimatorController.h"

#include "engine/anim/ContentCache.h"

#include <unordered_map>

#include "engine/core/Text.h"
#include "engine/scene/SceneBuilder.h"

namespace engine {

namespace {

std::optional<AnimatorParameterType> parameterType(std::string_view s) {
  if (s == "float") return AnimatorParameterType::Float;
  if (s == "int") return AnimatorParameterType::Int;
  if (s == "bool") return AnimatorParameterType::Bool;
  if (s == "trigger") return AnimatorParameterType::Trigger;
  return std::nullopt;
}

// Names are matched exactly, including case; no match becomes a fault in the caller.
std::optional<ConditionMode> conditionMode(std::string_view s) {
  if (s == "if") return ConditionMode::If;
  if (s == "ifNot") return ConditionMode::IfNot;
  if (s == "greater") return ConditionMode::Greater;
  if (s == "less") return ConditionMode::Less;
  if (s == "equals") return ConditionMode::Equals;
  if (s == "notEquals") return ConditionMode::NotEquals;
  return std::nullopt;
}

// Decides which tests make sense for a type. Floats get no equality test, since
// Animator::conditionHolds() compares the integer slot there, which setFloat() does not write.
bool modeFits(ConditionMode m, AnimatorParameterType t) {
  bool flag = t == AnimatorParameterType::Bool || t == AnimatorParameterType::Trigger;
  switch (m) {
    case ConditionMode::If:
    case ConditionMode::IfNot: return flag;
    case ConditionMode::Greater:
    case ConditionMode::Less: return !flag;
    case ConditionMode::Equals:
    case ConditionMode::NotEquals: return t == AnimatorParameterType::Int;
  }
  return false;
}

// Drops the folders and only the last extension: "anims/hero.ctl.json" gives "hero.ctl".
std::string stemOf(std::string_view path) {
  size_t slash = path.find_last_of('/');
  std::string_view base = slash == std::string_view::npos ? path : path.substr(slash + 1);
  size_t dot = base.find_last_of('.');
  return std::string(dot == std::string_view::npos ? base : base.substr(0, dot));
}

}  // namespace

int AnimatorController::findState(std::string_view n) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == n) return int(i);
  return -1;
}

// The index is also the position in Animator's _values, which is filled in the same order.
// Reordering parameters after an Animator has prepared would mix up their values.
int AnimatorController::findParameter(std::string_view n) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == n) return int(i);
  return -1;
}

std::shared_ptr<AnimatorController> AnimatorController::fromJSON(const JSONNode& doc, std::string_view fileName,
                                                                 std::string& error) {
  if (!doc.isObject()) {
    error = cat(fileName, ": a controller must be a JSON object");
    return nullptr;
  }
  auto ctl = std::make_shared<AnimatorController>();
  // Each fault carries the file name and, where useful, the entry's index, so one load attempt
  // reports many mistakes together.
  std::vector<std::string> faults;
  auto fault = [&](std::string what) { faults.push_back(cat(fileName, ": ", what)); };
  // Unknown keys are refused so that a misspelt "transitions" is reported instead of silently
  // ignored. Only the top level is checked this way.
  for (auto& [key, v] : doc.members())
    if (key != "name" && key != "parameters" && key != "states" && key != "transitions" && key != "defaultState")
      fault(cat("unknown key \"", key, "\""));
  JSONNode name = doc.get("name");
  ctl->name = name.isString() ? name.stringValue() : stemOf(fileName);

  JSONNode params = doc.get("parameters");
  if (params && !params.isArray()) fault("\"parameters\" must be an array");
  for (size_t i = 0; i < params.size(); ++i) {
    JSONNode p = params.at(i);
    std::string where = cat("parameters[", i, "]: ");
    JSONNode pn = p.get("name"), pt = p.get("type"), def = p.get("default");
    // A refused entry is not stored, so a condition that names it later draws a fault of its own.
    if (!pn.isString() || pn.stringValue().empty()) {
      fault(where + "needs a \"name\"");
      continue;
    }
    auto type = pt.isString() ? parameterType(pt.stringValue()) : std::nullopt;
    if (!type) {
      fault(where + "\"type\" is float, int, bool or trigger");
      continue;
    }
    // Lookup returns the first match, so a second parameter of the same name could never be
    // reached.
    if (ctl->findParameter(pn.stringValue()) >= 0) {
      fault(where + cat("parameter \"", pn.stringValue(), "\" named twice"));
      continue;
    }
    AnimatorParameter ap;
    ap.name = pn.stringValue();
    ap.type = *type;
    if (def) {
      bool ok = true;
      switch (ap.type) {
        // The value is stored even when its type is wrong; the fault below then discards the whole
        // controller.
        case AnimatorParameterType::Float: ok = def.isNumber(); ap.defaultFloat = float(def.floatValue()); break;
        case AnimatorParameterType::Int: ok = def.isInteger(); ap.defaultInt = int(def.intValue()); break;
        case AnimatorParameterType::Bool:
        case AnimatorParameterType::Trigger: ok = def.isBool(); ap.defaultBool = def.boolValue(); break;
      }
      if (!ok) fault(where + "\"default\" does not fit the type");
    }
    ctl->parameters.push_back(std::move(ap));
  }

  JSONNode states = doc.get("states");
  if (!states.isArray() || states.size() == 0) fault("needs a non-empty \"states\" array");
  for (size_t i = 0; i < states.size(); ++i) {
    JSONNode s = states.at(i);
    std::string where = cat("states[", i, "]: ");
    JSONNode sn = s.get("name"), clip = s.get("clip"), speed = s.get("speed");
    if (!sn.isString() || sn.stringValue().empty()) {
      fault(where + "needs a \"name\"");
      continue;
    }
    if (ctl->findState(sn.stringValue()) >= 0) {
      fault(where + cat("state \"", sn.stringValue(), "\" named twice"));
      continue;
    }
    AnimatorState st;
    st.name = sn.stringValue();
    std::string err;
    // A path goes through the clip cache, while an object is parsed in place. Leaving the clip out
    // or giving null is allowed and makes a state that writes no pose.
    if (clip.isString()) {
      st.clip = AnimationClip::load(clip.stringValue(), err);
      if (!st.clip) fault(where + err);
    } else if (clip.isObject()) {
      // The label "hero.json#Idle" points errors at the state. It would also supply the default
      // clip name, which is why a clip without a name of its own is renamed below.
      auto inlineClip = AnimationClip::fromJSON(clip, cat(fileName, "#", st.name), err);
      if (!inlineClip) fault(where + err);
      else if (!clip.has("name")) inlineClip->name = st.name;  // an inline clip goes by its state's name
      st.clip = std::move(inlineClip);
    } else if (clip && !clip.isNull()) {
      fault(where + "\"clip\" is a content path or a clip object");
    }
    if (speed) {
      if (!speed.isNumber()) fault(where + "\"speed\" must be a number");
      else st.speed = float(speed.floatValue());
    }
    ctl->states.push_back(std::move(st));
  }

  // Only a state name is accepted, not an index. Without this key the field keeps its initial
  // value, which Animator clamps when it starts.
  if (JSONNode def = doc.get("defaultState")) {
    int d = def.isString() ? ctl->findState(def.stringValue()) : -1;
    if (d < 0) fault("\"defaultState\" names no state");
    else ctl->defaultState = d;
  }

  JSONNode transitions = doc.get("transitions");
  if (transitions && !transitions.isArray()) fault("\"transitions\" must be an array");
  // Kept apart so transitions from any state can go first, with file order preserved inside each
  // group. A to B, any to C, A to D is stored as any to C, A to B, A to D.
  std::vector<AnimatorTransition> anyState, fromState;
  for (size_t i = 0; i < transitions.size(); ++i) {
    JSONNode t = transitions.at(i);
    std::string where = cat("transitions[", i, "]: ");
    AnimatorTransition tr;
    JSONNode from = t.get("from"), to = t.get("to");
    if (!from.isString() || !to.isString()) {
      fault(where + "needs \"from\" and \"to\" state names");
      continue;
    }
    // The word "any" is tested before the state names, so it cannot refer to a state called that.
    // An unknown name also yields -1 but raises a fault, so in a returned controller a negative
    // `from` does mean any state.
    tr.from = from.stringValue() == "any" ? -1 : ctl->findState(from.stringValue());
    tr.to = ctl->findState(to.stringValue());
    if (from.stringValue() != "any" && tr.from < 0) fault(where + cat("no state \"", from.stringValue(), "\""));
    if (tr.to < 0) fault(where + cat("no state \"", to.stringValue(), "\""));
    JSONNode conds = t.get("conditions");
    if (conds && !conds.isArray()) fault(where + "\"conditions\" must be an array");
    for (size_t c = 0; c < conds.size(); ++c) {
      JSONNode cj = conds.at(c);
      std::string cw = cat(where, "conditions[", c, "]: ");
      JSONNode param = cj.get("parameter"), mode = cj.get("mode"), threshold = cj.get("threshold");
      AnimatorCondition cond;
      // Resolved once here, which lets Animator index its values without a range check or a name
      // lookup per frame.
      cond.parameter = param.isString() ? ctl->findParameter(param.stringValue()) : -1;
      auto m = mode.isString() ? conditionMode(mode.stringValue()) : std::nullopt;
      if (cond.parameter < 0) {
        fault(cw + "\"parameter\" names no parameter");
        continue;
      }
      if (!m) {
        fault(cw + "\"mode\" is if, ifNot, greater, less, equals or notEquals");
        continue;
      }
      cond.mode = *m;
      if (!modeFits(cond.mode, ctl->parameters[size_t(cond.parameter)].type)) {
        fault(cw + cat("mode \"", mode.stringValue(), "\" does not fit parameter \"", param.stringValue(), "\""));
        continue;
      }
      // The flag modes take no threshold, and one given with them is ignored. The other modes
      // require it, because a silent 0 would change what the condition tests.
      if (cond.mode != ConditionMode::If && cond.mode != ConditionMode::IfNot) {
        if (!threshold.isNumber()) {
          fault(cw + "needs a number \"threshold\"");
          continue;
        }
        cond.threshold = float(threshold.floatValue());
      }
      tr.conditions.push_back(cond);
    }
    // Returns true only when the key is present and numeric; otherwise `out` keeps the default it
    // had. The result matters for "exitTime", whose mere presence turns the exit test on.
    auto number = [&](const char* key, float& out) {
      JSONNode v = t.get(key);
      if (!v) return false;
      if (!v.isNumber()) {
        fault(where + cat("\"", key, "\" must be a number"));
        return false;
      }
      out = float(v.floatValue());
      return true;
    };
    tr.hasExitTime = number("exitTime", tr.exitTime);
    // With neither conditions nor an exit time the transition would fire on the first evaluation
    // of its state. It waits for one full pass instead: a 2 second state at speed 1 is left after
    // 2 seconds.
    if (tr.conditions.empty() && !tr.hasExitTime) {
      tr.hasExitTime = true;
      tr.exitTime = 1;
    }
    number("duration", tr.duration);
    // A normalized start for the target state: 0.5 enters a 2 second state at 1 second, and skips
    // the events due at its start.
    number("offset", tr.offset);
    if (JSONNode self = t.get("canTransitionToSelf")) tr.canTransitionToSelf = self.boolValue();
    (tr.from < 0 ? anyState : fromState).push_back(std::move(tr));
  }
  // This order is the priority, as Animator::findTransition() takes the first transition that
  // holds.
  ctl->transitions = std::move(anyState);
  ctl->transitions.insert(ctl->transitions.end(), fromState.begin(), fromState.end());

  if (!faults.empty()) {
    error = joinFaults(faults);
    return nullptr;
  }
  return ctl;
}

// A cached controller can serve several Animators, so it is handed out as const. The path passed
// on becomes the error label and, through its stem, the default name.
std::shared_ptr<const AnimatorController> AnimatorController::load(std::string_view relativePath, std::string& error) {
  return loadCachedContent<AnimatorController>(relativePath, error, [](const JSONNode& doc, std::string_view path, std::string& err) {
    return fromJSON(doc, path, err);
  });
}


}  // namespace engine
