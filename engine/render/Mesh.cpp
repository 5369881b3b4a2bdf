/*
 * Makes, empties, measures and checks meshes whose lists are public and can be edited freely.
 * Nothing keeps the lists in step as they change, so isValid has to pass before code uses a
 * position in one list to read another, as MeshRenderer does on submit.
 */
#include "engine/render/Mesh.h"

#include "engine/core/Text.h"

namespace engine {

std::shared_ptr<Mesh> Mesh::create(std::string name) {
  auto m = std::make_shared<Mesh>();
  m->name = std::move(name);
  return m;
}

void Mesh::clear() {
  vertices.clear();
  normals.clear();
  uv.clear();
  colors.clear();
  triangles.clear();
}

Bounds Mesh::bounds() const {
  if (vertices.empty()) return Bounds();
  // Starting from the first vertex keeps the origin out of the box when the mesh lies away from
  // it.
  Bounds b(vertices[0], Vector3::zero());
  for (const Vector3& v : vertices) b.encapsulate(v);
  return b;
}

bool Mesh::isValid(std::string* error) const {
  auto fail = [error](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  size_t n = vertices.size();
  if (!normals.empty() && normals.size() != n) return fail(cat(normals.size(), " normals for ", n, " vertices"));
  if (!uv.empty() && uv.size() != n) return fail(cat(uv.size(), " texture coordinates for ", n, " vertices"));
  if (!colors.empty() && colors.size() != n) return fail(cat(colors.size(), " colours for ", n, " vertices"));
  if (triangles.size() % 3 != 0) return fail(cat(triangles.size(), " triangle indices is not a multiple of 3"));
  // Stops at the first bad index: with 4 vertices, 0 to 3 pass while -1 and 4 fail.
  for (size_t i = 0; i < triangles.size(); ++i)
    if (triangles[i] < 0 || size_t(triangles[i]) >= n)
      return fail(cat("triangle index ", triangles[i], " at ", i, " is outside the ", n, " vertices"));
  return true;
}

}  // namespace engine
