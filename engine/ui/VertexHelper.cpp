/*
 * Appends quads to the mesh as four vertices and two triangles that share the diagonal from the
 * first to the third corner.
 */
#include "engine/ui/VertexHelper.h"

namespace engine {

void VertexHelper::addUIVertexQuad(const UIVertex quad[4]) {
  // Read before the corners are added, so the indices point at the new ones: with 4 vertices
  // present, the triangles are 4, 5, 6 and 6, 7, 4.
  int start = currentVertCount();
  for (int i = 0; i < 4; ++i) addVert(quad[i]);
  addTriangle(start, start + 1, start + 2);
  addTriangle(start + 2, start + 3, start);
}

void VertexHelper::addRect(float xMin, float yMin, float xMax, float yMax, Color color, Vector2 uvMin, Vector2 uvMax) {
  UIVertex q[4] = {{{xMin, yMin, 0}, color, {uvMin.x, uvMin.y}},
                   {{xMin, yMax, 0}, color, {uvMin.x, uvMax.y}},
                   {{xMax, yMax, 0}, color, {uvMax.x, uvMax.y}},
                   {{xMax, yMin, 0}, color, {uvMax.x, uvMin.y}}};
  addUIVertexQuad(q);
}

}  // namespace engine
