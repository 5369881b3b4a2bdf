#pragma once
// What the player sees of a rope: a smooth band or tube drawn along its links, rebuilt from the
// links' current positions. RopeMesh turns the chain into evenly spaced points on a smooth
// curve through the link joints; RopeMesh2D draws a flat textured strip whose texture follows
// the rope's length and stretch (only while an end of the rope is on screen; a frame takes the
// links as they are and the strip is built from them when it is drawn or read, so frames never
// drawn build none); RopeMesh3D draws a tube of eight sides around 100 points.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {
class Material;
class Mesh;
class MeshFilter;
class MeshRenderer;
}  // namespace engine
class Rope;

class RopeMesh : public engine::Behaviour {
  TW_CLASS(RopeMesh, engine::Behaviour)
public:
  engine::Ref<Rope> rope;
  float thickness = 0.0f;

  // A link as the points are laid on it, in this object's local space.
  struct LinkShape {
    bool present = false;  // false for a gone link
    float size = 0;        // its scaled length
    engine::Vector2 origin, farEnd;
  };
  // The rope's links as they are now, and the rope's length.
  struct Shape {
    std::vector<LinkShape> links;
    float length = 0;
  };

  // The cubic Bézier curve at t, in power form.
  static engine::Vector2 GetPoint(float t, engine::Vector2 p0, engine::Vector2 p1, engine::Vector2 p2, engine::Vector2 p3);
  // Fills the array with points along the rope, in this object's local space; leaves it as
  // it was when the rope has no links or no length.
  void ProjectPoints(std::vector<engine::Vector3>& points) const;
  // The same from links taken earlier.
  static void ProjectPoints(const Shape& shape, std::vector<engine::Vector3>& points);
  // Takes the links as they are now; false (and `shape` as it was) without a rope or links.
  bool TakeShape(Shape& shape) const;
  virtual void ReInit() = 0;
  virtual void UpdateRopeMesh() = 0;
};

class RopeMesh2D : public RopeMesh {
  TW_CLASS(RopeMesh2D, RopeMesh)
public:
  static constexpr int DEFAULT_ROPE_MESH_SEGMENTS = 100;

  engine::Ref<engine::MeshRenderer> meshRenderer;
  engine::Ref<engine::MeshFilter> meshFilter;
  std::shared_ptr<engine::Mesh> ropeMesh;
  std::vector<engine::Vector3> ropeVertices;
  std::vector<engine::Vector3> ropeNormals;
  std::vector<engine::Vector2> ropeUVs;
  std::vector<int> ropeTriangles;
  int numSegments = DEFAULT_ROPE_MESH_SEGMENTS;
  std::vector<engine::Vector3> points;
  float startTextureOffset = 0.0f;
  float endTextureOffset = 1.0f;

  void awake() override;
  void update() override;
  void onDestroy() override;
  void Init(Rope* rope, std::shared_ptr<engine::Material> material, float thickness, float startU, float endU);
  void ReInit() override;
  // Takes the links as they are now and builds the strip from them at once.
  void UpdateRopeMesh() override;
  // Builds the strip from the links the last frame took, if it has not yet (drawing and
  // reading the mesh call it).
  void BuildPendingMesh();
  void RecalcNumSegments();
  void AllocateArrays();
  // Whether an end of the rope is in (or near) the level camera's view; true without a camera.
  bool endVisible() const;
  // Strips built since creation (for the run's report and the tests).
  int rebuilds() const { return _rebuilds; }

private:
  // What a strip is built from, as one frame took it.
  struct Taken {
    Shape shape;
    int segments = 0;
    float textureWidth = 1, textureHeight = 1;
    float unscaledLength = 0, physicalLength = 0;
    float thickness = 0, startU = 0, endU = 1;
  };
  void take();
  void build();

  Taken _taken;
  bool _pending = false;
  int _rebuilds = 0;
};

class RopeMesh3D : public RopeMesh {
  TW_CLASS(RopeMesh3D, RopeMesh)
public:
  static constexpr int ROPE_MESH_SEGMENTS = 100;
  static constexpr int ROPE_MESH_LATHE_RATIO = 8;
  static const float sinTbl[ROPE_MESH_LATHE_RATIO];
  static const float cosTbl[ROPE_MESH_LATHE_RATIO];

  engine::Ref<engine::MeshRenderer> meshRenderer;
  engine::Ref<engine::MeshFilter> meshFilter;
  std::shared_ptr<engine::Mesh> ropeMesh;
  bool caps = false;
  std::vector<engine::Vector3> ropeVertices;
  std::vector<engine::Vector3> ropeNormals;
  std::vector<engine::Vector2> ropeUVs;
  std::vector<int> ropeTriangles;

  void update() override;
  void Init(Rope* rope, std::shared_ptr<engine::Material> material, float thickness, bool caps);
  void ReInit() override;
  void UpdateRopeMesh() override;

private:
  std::vector<engine::Vector3> _points;
};
