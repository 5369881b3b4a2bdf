/*
 * Builds a pet with its body, collider and marker children, then hands the markers to the
 * character component. As children, the markers move along with the body.
 */
#include "physics/support/TestPet.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace physicstest {

using namespace engine;

CharacterMain* makeTestPet(Vector2 position, float gravityScale) {
  GameObject* o = GameObject::create("Pet");
  o->transform()->setPosition(Vector3(position.x, position.y, 0));
  auto* body = o->addComponent<Rigidbody2D>();
  body->setMass(1.0f);
  // Without this a collision could spin the body and swing the head and side markers around it.
  body->setFreezeRotation(true);
  body->setGravityScale(gravityScale);
  o->addComponent<CircleCollider2D>();
  GameObject* center = GameObject::create("Center", o);
  GameObject* head = GameObject::create("Head", o);
  head->transform()->setLocalPosition(Vector3(0, 0.4f, 0));
  // The side marker hangs under the centre, so its 0.2 offset is measured from there.
  GameObject* side = GameObject::create("SideLimit", center);
  side->transform()->setLocalPosition(Vector3(0.2f, 0, 0));
  auto* pet = o->addComponent<CharacterMain>();
  pet->center = Ref<Transform>(center->transform());
  pet->upLimit = Ref<Transform>(head->transform());
  pet->sidehitLimit = Ref<Transform>(side->transform());
  return pet;
}

}  // namespace physicstest
