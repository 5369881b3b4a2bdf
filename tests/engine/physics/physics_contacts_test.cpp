// Contact and trigger callbacks, collision rules (layer matrix, ignored pairs) and materials.
#include <cmath>

#include "PhysicsFixture.h"
#include "engine/core/Log.h"

namespace physicstest {
namespace {

using namespace engine;

// Drops balls onto one static ground box and checks what a ContactLog on each side records, how
// collision rules filter pairs and how materials change the outcome. Most tests use this fixture:
// SetUp builds the ground with its log, drop adds a falling ball with a log, and stepUntil or
// steps advances the world before the entries are read. The layer matrix test stands apart,
// building its own engine for every row. Logs must be attached before stepping, since they hold
// only what was reported to them while the world ran.
class Physics2DContacts : public PhysicsTest {
protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    // The ground spans x from -5 to 5 and its top is at y 0.5, so a ball of radius 0.5 rests with
    // its centre at y 1. The drop heights and x positions in the tests below are chosen from these
    // numbers.
    ground = wall("Ground", {0, 0}, {10, 1});
    groundLog = ground->gameObject()->addComponent<ContactLog>();
  }
  // A ball dropped from `y`; its log.
  ContactLog* drop(const std::string& name, float x, float y) {
    // A ball of radius 0.5 released at y falls y - 1 before touching the ground: from 2 that is 1
    // unit, from 1.2 only 0.2.
    Rigidbody2D* rb = ballBody(name, {x, y}, 0.5f);
    return rb->gameObject()->addComponent<ContactLog>();
  }
  // Runs steps until the log has an entry of the kind (at most `limit` steps).
  bool stepUntil(ContactLog* log, const std::string& kind, int limit = 200) {
    // The log is checked before each step, so an entry already present costs no step, and the
    // world stops right after the step that produced the entry.
    for (int i = 0; i < limit; ++i) {
      if (log->count(kind) > 0) return true;
      steps(1);
    }
    // Covers an entry that arrives in the very last allowed step, after the final check in the
    // loop.
    return log->count(kind) > 0;
  }

