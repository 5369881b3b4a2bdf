#pragma once
// Makes a character at a pose under a parent.
#include "engine/core/Behaviour.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {
class Transform;
}
class CharacterBase;

class CharacterFactory : public engine::Behaviour {
  TW_CLASS(CharacterFactory, engine::Behaviour)
public:
  // The new character, or null when nothing could be made.
  virtual CharacterBase* createCharacter(engine::Vector3 position, engine::Quaternion rotation, engine::Transform* parent) = 0;
};
