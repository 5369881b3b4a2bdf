/*
 * Walks the source's children in order, remembering the one before, and adds a quad of two
 * triangles per joined pair to a mesh it has emptied first, so a missing source leaves nothing
 * drawn.
 */
#include "ui/screen/LineBetweenChildren.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

TW_REGISTER(LineBetweenChildren) {
  r.field("thickness", &LineBetweenChildren::thickness);
  r.field("sourceTransform", &LineBetweenChildren::sourceTransform);
}

void LineBetweenChildren::onPopulateMesh(VertexHelper& vh) {
  vh.clear();
  Transform* source = sourceTransform.get();
  if (!source) return;
  GameObject* owner = source->gameObject();
  const GameObject* previous = nullptr;
  for (size_t i = 0; i < owner->childCount(); ++i) {
    const GameObject* child = owner->child(i);
    if (child->activeSelf() && previous) {
      RectTransform* ra = RectTransform::of(child);
      RectTransform* rb = RectTransform::of(previous);
      if (ra && rb) {
        Vector2 a = ra->anchoredPosition(), b = rb->anchoredPosition();
        // Unit normal of the segment: a = (10, 0) and b = (0, 0) give (0, -1), so with thickness 1
        // the corners are (0, -1), (10, -1), (10, 1) and (0, 1).
        Vector2 n = Vector2(a.y - b.y, -(a.x - b.x)).normalized();
        const int first = vh.currentVertCount();
        for (Vector2 p : {b + n * thickness, a + n * thickness, a - n * thickness, b - n * thickness})
          vh.addVert(Vector3(p.x, p.y, 0), _color, Vector2());
        vh.addTriangle(first, first + 1, first + 2);
        vh.addTriangle(first + 2, first + 3, first);
      }
    }
    // Runs for an inactive child too: with A, an inactive B and C, a strip joins C to B and none
    // joins B to A.
    previous = child;
  }
}
