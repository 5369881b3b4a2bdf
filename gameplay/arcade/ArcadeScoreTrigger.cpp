/*
 * Turns a physics entry into one arcade score report: an accepted collider sends the event to the
 * ArcadeScore singleton and leaves the trigger spent until it is reset. The group component
 * gathers its triggers once at awake and can then re-arm them together.
 */
#include "gameplay/arcade/ArcadeScoreTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/reflect/Registry.h"
#include "gameplay/arcade/ArcadeScore.h"

TW_REGISTER(ArcadeScoreTrigger) {
  r.field("hitLayers", &ArcadeScoreTrigger::hitLayers);
  r.field("scoreEventId", &ArcadeScoreTrigger::scoreEventId);
  r.field("customMessage", &ArcadeScoreTrigger::customMessage);
  r.field("triggered", &ArcadeScoreTrigger::triggered).notScene();
  r.method("reset", &ArcadeScoreTrigger::reset);
}

TW_REGISTER(ArcadeScoreTriggers) { r.method("resetAll", &ArcadeScoreTriggers::resetAll); }

// Neither the run's state nor what entered is tested: the layers choose what scores.
void ArcadeScoreTrigger::onTriggerEnter2D(engine::Collider2D* other) {
  if (!other || triggered || scoreEventId.empty()) return;
  // A collider of another layer leaves the trigger armed for the next one.
  if (!engine::Layers::inMask(other->gameObject()->layer(), hitLayers)) return;
  if (ArcadeScore::hasInstance()) ArcadeScore::i()->reportScoreEvent(scoreEventId, 1.0f, -1, customMessage);
  // Set even when there is no ArcadeScore to report to, so that entry uses up the trigger too.
  triggered = true;
}

void ArcadeScoreTriggers::awake() {
  triggers.clear();
  for (ArcadeScoreTrigger* t : gameObject()->getComponentsInChildren<ArcadeScoreTrigger>(false))
    triggers.emplace_back(t);
}

void ArcadeScoreTriggers::resetAll() {
  for (auto& t : triggers)
    if (ArcadeScoreTrigger* trigger = t.get()) trigger->reset();
}
