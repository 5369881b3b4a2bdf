#pragma once
// The mesh a graphic builds: vertices in the graphic's local space (its pivot at the origin)
// and triangles as index triples.
#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

struct UIVertex {
  Vector3 position;               // local position
  Color color = Color::white();   // vertex colour (multiplied with the texture)
  Vector2 uv;                     // texture coordinate, 0..1 bottom-left origin
};

class VertexHelper {
public:
  void clear() {
    _verts.clear();
    _indices.clear();
  }
  int currentVertCount() const { return int(_verts.size()); }
  int currentIndexCount() const { return int(_indices.size()); }
  void addVert(const UIVertex& v) { _verts.push_back(v); }
  void addVert(Vector3 position, Color color, Vector2 uv) { _verts.push_back({position, color, uv}); }
  void addTriangle(int a, int b, int c) {
    _indices.push_back(uint32_t(a));
    _indices.push_back(uint32_t(b));
    _indices.push_back(uint32_t(c));
  }
  // Four corners (bottom-left, top-left, top-right, bottom-right) as two triangles.
  void addUIVertexQuad(const UIVertex quad[4]);
  // An axis-aligned quad over `r` with uvs over `uv`.
  void addRect(float xMin, float yMin, float xMax, float yMax, Color color, Vector2 uvMin, Vector2 uvMax);

  UIVertex vertex(int i) const { return _verts[size_t(i)]; }
  void setVertex(int i, const UIVertex& v) { _verts[size_t(i)] = v; }
  std::vector<UIVertex>& vertices() { return _verts; }
  std::vector<uint32_t>& indices() { return _indices; }
  const std::vector<UIVertex>& vertices() const { return _verts; }
  const std::vector<uint32_t>& indices() const { return _indices; }

private:
  std::vector<UIVertex> _verts;
  std::vector<uint32_t> _indices;
};

}  // namespace engine
