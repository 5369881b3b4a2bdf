// Ray casts and overlaps with masks and policies, polygon decomposition, edges, pointer
// dispatch and the debug outlines.
#include <array>

#include "PhysicsFixture.h"
#include "engine/core/Log.h"
#include "engine/physics/CapsuleCollider2D.h"
#include "engine/physics/ColliderPointerHandler.h"
#include "engine/physics/DistanceJoint2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/reflect/Registry.h"

namespace physicstest {
namespace {

using namespace engine;

// Records pointer calls on its object.
class PointerProbe : public Behaviour, public ColliderPointerHandler {
  TW_CLASS(PointerProbe, Behaviour)
public:
  // Holds the calls in arrival order, so one vector comparison checks which calls came, how often
  // and in what sequence.
  std::vector<std::string> calls;
  // Unlike the other two callbacks, a press does not record the body's position. A down, drag, up
  // sequence therefore leaves three entries in calls but two in bodyAt.
  void onColliderPointerDown(const Vector2& p) override { calls.push_back("down"); }
  void onColliderPointerDrag(const Vector2& p) override {
    calls.push_back("drag");
    seen();
  }
  void onColliderPointerUp(const Vector2& p) override {
    calls.push_back("up");
    seen();
  }
  // Where the object's body is as each drag or release arrives.
  std::vector<Vector2> bodyAt;

private:
  // On an object without a Rigidbody2D, such as the walls, this adds nothing and bodyAt stays
  // empty.
  void seen() {
    if (auto* rb = getComponent<Rigidbody2D>()) bodyAt.push_back(rb->position());
  }
};

TW_REGISTER(PointerProbe) {}

class Physics2DQueries : public PhysicsTest {
protected:
  // The base SetUp goes first because the objects below need its engine and scene. A, B and T
  // stand in a row on y = 0 with left faces at x = 4.5, 9.5 and 14.5. C spans y from 4 to 6 above
  // the origin, so a ray along the x axis misses it.
  void SetUp() override {
    PhysicsTest::SetUp();
    a = wall("A", {5, 0}, {1, 1});
    b = wall("B", {10, 0}, {1, 1});
    b->gameObject()->setLayer(8);
    t = wall("T", {15, 0}, {1, 1});
    t->setIsTrigger(true);
    GameObject* co = GameObject::create("C");
    co->setLayer(9);
    co->transform()->setPosition(Vector3(0, 5, 0));
    auto* circle = co->addComponent<CircleCollider2D>();
    circle->setRadius(1);
    c = circle;
  }
  // The fixture's colliders have one-letter names, so the joined string shows the order as well as
  // the set: "BA" and "AB" are different results.
  static std::string names(const std::vector<Collider2D*>& list) {
    std::string s;
    for (Collider2D* x : list) s += x->name();
    return s;
  }
  Collider2D *a = nullptr, *b = nullptr, *t = nullptr, *c = nullptr;
};

// In these masks bit n stands for layer n. not0 clears only bit 0, so it keeps B on layer 8 and C
// on layer 9 but drops A and T.
constexpr uint32_t all = Physics2D::AllLayers;
constexpr uint32_t only0 = 1u << 0;
constexpr uint32_t not0 = ~only0;

TEST_F(Physics2DQueries, RaycastsFollowMasksAndPolicies) {
  struct Case {
    const char* name;
    Vector2 origin, direction;
    float distance;
    uint32_t mask;
    bool hitTriggers, startInColliders;
    std::string hits;         // names along the ray, nearest first
    // Compared only after a hit, since a miss ends the loop body early. It is in world units
    // whatever the length of the direction: the upward ray has direction (0, 2) and still reports
    // 4, the way from the origin to the bottom of C.
    float firstDistance;      // distance of the first hit
  } cases[] = {
      {"nearest", {0, 0}, {1, 0}, Mathf::Infinity, all, true, true, "ABT", 4.5f},
      {"masked out", {0, 0}, {1, 0}, Mathf::Infinity, not0, true, true, "B", 9.5f},
      {"too short", {0, 0}, {1, 0}, 4.0f, all, true, true, "", 0},
      {"no triggers", {0, 0}, {1, 0}, Mathf::Infinity, only0, false, true, "A", 4.5f},
      {"starts inside", {5, 0}, {1, 0}, Mathf::Infinity, all, true, true, "ABT", 0.0f},
      {"starts inside, skipped", {5, 0}, {1, 0}, Mathf::Infinity, all, true, false, "BT", 4.5f},
      {"up to a circle", {0, 0}, {0, 2}, Mathf::Infinity, all, true, true, "C", 4.0f},
      {"zero direction", {0, 0}, {0, 0}, Mathf::Infinity, all, true, true, "", 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Both policies are global settings that outlast a case, so every case sets both before it
    // casts.
    Physics2D::setQueriesHitTriggers(k.hitTriggers);
    Physics2D::setQueriesStartInColliders(k.startInColliders);
    auto hits = Physics2D::raycastAll(k.origin, k.direction, k.distance, k.mask);
    std::string got;
    for (auto& h : hits) got += h.collider->name();
    EXPECT_EQ(got, k.hits);
    // The single cast must agree with the full list: it hits exactly when the list has names in
    // it.
    RaycastHit2D first = Physics2D::raycast(k.origin, k.direction, k.distance, k.mask);
    EXPECT_EQ(bool(first), !k.hits.empty());
    if (!first) continue;
    EXPECT_NEAR(first.distance, k.firstDistance, 1e-3f);
    // The row's boxes and the circle are bare colliders, so a hit has no body to report.
    EXPECT_EQ(first.rigidbody, nullptr);
    // A ray that starts inside a collider reports distance 0, and its point and normal are left
    // unchecked. The other rays meet their target head on, so the normal is the reversed unit
    // direction.
    if (first.distance > 0) {
      EXPECT_NEAR(Vector2::distance(first.point, k.origin), k.firstDistance, 1e-3f);
      EXPECT_TRUE(Vector2::approximately(first.normal, -k.direction.normalized(), 1e-4f));
    }
  }
  // Non-allocating: fills what fits.
  Physics2D::setQueriesHitTriggers(true);
  // The ray crosses A, B and T but the buffer has two slots. The return value is the number
  // written, and B in the second slot shows that the nearest hits are the ones kept.
  std::array<RaycastHit2D, 2> buffer;
  EXPECT_EQ(Physics2D::raycastNonAlloc({0, 0}, {1, 0}, buffer), 2);
  EXPECT_EQ(buffer[1].collider, b);
}

TEST_F(Physics2DQueries, OverlapsTestTheShapesWithMasks) {
  struct Case {
    const char* name;
    std::function<std::vector<Collider2D*>()> query;
    // Several rows miss by little, so a test of bounding boxes alone would fail them. The circle
    // at (5.8, 0.8) is about 0.424 from A's corner at (5.5, 0.5), just over its radius of 0.4. The
    // 3.6 long box around (5, 2) reaches down to y = 0.2 when upright, below A's top at 0.5, but
    // only to 1.9 when flat.
    std::string found;
  } cases[] = {
      {"circle on A", [] { return Physics2D::overlapCircleAll({5, 0.7f}, 0.3f); }, "A"},
      {"circle above A", [] { return Physics2D::overlapCircleAll({5, 1.2f}, 0.3f); }, ""},
      {"circle masked", [] { return Physics2D::overlapCircleAll({5, 0.7f}, 0.3f, not0); }, ""},
      {"circle corner gap", [] { return Physics2D::overlapCircleAll({5.8f, 0.8f}, 0.4f); }, ""},  // near the corner, outside it
      {"long box", [] { return Physics2D::overlapBoxAll({7.5f, 0}, {5, 0.2f}, 0); }, "BA"},
      {"box turned upright", [] { return Physics2D::overlapBoxAll({5, 2}, {3.6f, 0.2f}, 90); }, "A"},
      {"box lying flat", [] { return Physics2D::overlapBoxAll({5, 2}, {3.6f, 0.2f}, 0); }, ""},
      {"point in B", [] { return Physics2D::overlapPointAll({10, 0}); }, "B"},
      {"point masked", [] { return Physics2D::overlapPointAll({10, 0}, ~(1u << 8)); }, ""},
      {"point in circle", [] { return Physics2D::overlapPointAll({0.5f, 5.5f}); }, "C"},
      {"trigger", [] { return Physics2D::overlapPointAll({15, 0}); }, "T"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(names(k.query()), k.found);
  }
  Physics2D::setQueriesHitTriggers(false);
  EXPECT_EQ(Physics2D::overlapPoint({15, 0}), nullptr);
  // Order: nearest the camera first.
  a->transform()->setPosition(Vector3(5, 0, 1));
  // A at z = 1 now lies behind B, so B comes first. Moving B to z = 2 below must turn the order
  // round, which shows that z decides it and not the order of creation.
  EXPECT_EQ(names(Physics2D::overlapBoxAll({7.5f, 0}, {5, 0.2f}, 0)), "BA");
  b->transform()->setPosition(Vector3(10, 0, 2));
  EXPECT_EQ(names(Physics2D::overlapBoxAll({7.5f, 0}, {5, 0.2f}, 0)), "AB");
  // Two colliders match but there is room for one. The one kept must be the first in camera order,
  // the same one the single-result overlapBox returns.
  std::array<Collider2D*, 1> one{};
  EXPECT_EQ(Physics2D::overlapBoxNonAlloc({7.5f, 0}, {5, 0.2f}, 0, one), 1);
  EXPECT_EQ(one[0], a);
  EXPECT_EQ(Physics2D::overlapBox({7.5f, 0}, {5, 0.2f}, 0), a);
}

// No physics step runs in this test, so each query itself has to pick up the new collider, its
// move and its disabling. After the move both the old and the new place are asked, to catch a
// shape left behind.
TEST_F(Physics2DQueries, QueriesSeeCollidersAndMovesMadeSinceTheLastStep) {
  Collider2D* fresh = wall("Fresh", {-5, 0}, {1, 1});
  EXPECT_EQ(Physics2D::overlapPoint({-5, 0}), fresh);
  fresh->transform()->setPosition(Vector3(-8, 0, 0));
  EXPECT_EQ(Physics2D::overlapPoint({-5, 0}), nullptr);
  EXPECT_EQ(Physics2D::overlapPoint({-8, 0}), fresh);
  fresh->setEnabled(false);
  EXPECT_EQ(Physics2D::overlapPoint({-8, 0}), nullptr);
}

TEST_F(Physics2DQueries, PolygonsAreSplitIntoConvexPieces) {
  struct Case {
    const char* name;
    std::vector<Vector2> points;
    // A lower bound, so the test does not depend on how the polygon is cut up.
    int minPieces;
    std::vector<Vector2> inside, outside;
    // The crossed outline intersects itself at (1.2, 1.2). It must warn and still be solid in both
    // lobes, which is why its inside points lie one below and one above the crossing.
    bool warns;
  } cases[] = {
      {"concave L", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 2, {{0.5f, 1.5f}, {1.5f, 0.5f}}, {{1.5f, 1.5f}}, false},
      {"clockwise L", {{0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}, {0, 0}}, 2, {{0.5f, 1.5f}}, {{1.5f, 1.5f}}, false},
      {"twelve-gon", {}, 2, {{0, 0}, {0.9f, 0}}, {{1.1f, 0}}, false},
      {"crossed", {{0, 0}, {3, 0}, {0, 2}, {2, 2}}, 1, {{1, 0.2f}, {1, 1.8f}}, {{3, 3}}, true},
  };
  // Fills the twelve-gon by its index, so that row must stay third in the table. The shape is
  // convex, but Box2D polygons take 8 corners by default, so it still needs two pieces. Its first
  // corner is (1, 0), which puts 0.9 inside and 1.1 outside on the x axis.
  for (int i = 0; i < 12; ++i) {
    float ang = Mathf::PI * 2 * float(i) / 12;
    cases[2].points.push_back({std::cos(ang), std::sin(ang)});
  }
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // A new capture for each case, opened before the points are set, keeps one polygon's warning
    // from counting for the next.
    LogCapture log;
    GameObject* o = GameObject::create(k.name);
    auto* poly = o->addComponent<PolygonCollider2D>();
    poly->setPoints(k.points);
    EXPECT_GE(poly->shapeCount(), k.minPieces);
    for (Vector2 p : k.inside) EXPECT_TRUE(poly->overlapPoint(p)) << p.x << "," << p.y;
    for (Vector2 p : k.outside) EXPECT_FALSE(poly->overlapPoint(p)) << p.x << "," << p.y;
    EXPECT_EQ(log.contains(LogLevel::Warning, "crosses itself"), k.warns);
    Object::destroyImmediate(o);
  }
}

TEST_F(Physics2DQueries, EdgesAndCapsulesCollide) {
  GameObject* line = GameObject::create("Line");
  line->transform()->setPosition(Vector3(-20, 0, 0));
  line->addComponent<EdgeCollider2D>()->setPoints({{-2, 0}, {0, -0.5f}, {2, 0}});
  Rigidbody2D* above = ballBody("Above", {-20, 2}, 0.25f);
  Rigidbody2D* below = ballBody("Below", {-19, -2}, 0.25f);
  below->setVelocity({0, 12});  // thrown up against the underside
  GameObject* cap = GameObject::create("Capsule");
  cap->transform()->setPosition(Vector3(-21, 3, 0));
  auto* capsuleBody = cap->addComponent<Rigidbody2D>();
  auto* capsule = cap->addComponent<CapsuleCollider2D>();
  capsule->setSize({0.5f, 2});
  EXPECT_EQ(capsule->shapeCount(), 3);
  // The size includes the round ends: the capsule is 2 high in all, not 2 plus its width.
  EXPECT_NEAR(capsule->bounds().size().y, 2.0f, 0.02f);
  // Tracks the peak, because the ball falls back and its final height would prove nothing.
  // Unhindered, a throw at 12 under gravity of 9.81 climbs about 7.3, from -2 to above 5. The line
  // is at y = -0.25 over this ball, so a peak below 0 means it was stopped.
  float highestBelow = -10;
  for (int i = 0; i < 100; ++i) {
    steps(1);
    highestBelow = std::max(highestBelow, below->position().y);
  }
  EXPECT_GT(above->position().y, -0.5f);    // rests on the line
  EXPECT_LT(highestBelow, 0.0f);            // stopped by it from below
  EXPECT_GT(capsuleBody->position().y, -1.0f);
}

TEST_F(Physics2DQueries, PointerGoesToTheTopmostColliderAndStaysWithIt) {
  auto* front = wall("Front", {0, -5}, {2, 2});
  front->transform()->setPosition(Vector3(0, -5, -1));
  auto* frontProbe = front->gameObject()->addComponent<PointerProbe>();
  auto* back = wall("Back", {0.5f, -5}, {2, 2});
  auto* backProbe = back->gameObject()->addComponent<PointerProbe>();
  // x = 0.2 lies in both boxes, Front spanning -1 to 1 and Back -0.5 to 1.5, and Front's z of -1
  // puts it nearer the camera. The press ties the pointer to Front until the release, so the drag
  // and release at (30, 30) still reach it.
  Physics2D::dispatchPointer({0.2f, -5}, PointerPhase::Down);
  Physics2D::dispatchPointer({30, 30}, PointerPhase::Drag);  // dragged off the collider
  Physics2D::dispatchPointer({30, 30}, PointerPhase::Up);
  Physics2D::dispatchPointer({30, 30}, PointerPhase::Drag);  // nothing pressed any more
  EXPECT_EQ(frontProbe->calls, (std::vector<std::string>{"down", "drag", "up"}));
  EXPECT_TRUE(backProbe->calls.empty());
  Physics2D::dispatchPointer({1.3f, -5}, PointerPhase::Down);  // only the back one is there
  EXPECT_EQ(backProbe->calls, (std::vector<std::string>{"down"}));
}

// A drag or release reaches its handlers with the world up to date, as a query would see it.
TEST_F(Physics2DQueries, PointerHandlersSeeBodiesWhereTheirObjectsWereMoved) {
  Rigidbody2D* body = boxBody("Held", {0, 8}, {1, 1}, RigidbodyType2D::Kinematic);
  auto* probe = body->gameObject()->addComponent<PointerProbe>();
  Physics2D::dispatchPointer({0, 8}, PointerPhase::Down);
  body->transform()->setPosition(Vector3(3, 8, 0));
  // No step runs between the move and the dispatch, so the handler can read (3, 8) only if the
  // dispatch itself carries the transform over to the body first.
  Physics2D::dispatchPointer({3, 8}, PointerPhase::Drag);
  body->transform()->setPosition(Vector3(5, 8, 0));
  Physics2D::dispatchPointer({5, 8}, PointerPhase::Up);
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"down", "drag", "up"}));
  EXPECT_EQ(probe->bodyAt, (std::vector<Vector2>{{3, 8}, {5, 8}}));
}

