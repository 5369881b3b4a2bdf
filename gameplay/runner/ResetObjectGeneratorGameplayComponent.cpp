/*
 * Places two copies of a template beside the camera's position and keeps track of them for
 * removal. hasCharacterDroppedEnough only answers whether the watched pet has fallen far enough;
 * it creates nothing itself. clearEverything also forgets the pet, so character has to be set
 * again after each charactersCreated before that test can succeed.
 */
#include "gameplay/runner/ResetObjectGeneratorGameplayComponent.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/reflect/Registry.h"
#include "engine/render/Camera.h"
#include "engine/scene/Instantiate.h"
#include "gameplay/levels/LevelDetails.h"
#include "physics/character/CharacterMain.h"

using namespace engine;

TW_REGISTER(ResetObjectGeneratorGameplayComponent) {
  r.field("resetObjectTemplate", &ResetObjectGeneratorGameplayComponent::resetObjectTemplate);
  r.field("startCreateTime", &ResetObjectGeneratorGameplayComponent::startCreateTime);
  r.field("startMinDrop", &ResetObjectGeneratorGameplayComponent::startMinDrop);
  r.field("character", &ResetObjectGeneratorGameplayComponent::character).notScene();
  r.method("clearEverything", &ResetObjectGeneratorGameplayComponent::clearEverything);
  r.method("createResetObjects", &ResetObjectGeneratorGameplayComponent::createResetObjects);
}

void ResetObjectGeneratorGameplayComponent::clearEverything() {
  // An object destroyed elsewhere leaves an empty reference, which is skipped.
  for (const Ref<GameObject>& o : createdObjects)
    if (GameObject* g = o.get()) Object::destroy(g);
  createdObjects.clear();
  character = {};
}

bool ResetObjectGeneratorGameplayComponent::hasCharacterDroppedEnough() const {
  CharacterMain* pet = character.get();
  if (!pet) return false;
  // The drop must exceed the limit: with a maxHeight of 10 and a limit of 6, a centre at 3.9
  // counts and one at exactly 4 does not.
  return pet->maxHeight - pet->getCenter().y > startMinDrop;
}

void ResetObjectGeneratorGameplayComponent::createResetObjects() {
  GameObject* original = resetObjectTemplate.get();
  LevelDetails* level = LevelDetails::i();
  // A camera found here implies a level, so level needs no test of its own further down.
  Camera* camera = level ? level->gameCamera.get() : nullptr;
  if (!original || !camera) return;
  CharacterMain* pet = character.get();
  const float depth = pet ? pet->getCenter().z : 0.0f;
  const Vector3 c = camera->transform()->position();
  GameObject* root = level->obstaclesRoot.get();
  // A camera at x 10, y 4 puts the copies at x 7.5 and 12.5, both at y 3.25, in the pet's depth
  // plane.
  for (float dx : {-2.5f, 2.5f}) {
    GameObject* made = instantiate(original, Vector3(c.x + dx, c.y - 0.75f, depth), Quaternion::identity(), root);
    if (made) createdObjects.push_back(Ref<GameObject>(made));
  }
  lastCreateTime = float(Time::time());
}
