// Ropes: laying links, cutting, rewinding, restoring the goal rope, and the guards against
// bad links.
#include <cmath>

#include "engine/core/Find.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/reflect/Registry.h"
#include "physics/obstacles/ObstacleTestWorld.h"
#include "physics/rope/LevelGoalLine.h"
#include "physics/rope/Rigidbody2DStateCuttableRope.h"
#include "physics/rope/Rope.h"
#include "physics/rope/RopeBuilder.h"
#include "physics/rope/RopeCutter.h"
#include "physics/rope/RopeEndpoint.h"
#include "physics/rope/RopeSegment.h"

namespace obstacletest {

using namespace engine;

// Every test starts with two static bodies five units apart and a one-unit link template, so a
// default rope has exactly five links and link i begins at x = i. The indices, cut positions and
// lengths expected below all rest on that arithmetic.
class RopeTest : public ObstacleTestWorld {
protected:
  void SetUp() override {
    ObstacleTestWorld::SetUp();
    anchor = boxBody("Anchor", {0, 0}, {0.2f, 0.2f}, RigidbodyType2D::Static);
    weight = boxBody("Weight", {5, 0}, {0.2f, 0.2f}, RigidbodyType2D::Static);
    linkTemplate = makeTemplate("Link", 1.0f);
  }
  // An inactive link template: a body, a box along +x of the given length, a hinge and a segment.
  GameObject* makeTemplate(const std::string& name, float length) {
    GameObject* t = GameObject::create(name);
    t->setActive(false);
    auto* rb = t->addComponent<Rigidbody2D>();
    rb->setGravityScale(0);
    auto* box = t->addComponent<BoxCollider2D>();
    box->setSize({length, 0.1f});
    // Shifting the box by half its length makes it span 0 to length along x, so the link's origin
    // is its near end and not its middle. A one-unit link at x = 2 therefore covers 2 to 3.
    box->setOffset({length * 0.5f, 0});
    auto* hinge = t->addComponent<HingeJoint2D>();
    JointAngleLimits2D l;
    // The limits are deliberately uneven: mirrored they become -60 to 30, which a test can tell
    // from the original, while a symmetric pair would look the same either way.
    l.min = -30;
    l.max = 60;
    hinge->setLimits(l);
    t->addComponent<RopeSegment>();
    return t;
  }
  // A null template means the default link. With the default of zero cuts the rope counts as not
  // cuttable, which the recorder test depends on, so tests that cut through Rope or RopeSegment
  // pass a positive limit.
  Rope* makeRope(int maxCuts = 0, GameObject* templ = nullptr) {
    Rope* r = RopeBuilder::CreateRope("goal", Rope::staticType(), {Ref<GameObject>(templ ? templ : linkTemplate)},
                                      {0, 0}, anchor, {5, 0}, weight);
    r->maxCutCount = maxCuts;
    return r;
  }
  // Ropes already marked for destruction are left out, so the count is right straight after a cut
  // or reset, before a frame has removed them. Callers don't rely on the order of the result; they
  // compare with the rope they hold.
  static std::vector<Rope*> ropesInScene() {
    std::vector<Rope*> out;
    for (Rope* r : findObjectsOfType<Rope>())
      if (!r->gameObject()->isDestroyPending()) out.push_back(r);
    return out;
  }

