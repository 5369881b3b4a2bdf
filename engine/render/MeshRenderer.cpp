/*
 * Turns the mesh of the object's MeshFilter into one world draw command and works out its world
 * box. Both paths call prepare before reading the mesh, since that callback may rebuild or replace
 * it. Vertex positions stay local in the command, which carries the object's matrix, while tint
 * and texture transform are applied to the copied vertices.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Registry.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/RenderQueue.h"

namespace engine {

TW_REGISTER(MeshRenderer) {}

Bounds MeshRenderer::bounds() const {
  Transform* t = transform();
  MeshFilter* f = getComponent<MeshFilter>();
  if (f) f->prepare();
  if (!f || !f->mesh || f->mesh->vertices.empty()) return Bounds(t->position(), Vector3::zero());
  const Matrix4x4& m = t->localToWorldMatrix();
  Bounds local = f->mesh->bounds();
  Vector3 lo = local.min(), hi = local.max();
  Bounds b(m.multiplyPoint3x4(lo), Vector3::zero());
  // The bits of i pick a corner: i = 5 (binary 101) takes hi.x, lo.y, hi.z. All eight are needed,
  // because after a rotation any of them can be the outermost.
  for (int i = 1; i < 8; ++i)
    b.encapsulate(m.multiplyPoint3x4({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z}));
  return b;
}

void MeshRenderer::submit(RenderQueue& queue) {
  MeshFilter* f = getComponent<MeshFilter>();
  if (f) f->prepare();
  if (!f || !f->mesh) return;
  const Mesh& mesh = *f->mesh;
  if (mesh.triangles.empty()) return;
  std::string why;
  if (!mesh.isValid(&why)) {
    // Compares addresses, so a broken mesh submitted every frame is logged once. Submitting a
    // valid mesh resets _reported, and a later failure is logged again.
    if (_reported != &mesh) Log::error(cat("MeshRenderer: ", name(), ": mesh ", mesh.name, " not drawn: ", why));
    _reported = &mesh;
    return;
  }
  _reported = nullptr;
  Color tint = materialColor();
  const Material* mat = sharedMaterial.get();
  DrawCommand cmd = materialCommand();
  size_t n = mesh.vertices.size();
  cmd.vertices.resize(n);
  cmd.z.resize(n);
  for (size_t i = 0; i < n; ++i) {
    Vertex2D& v = cmd.vertices[i];
    v.position = {mesh.vertices[i].x, mesh.vertices[i].y};
    v.color = (mesh.colors.empty() ? Color::white() : mesh.colors[i]) * tint;
    Vector2 uv = mesh.uv.empty() ? Vector2() : mesh.uv[i];
    v.uv = mat ? mat->transformUV(uv) : uv;
    cmd.z[i] = mesh.vertices[i].z;
  }
  cmd.indices.assign(mesh.triangles.begin(), mesh.triangles.end());
  cmd.transform = transform()->localToWorldMatrix();
  queue.submitWorld(std::move(cmd), gameObject()->layer(), gameObject());
}

}  // namespace engine
