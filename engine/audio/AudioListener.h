#pragma once
// The ears of the scene. Sound is not placed in space, so what matters is the master
// volume and the global pause, both process-wide and safe to set from any thread (ad SDK
// callbacks restore the volume on their own thread). The component itself marks the
// camera that hears, as scene files expect.
#include "engine/core/Behaviour.h"

namespace engine {

class AudioListener : public Behaviour {
  TW_CLASS(AudioListener, Behaviour)
public:
  // Master volume, 0..1 (values outside are clamped); 1 at start.
  static float volume();
  static void setVolume(float volume);
  // While set, every source that does not ignore the listener's pause holds its place silently.
  static bool pause();
  static void setPause(bool paused);
};

}  // namespace engine