  Rigidbody2D* anchor = nullptr;
  Rigidbody2D* weight = nullptr;
  GameObject* linkTemplate = nullptr;
};

TEST_F(RopeTest, LinkCountTable) {
  struct Case {
    float distance, linkSize, looseness;
    bool mustFit;
    // This is the index of the last link, not a count: 9 means ten links and -1 means none.
    int wantLast;
    float wantDistance, wantFract;
  };
  const Case cases[] = {
      {10, 1, 0, false, 9, 10, 1},          // 10 full links
      {10.5f, 1, 0, false, 10, 10.5f, 0.5f},  // 11 links, the last one half
      {10.5f, 1, 0, true, 10, 11, 1},       // 11 full links
      {10, 1, 0.2f, false, 11, 12, 1},      // 20 % slack: 12 full links
      {0.5f, 1, 0, false, 0, 0.5f, 0.5f},   // one short link at the source
      {0, 1, 0, false, -1, 0, 1},           // no link
      {10, 0, 0, false, -1, 10, 1},         // zero-length links: nothing, and no NaN
  };
  for (const Case& c : cases) {
    // No case expects -1 for either output, so a path that returns without writing them fails the
    // checks.
    float d = -1, f = -1;
    int last = RopeBuilder::CalcLinkCount({0, 0}, {c.distance, 0}, c.linkSize, c.looseness, c.mustFit, d, f);
    EXPECT_EQ(last, c.wantLast) << c.distance << " / " << c.linkSize;
    EXPECT_NEAR(d, c.wantDistance, 1e-4f) << c.distance;
    EXPECT_NEAR(f, c.wantFract, 1e-4f) << c.distance;
  }
}

TEST_F(RopeTest, CreatedRopeIsAChainFromSourceToTarget) {
  Rope* r = makeRope();
  EXPECT_EQ(r->gameObject()->name(), "Rope_goal");
  ASSERT_EQ(r->links.size(), 5u);
  EXPECT_FLOAT_EQ(r->LinkSize(), 1.0f);
  EXPECT_NEAR(r->Length(), 5.0f, 1e-5f);
  EXPECT_NEAR(r->UnscaledLength(), 5.0f, 1e-4f);
  for (size_t i = 0; i < r->links.size(); ++i) {
    RopeSegment* s = r->links[i].get();
    EXPECT_EQ(s->gameObject()->name(), "Rope Segment #" + std::to_string(i));
    EXPECT_EQ(s->rope.get(), r);
    EXPECT_NEAR(s->transform()->position().x, float(i), 1e-5f);
    auto* hinge = dynamic_cast<HingeJoint2D*>(s->self.get());
    ASSERT_NE(hinge, nullptr);
    // Each hinge points back towards the source: link 0 hangs on the anchor and link i on the body
    // of link i - 1. The target end needs one more joint, which the last link holds in next.
    Rigidbody2D* prev = i == 0 ? anchor : r->links[i - 1]->getComponent<Rigidbody2D>();
    EXPECT_EQ(hinge->connectedBody(), prev);
  }
  RopeSegment* last = r->links.back().get();
  ASSERT_TRUE(last->next);
  EXPECT_EQ(last->next->connectedBody(), weight);
  EXPECT_NEAR(r->CurrentGlobalTargetPosition().x, 5.0f, 1e-4f);
  // The chain holds together under the simulation.
  steps(30);
  // The tolerance is wider here than for the freshly laid rope, because the solver may let the
  // joints give a little while the chain settles.
  EXPECT_NEAR(r->PhysicalLength(), 5.0f, 0.1f);
}

TEST_F(RopeTest, CutSplitsTheChainAndTheTextureRange) {
  struct Case {
    int index;
    size_t wantFirst, wantSecond;
  };
  // The outer cases cut at the very ends: index 0 leaves the first piece without links and index 5
  // leaves the second without any, yet both rope objects must exist.
  const Case cases[] = {{0, 0, 5}, {2, 2, 3}, {5, 5, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    Rope* r = makeRope(1);
    r->cutCount = 1;  // counted by Rope::Cut before it builds the cut
    RopeBuilder::CutRope(r, c.index, {0, 0});
    std::vector<Rope*> ropes = ropesInScene();
    ASSERT_EQ(ropes.size(), 2u);
    Rope* second = ropes[0] == r ? ropes[1] : ropes[0];
    EXPECT_EQ(r->links.size(), c.wantFirst);
    EXPECT_EQ(second->links.size(), c.wantSecond);
    for (auto& l : second->links) EXPECT_EQ(l->rope.get(), second);
    // The texture range is divided at the cut's share of the links. For index 2 of 5 the first
    // piece ends at 0.4 and the second starts there, so the texture runs on across the cut.
    EXPECT_FLOAT_EQ(r->endU, c.index / 5.0f);
    EXPECT_FLOAT_EQ(second->startU, c.index / 5.0f);
    // The second piece inherits the count, so cutting doesn't hand out a fresh allowance.
    EXPECT_EQ(second->cutCount, 1);
    frames(1);
    // Both pieces go before the next case, which again expects exactly two ropes in the scene.
    Object::destroyImmediate(r->gameObject());
    Object::destroyImmediate(second->gameObject());
  }
}

TEST_F(RopeTest, SegmentCutGivesAMidwayLinkToTheSecondPieceAndHonoursTheCutLimit) {
  Rope* r = makeRope(1);
  RopeSegment* third = r->links[2].get();
  // Link 2 spans 2 to 3, so 2.5 is its middle. The tie goes to the second piece, which gets links
  // 2, 3 and 4 while the first keeps 0 and 1.
  third->Cut(Vector3(2.5f, 0, 0), {0, 0});  // midway between its ends
  EXPECT_EQ(r->links.size(), 2u);
  EXPECT_EQ(r->cutCount, 1);
  ASSERT_EQ(ropesInScene().size(), 2u);

  // No cut is left on either piece.
  Rope* second = ropesInScene()[0] == r ? ropesInScene()[1] : ropesInScene()[0];
  // Both pieces now have a cut count equal to their limit of 1, so neither of these cuts may
  // change the number of ropes.
  second->links[0]->Cut(second->links[0]->transform()->position(), {0, 0});
  r->links[0]->Cut(Vector3(0.9f, 0, 0), {0, 0});
  EXPECT_EQ(ropesInScene().size(), 2u);
  EXPECT_EQ(second->links.size(), 3u);

  // Near the far end the link stays with the first piece.
  Rope* other = makeRope(1);
  // Link 1 spans 1 to 2 and 1.9 is close to its far end, so the cut falls behind it and the first
  // piece keeps links 0 and 1. A midway cut would have left one link.
  other->links[1]->Cut(Vector3(1.9f, 0, 0), {0, 0});
  EXPECT_EQ(other->links.size(), 2u);
}

TEST_F(RopeTest, ACutOnALinkThatLeftTheRopeIsIgnored) {
  // The limit of 5 is far from used up, so the cuts refused below are refused for their link and
  // not for the cut count.
  Rope* r = makeRope(5);
  Ref<RopeSegment> gone = r->links[3];
  // With false the named link goes to the second piece, so only link 0 stays and link 3 leaves
  // this rope too.
  r->Cut(r->links[1].get(), false, {0, 0});
  ASSERT_EQ(r->links.size(), 1u);
  LogCapture log;
  // The stale link still points at its old rope (a contact queued before the cut).
  gone->rope = r;
  gone->Cut(gone->transform()->position(), {0, 0});
  r->Cut(nullptr, true, {0, 0});
  EXPECT_EQ(r->links.size(), 1u);
  // A refused cut must not use up the allowance, so the count still shows only the first one.
  EXPECT_EQ(r->cutCount, 1);
  EXPECT_EQ(ropesInScene().size(), 2u);
  EXPECT_TRUE(log.contains(LogLevel::Warning, "no such link"));
}

TEST_F(RopeTest, RewindShortensAtTheTargetButNotBelowTheMinimum) {
  struct Case {
    float amount, minSize;
    size_t wantLinks;
    float wantLastSize;
  };
  // From a length of 5, taking 1.5 leaves 3.5: three full links and a half one. With a minimum of
  // 4.5 the same request stops after 0.5, so five links remain. Taking 0.25 only shortens the last
  // link to 0.75.
  const Case cases[] = {{1.5f, 2, 4, 0.5f}, {1.5f, 4.5f, 5, 0.5f}, {0.25f, 0, 5, 0.75f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.minSize);
    Rope* r = makeRope();
    r->RewindRopeFromTarget(c.amount, c.minSize);
    ASSERT_EQ(r->links.size(), c.wantLinks);
    EXPECT_NEAR(r->links.back()->LinkScaledSize(), c.wantLastSize, 1e-5f);
    EXPECT_NEAR(r->links.back()->transform()->localScale().x, c.wantLastSize, 1e-5f);
    // Here a whole link disappeared along with its joint to the weight, so the new last link must
    // have received that joint.
    if (c.wantLinks == 4u) {
      ASSERT_TRUE(r->links.back()->next);
      EXPECT_EQ(r->links.back()->next->connectedBody(), weight);
    }
    frames(1);
    Object::destroyImmediate(r->gameObject());
  }
}

TEST_F(RopeTest, GoalRopeRestoresWholeAfterTwoCuts) {
  Rope* r = makeRope(3);
  auto* recorder = r->gameObject()->addComponent<Rigidbody2DStateCuttableRope>();
  auto* goal = GameObject::create("Goal")->addComponent<LevelGoalLine>();
  goal->goalRope = recorder;
  goal->init();
  EXPECT_EQ(recorder->originalFrom(), anchor);
  EXPECT_EQ(recorder->originalTo(), weight);

  // These references are taken before any cut and turn false once their objects are destroyed,
  // which later proves that the restored rope has new links and not the old ones.
  std::vector<Ref<GameObject>> oldLinks;
  for (auto& l : r->links) oldLinks.emplace_back(l->gameObject());
  // The far cut comes first: it leaves links 0 to 2 on this rope, so index 1 is still valid for
  // the second cut. The reverse order would leave a single link and no index 3.
  r->links[3]->Cut(r->links[3]->transform()->position(), {0, 0});
  r->links[1]->Cut(r->links[1]->transform()->position(), {0, 0});
  EXPECT_EQ(recorder->siblings().size(), 2u);
  EXPECT_EQ(ropesInScene().size(), 3u);
  for (Rope* piece : ropesInScene())
    if (piece != r) {
      // Each cut-off piece carries a recorder too, but without originalInstance set; the goal's
      // own rope is the one that survives the reset.
      EXPECT_FALSE(piece->getComponent<Rigidbody2DStateCuttableRope>()->originalInstance);
    }
  steps(10);

  goal->reset();
  // The frame lets pending destruction finish; the checks on the old links need it.
  frames(1);
  ASSERT_EQ(ropesInScene().size(), 1u);
  EXPECT_EQ(ropesInScene()[0], r);
  EXPECT_EQ(r->links.size(), 5u);
  EXPECT_FLOAT_EQ(r->startU, 0.0f);
  EXPECT_FLOAT_EQ(r->endU, 1.0f);
  EXPECT_EQ(r->cutCount, 0);
  EXPECT_EQ(r->from.get(), anchor);
  EXPECT_EQ(r->to.get(), weight);
  for (auto& old : oldLinks) EXPECT_FALSE(old);
  EXPECT_NEAR(r->UnscaledLength(), 5.0f, 1e-3f);

  // And it can be cut and restored again at the next run.
  r->links[2]->Cut(r->links[2]->transform()->position(), {0, 0});
  // A second round shows that the first restore left the recorder in a state it can restore from
  // again.
  goal->reset();
  frames(1);
  EXPECT_EQ(ropesInScene().size(), 1u);
  EXPECT_EQ(r->links.size(), 5u);
}

TEST_F(RopeTest, CuttableRecorderComplainsWithoutACuttableRope) {
  LogCapture log;
  auto* lonely = GameObject::create("Lonely")->addComponent<Rigidbody2DStateCuttableRope>();
  EXPECT_EQ(lonely->rope(), nullptr);
  EXPECT_TRUE(log.contains(LogLevel::Error, "No Rope instance found as parent of Rigidbody2DStateCuttableRope!"));
  Rope* fixed = makeRope(0);
  auto* rec = fixed->gameObject()->addComponent<Rigidbody2DStateCuttableRope>();
  // The rope exists this time but allows no cuts, so the recorder reports a different error and
  // still gives null.
  EXPECT_EQ(rec->rope(), nullptr);
  EXPECT_TRUE(log.contains(LogLevel::Error, "is not cuttable, but has Rigidbody2DStateCuttableRope attached!"));
  rec->returnState();  // restores nothing of the rope
  EXPECT_EQ(fixed->links.size(), 5u);
}

TEST_F(RopeTest, MirroredRopeKeepsItsHingeLimitsOrdered) {
  JointAngleLimits2D l;
  l.min = -30;
  l.max = 60;
  // Mirroring negates both limits and swaps them. Negating alone would turn -30 and 60 into 30 and
  // -60, with the minimum above the maximum.
  JointAngleLimits2D m = RopeBuilder::mirroredLimits(l);
  EXPECT_FLOAT_EQ(m.min, -60);
  EXPECT_FLOAT_EQ(m.max, 30);

  GameObject* flipped = GameObject::create("Flipped");
  // The mirroring comes from the parent's negative x scale, so this rope is assembled by hand
  // beneath it instead of through makeRope.
  flipped->transform()->setLocalScale(Vector3(-1, 1, 1));
  auto* r = GameObject::create("Rope", flipped)->addComponent<Rope>();
  r->from = anchor;
  r->to = weight;
  r->linkTemplates.emplace_back(linkTemplate);
  r->Reset();
  RopeBuilder::ExtendRopeFrom(r, {0, 0}, anchor, {3, 0}, weight);
  ASSERT_EQ(r->links.size(), 3u);
  for (auto& link : r->links) {
    auto* hinge = link->getComponent<HingeJoint2D>();
    EXPECT_LE(hinge->limits().min, hinge->limits().max);
    EXPECT_FLOAT_EQ(hinge->limits().min, -60);
    EXPECT_FLOAT_EQ(hinge->limits().max, 30);
  }
  // Laying the same links again does not flip them back.
  RopeBuilder::ExtendRopeFrom(r, {0, 0}, anchor, {3, 0}, weight);
  // A second mirroring would bring back -30, so -60 shows that the flip is applied once.
  EXPECT_FLOAT_EQ(r->links[0]->getComponent<HingeJoint2D>()->limits().min, -60);
}

TEST_F(RopeTest, ZeroLengthLinksLayNothingAndPutNoNaNIntoTheWorld) {
  LogCapture log;
  GameObject* flat = makeTemplate("Flat", 0.0f);
  Rope* r = makeRope(1, flat);
  EXPECT_TRUE(r->links.empty());
  EXPECT_TRUE(log.contains(LogLevel::Error, "cannot lay links"));
  EXPECT_EQ(r->PhysicalLength(), 0.0f);
  steps(2);
  EXPECT_TRUE(std::isfinite(anchor->position().x));

  // A last link rewound to nothing: its neighbour's angle stays a number.
  Rope* ok = makeRope();
  // A zero x scale leaves this link without length and so without a direction, from which the
  // target angle must still come out finite.
  ok->links[3]->SetScale(Vector3(0, 1, 1));
  EXPECT_TRUE(std::isfinite(ok->TargetAngle()));
  // Cutting a rope without links does nothing.
  RopeBuilder::CutRope(r, 0, {0, 0});
  // The two ropes are the empty one and the five-link one; a cut that went through would have
  // added a third.
  EXPECT_EQ(ropesInScene().size(), 2u);
}

TEST_F(RopeTest, CutterCutsLinksOnItsLayersAndEndpointFollowsTheSource) {
  Rope* r = makeRope(1);
  for (auto& l : r->links) l->gameObject()->setLayer(8);
  GameObject* blade = GameObject::create("Blade");
  blade->transform()->setPosition(Vector3(10, 10, 0));
  auto* bladeBody = blade->addComponent<Rigidbody2D>();
  bladeBody->setBodyType(RigidbodyType2D::Kinematic);
  auto* box = blade->addComponent<BoxCollider2D>();
  box->setIsTrigger(true);
  box->setSize({0.2f, 1});
  auto* cutter = blade->addComponent<RopeCutter>();
  // The links are on layer 8 and the mask first holds only bit 9, so the blade touches the rope
  // without cutting it.
  cutter->cuttableLayersMask = 1u << 9;
  steps(1);
  bladeBody->setPosition({2.2f, 0});
  steps(2);
  EXPECT_EQ(ropesInScene().size(), 1u);  // wrong layer

  // Taking the blade away and stepping ends the overlap, so its return under the new mask is a new
  // contact.
  bladeBody->setPosition({10, 10});
  steps(1);
  cutter->cuttableLayersMask = 1u << 8;
  bladeBody->setPosition({2.2f, 0});
  steps(2);
  EXPECT_EQ(ropesInScene().size(), 2u);
  // The blade sits at 2.2, in the nearer half of link 2, so that link goes to the second piece and
  // two remain.
  EXPECT_EQ(r->links.size(), 2u);

  auto* end = GameObject::create("Knot")->addComponent<RopeEndpoint>();
  end->rope = r;
  end->updateType = RopeEndpoint::Both;
  r->transform()->setPosition(Vector3(1, 2, 0));
  r->transform()->setRotation(Quaternion::euler(0, 0, 90));
  frames(1);
  // The expected point is the rope's local source position taken through its moved and turned
  // transform, so a knot that stayed where the rope was laid would fail.
  Vector2 local = r->OriginalLocalSourcePosition();
  Vector3 want = r->transform()->transformPoint(Vector3(local.x, local.y, 0));
  EXPECT_NEAR(end->transform()->position().x, want.x, 1e-4f);
  EXPECT_NEAR(end->transform()->position().y, want.y, 1e-4f);
}

}  // namespace obstacletest
