/*
 * Turns a rope's chain of links into mesh geometry in two stages: TakeShape copies the links into
 * local space, and ProjectPoints walks that copy and lays points along one Bézier piece per link.
 * The strip splits the stages in time: update takes a snapshot into _taken and sets _pending, and
 * the mesh filter's beforeUse hook later builds from the newest snapshot, so snapshots nobody used
 * are simply overwritten. The tube runs both stages on each update. Init in both classes finds or
 * adds the renderer and filter and creates the mesh that later updates refill.
 */
#include "physics/rope/RopeMesh.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/reflect/Registry.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "physics/character/CharacterRunLinks.h"
#include "physics/rope/Rope.h"
#include "physics/rope/RopeSegment.h"

using namespace engine;

namespace {

// A zero vector stays zero instead of dividing by zero, so coinciding points cannot put NaN into
// the curve; unit3 keeps the same rule for the mesh normals.
Vector2 unit(Vector2 v) {
  float m = v.magnitude();
  return m > 0 ? v / m : Vector2::zero();
}

Vector3 unit3(Vector3 v) {
  float m = v.magnitude();
  return m > 0 ? v / m : Vector3::zero();
}

}  // namespace

TW_REGISTER(RopeMesh) {
  r.field("rope", &RopeMesh::rope);
  r.field("thickness", &RopeMesh::thickness);
  r.method("ReInit", &RopeMesh::ReInit);
  r.method("UpdateRopeMesh", &RopeMesh::UpdateRopeMesh);
}

// a, b and c add up to p3 - p0, so t = 0 gives p0 and t = 1 gives p3, which lets neighbouring
// pieces meet at the joint.
Vector2 RopeMesh::GetPoint(float t, Vector2 p0, Vector2 p1, Vector2 p2, Vector2 p3) {
  Vector2 a = (p1 - p0) * 3.0f;
  Vector2 b = (p2 - p1) * 3.0f - a;
  Vector2 c = p3 - p0 - a - b;
  return p0 + a * t + b * (t * t) + c * (t * t * t);
}

bool RopeMesh::TakeShape(Shape& shape) const {
  if (!rope || rope->links.empty()) return false;
  const auto& links = rope->links;
  shape.length = rope->Length();
  // One inverse for every point: the same matrix the transform would invert for each.
  const Matrix4x4 toLocal = transform()->worldToLocalMatrix();
  auto local = [&](Vector2 w) { return Vector2(toLocal.multiplyPoint3x4(Vector3(w.x, w.y, 0))); };
  // The template's collider, found once rather than for each of the rope's own links.
  const float linkLength = rope->UnscaledSegmentColliderSize();
  shape.links.resize(links.size());
  for (size_t k = 0; k < links.size(); ++k) {
    LinkShape& l = shape.links[k];
    // The caller may reuse a Shape from an earlier frame, so each entry is reset first; otherwise
    // a link that has since gone would still count as present.
    l = LinkShape();
    RopeSegment* link = links[k].get();
    if (!link) continue;
    l.present = true;
    l.size = link->LinkScaledSize();
    l.origin = local(Vector2(link->transform()->position()));
    // The shared length holds only for links owned by this rope; a link that names another owner
    // works out its length from that owner.
    l.farEnd = local(link->rope.get() == rope.get() ? link->GlobalEndPosition(linkLength) : link->GlobalEndPosition());
  }
  return true;
}

void RopeMesh::ProjectPoints(std::vector<Vector3>& out) const {
  if (out.empty()) return;
  Shape shape;
  if (TakeShape(shape)) ProjectPoints(shape, out);
}

