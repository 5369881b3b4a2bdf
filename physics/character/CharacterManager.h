#pragma once
// Owns the characters of a run: creates them through a factory at the container's spawn
// point, answers the run's aggregate questions, relays named character events to listener
// objects by method name, and removes the characters after the run. It is ready to exit only
// when every character is, which is what ends a run.
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/Arg.h"
#include "framework/core/SingletonGameplayComponent.h"
#include "physics/character/CharacterBase.h"

namespace engine {
class Transform;
}
class CharacterFactory;

// Events the characters send (to each listener's method of that name):
//   "RegisterSafeLocation"  the pet (CharacterMain*) at every bounce; its safeLocation is the
//                           position it bounced from (a call by name cannot carry a Vector3)
//   "maxHeightChanged"      the pet (CharacterMain*) at every new greatest height
class CharacterManager : public SingletonGameplayComponent<CharacterManager> {
  TW_CLASS(CharacterManager, GameplayComponent)
public:
  // Factory used by createCharacter().
  engine::Ref<CharacterFactory> defaultCharacterFactory;
  // Receivers of named character events.
  std::vector<engine::Ref<engine::GameObject>> characterEventListeners;
  // Characters of the current run, in creation order.
  std::vector<engine::Ref<CharacterBase>> activeCharacters;
  // Seconds from exit or cancel to the removal of the characters.
  float clearCharactersAfterExitTime = 1.0f;

  const std::vector<engine::Ref<CharacterBase>>& _activeCharacters() const { return activeCharacters; }

  // With the default factory, at the container's spawn point and under its root.
  CharacterBase* createCharacter();
  CharacterBase* createCharacter(CharacterFactory* factory);
  CharacterBase* createCharacter(CharacterFactory* factory, engine::Transform* initialTransform, engine::Transform* root);
  void removeCharacter(CharacterBase* character);
  void clearCharacters();
  // Clears after max(0.2, time) seconds; nothing for a negative time.
  void clearCharactersAfter(float time);

  void registerForCharacterEvents(engine::GameObject* listener);
  void removeFromCharacterEvents(engine::GameObject* listener);
  void clearCharacterEventListeners();
  // Calls `methodName` with `parameter` on every behaviour of every live listener that has it;
  // destroyed listeners are pruned.
  void distributeEvent(std::string_view methodName, const engine::Arg& parameter);

  // The character at index, or null.
  CharacterBase* getCharacter(size_t index) const;
  template <class T>
  T* getCharacter(size_t index) const {
    return dynamic_cast<T*>(getCharacter(index));
  }
  engine::Vector3 getCenterOfCharacters() const;
  // The nearest in x-y; the earlier one on equal distances; null when there are none.
  CharacterBase* getClosestCharacter(engine::Vector3 point) const;
  void blockControls();
  void releaseControls();
  bool areAllCharactersReadyToExit() const;
  bool didAnyCharactersSucceed() const;
  bool didAllCharactersSucceed() const;

  void gameplayStarted() override {}
  void gameplayEnded() override {}
  void gameplayContinued() override {}
  void gameplayExit() override { clearCharactersAfter(clearCharactersAfterExitTime); }
  void gameplayCancelled() override { clearCharactersAfter(clearCharactersAfterExitTime); }
  bool isReadyToExit() override { return areAllCharactersReadyToExit(); }

private:
  // Characters still alive, in order (destroyed ones dropped).
  std::vector<CharacterBase*> live() const;
};
