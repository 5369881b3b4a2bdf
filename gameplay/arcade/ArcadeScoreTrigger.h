#pragma once
// A trigger area of a level that reports its score event once when something of the given
// layers enters it; `reset` arms it again. ArcadeScoreTriggers resets those below it at once.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Layers.h"
#include "engine/core/Ref.h"

class ArcadeScoreTrigger : public engine::Behaviour {
  TW_CLASS(ArcadeScoreTrigger, engine::Behaviour)
public:
  uint32_t hitLayers = engine::Layers::everything;
  std::string scoreEventId;
  // Replaces the event's message when not empty.
  std::string customMessage;
  bool triggered = false;

  void onTriggerEnter2D(engine::Collider2D* other) override;
  void reset() { triggered = false; }
};

class ArcadeScoreTriggers : public engine::Behaviour {
  TW_CLASS(ArcadeScoreTriggers, engine::Behaviour)
public:
  // Those of the active objects below, gathered at creation.
  std::vector<engine::Ref<ArcadeScoreTrigger>> triggers;

  void awake() override;
  void resetAll();
};