// Walks the chain once, with j the current link and m the distance already covered inside it. Each
// point sits at t = m / r of its link's curve, so points are evenly spaced by chain length, not by
// arc length of the curve.
void RopeMesh::ProjectPoints(const Shape& shape, std::vector<Vector3>& out) {
  const auto& links = shape.links;
  if (links.empty() || out.empty()) return;
  float length = shape.length;
  // A chain of zero-size links has no curve to lay points on.
  if (!(length > 0)) return;
  const size_t n = out.size();
  // Both ends get a point, hence n - 1 gaps: a length of 10 with 11 points gives a spacing of 1. A
  // single point lands at the rope's start and avoids the division by zero.
  const float spacing = n > 1 ? length / float(n - 1) : 0.0f;
  auto size = [&](size_t k) { return links[k].present ? links[k].size : 0.0f; };
  auto origin = [&](size_t k) { return links[k].origin; };
  auto farEnd = [&](size_t k) { return links[k].farEnd; };

  size_t j = 0;
  float m = 0, t = 0, r = 0;
  Vector2 p0, p1, p2, p3;
  for (size_t i = 0; i < n; ++i) {
    // The control points are recomputed only when the walk enters another link; points on the same
    // link reuse them.
    r = size(j);
    // A link rewound to nothing (or a gone one) is stepped over: it has no stretch of curve.
    if (i == 0 || m > r || !(r > 0)) {
      while (m > r || !(r > 0)) {
        if (j + 1 >= links.size()) {
          Vector2 end;
          // The links have run out, which rounding in m can cause at the last point. The remaining
          // points all go to the far end of the last link still present.
          for (size_t k = links.size(); k-- > 0;)
            if (links[k].present) {
              end = farEnd(k);
              break;
            }
          for (; i < n; ++i) out[i] = Vector3(end.x, end.y, 0);
          return;
        }
        // The distance left over carries into the next link. With links of size 4, 4 and 2 and a
        // spacing of 1, point 5 arrives with m = 5, leaves 1 for link 1 and gets t = 0.25.
        m -= r;
        ++j;
        r = size(j);
      }
      t = m / r;
      p0 = origin(j);
      // The piece ends at the next link's origin rather than this link's own far end, so the curve
      // stays closed even where a joint has been pulled apart.
      p3 = j + 1 < links.size() && links[j + 1].present ? origin(j + 1) : farEnd(j);
      // The handle follows the sum of this link's chord and the previous link's direction scaled
      // to the same length, so the curve turns through the joint without a kink. On a straight
      // chain the sum is twice the chord, and a quarter of it gives the same half chord as the
      // case without a neighbour.
      if (j > 0 && links[j - 1].present) p1 = p0 + ((p3 - p0) + unit(farEnd(j - 1) - origin(j - 1)) * r) * 0.25f;
      else p1 = p0 + (p3 - p0) * 0.5f;
      if (j + 1 < links.size() && links[j + 1].present) p2 = p3 - ((p3 - p0) + unit(farEnd(j + 1) - origin(j + 1)) * r) * 0.25f;
      else p2 = p3 - (p3 - p0) * 0.5f;
    }
    Vector2 p = GetPoint(t, p0, p1, p2, p3);
    out[i] = Vector3(p.x, p.y, 0);
    m += spacing;
    t = m / r;
  }
}

// ---------------------------------------------------------------------------------------

TW_REGISTER(RopeMesh2D) {
  r.field("meshRenderer", &RopeMesh2D::meshRenderer);
  r.field("meshFilter", &RopeMesh2D::meshFilter);
  r.field("numSegments", &RopeMesh2D::numSegments);
  r.field("startTextureOffset", &RopeMesh2D::startTextureOffset);
  r.field("endTextureOffset", &RopeMesh2D::endTextureOffset);
}

void RopeMesh2D::awake() {
  if (meshRenderer) Init(rope.get(), meshRenderer->sharedMaterial, thickness, startTextureOffset, endTextureOffset);
}

// Resetting numSegments makes the arrays get allocated afresh for the new rope. The hook is
// installed on this object's own filter and the first strip is built at once; with fewer than two
// points nothing is built and the filter keeps the mesh it had.
void RopeMesh2D::Init(Rope* r, std::shared_ptr<Material> material, float thick, float startU, float endU) {
  rope = r;
  thickness = thick;
  startTextureOffset = startU;
  endTextureOffset = endU;
  numSegments = 0;
  RecalcNumSegments();
  MeshRenderer* mr = getComponent<MeshRenderer>();
  if (!mr) mr = gameObject()->addComponent<MeshRenderer>();
  mr->sharedMaterial = std::move(material);
  meshRenderer = mr;
  MeshFilter* mf = getComponent<MeshFilter>();
  if (!mf) mf = gameObject()->addComponent<MeshFilter>();
  meshFilter = mf;
  mf->beforeUse = [this] { BuildPendingMesh(); };
  // A new mesh: a piece cut off this rope starts as a copy that shares the old one.
  ropeMesh = Mesh::create(cat("Mesh_", r ? r->instanceId() : 0));
  UpdateRopeMesh();
  if (r && numSegments > 0)
    Log::info(cat("RopeMesh2D: ", r->gameObject()->name(), " drawn as a strip of ", numSegments, " points"));
}

