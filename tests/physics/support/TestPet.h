#pragma once
// The pet the physics tests share: a body, a circle collider and the centre, head and side
// markers that the hit rules read.
#include "engine/math/Vector2.h"
#include "physics/character/CharacterMain.h"

namespace physicstest {

CharacterMain* makeTestPet(engine::Vector2 position, float gravityScale);

}  // namespace physicstest
