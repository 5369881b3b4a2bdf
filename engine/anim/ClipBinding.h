#pragma once
// A clip's tracks resolved on one animated tree: which object, component and property each
// drives. Resolved once (bind) and kept until the tree changes (unbind, then bind again), so
// sampling a frame only evaluates curves and writes values.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/PropertyAccess.h"
#include "engine/core/Ref.h"

namespace engine {

class GameObject;

class ClipBinding {
public:
  // Resolves every track below `root`; tracks whose target is missing are skipped (with one
  // warning naming `owner`).
  void bind(const AnimationClip& clip, GameObject* root, std::string_view owner);
  void unbind();
  bool bound() const { return _bound; }
  // Writes the clip's values at `localTime` (seconds within the clip).
  void sample(const AnimationClip& clip, float localTime);

private:
  struct Target {
    PropertyAccess access;    // the property, when the track drives one
    Ref<GameObject> object;   // the object, when the track drives its active flag
    bool valid = false;
  };
  std::vector<Target> _targets;  // one per track of the clip
  bool _bound = false;
};

// Sends the events `clip` passes between `from` and `to` (see AnimationClip::forEachEventPassed)
// to the object of `player`. False when the player died or `serial` changed (the player
// switched clips or states), which ends the dispatch.
bool dispatchAnimationEvents(const AnimationClip& clip, Component* player, double from, double to, bool includeFrom,
                             const uint64_t& serial);

}  // namespace engine
