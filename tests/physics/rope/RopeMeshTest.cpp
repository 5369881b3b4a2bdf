// Rope meshes: points along the links' curve, the strip's buffers and texture coordinates,
// rebuilds only while an end is in view and only when drawn, the tube, and chains that would
// divide by zero.
#include <cmath>

#include "engine/core/Find.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "physics/obstacles/ObstacleTestWorld.h"
#include "physics/rope/Rope.h"
#include "physics/rope/RopeBuilder.h"
#include "physics/rope/RopeMesh.h"
#include "physics/rope/RopeSegment.h"

namespace obstacletest {

using namespace engine;

class RopeMeshTest : public ObstacleTestWorld {
protected:
  void SetUp() override {
    ObstacleTestWorld::SetUp();
    GameObject* cam = GameObject::create("Camera");
    cam->transform()->setPosition(Vector3(0, 0, -10));
    camera = cam->addComponent<Camera>();
    camera->orthographicSize = 5;
    camera->setAspect(1);
    linkTemplate = GameObject::create("Link");
    linkTemplate->setActive(false);
    auto* rb = linkTemplate->addComponent<Rigidbody2D>();
    rb->setGravityScale(0);
    auto* box = linkTemplate->addComponent<BoxCollider2D>();
    box->setSize({1, 0.1f});
    box->setOffset({0.5f, 0});
    linkTemplate->addComponent<HingeJoint2D>();
    linkTemplate->addComponent<RopeSegment>();
  }
  // A straight rope of links of size 1 from (0, 0) to (length, 0), between static posts.
  Rope* makeRope(float length, Vector2 at = {0, 0}) {
    Rigidbody2D* a = boxBody("A", at, {0.1f, 0.1f}, RigidbodyType2D::Static);
    Rigidbody2D* b = boxBody("B", at + Vector2(length, 0), {0.1f, 0.1f}, RigidbodyType2D::Static);
    Rope* r = RopeBuilder::CreateRope("r", Rope::staticType(), {Ref<GameObject>(linkTemplate)}, at, a, at + Vector2(length, 0), b);
    r->maxCutCount = 1;
    return r;
  }
  RopeMesh2D* addStrip(Rope* r, float thickness = 0.1f, std::shared_ptr<Texture> tex = nullptr) {
    auto* m = r->gameObject()->addComponent<RopeMesh2D>();
    m->Init(r, Material::create(Color::white(), std::move(tex)), thickness, r->startU, r->endU);
    return m;
  }
  // Runs n frames, each drawn: the renderer reads the strip's bounds, as culling does.
  void drawnFrames(RopeMesh2D* m, int n) {
    for (int i = 0; i < n; ++i) {
      frames(1);
      m->meshRenderer->bounds();
    }
  }
  Camera* camera = nullptr;
  GameObject* linkTemplate = nullptr;
};

TEST_F(RopeMeshTest, PointsLieEvenlyAlongTheLinksAndEndAtTheFarEnd) {
  Rope* r = makeRope(2);
  ASSERT_EQ(r->links.size(), 2u);
  auto* m = addStrip(r);
  std::vector<Vector3> pts(5);
  m->ProjectPoints(pts);
  for (size_t i = 0; i < pts.size(); ++i) {
    EXPECT_NEAR(pts[i].x, 0.5f * float(i), 1e-4f) << i;
    EXPECT_NEAR(pts[i].y, 0, 1e-4f);
  }
  // A bent chain: the points stay on a smooth curve through the joints, spaced evenly in each
  // link's curve parameter (not exactly in arc length, so only roughly apart).
  r->links[1]->transform()->setPosition(Vector3(1, 0, 0));
  r->links[1]->transform()->setRotation(Quaternion::euler(0, 0, 90));
  std::vector<Vector3> bent(9);
  m->ProjectPoints(bent);
  EXPECT_NEAR(bent[4].x, 1, 1e-4f);  // the joint between the links
  EXPECT_NEAR(bent[8].x, 1, 1e-4f);
  EXPECT_NEAR(bent[8].y, 1, 1e-4f);  // the second link's far end
  for (size_t i = 1; i < bent.size(); ++i) {
    float gap = (bent[i] - bent[i - 1]).magnitude();
    EXPECT_GT(gap, 0.15f);
    EXPECT_LT(gap, 0.36f);
  }
}

// A link's far end lies its owner's template collider along it: the mesh's rope's for its own
// links, another rope's for a link that rope owns, none for a link without an owner.
TEST_F(RopeMeshTest, EachLinkEndsWhereItsOwnRopeMeasuresIt) {
  Rope* r = makeRope(2);
  ASSERT_EQ(r->links.size(), 2u);
  auto* m = addStrip(r);
  GameObject* longTemplate = GameObject::create("LongLink");
  longTemplate->setActive(false);
  longTemplate->addComponent<BoxCollider2D>()->setSize({2, 0.1f});
  Rope* other = GameObject::create("Other")->addComponent<Rope>();
  other->linkTemplates = {Ref<GameObject>(longTemplate)};
  struct Case {
    const char* what;
    Rope* owner;
    float length;
  };
  const Case cases[] = {
      {"the mesh's rope", r, 1.0f},
      {"another rope, with a longer template", other, 2.0f},
      {"no owner", nullptr, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    r->links[1]->rope = c.owner;
    RopeMesh::Shape shape;
    ASSERT_TRUE(m->TakeShape(shape));
    ASSERT_EQ(shape.links.size(), 2u);
    EXPECT_NEAR(shape.links[0].farEnd.x - shape.links[0].origin.x, 1.0f, 1e-5f);
    EXPECT_NEAR(shape.links[1].farEnd.x - shape.links[1].origin.x, c.length, 1e-5f);
    EXPECT_NEAR(shape.links[1].farEnd.y, shape.links[1].origin.y, 1e-5f);
  }
  r->links[1]->rope = r;
}

TEST_F(RopeMeshTest, StripBuffersFollowTheOriginalLengthAndUGrowsAlongIt) {
  Rope* r = makeRope(2.5f);
  // 2.5 units of 20 points each: 50 points, 100 vertices, 294 indices.
  auto* m = addStrip(r, 0.1f, Texture::fromPixels(2, 1, std::vector<uint8_t>(8, 255)));
  EXPECT_EQ(m->numSegments, 50);
  EXPECT_EQ(m->ropeVertices.size(), 100u);
  EXPECT_EQ(m->ropeTriangles.size(), 294u);
  auto* filter = r->gameObject()->getComponent<MeshFilter>();
  ASSERT_TRUE(filter && filter->mesh);
  EXPECT_TRUE(filter->mesh->isValid());
  // The texture (2:1) repeats every 0.2 units of the rope at rest: u at the far end is 12.5.
  EXPECT_NEAR(m->ropeUVs[0].x, 0, 1e-5f);
  EXPECT_NEAR(m->ropeUVs[98].x, 12.5f, 0.05f);
  for (size_t i = 2; i < m->ropeUVs.size(); i += 2) EXPECT_GT(m->ropeUVs[i].x, m->ropeUVs[i - 2].x);
  EXPECT_EQ(m->ropeUVs[1].y, 1.0f);
  // The strip is the thickness wide, across the rope.
  EXPECT_NEAR((m->ropeVertices[21] - m->ropeVertices[20]).magnitude(), 0.1f, 1e-4f);
  EXPECT_NEAR(m->ropeVertices[20].x, m->ropeVertices[21].x, 1e-4f);
}

TEST_F(RopeMeshTest, TheStripIsRebuiltOnlyWhileAnEndIsInView) {
  Rope* r = makeRope(2);
  auto* m = addStrip(r);
  drawnFrames(m, 1);
  int seen = m->rebuilds();
  drawnFrames(m, 3);
  EXPECT_EQ(m->rebuilds(), seen + 3);
  // Both ends far outside the view: the last mesh stays.
  camera->transform()->setPosition(Vector3(0, 40, -10));
  drawnFrames(m, 3);
  EXPECT_EQ(m->rebuilds(), seen + 3);
  camera->transform()->setPosition(Vector3(2, 0, -10));
  drawnFrames(m, 2);
  EXPECT_EQ(m->rebuilds(), seen + 5);
}

TEST_F(RopeMeshTest, AStripIsBuiltWhenDrawnFromTheLinksItsFrameSaw) {
  Rope* r = makeRope(2);
  auto* m = addStrip(r);
  auto* filter = r->gameObject()->getComponent<MeshFilter>();
  drawnFrames(m, 1);
  // Frames nobody draws build nothing.
  int seen = m->rebuilds();
  frames(4);
  EXPECT_EQ(m->rebuilds(), seen);
  // The strip drawn is the one of the last frame, even when the links moved after it.
  m->UpdateRopeMesh();
  const std::vector<Vector3> atFrame = filter->mesh->vertices;
  frames(1);
  r->links[1]->transform()->setRotation(Quaternion::euler(0, 0, 90));
  m->meshRenderer->bounds();
  EXPECT_EQ(m->rebuilds(), seen + 2);
  EXPECT_EQ(filter->mesh->vertices, atFrame);
  // Drawn twice, built once.
  m->meshRenderer->bounds();
  EXPECT_EQ(m->rebuilds(), seen + 2);
  // A frame that leaves its strip undrawn gives way to the next one's.
  frames(2);
  m->meshRenderer->bounds();
  EXPECT_EQ(m->rebuilds(), seen + 3);
  EXPECT_NE(filter->mesh->vertices, atFrame);
}

TEST_F(RopeMeshTest, ACutGivesEachPieceItsOwnMeshAndItsStretchOfTexture) {
  Rope* r = makeRope(4);
  auto* m = addStrip(r);
  int points = m->numSegments;
  auto firstMesh = m->ropeMesh;
  r->Cut(r->links[1].get(), true, Vector2::zero());
  Rope* second = nullptr;
  for (Rope* p : findObjectsOfType<Rope>())
    if (p != r && !p->gameObject()->isDestroyPending()) second = p;
  ASSERT_TRUE(second);
  auto* m2 = second->getComponent<RopeMesh2D>();
  ASSERT_TRUE(m2);
  EXPECT_FLOAT_EQ(m->startTextureOffset, 0);
  EXPECT_FLOAT_EQ(m2->startTextureOffset, 0.5f);
  EXPECT_NE(m->ropeMesh, m2->ropeMesh);
  EXPECT_NE(m->ropeMesh, firstMesh);
  EXPECT_EQ(m->numSegments, points);
  EXPECT_EQ(m2->numSegments, points);
}

TEST_F(RopeMeshTest, ChainsWithoutLengthLeaveThePointsAndTheMeshAlone) {
  Rope* r = makeRope(2);
  auto* m = addStrip(r, 0);  // no thickness, no texture
  for (auto& uv : m->ropeUVs) EXPECT_TRUE(std::isfinite(uv.x));
  // A link rewound to nothing is stepped over.
  r->links[0]->SetScale(Vector3(0, 1, 1));
  std::vector<Vector3> pts(4);
  m->ProjectPoints(pts);
  for (auto& p : pts) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
  EXPECT_NEAR(pts[0].x, 1, 1e-4f);  // starts at the second link
  EXPECT_NEAR(pts[3].x, 2, 1e-4f);
  // Every link of no size: the points stay as they were.
  r->links[1]->SetScale(Vector3(0, 1, 1));
  std::vector<Vector3> kept(3, Vector3(7, 7, 0));
  m->ProjectPoints(kept);
  EXPECT_EQ(kept[1], Vector3(7, 7, 0));
  // One point or none makes no strip: the mesh is left as it was.
  auto before = m->ropeMesh->vertices;
  m->numSegments = 1;
  r->links.clear();
  m->UpdateRopeMesh();
  EXPECT_EQ(m->ropeMesh->vertices, before);
}

TEST_F(RopeMeshTest, RewindingNeverLeavesALinkOfNoWidth) {
  Rope* r = makeRope(1);
  ASSERT_EQ(r->links.size(), 1u);
  r->RewindRopeFromTarget(5, 0);
  ASSERT_EQ(r->links.size(), 1u);
  EXPECT_GT(r->links[0]->LinkScaledSize(), 0);
  steps(2);
  EXPECT_FALSE(r->links[0]->getComponent<Rigidbody2D>()->attachedColliders().empty());
}

TEST_F(RopeMeshTest, TheTubeHasEightSidesAroundAHundredPoints) {
  Rope* r = makeRope(3);
  auto* tube = r->gameObject()->addComponent<RopeMesh3D>();
  tube->Init(r, Material::create(), 0.05f, false);
  EXPECT_EQ(tube->ropeVertices.size(), 800u);
  EXPECT_EQ(tube->ropeTriangles.size(), 4752u);
  // Ring 50 lies around its point at the full thickness.
  Vector3 centre;
  for (int j = 0; j < 8; ++j) centre += tube->ropeVertices[size_t(400 + j)];
  centre = centre / 8.0f;
  for (int j = 0; j < 8; ++j) EXPECT_NEAR((tube->ropeVertices[size_t(400 + j)] - centre).magnitude(), 0.05f, 1e-4f);
  RopeMesh3D* capped = GameObject::create("Capped")->addComponent<RopeMesh3D>();
  capped->Init(r, Material::create(), 0.05f, true);
  EXPECT_EQ(capped->ropeVertices.size(), 834u);
  EXPECT_EQ(capped->ropeTriangles.size(), 4816u);
}

}  // namespace obstacletest