  BoxCollider2D* ground = nullptr;
  ContactLog* groundLog = nullptr;
};

TEST_F(Physics2DContacts, EnterStayExitArriveInOrderWithTheirContents) {
  ContactLog* ball = drop("Ball", 0, 2);
  Collider2D* ballCollider = ball->getComponent<Collider2D>();
  ASSERT_TRUE(stepUntil(ball, "enter"));

  // The first entry must be the enter itself; the checks before the next steps call read it
  // through this reference.
  const auto& enter = ball->entries.front();
  EXPECT_EQ(enter.kind, "enter");
  EXPECT_EQ(enter.other.get(), ground);
  EXPECT_EQ(enter.own.get(), ballCollider);
  ASSERT_EQ(enter.contacts.size(), 1u);
  EXPECT_TRUE(Vector2::approximately(enter.contacts[0].normal, {0, 1}, 1e-4f));  // from the ground toward the ball
  EXPECT_NEAR(enter.contacts[0].point.y, 0.5f, 0.05f);
  EXPECT_LE(enter.contacts[0].separation, 0.01f);
  // Taken before the solve: the ball still falls at its impact speed.
  float impact = std::sqrt(2 * 9.81f * 1.0f);
  // The relative velocity is the other side's minus the own one: the ground's 0 minus the ball's
  // fall of about -4.43 gives +4.43. The ground's log therefore has the opposite sign.
  EXPECT_NEAR(enter.relativeVelocity.y, impact, 0.3f);
  EXPECT_NEAR(enter.relativeVelocity.x, 0.0f, 1e-4f);

  // The other side sees the mirror image.
  ASSERT_EQ(groundLog->count("enter"), 1);
  const auto& seen = groundLog->entries.front();
  EXPECT_EQ(seen.other.get(), ballCollider);
  EXPECT_EQ(seen.own.get(), ground);
  EXPECT_TRUE(Vector2::approximately(seen.contacts[0].normal, {0, -1}, 1e-4f));
  EXPECT_NEAR(seen.relativeVelocity.y, -impact, 0.3f);

  // A stay after every later step while touching, none in the step of the enter.
  int64_t enterStep = enter.step;
  // Stepping appends to entries and may move its elements, so the step number was copied out first
  // and the reference is not read after this.
  steps(5);
  ASSERT_EQ(ball->count("stay"), 5);
  // Entry 0 is the enter, so the stay of pass i sits at index i + 1 and belongs to step enterStep
  // + 1 + i: one per step, with no gap or repeat.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(ball->entries[size_t(i) + 1].step, enterStep + 1 + i);
  EXPECT_EQ(ball->entries.back().contacts.size(), 1u);

  // From y 5 the ball cannot fall back to the ground within three steps, so the log ends with the
  // exit and no second enter.
  ball->transform()->setPosition(Vector3(0, 5, 0));
  steps(3);
  // The folded form merges runs of the same kind, so the five or more stays show up as a single
  // "stay".
  EXPECT_EQ(ball->folded(), (std::vector<std::string>{"enter", "stay", "exit"}));
  EXPECT_EQ(groundLog->folded(), (std::vector<std::string>{"enter", "stay", "exit"}));
  EXPECT_EQ(ball->entries.back().contacts.size(), 0u);
  EXPECT_FALSE(ballCollider->isTouching(ground));
}

TEST_F(Physics2DContacts, ForcesAddedInACallbackActInTheNextStep) {
  ContactLog* ball = drop("Ball", 0, 1.2f);
  auto* rb = ball->getComponent<Rigidbody2D>();
  // The force is added while the step that found the contact is still reporting. stepUntil returns
  // after that same step, so the single step that follows is the one that must turn the force into
  // upward speed.
  ball->hook = [rb](ContactLog*, const ContactLog::Entry& e) {
    if (e.kind == "enter") rb->addForce({0, 2000});
  };
  ASSERT_TRUE(stepUntil(ball, "enter"));
  steps(1);
  EXPECT_GT(rb->velocity().y, 10.0f);
}

TEST_F(Physics2DContacts, TriggersReportTheOtherColliderOnBothSides) {
  BoxCollider2D* zone = wall("Zone", {5, 3}, {2, 1});
  zone->setIsTrigger(true);
  auto* zoneLog = zone->gameObject()->addComponent<ContactLog>();
  ContactLog* ball = drop("Ball", 5, 5);
  Collider2D* ballCollider = ball->getComponent<Collider2D>();
  // The zone covers y 2.5 to 3.5, so the ball overlaps it while its centre is between 4 and 2. It
  // then lands on the ground, which is why solid "enter" and "stay" follow the trigger entries: a
  // trigger does not hold the ball up.
  steps(120);
  EXPECT_EQ(ball->folded(), (std::vector<std::string>{"triggerEnter", "triggerStay", "triggerExit", "enter", "stay"}));
  EXPECT_EQ(ball->entries.front().other.get(), zone);
  EXPECT_EQ(zoneLog->folded(), (std::vector<std::string>{"triggerEnter", "triggerStay", "triggerExit"}));
  EXPECT_EQ(zoneLog->entries.front().other.get(), ballCollider);
  EXPECT_EQ(groundLog->count("triggerEnter"), 0);
}

TEST_F(Physics2DContacts, TheColliderObjectAndTheBodyObjectEachHearOnce) {
  // A body whose collider sits on a child, and a second body with its collider on itself.
  GameObject* body = GameObject::create("Body");
  body->transform()->setPosition(Vector3(-3, 2, 0));
  body->addComponent<Rigidbody2D>();
  auto* bodyLog = body->addComponent<ContactLog>();
  GameObject* part = GameObject::create("Part", body);
  // The child has a collider but no body of its own, so it belongs to the parent's body and its
  // contacts concern both objects.
  part->addComponent<CircleCollider2D>();
  auto* partLog = part->addComponent<ContactLog>();
  ContactLog* single = drop("Single", 3, 2);
  steps(80);
  EXPECT_EQ(bodyLog->count("enter"), 1);
  EXPECT_EQ(partLog->count("enter"), 1);
  EXPECT_EQ(single->count("enter"), 1);
  // Two touching colliders, Part and Single, make two enters. That both Body and Part hear of the
  // first one must not double it on the ground's side.
  EXPECT_EQ(groundLog->count("enter"), 2);
  // The body's log names the child's collider as its own side, so a handler on the body can tell
  // which part was hit.
  EXPECT_EQ(bodyLog->entries.front().own.get(), part->getComponent<Collider2D>());
}

TEST_F(Physics2DContacts, ObjectsDestroyedInsideACallbackGetNoMoreEvents) {
  ContactLog* doomed = drop("Doomed", -2, 1.5f);
  ContactLog* later = drop("Later", 2, 1.5f);
  Ref<GameObject> doomedObject(doomed->gameObject());
  // The ground removes the first ball at once; the second ball removes itself at the end of the frame.
  groundLog->hook = [&](ContactLog*, const ContactLog::Entry& e) {
    // Both balls touch the ground, so the hook must pick out the doomed one. The null test comes
    // first because the entry's reference to the other collider can be empty.
    if (e.kind == "enter" && e.other && e.other->gameObject() == doomedObject.get())
      Object::destroyImmediate(doomedObject.get());
  };
  later->hook = [](ContactLog* self, const ContactLog::Entry& e) {
    if (e.kind == "enter") Object::destroy(self->gameObject());
  };
  steps(60);
  // The Ref reads as empty once its object is destroyed, which a plain pointer could not show.
  EXPECT_FALSE(doomedObject);
  EXPECT_EQ(groundLog->count("enter"), 2);
  EXPECT_EQ(groundLog->count("exit"), 0);  // the partners died: their exits are skipped
  int stays = groundLog->count("stay");
  steps(10);
  EXPECT_EQ(groundLog->count("stay"), stays);
  // Two enters plus the stays account for the whole log, so no entry of another kind slipped in.
  EXPECT_EQ(groundLog->entries.size(), size_t(2 + stays));
}

TEST_F(Physics2DContacts, RebuildingShapesOrBodyTypesDoesNotInterruptContacts) {
  Rigidbody2D* box = boxBody("Box", {0, 1}, {2, 1});
  ContactLog* ball = drop("Ball", 0, 2.2f);
  steps(60);
  ASSERT_EQ(ball->folded(), (std::vector<std::string>{"enter", "stay"}));
  // The scale grows from 1.01 to 1.10, changing the ball's shape before every step while it rests
  // on the box. An exit and a new enter caused by a rebuild would lengthen the folded list.
  for (int i = 1; i <= 10; ++i) {
    ball->transform()->setLocalScale(Vector3(1 + 0.01f * i, 1 + 0.01f * i, 1));
    steps(1);
  }
  box->setBodyType(RigidbodyType2D::Static);
  steps(5);
  box->setBodyType(RigidbodyType2D::Dynamic);
  steps(5);
  EXPECT_EQ(ball->folded(), (std::vector<std::string>{"enter", "stay"}));
  EXPECT_TRUE(ball->getComponent<Collider2D>()->isTouching(box->getComponent<Collider2D>()));
  // A real separation after a rebuild still exits.
  ball->transform()->setLocalScale(Vector3(1, 1, 1));
  // Unlike the rebuilds before, this move really parts the two, so exactly here the exit is due.
  ball->transform()->setPosition(Vector3(0, 6, 0));
  steps(3);
  EXPECT_EQ(ball->folded(), (std::vector<std::string>{"enter", "stay", "exit"}));
}

TEST(Physics2DRules, LayerMatrixAndIgnoredPairsDecideContacts) {
  enum Rule { None, IgnoreLayers, IgnoreLayersReversed, IgnoreThenAllow, IgnorePair, IgnorePairThenAllow, MaskWithout };
  struct Case {
    const char* name;
    int ballLayer, groundLayer;
    Rule rule;
    bool collides;
  } cases[] = {
      {"defaults", 0, 0, None, true},
      {"ignored layers", 8, 9, IgnoreLayers, false},
      {"symmetric", 8, 9, IgnoreLayersReversed, false},
      {"other pair of layers", 8, 9, None, true},
      {"allowed again", 8, 9, IgnoreThenAllow, true},
      {"ignored pair", 0, 0, IgnorePair, false},
      {"pair allowed again", 0, 0, IgnorePairThenAllow, true},
      {"collision mask", 8, 9, MaskWithout, false},
  };
  // Each row gets a new engine, module and scene. The row "other pair of layers" depends on this:
  // it expects layers 8 and 9 to collide right after two rows that ignored them.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine engine;
    Physics2DModule physics;
    engine.addModule(&physics);
    SceneManager::createScene("Rules");
    GameObject* g = GameObject::create("Ground");
    g->setLayer(c.groundLayer);
    auto* ground = g->addComponent<BoxCollider2D>();
    ground->setSize({10, 1});
    GameObject* b = GameObject::create("Ball");
    b->setLayer(c.ballLayer);
    b->transform()->setPosition(Vector3(0, 2, 0));
    auto* rb = b->addComponent<Rigidbody2D>();
    auto* ball = b->addComponent<CircleCollider2D>();
    auto* log = b->addComponent<ContactLog>();
    // The rule is set once both colliders exist, as ignoring a pair needs them, but before the
    // first step, so no contact has formed yet.
    switch (c.rule) {
      case None: break;
      case IgnoreLayers: Physics2D::ignoreLayerCollision(c.ballLayer, c.groundLayer); break;
      case IgnoreLayersReversed: Physics2D::ignoreLayerCollision(c.groundLayer, c.ballLayer); break;
      case IgnoreThenAllow:
        Physics2D::ignoreLayerCollision(c.ballLayer, c.groundLayer);
        Physics2D::ignoreLayerCollision(c.ballLayer, c.groundLayer, false);
        break;
      case IgnorePair: Physics2D::ignoreCollision(ball, ground); break;
      case IgnorePairThenAllow:
        Physics2D::ignoreCollision(ball, ground);
        // The arguments are swapped against the call above, so this also checks that a pair has no
        // order.
        Physics2D::ignoreCollision(ground, ball, false);
        break;
      case MaskWithout: Physics2D::setLayerCollisionMask(c.ballLayer, ~(1u << c.groundLayer)); break;
    }
    if (c.rule == MaskWithout) {
      // The mask was written for the ball's layer only, yet asking from the ground's layer must
      // give the same answer.
      EXPECT_TRUE(Physics2D::getIgnoreLayerCollision(c.groundLayer, c.ballLayer));
    }
    for (int i = 0; i < 90; ++i) engine.step();
    // A held ball rests near y 1 and an unhindered one falls past 0, so the sign of y tells the
    // two apart.
    EXPECT_EQ(rb->position().y > 0, c.collides);
    EXPECT_EQ(log->count("enter"), c.collides ? 1 : 0);
  }
}

