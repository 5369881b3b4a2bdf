/*
 * Brings an object in from a prototype, the pool or a template and hands it to setPlacementFor,
 * which does the placing for all of them. There the order matters: old children go first, then
 * come parent, position, scale and rotation, and the box centre is added last. Each of these steps
 * has its own switch.
 */
#include "ui/parallax/PlacementReference.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Instantiate.h"
#include "framework/core/ObjectPooler.h"
#include "framework/core/SceneObjectExtension.h"
#include "framework/core/TransformExtension.h"

using namespace engine;

TW_REGISTER_AS(PlacementReference::Box, "PlacementReference.Box") {
  r.field("center", &PlacementReference::Box::center);
  r.field("extents", &PlacementReference::Box::extents);
}

TW_REGISTER(PlacementReference) {
  r.field("clearOnAwake", &PlacementReference::clearOnAwake);
  r.field("clearOnPlacement", &PlacementReference::clearOnPlacement);
  r.field("bounds", &PlacementReference::bounds);
  r.field("preserveAspect", &PlacementReference::preserveAspect);
  r.field("parentOnPlacement", &PlacementReference::parentOnPlacement);
  r.field("applyPosition", &PlacementReference::applyPosition);
  r.field("applyRotation", &PlacementReference::applyRotation);
  r.field("applyScale", &PlacementReference::applyScale);
  r.field("fixedScale", &PlacementReference::fixedScale);
  r.method("clear", &PlacementReference::clear);
}

void PlacementReference::awake() {
  if (clearOnAwake) clear();
}

// The second argument is the one to spare; a transform is not its own child, so all children go.
void PlacementReference::clear() { TransformExtension::destroyAllChildrenExcept(transform(), transform()); }

GameObject* PlacementReference::instantiate(GameObject* proto) {
  if (!proto) return nullptr;
  return setPlacementFor(engine::instantiate(proto), 1);
}

namespace {
// box / object along one axis; an axis without extent drops out (infinite factor).
float ratio(float box, float object) {
  return object > 0 ? box / object : std::numeric_limits<float>::infinity();
}
}  // namespace

GameObject* PlacementReference::setPlacementFor(GameObject* object, float sizeMultiply) {
  if (!object) return nullptr;
  // Has to run before the object is parented, or the object would be destroyed along with the old
  // children.
  if (clearOnPlacement) clear();
  Transform* t = object->transform();
  if (parentOnPlacement) t->setParent(transform(), false);
  if (applyPosition) t->setPosition(transform()->position());
  if (applyScale) {
    const Vector3 box = bounds.size();
    // A box without size on some axis turns fitting off, fixedScale included, and the object gets
    // scale 1.
    if (box.x > 0 && box.y > 0 && box.z > 0) {
      // The bounds must be measured at scale 1; a scale left from earlier use would otherwise
      // distort the factor. If no bounds are found, this scale stays.
      t->setLocalScale(Vector3::one());
      Bounds measured;
      if (!SceneObjectExtension::getCombinedBounds(object, measured)) {
        Log::warning(cat("Could not find renderer bounds for ", object->name()));
      } else {
        const Vector3 size = measured.size();
        Vector3 factor;
        if (fixedScale > 0) {
          factor = Vector3(fixedScale, fixedScale, fixedScale);
        } else {
          Vector3 r(ratio(box.x, size.x), ratio(box.y, size.y), ratio(box.z, size.z));
          if (preserveAspect) {
            // The smallest ratio keeps the object inside the box on every axis: a box of 2, 2, 2
            // and an object of 4, 1, 1 give 0.5, 2, 2, so 0.5 is used. Flat axes are infinite and
            // never win unless all three are flat, which gives 1.
            float k = std::min({r.x, r.y, r.z});
            if (k == std::numeric_limits<float>::infinity()) k = 1;
            factor = Vector3(k, k, k);
          } else {
            // A flat axis keeps scale 1.
            factor = Vector3(std::isinf(r.x) ? 1 : r.x, std::isinf(r.y) ? 1 : r.y, std::isinf(r.z) ? 1 : r.z);
          }
        }
        // sizeMultiply applies to a fixed scale as well as to a fitted one.
        t->setLocalScale(factor * sizeMultiply);
      }
    } else {
      t->setLocalScale(Vector3::one());
    }
  }
  if (applyRotation) t->setRotation(transform()->rotation());
  // The centre is added in local coordinates on top of the position set above, and grows with
  // sizeMultiply as the object does.
  if (applyPosition && bounds.center != Vector3()) t->setLocalPosition(t->localPosition() + bounds.center * sizeMultiply);
  return object;
}

GameObject* PlacementReference::instantiateAndSetPlacementFor(std::string_view name, bool usePool, float sizeMultiply) {
  GameObject* object = usePool ? ObjectPooler::getObject(name) : engine::instantiateTemplate(name);
  // A failed lookup returns before setPlacementFor, so the objects already placed here are kept.
  if (!object) return nullptr;
  return setPlacementFor(object, sizeMultiply);
}

// Once detached, the object is no longer a child and a later clear() does not destroy it.
void PlacementReference::freeObject(GameObject* object) {
  if (object && parentOnPlacement) object->transform()->setParent(nullptr, true);
}
