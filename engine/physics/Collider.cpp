#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/World3D.h"
#include "engine/reflect/Registry.h"

namespace engine {

Collider::~Collider() {
  if (detail::World3D* w = detail::World3D::current()) w->remove(this);
}

Rigidbody* Collider::attachedRigidbody() const { return gameObject() ? gameObject()->getComponentInParent<Rigidbody>() : nullptr; }

void Collider::onEnable() {
  if (detail::World3D* w = detail::World3D::current()) w->add(this);
}

void Collider::onDisable() {
  if (detail::World3D* w = detail::World3D::current()) w->remove(this);
}

TW_REGISTER(Collider) {
  r.property("isTrigger", &Collider::isTrigger, &Collider::setIsTrigger);
  r.property("center", &Collider::center, &Collider::setCenter);
}

}  // namespace engine