TEST_F(Physics2DContacts, RuleChangesRefilterContactsThatAlreadyTouch) {
  struct Case {
    const char* name;
    std::function<void(Collider2D* ball)> change;
  } cases[] = {
      {"layer matrix", [](Collider2D*) { Physics2D::ignoreLayerCollision(0, 0); }},
      {"ignored pair", [this](Collider2D* ball) { Physics2D::ignoreCollision(ball, ground); }},
      {"layer of the object",
       [](Collider2D* ball) {
         // This alone leaves the ball touching, as it is still on layer 0. The move to layer 8 in
         // the next statement is what must make the existing contact be filtered again.
         Physics2D::ignoreLayerCollision(8, 0);
         ball->gameObject()->setLayer(8);
       }},
  };
  float x = -4;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ContactLog* ball = drop(c.name, x, 1.2f);
    x += 4;
    steps(40);
    ASSERT_EQ(ball->count("enter"), 1);
    c.change(ball->getComponent<Collider2D>());
    steps(40);
    EXPECT_EQ(ball->count("exit"), 1);
    // With its centre at -1 the ball's top is at -0.5, level with the ground's underside, so
    // anything lower has passed right through.
    EXPECT_LT(ball->transform()->position().y, -1.0f);  // fell through
    // Undoes the first row's change. Otherwise the next ball, also on layer 0, would never land
    // and its enter would be missing.
    Physics2D::ignoreLayerCollision(0, 0, false);
  }
}

