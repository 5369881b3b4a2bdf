#pragma once
// Where the scene's characters are spawned, and where their outcome changes are announced to
// listeners wired in the scene.
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "framework/core/Singleton.h"

class CharacterBase;

class CharactersContainer : public SingletonBehaviour<CharactersContainer> {
  TW_CLASS(CharactersContainer, engine::Behaviour)
public:
  // One per level scene: the next level's scene may come while the old one still goes.
  static constexpr SingletonDuplicates singletonDuplicates = SingletonDuplicates::WarnInSameScene;

  // Spawn position and rotation; the container's own transform when unset.
  engine::Ref<engine::Transform> charactersInitialTransform;
  // Parent of created characters; the container's own transform when unset.
  engine::Ref<engine::Transform> charactersRoot;
  // Raised with the character whose state changed.
  engine::Event<CharacterBase*> onCharacterStateChanged;
  // Raised after a change when every character succeeded, else onCharactersFailed.
  engine::Event<> onCharactersSucceeded;
  engine::Event<> onCharactersFailed;

  void awake() override;

  void reportCharacterStateChange(CharacterBase* character);
};
