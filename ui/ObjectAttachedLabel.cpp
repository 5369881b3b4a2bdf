/*
 * Keeps a label over a scene object by projecting the object's world position onto the canvas at
 * each update. attachTo supplies the canvas, camera and target that update reads, and deattach
 * drops just the target.
 */
#include "ui/ObjectAttachedLabel.h"

#include "engine/core/Transform.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/CanvasExtensions.h"

using namespace engine;

TW_REGISTER(ObjectAttachedLabel) {
  r.field("attachedTo", &ObjectAttachedLabel::attachedTo);
  r.field("text", &ObjectAttachedLabel::text);
  r.field("hideWhenNotAttached", &ObjectAttachedLabel::hideWhenNotAttached);
  r.field("useOriginalZ", &ObjectAttachedLabel::useOriginalZ);
  r.field("camera", &ObjectAttachedLabel::camera);
  r.field("canvas", &ObjectAttachedLabel::canvas);
  r.field("originalCanvasPos", &ObjectAttachedLabel::originalCanvasPos);
  r.method("deattach", &ObjectAttachedLabel::deattach);
}

void ObjectAttachedLabel::start() { getUiRect(); }

void ObjectAttachedLabel::attachTo(Canvas* onCanvas, Camera* byCamera, GameObject* object) {
  // Returning before any change leaves an earlier attachment in force.
  if (!onCanvas || !byCamera) return;
  canvas = Ref<Canvas>(onCanvas);
  camera = Ref<Camera>(byCamera);
  attachedTo = Ref<GameObject>(object);
  // Undoes the hiding done by deattach or update.
  gameObject()->setActive(true);
  gameObject()->setParent(onCanvas->gameObject(), false);
  gameObject()->setSiblingIndex(0);
  // Read after the reparenting, so the depth kept for update is the one under this canvas.
  if (RectTransform* r = getUiRect()) originalCanvasPos = r->anchoredPosition3D();
}

void ObjectAttachedLabel::deattach() {
  attachedTo = Ref<GameObject>();
  if (hideWhenNotAttached) gameObject()->setActive(false);
}

void ObjectAttachedLabel::update() {
  GameObject* target = attachedTo.get();
  // A null object given to attachTo also ends here, at the next update.
  if (!target) {
    if (hideWhenNotAttached) gameObject()->setActive(false);
    return;
  }
  RectTransform* r = getUiRect();
  if (!r) return;
  Vector2 at = CanvasExtensions::WorldToCanvas(canvas.get(), target->transform()->position(), camera.get());
  r->setAnchoredPosition3D(Vector3(at.x, at.y, useOriginalZ ? originalCanvasPos.z : 0.0f));
}