// Within a read pass the world is brought up to date once; the reads give what they give
// outside one, and once the pass ends a move is seen again.
TEST_F(Physics2DQueries, AReadPassReadsAsWithoutOneAndEndsCleanly) {
  Rigidbody2D* body = boxBody("Body", {2, 8}, {1, 2});
  body->transform()->setPosition(Vector3(4, 8, 0));
  // Read outside a pass, this must pick up the move to x = 4 by itself. The value is a copy, so it
  // can be checked after the later moves.
  Vector2 center = body->worldCenterOfMass();
  float mass = body->mass();
  body->transform()->setPosition(Vector3(6, 8, 0));
  {
    // The move to x = 6 is still pending when the pass opens and must be visible inside it.
    // Nothing is moved while a pass is open, since reads there need not notice it.
    Physics2D::ReadPass pass;
    EXPECT_EQ(body->worldCenterOfMass(), Vector2(6, 8));
    EXPECT_EQ(body->mass(), mass);
    {
      Physics2D::ReadPass inner;
      EXPECT_EQ(body->worldCenterOfMass(), Vector2(6, 8));
    }
  }
  EXPECT_EQ(center, Vector2(4, 8));
  // Made after both nested passes have closed, so a pass that failed to end would leave the reads
  // below at x = 6.
  body->transform()->setPosition(Vector3(7, 8, 0));
  EXPECT_EQ(body->worldCenterOfMass(), Vector2(7, 8));
  EXPECT_EQ(Physics2D::overlapPoint({7, 8}), body->getComponent<Collider2D>());
}

