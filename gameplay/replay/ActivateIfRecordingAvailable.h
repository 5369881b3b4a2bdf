#pragma once
// Shows its target (a "watch the replay" control) only when the recorder has a recording to
// view and, when asked, no tutorial page is up; on this platform the target stays hidden.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class ActivateIfRecordingAvailable : public engine::Behaviour {
  TW_CLASS(ActivateIfRecordingAvailable, engine::Behaviour)
public:
  engine::Ref<engine::GameObject> target;
  bool disableDuringTorials = false;

  void onEnable() override;
  // Hides the target when a tutorial page has come up since it was shown.
  void recheckTutorials();
};