// Thickness and texture offsets are read again from the rope, replacing the values held here; the
// tube's ReInit keeps its own thickness instead.
void RopeMesh2D::ReInit() {
  if (!rope) return;
  Init(rope.get(), meshRenderer ? meshRenderer->sharedMaterial : nullptr, rope->Thickness(), rope->startU, rope->endU);
}

void RopeMesh2D::RecalcNumSegments() {
  // The product is truncated: a length of 7.6 with a ratio of 2 gives 15 points.
  int n = rope ? int(rope->UnscaledLength() * float(rope->SubDivisionRatio())) : 0;
  if (n < 0) n = 0;
  if (n != numSegments || ropeVertices.size() != size_t(2 * n)) {
    numSegments = n;
    AllocateArrays();
  }
}

void RopeMesh2D::AllocateArrays() {
  size_t n = size_t(numSegments);
  ropeVertices.assign(2 * n, Vector3::zero());
  ropeNormals.assign(2 * n, Vector3::zero());
  ropeUVs.assign(2 * n, Vector2::zero());
  // Each of the n - 1 stretches between points takes two triangles, so 5 points need 10 vertices
  // and 24 indices. The test for n > 0 keeps the unsigned subtraction from wrapping.
  ropeTriangles.assign(n > 0 ? 6 * n - 6 : 0, 0);
}

// Reads both ends without a null check once a camera exists, so from and to must be set, as update
// makes sure before calling.
bool RopeMesh2D::endVisible() const {
  Camera* cam = CharacterRunLinks::gameCamera();
  if (!cam || !rope) return true;
  auto on = [&](Rigidbody2D* b) {
    Vector3 v = cam->worldToViewportPoint(b->transform()->position());
    // The view spans 0 to 1 on each axis, so this accepts x from -0.6 to 1.6 and y from -0.1 to
    // 1.1, exclusive.
    return std::fabs(v.x - 0.5f) < 1.1f && std::fabs(v.y - 0.5f) < 0.6f;
  };
  return on(rope->from.get()) || on(rope->to.get());
}

void RopeMesh2D::update() {
  if (!rope || !rope->from || !rope->to) return;
  if (!endVisible()) return;
  take();
}

void RopeMesh2D::onDestroy() {
  // The hook captures a raw this and must not outlive the component. A filter on another object is
  // left alone, because Init only hooks the one on its own object.
  if (MeshFilter* mf = meshFilter.get(); mf && mf->gameObject() == gameObject()) mf->beforeUse = nullptr;
}

void RopeMesh2D::UpdateRopeMesh() {
  take();
  BuildPendingMesh();
}

void RopeMesh2D::BuildPendingMesh() {
  if (!_pending) return;
  // Cleared before building, so any use of the mesh from inside build finds nothing pending and
  // does not start again.
  _pending = false;
  build();
}

// Everything the strip is made of is read here, in the frame that asks for it; the strip
// itself waits for a use.
void RopeMesh2D::take() {
  if (!rope) return;
  RecalcNumSegments();
  // One point or none makes no strip: the last mesh stays.
  if (numSegments < 2) return;
  Taken& t = _taken;
  t.segments = numSegments;
  // Without a texture the size counts as 1 by 1, an aspect ratio of 1.
  t.textureWidth = t.textureHeight = 1;
  if (meshRenderer && meshRenderer->sharedMaterial && meshRenderer->sharedMaterial->mainTexture) {
    t.textureWidth = float(meshRenderer->sharedMaterial->mainTexture->width());
    t.textureHeight = float(meshRenderer->sharedMaterial->mainTexture->height());
  }
  bool shaped = TakeShape(t.shape);
  if (!shaped) t.shape = Shape();  // no links: the points stay as they were
  t.physicalLength = rope->PhysicalLength();
  t.unscaledLength = rope->UnscaledLength();
  t.thickness = thickness;
  t.startU = startTextureOffset;
  t.endU = endTextureOffset;
  _pending = true;
}

