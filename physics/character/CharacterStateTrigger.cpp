/*
 * Filters entering objects by run state, layer and the presence of a CharacterBase, then applies
 * the configured outcome and raises the event. Success triggers also record themselves in a shared
 * slot on awake.
 */
#include "physics/character/CharacterStateTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/reflect/Registry.h"
#include "physics/character/CharacterRunLinks.h"

using namespace engine;

TW_REGISTER(CharacterStateTrigger) {
  r.field("state", &CharacterStateTrigger::state);
  r.field("visitLayerMask", &CharacterStateTrigger::visitLayerMask);
  r.field("triggered", &CharacterStateTrigger::triggered);
}

// The local static is created on first use, and returning a reference lets awake write to it.
Ref<CharacterStateTrigger>& CharacterStateTrigger::successSlot() {
  static Ref<CharacterStateTrigger> slot;
  return slot;
}

CharacterStateTrigger* CharacterStateTrigger::currentSuccessTrigger() { return successSlot().get(); }

void CharacterStateTrigger::awake() {
  // A later success trigger overwrites an earlier one, and the earlier one is not restored
  // afterwards.
  if (state == CharacterBase::State::SUCCESS) successSlot() = Ref<CharacterStateTrigger>(this);
}

void CharacterStateTrigger::onTriggerEnter2D(Collider2D* other) {
  if (!other || !CharacterRunLinks::inGame()) return;
  GameObject* o = other->gameObject();
  if (!Layers::inMask(o->layer(), visitLayerMask)) return;
  if (CharacterBase* character = o->getComponent<CharacterBase>()) handleHitTo(character);
}

void CharacterStateTrigger::handleHitTo(CharacterBase* character) {
  if (state == CharacterBase::State::SUCCESS) character->setAsSuccess();
  else if (state == CharacterBase::State::FAILED) character->setAsFailed();
  // Raised for PLAYING too, and after the outcome call in the other cases.
  triggered.invoke();
}
