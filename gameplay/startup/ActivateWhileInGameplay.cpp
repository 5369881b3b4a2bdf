/*
 * Hides its own object at start, on exit and on cancel, and shows it when a run starts;
 * gameplayEnded changes nothing, so the object stays visible through a continue.
 */
#include "gameplay/startup/ActivateWhileInGameplay.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Registry.h"

TW_REGISTER(ActivateWhileInGameplay) {}

void ActivateWhileInGameplay::start() { gameObject()->setActive(false); }
void ActivateWhileInGameplay::gameplayStarted() { gameObject()->setActive(true); }
void ActivateWhileInGameplay::gameplayExit() { gameObject()->setActive(false); }
void ActivateWhileInGameplay::gameplayCancelled() { gameObject()->setActive(false); }