void RopeMesh2D::build() {
  const Taken& taken = _taken;
  const int n = taken.segments;
  // The arrays follow the taken size (a later change of the rope resizes them at its own take).
  if (n < 2 || ropeVertices.size() != size_t(2 * n) || ropeTriangles.size() != size_t(6 * n - 6)) return;
  float w = taken.textureWidth, h = taken.textureHeight;
  // Zeroed only when the count changes; otherwise the old points remain for the case where
  // ProjectPoints has no links to follow.
  if (points.size() != size_t(n)) points.assign(size_t(n), Vector3::zero());
  ProjectPoints(taken.shape, points);
  float physical = taken.physicalLength;
  // A rope with no physical length yet (or no texture size) is not stretched.
  float k = physical > 0 ? taken.unscaledLength / physical : 1.0f;
  float a = h > 0 ? w / h : 1.0f;
  // These locals hide the fields of the same names on purpose of the snapshot: the strip uses the
  // values taken with the links, even if the fields have changed since.
  const float thickness = taken.thickness, startTextureOffset = taken.startU, endTextureOffset = taken.endU;
  // The length one texture repeat covers when the texture's height spans the thickness. A 256 by
  // 64 texture at thickness 0.5 repeats every 2 units; with an unscaled length of 10 and a
  // physical length of 12.5, k is 0.8, and a stretch of 0.5 adds 0.8 * 0.5 / 2 = 0.2 to s.
  float repeat = a * thickness;
  float s = 0;
  Vector3 d, dPrev;
  for (int i = 0; i < n; ++i) {
    Vector3 p = points[size_t(i)];
    if (i < n - 1) {
      d = points[size_t(i + 1)] - p;
      // Points i and i + 1 own vertices 2i to 2i + 3; both triangles wind the same way, for
      // example 0, 1, 2 and 2, 1, 3 for the first stretch.
      int* tri = &ropeTriangles[size_t(6 * i)];
      tri[0] = 2 * i;
      tri[1] = 2 * i + 1;
      tri[2] = 2 * i + 2;
      tri[3] = 2 * i + 2;
      tri[4] = 2 * i + 1;
      tri[5] = 2 * i + 3;
      if (i == 0) dPrev = d;
    }
    // The sum of the incoming and outgoing stretches gives the direction halfway between them. The
    // first point uses its outgoing stretch twice and the last its incoming one, since d is not
    // updated there.
    Vector3 tangent = unit3(d + dPrev);
    Vector3 nrm(-tangent.y, tangent.x, 0);
    ropeVertices[size_t(2 * i)] = p - nrm * (thickness * 0.5f);
    ropeNormals[size_t(2 * i)] = nrm * -1.0f;
    ropeVertices[size_t(2 * i + 1)] = p + nrm * (thickness * 0.5f);
    ropeNormals[size_t(2 * i + 1)] = nrm;
    float u = startTextureOffset + s * (endTextureOffset - startTextureOffset);
    ropeUVs[size_t(2 * i)] = Vector2(u, 0);
    ropeUVs[size_t(2 * i + 1)] = Vector2(u, 1);
    dPrev = d;
    if (repeat > 0) s += k * d.magnitude() / repeat;
  }
  if (!ropeMesh) ropeMesh = Mesh::create(cat("Mesh_", rope ? rope->instanceId() : 0));
  ropeMesh->clear();
  ropeMesh->vertices = ropeVertices;
  ropeMesh->uv = ropeUVs;
  ropeMesh->triangles = ropeTriangles;
  ropeMesh->normals = ropeNormals;
  if (meshFilter) meshFilter->mesh = ropeMesh;
  ++_rebuilds;
}

// ---------------------------------------------------------------------------------------

const float RopeMesh3D::sinTbl[ROPE_MESH_LATHE_RATIO] = {0.0f, 0.70710678f, 1.0f, 0.70710678f,
                                                         0.0f, -0.70710678f, -1.0f, -0.70710678f};
// Entry j of both tables belongs to the angle j * 45 degrees, so entry 3 is 135 degrees. Changing
// ROPE_MESH_LATHE_RATIO means refilling both.
const float RopeMesh3D::cosTbl[ROPE_MESH_LATHE_RATIO] = {1.0f, 0.70710678f, 0.0f, -0.70710678f,
                                                         -1.0f, -0.70710678f, 0.0f, 0.70710678f};

