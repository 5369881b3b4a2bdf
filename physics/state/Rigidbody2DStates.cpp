/*
 * Gathers the state components under one object and passes record and restore calls on to them.
 * The list is built by start or init, or by the first call that needs it.
 */
#include "physics/state/Rigidbody2DStates.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Registry.h"

using namespace engine;

TW_REGISTER(Rigidbody2DStates) {
  r.field("states", &Rigidbody2DStates::states);
  r.method("init", &Rigidbody2DStates::init);
  r.method("recordStates", &Rigidbody2DStates::recordStates);
  r.method("returnStates", &Rigidbody2DStates::returnStates);
}

void Rigidbody2DStates::start() { collect(); }

void Rigidbody2DStates::init() { collect(); }

void Rigidbody2DStates::collect() {
  // Clearing first keeps a repeated collection from listing a state twice. States added later are
  // missed until the next collection.
  states.clear();
  if (GameObject* o = gameObject())
    for (Rigidbody2DState* s : o->getComponentsInChildren<Rigidbody2DState>()) states.emplace_back(s);
  _collected = true;
}

void Rigidbody2DStates::recordStates() {
  if (!_collected) collect();
  for (auto& s : states)
    if (s) s->recordState();
}

void Rigidbody2DStates::returnStates() {
  if (!_collected) collect();
  for (auto& s : states)
    if (s) s->returnState();
}
