/*
 * Turns a clip's tracks into live targets on an object tree, writes curve values to them, and
 * delivers the clip's events. Binding looks up an object, component and property for each track
 * and stores them in track order, and sampling then walks tracks and targets by the same index.
 * Events take a separate path: the dispatcher publishes event, clip and player in one shared
 * context while the receivers run, and the static getters of AnimationEvent read it.
 */
#include "engine/anim/ClipBinding.h"

#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"

namespace engine {

namespace {

struct EventContext {
  const AnimationEvent* event = nullptr;
  const AnimationClip* clip = nullptr;
  Component* player = nullptr;
};
// Holds null pointers except while an event's receivers run.
EventContext currentEvent;

// Looks at the root's own components only, not at its children.
bool hasReceiver(GameObject* root, std::string_view method) {
  for (auto& c : root->components())
    if (c->type().findMethod(method)) return true;
  return false;
}

}  // namespace

const AnimationEvent* AnimationEvent::current() { return currentEvent.event; }
const AnimationClip* AnimationEvent::currentClip() { return currentEvent.clip; }
Component* AnimationEvent::currentPlayer() { return currentEvent.player; }

void ClipBinding::bind(const AnimationClip& clip, GameObject* root, std::string_view owner) {
  _targets.assign(clip.tracks.size(), Target{});
  // Set even for a null root: the targets then stay invalid and sampling writes nothing.
  _bound = true;
  if (!root) return;
  std::string missing;
  for (size_t i = 0; i < clip.tracks.size(); ++i) {
    const AnimationTrack& t = clip.tracks[i];
    Target& target = _targets[i];
    GameObject* obj = t.path.empty() ? root : root->findChild(t.path);
    std::string problem;
    if (!obj) {
      problem = cat("no object \"", t.path, "\"");
    } else if (!t.type) {
      target.object = obj;
      target.valid = true;
    } else {
      Component* comp = nullptr;
      // The first component that passes isA wins; a second one of that type is not driven.
      for (auto& c : obj->components())
        if (c->type().isA(*t.type)) {
          comp = c.get();
          break;
        }
      if (!comp) problem = cat(t.path.empty() ? std::string("the root") : t.path, " has no ", t.component);
      else if (!target.access.bind(comp, t.property, problem)) target.access.clear();
      else target.valid = true;
    }
    if (!problem.empty()) missing += cat(missing.empty() ? "" : "; ", problem);
  }
  if (!missing.empty()) Log::warning(cat(owner, ": clip \"", clip.name, "\" on ", root->name(), ": ", missing));
}

void ClipBinding::unbind() {
  _targets.clear();
  _bound = false;
}

void ClipBinding::sample(const AnimationClip& clip, float localTime) {
  // Only the track count is compared, so the caller must pass the clip it bound.
  if (!_bound || _targets.size() != clip.tracks.size()) return;
  float v[PropertyAccess::maxChannels];
  for (size_t i = 0; i < _targets.size(); ++i) {
    Target& target = _targets[i];
    if (!target.valid) continue;
    const AnimationTrack& t = clip.tracks[i];
    if (!t.type) {
      GameObject* obj = target.object.get();
      if (!obj) continue;
      // The flag is keyed as a curve: 0.5 or more switches the object on.
      bool on = t.channels.front().curve.evaluate(localTime) >= 0.5f;
      if (obj->activeSelf() != on) obj->setActive(on);
      continue;
    }
    if (!target.access.alive()) continue;
    // Channels the clip leaves alone keep the value they have now.
    if (int(t.channels.size()) < t.channelCount && !target.access.read(v)) continue;
    // If only y is keyed and the property holds (1, 2, 3), a curve value of 5 makes v (1, 5, 3),
    // and all three are written.
    for (const auto& ch : t.channels) v[ch.index] = ch.curve.evaluate(localTime);
    target.access.write(v);
  }
}

bool dispatchAnimationEvents(const AnimationClip& clip, Component* player, double from, double to, bool includeFrom,
                             const uint64_t& serial) {
  if (clip.events.empty()) return true;
  Ref<Component> alive(player);
  const uint64_t startSerial = serial;
  bool keepGoing = true;
  clip.forEachEventPassed(from, to, includeFrom, [&](const AnimationEvent& e) {
    GameObject* root = player->gameObject();
    if (!hasReceiver(root, e.function)) {
      // Keyed by clip and method name, so a looping clip warns once, whichever object plays it.
      static std::set<std::pair<std::string, std::string>> warned;
      if (warned.emplace(clip.name, e.function).second)
        Log::warning(cat("AnimationEvent: clip \"", clip.name, "\" calls \"", e.function, "\" but ", root->name(),
                         " has no component with that method"));
      return true;
    }
    // Saved and put back because a receiver may start another dispatch, which must not wipe this
    // one's context.
    EventContext saved = currentEvent;
    currentEvent = EventContext{&e, &clip, player};
    root->sendMessage(e.function, e.argument);
    currentEvent = saved;
    // The player is tested first, so serial, which may be stored inside it, is not read once it
    // has died.
    keepGoing = alive.get() && serial == startSerial;
    return keepGoing;
  });
  return keepGoing;
}

}  // namespace engine
