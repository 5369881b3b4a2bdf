#pragma once
// On the root of a screen or dialog: records the root and its children down to recursiveDepth
// with the scene's AutoUIAnimator the first time it starts, plays their entry tweens each time
// the root is shown and puts them back to rest when it is hidden. With
// uploadFramesBeforeAnimation the first entry waits that many frames, the root parked far
// behind the camera meanwhile, so the layout settling is never seen; the root comes back
// when its entry starts, whatever its own motion. No entry starts while the
// game runs slower than TIME_SCALE_LIMIT_FOR_ANIMATION (a paused game).
#include "framework/core/CachedBehaviour.h"

namespace engine {
class GameObject;
}

class AutoUIAnimated : public CachedBehaviour {
  TW_CLASS(AutoUIAnimated, CachedBehaviour)
public:
  static constexpr float TIME_SCALE_LIMIT_FOR_ANIMATION = 0.1f;
  static constexpr float HIDE_Z_COORDINATE = -10000;

  int recursiveDepth = 1;               // deepest level below the root that is animated
  int uploadFramesBeforeAnimation = 0;  // frames to wait before the first entry
  bool inited = false;
  bool started = false;
  bool tweenReady = false;
  int frameNumber = 0;  // frames counted since start, up to the wait

  void start() override;
  void onEnable() override;
  void onDisable() override;
  void update() override;

private:
  void init();
  bool recordSubtree(engine::GameObject* object, int depth);
  void tweenStartStep();
  void startTweens(engine::GameObject* object, int depth);
  void restoreSubtree(engine::GameObject* object, int depth);
  void unpark();
  bool _parked = false;
  float _parkedFromZ = 0;  // the root's local z before it was parked
};
