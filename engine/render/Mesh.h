#pragma once
// Triangles built by code: vertices with optional normals, texture coordinates and colours
// (one per vertex when given), and triangles as vertex index triples. Normals are kept for
// the code that builds meshes; drawing is unlit and does not use them.
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

class Mesh {
public:
  std::string name;               // for log lines
  std::vector<Vector3> vertices;  // local positions
  std::vector<Vector3> normals;   // one per vertex, or empty
  std::vector<Vector2> uv;        // one per vertex, or empty (all 0)
  std::vector<Color> colors;      // one per vertex, or empty (all white)
  std::vector<int> triangles;     // three indices per triangle

  static std::shared_ptr<Mesh> create(std::string name = "Mesh");
  // Empties every list.
  void clear();
  // Box around the vertices (local); zero without vertices.
  Bounds bounds() const;
  // Whether the lists fit together: attribute lists empty or as long as vertices, triangle
  // indices in range and a multiple of three. `error` says what is wrong.
  bool isValid(std::string* error = nullptr) const;
};

}  // namespace engine
