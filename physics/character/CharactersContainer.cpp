/*
 * Supplies the spawn transforms that CharacterManager reads, and turns one character's state
 * change into a group verdict by asking the manager in return.
 */
#include "physics/character/CharactersContainer.h"

#include "engine/reflect/Registry.h"
#include "physics/character/CharacterBase.h"
#include "physics/character/CharacterManager.h"

using namespace engine;

TW_REGISTER(CharactersContainer) {
  r.field("charactersInitialTransform", &CharactersContainer::charactersInitialTransform);
  r.field("charactersRoot", &CharactersContainer::charactersRoot);
  r.field("onCharacterStateChanged", &CharactersContainer::onCharacterStateChanged);
  r.field("onCharactersSucceeded", &CharactersContainer::onCharactersSucceeded);
  r.field("onCharactersFailed", &CharactersContainer::onCharactersFailed);
  r.method("reportCharacterStateChange", &CharactersContainer::reportCharacterStateChange);
}

void CharactersContainer::awake() {
  // Fills only unset references, so transforms wired in the scene are kept.
  if (!charactersInitialTransform) charactersInitialTransform = Ref<Transform>(transform());
  if (!charactersRoot) charactersRoot = Ref<Transform>(transform());
}

// The single change is announced before the group verdict, and each report raises exactly one of
// the two verdict events. With one character in SUCCESS and another still PLAYING that is
// onCharactersFailed. Without a manager, a null character also counts as not succeeded.
void CharactersContainer::reportCharacterStateChange(CharacterBase* character) {
  onCharacterStateChanged.invoke(character);
  // Without a manager there are no other characters: this one decides alone.
  bool allSucceeded = CharacterManager::hasInstance() ? CharacterManager::i()->didAllCharactersSucceed()
                                                      : character && character->currentState == CharacterBase::State::SUCCESS;
  if (allSucceeded) onCharactersSucceeded.invoke();
  else onCharactersFailed.invoke();
}