TEST_F(Physics2DQueries, DebugShapesOutlineShapesJointsAndContacts) {
  Rigidbody2D* ball = ballBody("Ball", {5, 1.5f}, 0.5f);
  auto* rope = ball->gameObject()->addComponent<DistanceJoint2D>();
  // The rope starts 2.5 long. At rest on A the ball's centre is at y = 1, which is 3 below this
  // anchor and within the 3.2 allowed, so A carries the ball and a contact exists to draw.
  rope->setConnectedAnchor({5, 4});
  rope->setDistance(3.2f);  // slack enough to let the ball rest on A
  rope->setMaxDistanceOnly(true);
  steps(30);
  // A joint to the world must not stop its body from touching static geometry.
  EXPECT_TRUE(ball->getComponent<Collider2D>()->isTouching(a));
  DebugShapes2D shapes = Physics2D::debugShapes();
  // Four boxes of four edges, a joint line and, for the resting ball, a contact normal.
  EXPECT_GE(shapes.lines.size(), 4u * 3 + 1 + 1);
  // The two circles and at least one contact point.
  EXPECT_GE(shapes.circles.size(), 3u);
  // Either end of a line may be the anchor, so both are compared. No box edge or contact comes
  // near (5, 4), so only the rope can match.
  bool jointLine = false;
  for (auto& l : shapes.lines)
    jointLine |= Vector2::approximately(l.to, {5, 4}, 1e-3f) || Vector2::approximately(l.from, {5, 4}, 1e-3f);
  EXPECT_TRUE(jointLine);
}

// The overlay only looks: a move still waiting for the next step stays waiting, so a run with
// the overlay on steps the same world as one without (Box2D's results depend on when bodies move).
TEST_F(PhysicsTest, DebugShapesLeaveAPendingMoveForTheNextStep) {
  Rigidbody2D* box = boxBody("Box", {0, 0}, {1, 1});
  // Without gravity the box keeps still, and the pending move is the only thing that can shift it.
  box->setGravityScale(0);
  // Puts the body into the physics world at x = 0 first, so that the move below is a change still
  // waiting to be carried over.
  steps(1);
  box->transform()->setPosition(Vector3(3, 0, 0));
  DebugShapes2D shapes = Physics2D::debugShapes();
  EXPECT_FALSE(shapes.lines.empty());
  // position() gives the body's place in the physics world and does not apply the waiting move, so
  // it still reads 0 while the transform is at 3. Had debugShapes() brought the world up to date,
  // it would read 3 here.
  EXPECT_NEAR(box->position().x, 0.0f, 1e-5f);
  steps(1);
  EXPECT_NEAR(box->position().x, 3.0f, 1e-5f);
}

}  // namespace
}  // namespace physicstest