TW_REGISTER(RopeMesh3D) {
  r.field("meshRenderer", &RopeMesh3D::meshRenderer);
  r.field("meshFilter", &RopeMesh3D::meshFilter);
  r.field("caps", &RopeMesh3D::caps);
}

void RopeMesh3D::Init(Rope* r, std::shared_ptr<Material> material, float thick, bool withCaps) {
  rope = r;
  thickness = thick;
  caps = withCaps;
  size_t verts = size_t(ROPE_MESH_SEGMENTS * ROPE_MESH_LATHE_RATIO) + (caps ? 34 : 0);
  // Without caps this is 800 vertices and 99 * 8 * 6 = 4752 indices; the counts never depend on
  // the rope's length.
  size_t idx = size_t((ROPE_MESH_SEGMENTS - 1) * ROPE_MESH_LATHE_RATIO * 6) + (caps ? 64 : 0);
  ropeVertices.assign(verts, Vector3::zero());
  ropeNormals.assign(verts, Vector3::zero());
  ropeUVs.assign(verts, Vector2::zero());
  ropeTriangles.assign(idx, 0);
  MeshRenderer* mr = getComponent<MeshRenderer>();
  if (!mr) mr = gameObject()->addComponent<MeshRenderer>();
  mr->sharedMaterial = std::move(material);
  meshRenderer = mr;
  MeshFilter* mf = getComponent<MeshFilter>();
  if (!mf) mf = gameObject()->addComponent<MeshFilter>();
  meshFilter = mf;
  ropeMesh = Mesh::create(cat("Mesh_", r ? r->instanceId() : 0));
  UpdateRopeMesh();
  // Set once: later updates refill this same mesh object, whereas the strip assigns its mesh on
  // each build.
  mf->mesh = ropeMesh;
}

void RopeMesh3D::ReInit() { Init(rope.get(), meshRenderer ? meshRenderer->sharedMaterial : nullptr, thickness, caps); }

void RopeMesh3D::update() {
  if (ropeMesh) UpdateRopeMesh();
}

void RopeMesh3D::UpdateRopeMesh() {
  if (!rope || ropeVertices.empty()) return;
  constexpr int N = ROPE_MESH_SEGMENTS, S = ROPE_MESH_LATHE_RATIO;
  if (_points.size() != size_t(N)) _points.assign(size_t(N), Vector3::zero());
  ProjectPoints(_points);
  Vector3 d, dPrev;
  for (int i = 0; i < N; ++i) {
    Vector3 p = _points[size_t(i)];
    if (i < N - 1) {
      d = _points[size_t(i + 1)] - p;
      for (int j = 0; j < S; ++j) {
        // The last side wraps to the first: on ring 0, side 7 gives the triangles 7, 0, 15 and 15,
        // 0, 8.
        int j2 = (j + 1) % S;
        int* tri = &ropeTriangles[size_t((i * S + j) * 6)];
        tri[0] = S * i + j;
        tri[1] = S * i + j2;
        tri[2] = S * i + j + S;
        tri[3] = S * i + j + S;
        tri[4] = S * i + j2;
        tri[5] = S * i + j2 + S;
      }
      if (i == 0) dPrev = d;
    }
    Vector3 tn = unit3(d + dPrev);
    for (int j = 0; j < S; ++j) {
      // The ring is spanned by the in-plane perpendicular of the direction and the z axis, so o
      // has length 1 and serves as the normal too.
      Vector3 o(-tn.y * cosTbl[j], tn.x * cosTbl[j], sinTbl[j]);
      // Thickness is the tube's radius here, while the strip treats it as its full width.
      ropeVertices[size_t(S * i + j)] = p + o * thickness;
      ropeNormals[size_t(S * i + j)] = o;
    }
    dPrev = d;
  }
  if (!ropeMesh) return;
  ropeMesh->clear();
  ropeMesh->vertices = ropeVertices;
  ropeMesh->uv = ropeUVs;
  ropeMesh->triangles = ropeTriangles;
  ropeMesh->normals = ropeNormals;
}