TEST_F(Physics2DContacts, MaterialsMixAndRuntimeChangesReachExistingContacts) {
  auto slippery = PhysicsMaterial2D::create(0.0f, 0.0f);
  Rigidbody2D* box = boxBody("Box", {0, 1}, {1, 1});
  auto* collider = box->getComponent<BoxCollider2D>();
  // The body's material serves colliders without their own; the collider's own wins.
  EXPECT_FLOAT_EQ(collider->friction(), 0.4f);
  box->setSharedMaterial(slippery);
  EXPECT_FLOAT_EQ(collider->friction(), 0.0f);
  collider->setSharedMaterial(PhysicsMaterial2D::create(0.7f, 0.1f));
  EXPECT_FLOAT_EQ(collider->friction(), 0.7f);
  EXPECT_FLOAT_EQ(collider->bounciness(), 0.1f);
  // Without its own material the collider falls back to the body's slippery one, which the sliding
  // check below needs.
  collider->setSharedMaterial(nullptr);

  steps(30);  // resting on the ground
  box->setVelocity({5, 0});
  steps(10);
  EXPECT_NEAR(box->velocity().x, 5.0f, 0.05f);  // no friction: it slides on
  // The field is written directly and no setter on the box or collider is called, so the running
  // contact has to pick up the new value from the shared material.
  slippery->friction = 1.0f;  // the shared material changes while the contact exists
  steps(10);
  EXPECT_LT(box->velocity().x, 4.0f);

  // Bounciness decides the rebound (well away from the box, which slid to the right).
  Rigidbody2D* bouncy = ballBody("Bouncy", {-4, 3}, 0.25f);
  bouncy->setSharedMaterial(PhysicsMaterial2D::create(0.4f, 1.0f));
  Rigidbody2D* dull = ballBody("Dull", {-2.5f, 3}, 0.25f);
  float bestBouncy = 0, bestDull = 0;
  // Upward speed is greatest just after the bounce and gravity then eats it, so the best value
  // over all steps is kept. Bouncy falls 2.25 units and hits at about 6.6, which leaves room above
  // the limit of 5.
  for (int i = 0; i < 60; ++i) {
    steps(1);
    bestBouncy = std::max(bestBouncy, bouncy->velocity().y);
    bestDull = std::max(bestDull, dull->velocity().y);
  }
  EXPECT_GT(bestBouncy, 5.0f);
  EXPECT_LT(bestDull, 0.5f);
}

}  // namespace
}  // namespace physicstest
