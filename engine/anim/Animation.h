#pragma once
// Simple clip playback without a state machine: one clip at a time from a list, started by
// name. Evaluates in update on scaled time. A "once" clip stops at its end, holding its last
// pose; looping and ping-pong clips play until stopped; "clampForever" holds its last pose
// and keeps playing. Targets are resolved below the component's own object on first use.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/ClipBinding.h"
#include "engine/core/Behaviour.h"

namespace engine {

class Animation : public Behaviour {
  TW_CLASS(Animation, Behaviour)
public:
  std::shared_ptr<const AnimationClip> clip;                // the default clip; null: the first of `clips`
  std::vector<std::shared_ptr<const AnimationClip>> clips;  // the clips it can play (content paths in files)
  bool playAutomatically = true;  // play the default clip whenever the component is enabled
  float speed = 1;                // playback speed factor

  // Plays the default clip, or the named one; playing a clip that plays already goes on.
  // False (logged) when there is no such clip.
  bool play();
  bool play(std::string_view name);
  // Stops and rewinds; the pose stays as it is.
  void stop();
  // Back to the start of the current clip.
  void rewind();
  bool isPlaying() const { return _playing; }
  bool isPlaying(std::string_view name) const;
  // The clip playing or last played, or null.
  const AnimationClip* currentClip() const { return _current.get(); }
  // Seconds into the current clip (unwrapped).
  double time() const { return _time; }
  void addClip(std::shared_ptr<const AnimationClip> c);
  // Writes the current clip's pose at the current time now.
  void sample();
  // Resolves the curve targets again on next use.
  void rebind();
  // Advances playback by `deltaTime` seconds now, whether enabled or not.
  void evaluate(float deltaTime);

  void onEnable() override;
  void update() override;

private:
  struct Bound {
    std::shared_ptr<const AnimationClip> clip;
    ClipBinding binding;
  };
  const AnimationClip* defaultClip() const;
  std::shared_ptr<const AnimationClip> findClip(std::string_view name) const;
  bool startClip(std::shared_ptr<const AnimationClip> c);
  ClipBinding& bindingFor(const std::shared_ptr<const AnimationClip>& c);
  void playDefault() { play(); }
  void playByName(std::string name) { play(name); }

  std::shared_ptr<const AnimationClip> _current;
  std::vector<Bound> _bound;
  double _time = 0;
  bool _playing = false;
  bool _fresh = false;
  bool _pendingPlay = false;
  uint64_t _serial = 0;
};

}  // namespace engine
