// Muscle ragdolls: the target tree, the muscle modes and their settings, holding poses, the
// root's events and ground return, and the support behaviours (flip, corrector, booster, fixer).
#include <cmath>

#include "engine/core/Time.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/DistanceJoint2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/SpringJoint2D.h"
#include "physics/obstacles/ObstacleTestWorld.h"
#include "physics/ragdoll/Muscle2D.h"
#include "physics/ragdoll/MuscleRoot2D.h"
#include "physics/ragdoll/RagdollSupport.h"

namespace obstacletest {

using namespace engine;

// Dolls are built inactive so that a test can set modes, factors and listeners first. Waking the
// doll then lets the root build its target tree and the muscles from those settings, unless
// initOnAwake is cleared. Loops over cases destroy both the target tree and the doll, so that the
// next doll starts in an empty space.
class RagdollTest : public ObstacleTestWorld {
protected:
  // An inactive ragdoll: a torso (the root), an arm hinged to its right side with a rotation
  // muscle, and a foot below it with a pin. Activated by `wake`.
  struct Doll {
    GameObject* root = nullptr;
    MuscleRoot2D* muscleRoot = nullptr;
    RotationMuscle2D* arm = nullptr;
    PinMuscle2D* foot = nullptr;
    HingeJoint2D* armHinge = nullptr;
  };
  Doll makeDoll(Muscle2D::Mode armMode = Muscle2D::Mode::RIGID, Muscle2D::Mode footMode = Muscle2D::Mode::RIGID,
                PinMuscle2D::PinTo pinTo = PinMuscle2D::PinTo::MUSCLEROOT, float gravity = 1.0f) {
    Doll d;
    d.root = GameObject::create("Doll");
    d.root->setActive(false);
    d.root->transform()->setPosition(Vector3(0, 2, 0));
    auto* torso = d.root->addComponent<Rigidbody2D>();
    // Automatic mass is off for the three bodies, so their masses are the plain numbers 2, 0.5 and
    // 0.5 and do not follow the collider sizes. Later sums rely on that total of 3.
    torso->setUseAutoMass(false);
    torso->setMass(2);
    torso->setGravityScale(gravity);
    d.root->addComponent<BoxCollider2D>()->setSize({0.4f, 0.8f});
    d.muscleRoot = d.root->addComponent<MuscleRoot2D>();

    // boxBody takes world positions. With the torso at (0, 2) the arm sits at (0.4, 0.2) in its
    // space and the foot at (0, -0.5).
    Rigidbody2D* arm = boxBody("Arm", {0.4f, 2.2f}, {0.4f, 0.1f}, RigidbodyType2D::Dynamic, d.root);
    arm->setUseAutoMass(false);
    arm->setMass(0.5f);
    arm->setGravityScale(gravity);
    d.armHinge = arm->gameObject()->addComponent<HingeJoint2D>();
    d.armHinge->setConnectedBody(torso);
    // Both anchors name the same world point: (0.4 - 0.2, 2.2) for the arm and (0 + 0.2, 2 + 0.2)
    // for the torso, both (0.2, 2.2). The hinge therefore starts unstretched.
    d.armHinge->setAnchor({-0.2f, 0});
    d.armHinge->setConnectedAnchor({0.2f, 0.2f});
    JointAngleLimits2D l;
    // The limits are uneven on purpose of use: -30 to 60 becomes a different range when mirrored,
    // which an even range would hide.
    l.min = -30;
    l.max = 60;
    d.armHinge->setLimits(l);
    d.armHinge->setUseLimits(true);
    d.arm = arm->gameObject()->addComponent<RotationMuscle2D>();
    d.arm->mode = armMode;

    Rigidbody2D* foot = boxBody("Foot", {0, 1.5f}, {0.3f, 0.1f}, RigidbodyType2D::Dynamic, d.root);
    foot->setUseAutoMass(false);
    foot->setMass(0.5f);
    foot->setGravityScale(gravity);
    d.foot = foot->gameObject()->addComponent<PinMuscle2D>();
    d.foot->mode = footMode;
    d.foot->pinTo = pinTo;
    return d;
  }
  void wake(Doll& d) { d.root->setActive(true); }
  GameObject* targetOf(Doll& d, const std::string& child) {
    // The tree exists only after the root's init, so call this after waking the doll; before that
    // t is null and a child lookup would go through it. Children are found by name because the
    // copy keeps the names of the originals.
    GameObject* t = d.muscleRoot->targetTree.get();
    return child.empty() ? t : t->findChild(child);
  }
};

TEST_F(RagdollTest, InitBuildsAKinematicMasslessTargetTreeAndScalesEveryBodyOnce) {
  Doll d = makeDoll();
  // The factor is applied during init, so it has to be set before the doll wakes.
  d.muscleRoot->massMultiplier = 2;
  wake(d);
  GameObject* t = targetOf(d, "");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->name(), "Doll");
  EXPECT_EQ(t->siblingIndex(), 0);
  EXPECT_FLOAT_EQ(d.root->getComponent<Rigidbody2D>()->mass(), 4);
  EXPECT_FLOAT_EQ(d.root->findChild("Arm")->getComponent<Rigidbody2D>()->mass(), 1);
  // Doubled once, the masses are 4 + 1 + 1 = 6. A body scaled twice, say as the root's and again
  // as a muscle's, would show up here.
  EXPECT_FLOAT_EQ(d.muscleRoot->totalMass, 6);
  EXPECT_EQ(d.muscleRoot->rigidbodies.size(), 3u);
  // Rotation muscles and pins are kept in separate lists, so the arm counts in one and the foot in
  // the other. Each of the two has one target in the copied tree.
  EXPECT_EQ(d.muscleRoot->muscles.size(), 1u);
  EXPECT_EQ(d.muscleRoot->pins.size(), 1u);
  EXPECT_EQ(d.muscleRoot->targets.size(), 2u);
  EXPECT_EQ(d.arm->target->gameObject(), targetOf(d, "Arm"));
  // Components removed with a deferred destroy are gone only at the frame's end, so the copy is
  // looked at after one frame.
  frames(1);
  // The copy keeps bodies only: kinematic and weightless, no joints, colliders or muscles.
  for (Rigidbody2D* rb : t->getComponentsInChildren<Rigidbody2D>()) {
    EXPECT_TRUE(rb->isKinematic());
    EXPECT_LT(rb->mass(), 1e-3f);  // the engine's least mass
  }
  EXPECT_TRUE(t->getComponentsInChildren<Joint2D>().empty());
  EXPECT_TRUE(t->getComponentsInChildren<Collider2D>().empty());
  EXPECT_TRUE(t->getComponentsInChildren<Muscle2D>().empty());
  EXPECT_FALSE(t->getComponent<MuscleRoot2D>());
}

TEST_F(RagdollTest, EachModeMakesItsJoints) {
  struct Case {
    Muscle2D::Mode mode;
    size_t pinDistance, pinSpring, armDistance, armSpring;
    bool motor;
  };
  // A pin makes two joints of its mode's kind and a rotation muscle makes one. MOTOR adds no joint
  // but drives the hinge that the arm already has, and NONE does neither.
  const Case cases[] = {
      {Muscle2D::Mode::RIGID, 2, 0, 1, 0, false},
      {Muscle2D::Mode::SPRING, 0, 2, 0, 1, false},
      {Muscle2D::Mode::MOTOR, 0, 0, 0, 0, true},
      {Muscle2D::Mode::NONE, 0, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.mode));
    Doll d = makeDoll(c.mode, c.mode);
    wake(d);
    frames(1);
    GameObject* foot = d.foot->gameObject();
    GameObject* arm = d.arm->gameObject();
    EXPECT_EQ(foot->getComponents<DistanceJoint2D>().size(), c.pinDistance);
    EXPECT_EQ(foot->getComponents<SpringJoint2D>().size(), c.pinSpring);
    EXPECT_EQ(arm->getComponents<DistanceJoint2D>().size(), c.armDistance);
    EXPECT_EQ(arm->getComponents<SpringJoint2D>().size(), c.armSpring);
    for (DistanceJoint2D* j : foot->getComponents<DistanceJoint2D>()) {
      EXPECT_TRUE(j->maxDistanceOnly());  // a pin only pulls
      EXPECT_FLOAT_EQ(j->distance(), 0);
      EXPECT_FALSE(j->connectedBody());   // a MUSCLEROOT pin holds to a world point
    }
    for (DistanceJoint2D* j : arm->getComponents<DistanceJoint2D>()) {
      EXPECT_FALSE(j->maxDistanceOnly());
      EXPECT_FLOAT_EQ(j->distance(), d.arm->freeMoveSize);
      // The rod ties the arm to the real torso, not to the kinematic copy. The copy decides where
      // on the torso the other end sits, so the muscle turns the arm without hanging it from the
      // world.
      EXPECT_EQ(j->connectedBody(), d.root->getComponent<Rigidbody2D>());
    }
    for (SpringJoint2D* j : foot->getComponents<SpringJoint2D>()) EXPECT_FLOAT_EQ(j->distance(), d.foot->freeMoveSize);
    EXPECT_EQ(d.armHinge->useMotor(), c.motor);
    if (c.motor) {
      EXPECT_FLOAT_EQ(d.armHinge->motor().motorSpeed, 180);
      EXPECT_FLOAT_EQ(d.armHinge->motor().maxMotorTorque, 100);
    }
    // The joints and bodies of this case must be gone before the next doll is built in the same
    // place, hence the immediate destruction.
    Object::destroyImmediate(d.muscleRoot->targetTree.get());
    Object::destroyImmediate(d.root);
  }
}

TEST_F(RagdollTest, ForcedModeAndFreeMoveReplaceEveryMusclesOwn) {
  Doll d = makeDoll(Muscle2D::Mode::RIGID, Muscle2D::Mode::RIGID);
  // The forced values are handed out at init, so they too must be set before waking.
  d.muscleRoot->forceMode = Muscle2D::Mode::SPRING;
  d.muscleRoot->forceFreemoveSize = 0.3f;
  d.muscleRoot->muscleFrequencyMultiplier = 2;
  d.muscleRoot->pinDampingMultiplier = 3;
  wake(d);
  EXPECT_EQ(d.arm->mode, Muscle2D::Mode::SPRING);
  EXPECT_EQ(d.foot->mode, Muscle2D::Mode::SPRING);
  EXPECT_FLOAT_EQ(d.arm->freeMoveSize, 0.3f);
  // Both muscles start from frequency 1 and damping 0.25. The arm gets 1 x 2 = 2 and keeps its
  // damping; the foot keeps its frequency and gets 0.25 x 3 = 0.75.
  EXPECT_FLOAT_EQ(d.arm->frequency, 2);     // a muscle takes the muscle factors
  EXPECT_FLOAT_EQ(d.arm->dampingRatio, 0.25f);
  EXPECT_FLOAT_EQ(d.foot->frequency, 1);    // a pin the pin factors
  EXPECT_FLOAT_EQ(d.foot->dampingRatio, 0.75f);
}

TEST_F(RagdollTest, WeakenScalesSpringsAndTheFaderFollowsTheStretch) {
  struct Case {
    bool fader;
    float pinFrequency, pinDamping, armFrequency, armDamping;
  };
  // Fader: full strength to 0 stretch... half of it at 10 and beyond; the stretch here is small.
  const Case cases[] = {
      {false, 0.5f, 0.25f, 0.5f, 0.125f},  // pins leave the damping, rotation muscles scale it
      {true, 0.5f, 0.125f, 0.5f, 0.125f},  // the next step sets both from the fader times 0.5
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fader);
    // Gravity is off so that the springs are hardly stretched, which the fader case depends on.
    Doll d = makeDoll(Muscle2D::Mode::SPRING, Muscle2D::Mode::SPRING, PinMuscle2D::PinTo::MUSCLEROOT, 0);
    if (c.fader) {
      d.muscleRoot->overrideFade = true;
      d.muscleRoot->fadeOverride.fadeMode = ValueFader::Mode::LINEAR;
      // Fading starts at a stretch of 5 and the doll stays far below it, so the fader gives full
      // strength. What remains is the weakening: 1 x 0.5 = 0.5 for the frequency and 0.25 x 0.5 =
      // 0.125 for the damping.
      d.muscleRoot->fadeOverride.fadeStart = 5;
      d.muscleRoot->fadeOverride.fadeEnd = 10;
      d.muscleRoot->fadeOverride.valuePercentageAtEnd = 0.5f;
    }
    wake(d);
    // Lets the springs settle into their running state before they are weakened.
    steps(2);
    d.muscleRoot->weakenAllPins(0.5f);
    d.muscleRoot->weakenAllMuscles(0.5f);
    // Without a fader the weakening reaches the joints within the call. With one, the values are
    // worked out anew in the physics step, so one has to run first.
    if (c.fader) steps(1);
    for (SpringJoint2D* j : d.foot->gameObject()->getComponents<SpringJoint2D>()) {
      EXPECT_NEAR(j->frequency(), c.pinFrequency, 1e-5f);
      EXPECT_NEAR(j->dampingRatio(), c.pinDamping, 1e-5f);
    }
    SpringJoint2D* a = d.arm->gameObject()->getComponent<SpringJoint2D>();
    ASSERT_TRUE(a);
    EXPECT_NEAR(a->frequency(), c.armFrequency, 1e-5f);
    EXPECT_NEAR(a->dampingRatio(), c.armDamping, 1e-5f);
    Object::destroyImmediate(d.muscleRoot->targetTree.get());
    Object::destroyImmediate(d.root);
  }
}

TEST_F(RagdollTest, AWeakenedPinStopsCopyingTheTargetsVelocity) {
  // Mode NONE makes no joints and gravity is off, so the foot's velocity can change here only
  // through updateVelocity().
  Doll d = makeDoll(Muscle2D::Mode::NONE, Muscle2D::Mode::NONE, PinMuscle2D::PinTo::PARENT, 0);
  // An amount of 1 copies the target's velocity in full: the foot goes from 0 to 2.
  d.foot->matchVelocityAmount = 1;
  wake(d);
  steps(1);
  Rigidbody2D* foot = d.foot->rigidbody2d.get();
  Rigidbody2D* target = d.foot->target->rigidbody2d.get();
  target->setVelocity({2, 0});
  foot->setVelocity({0, 0});
  d.foot->updateVelocity();
  EXPECT_NEAR(foot->velocity().x, 2, 1e-5f);
  // A weakening of one percent already ends the copying. The foot stays at 0 and does not get 0.99
  // x 2 = 1.98.
  d.foot->weaken(0.99f);
  foot->setVelocity({0, 0});
  d.foot->updateVelocity();
  EXPECT_NEAR(foot->velocity().x, 0, 1e-5f);
}

TEST_F(RagdollTest, JitterIsDrawnAtOnceAndThenOncePerSpan) {
  Doll d = makeDoll(Muscle2D::Mode::RIGID, Muscle2D::Mode::NONE, PinMuscle2D::PinTo::MUSCLEROOT, 0);
  d.arm->applyJitter = true;
  // Base 10 and variation 5 in Plus mode give values from 10 to 15. The jitter frequency is used
  // as a span in seconds between draws, here 0.5 without variation.
  d.arm->jitter = VariedValue(10, 5, VariedValue::VariationMode::Plus);
  d.arm->jitterFrequency = VariedValue(0.5f, 0, VariedValue::VariationMode::Plus);
  wake(d);
  std::vector<float> drawnAt;
  // A value before the clock's start, so the first draw is seen as a change.
  float last = -1;
  for (int i = 0; i < 80; ++i) {
    steps(1);
    // A new set time marks a new draw. Comparing the jitter values instead could miss a draw that
    // happened to repeat the last one.
    if (d.arm->lastJitterSetTime != last) {
      last = d.arm->lastJitterSetTime;
      drawnAt.push_back(last);
    }
    EXPECT_GE(d.arm->currentJitter, 10);
    EXPECT_LE(d.arm->currentJitter, 15);
  }
  // 80 steps of 1/50 s: drawn at the first step, then at the first step past each half second.
  ASSERT_GE(drawnAt.size(), 3u);
  // A draw can happen only in a physics step, so a gap may exceed the half second by up to one
  // step.
  EXPECT_NEAR(drawnAt[1] - drawnAt[0], 0.5f, Time::fixedDeltaTime() + 1e-4f);
  EXPECT_NEAR(drawnAt[2] - drawnAt[1], 0.5f, Time::fixedDeltaTime() + 1e-4f);
}

TEST_F(RagdollTest, PinAndRotationMusclesHoldTheirTargetsUnderGravity) {
  struct Case {
    Muscle2D::Mode mode;
    float positionTolerance, angleTolerance;
  };
  // The rotation muscle's rod has its free-move length (0.05) at a lever of 0.25: some sag.
  const Case cases[] = {{Muscle2D::Mode::RIGID, 0.05f, 12}, {Muscle2D::Mode::SPRING, 0.3f, 25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.mode));
    Doll d = makeDoll(c.mode, c.mode);
    // Much stiffer than the starting values of 1 and 0.25, so that the springs carry the weight
    // without a deep sag or a long swing.
    d.foot->frequency = 8;
    d.foot->dampingRatio = 1;
    d.arm->frequency = 8;
    d.arm->dampingRatio = 1;
    // The torso is pinned as well, so that the whole ragdoll hangs on its pins.
    auto* torsoPin = d.root->addComponent<PinMuscle2D>();
    // Added before the doll wakes, so that init treats this pin like the foot's.
    torsoPin->mode = c.mode;
    torsoPin->pinTo = PinMuscle2D::PinTo::MUSCLEROOT;
    torsoPin->frequency = 8;
    torsoPin->dampingRatio = 1;
    wake(d);
    // The animated arm is raised by 40 degrees.
    Transform* armTarget = targetOf(d, "Arm")->transform();
    // 40 degrees lies within the hinge's range of -30 to 60, so the arm can reach it. The target
    // is kinematic and keeps the pose while the real arm is pulled toward it.
    armTarget->setRotation(Quaternion::euler(0, 0, 40));
    // 240 steps of 1/50 s are 4.8 s, time for the swinging to die down before the pose is
    // measured.
    steps(240);
    Vector2 footNow(d.foot->transform()->position()), footWant(targetOf(d, "Foot")->transform()->position());
    EXPECT_LT(Vector2::distance(footNow, footWant), c.positionTolerance);
    float armAngle = d.arm->transform()->eulerAngles().z;
    // deltaAngle takes the short way round, so an arm at 359 degrees would count as 41 away and
    // not 319.
    EXPECT_LT(std::fabs(Mathf::deltaAngle(armAngle, 40)), c.angleTolerance);
    // Relaxed, the arm falls to its hinge's lower limit.
    d.arm->relax();
    steps(240);
    // At the lower limit of -30 the arm is 70 degrees from its target, so a bound of 50 leaves
    // room for the torso's own movement.
    EXPECT_GT(std::fabs(Mathf::deltaAngle(d.arm->transform()->eulerAngles().z, 40)), 50);
    Object::destroyImmediate(d.muscleRoot->targetTree.get());
    Object::destroyImmediate(d.root);
  }
}

TEST_F(RagdollTest, BalanceEventTellsOnWhichSideTheCentreLeftTheSupport) {
  struct Case {
    float centre;
    bool raised;
    float offset;
  };
  // Feet at 0 and 0.1, widened to [-0.075, 0.175]; the bias is 0.5.
  const Case cases[] = {{0.7f, true, 0.525f}, {-0.7f, true, -0.625f}, {0.6f, false, 0}, {0.05f, false, 0}};
  Doll d = makeDoll(Muscle2D::Mode::NONE, Muscle2D::Mode::NONE, PinMuscle2D::PinTo::WORLD, 0);
  GameObject* foot2 = GameObject::create("Foot2", d.root);
  // The second foot needs no body: the balance check asks only where the supporting points are.
  auto* pin2 = foot2->addComponent<PinMuscle2D>();
  pin2->mode = Muscle2D::Mode::NONE;
  GameObject* centre = GameObject::create("Centre", d.root);
  d.muscleRoot->balanceCenterpoint = centre->transform();
  d.muscleRoot->balanceSupportingPoints = {Ref<PinMuscle2D>(d.foot), Ref<PinMuscle2D>(pin2)};
  d.muscleRoot->detectBalance = true;
  std::vector<float> got;
  d.muscleRoot->balanceLostEvent.addPermanentListener([&](float v) { got.push_back(v); });
  wake(d);
  // The feet are placed after waking and no physics step follows, so they are still at 0 and 0.1
  // when checkBalance() is called directly.
  d.foot->transform()->setPosition(Vector3(0, 0, 0));
  foot2->transform()->setPosition(Vector3(0.1f, 0, 0));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.centre);
    // Emptied for each case, so the size tells whether this one call raised the event.
    got.clear();
    centre->transform()->setPosition(Vector3(c.centre, 1, 0));
    d.muscleRoot->checkBalance();
    ASSERT_EQ(got.size(), c.raised ? 1u : 0u);
    if (c.raised) {
      EXPECT_NEAR(got[0], c.offset, 1e-5f);
    }
  }
  // Dropped pins pause it.
  centre->transform()->setPosition(Vector3(0.7f, 1, 0));
  d.muscleRoot->dropAllPins();
  got.clear();
  d.muscleRoot->checkBalance();
  EXPECT_TRUE(got.empty());
}

TEST_F(RagdollTest, BrakeEventFiresAboveTheBrakeDistanceOnlyWhileBrakingIsOn) {
  // The event hands over a SpringJoint2D, so the pin is in SPRING mode and has springs whose
  // stretch can be reported.
  Doll d = makeDoll(Muscle2D::Mode::NONE, Muscle2D::Mode::SPRING, PinMuscle2D::PinTo::MUSCLEROOT, 0);
  d.muscleRoot->brakeDistance = 0.5f;
  std::vector<float> got;
  d.muscleRoot->brakeEvent.addPermanentListener([&](SpringJoint2D*, float dist) { got.push_back(dist); });
  wake(d);
  steps(1);
  // The animated foot jumps away: the pin is stretched by 2.
  targetOf(d, "Foot")->transform()->setPosition(Vector3(2, 1.5f, 0));
  steps(1);
  EXPECT_TRUE(got.empty());  // canBrake is off by default
  d.muscleRoot->enableBreakingAndBalancing();
  EXPECT_TRUE(d.muscleRoot->detectBalance);
  // updateAnchors() measures the stretch itself, so no further step is needed. The foot was
  // already pulled a little toward its target in the last step, which is why the bound is 1.5 and
  // not 2.
  d.foot->updateAnchors();
  ASSERT_FALSE(got.empty());
  EXPECT_GT(got.back(), 1.5f);
  got.clear();
  // The foot is still stretched well past 0.5, so an empty list shows that the switch and not the
  // distance keeps the event back.
  d.muscleRoot->disableBreakingAndBalancingFor(0.2f);
  d.foot->updateAnchors();
  EXPECT_TRUE(got.empty());
  // 30 frames are 0.5 s, well past the 0.2 s of the pause.
  frames(30);
  EXPECT_TRUE(d.muscleRoot->canBrake);  // turned back on by the delayed call
}

TEST_F(RagdollTest, HardCollisionFilter) {
  Doll d = makeDoll(Muscle2D::Mode::NONE, Muscle2D::Mode::NONE);
  wake(d);
  // The mask holds one bit per layer, so 1u << 3 accepts layer 3: the wall passes and the rock on
  // layer 4 does not.
  d.muscleRoot->hardCollisionLayermask = 1u << 3;
  GameObject* wall = GameObject::create("Wall");
  wall->setLayer(3);
  auto* wallBox = wall->addComponent<BoxCollider2D>();
  GameObject* rock = GameObject::create("Rock");
  rock->setLayer(4);
  auto* rockBox = rock->addComponent<BoxCollider2D>();
  auto* own = d.root->getComponent<Collider2D>();
  auto* ok = d.foot->gameObject()->getComponent<Collider2D>();
  // The tag sits on the doll's own part and exempts that part, whatever it hits.
  d.foot->gameObject()->setTag("OkToCollide");
  struct Case {
    Collider2D* other;
    Collider2D* mine;
    float speed;
    bool raised;
  };
  // The first row passes every condition and each of the others fails one: too slow, wrong layer,
  // exempt part. The default speed limit lies between 40 and 60.
  const Case cases[] = {{wallBox, own, 60, true}, {wallBox, own, 40, false}, {rockBox, own, 60, false}, {wallBox, ok, 60, false}};
  int raised = 0;
  float lastSpeed = 0;
  d.muscleRoot->hardCollisionEvent.addPermanentListener([&](const Collision2D*, float s) {
    ++raised;
    lastSpeed = s;
  });
  for (const Case& c : cases) {
    raised = 0;
    // The collision is filled in by hand and passed straight to the filter, so no bodies have to
    // meet at an exact speed. collider is the thing that was hit and otherCollider the doll's own
    // part.
    Collision2D col;
    col.collider = c.other;
    col.otherCollider = c.mine;
    col.relativeVelocity = Vector2(0, c.speed);
    d.muscleRoot->filterCollision(c.mine, col, 1);
    EXPECT_EQ(raised, c.raised ? 1 : 0) << c.speed;
    if (c.raised) {
      // The listener gets the length of the relative velocity: (0, 60) gives 60.
      EXPECT_FLOAT_EQ(lastSpeed, c.speed);
    }
  }
}

TEST_F(RagdollTest, GroundReturnPlacesTheTargetTreeOnTheGroundUnderTheFeet) {
  Rigidbody2D* ground = boxBody("Ground", {0, -1}, {10, 1}, RigidbodyType2D::Static);
  ground->gameObject()->setLayer(6);
  Doll d = makeDoll(Muscle2D::Mode::NONE, Muscle2D::Mode::NONE, PinMuscle2D::PinTo::WORLD, 0);
  d.muscleRoot->groundLayers = 1u << 6;
  // The foot is the one support, so the ground is looked for below it and the tree is set down by
  // its height.
  d.muscleRoot->balanceSupportingPoints = {Ref<PinMuscle2D>(d.foot)};
  d.muscleRoot->preventAttachingTags = {"Slippery"};
  wake(d);
  steps(1);
  // The foot hangs 0.5 below the root in both trees; the ground's top is at y = -0.5.
  EXPECT_TRUE(d.muscleRoot->returnRootPositionToGroundedCenterpoint(false, true, -3, 1, false, false, nullptr));
  EXPECT_NEAR(d.muscleRoot->latestGroundReturnHit.y, -0.5f, 1e-3f);
  // The root stands as high above the ground as it does above the foot: -0.5 + 0.5 = 0. If the
  // root itself were put on the ground, the foot would end up inside it.
  EXPECT_NEAR(targetOf(d, "")->transform()->position().y, -0.5f + 0.5f, 1e-3f);
  EXPECT_NEAR(targetOf(d, "")->transform()->position().x, 0, 1e-3f);
  // A ray too short finds nothing and changes nothing; neither does a tagged ground.
  Vector2 hit = d.muscleRoot->latestGroundReturnHit;
  EXPECT_FALSE(d.muscleRoot->returnRootPositionToGroundedCenterpoint(false, true, -0.5f, 0.5f, false, false, nullptr));
  // The ground is in reach again with -3, so the refusal is due to the tag alone.
  ground->gameObject()->setTag("Slippery");
  EXPECT_FALSE(d.muscleRoot->returnRootPositionToGroundedCenterpoint(false, true, -3, 1, false, false, nullptr));
  // Neither failed call may overwrite the last good hit, as callers can still read it.
  EXPECT_EQ(d.muscleRoot->latestGroundReturnHit, hit);
}

TEST_F(RagdollTest, AveragesOverNoMassAreZeroAndPushNothing) {
  // A root without any body: every sum is over nothing.
  GameObject* empty = GameObject::create("Empty");
  // Inactive until the limb is there, so that the root sees it on waking. The limb has no body
  // either.
  empty->setActive(false);
  auto* bare = empty->addComponent<MuscleRoot2D>();
  GameObject::create("Limb", empty);
  empty->setActive(true);
  // Dividing by a total mass of 0 would give NaN, which then spreads into whatever uses the
  // result. Exact comparison with zero also rules that out, since NaN equals nothing.
  EXPECT_EQ(bare->getAverageVelocity(), Vector2::zero());
  EXPECT_EQ(bare->getAverageAngularVelocity(), 0.0f);
  EXPECT_EQ(bare->getAverageWorldCenterOfMass(), Vector2::zero());
  EXPECT_EQ(bare->calculateCenterpoint(), Vector3::zero());
  EXPECT_EQ(bare->calculateBalanceSupportCenter(), Vector2::zero());
  EXPECT_EQ(bare->calculateTargetBalanceSupportCenter(), Vector2::zero());
  EXPECT_EQ(bare->getMinYTargetPoint(), 0.0f);
  // Bodies chosen for the averages that are gone weigh nothing either: no torque, no NaN.
  Doll d = makeDoll(Muscle2D::Mode::NONE, Muscle2D::Mode::NONE, PinMuscle2D::PinTo::WORLD, 0);
  wake(d);
  Rigidbody2D* gone = boxBody("Gone", {5, 5}, {0.2f, 0.2f});
  // The list is not empty, but its one entry goes dead with the body destroyed next. The total
  // weight is 0 although bodies were chosen, and the torque must then be dropped.
  d.muscleRoot->averageCalculationRigidBodies = {Ref<Rigidbody2D>(gone)};
  Object::destroyImmediate(gone->gameObject());
  d.muscleRoot->applyCombinedTorgue(5);
  steps(2);
  for (auto& rb : d.muscleRoot->rigidbodies) {
    EXPECT_TRUE(std::isfinite(rb->position().x) && std::isfinite(rb->angularVelocity()));
    // No muscles, no gravity and no starting spin: any spin could come only from the combined
    // torque.
    EXPECT_EQ(rb->angularVelocity(), 0.0f);
  }
  // Two chosen bodies: exactly those are weighed.
  Rigidbody2D* torso = d.muscleRoot->rigidbody2D.get();
  Rigidbody2D* arm = d.arm->rigidbody2d.get();
  torso->setVelocity({1, 0});
  arm->setVelocity({4, 0});
  d.muscleRoot->averageCalculationRigidBodies = {Ref<Rigidbody2D>(torso), Ref<Rigidbody2D>(arm)};
  // Weighted by mass this is (2 + 2) / 2.5 = 1.6. If the resting foot were counted as well, it
  // would be 4 / 3.
  EXPECT_NEAR(d.muscleRoot->getAverageVelocity().x, (1 * 2 + 4 * 0.5f) / 2.5f, 1e-5f);
}

TEST_F(RagdollTest, GetMuscleAndGetPinFindByNameInTheirOwnLists) {
  Doll d = makeDoll();
  wake(d);
  EXPECT_EQ(d.muscleRoot->getMuscle("Arm"), d.arm);
  EXPECT_EQ(d.muscleRoot->getPin("Foot"), d.foot);
  // The foot exists, but as a pin. The muscle lookup does not fall back on the other list and
  // returns null.
  EXPECT_EQ(d.muscleRoot->getMuscle("Foot"), nullptr);
  int n = 0;
  d.muscleRoot->forEachPin([&](PinMuscle2D*) { ++n; });
  EXPECT_EQ(n, 1);
  // relaxAllMuscles() walks the muscle list alone, so a doll whose muscles are relaxed still hangs
  // on its pins.
  d.muscleRoot->relaxAllMuscles();
  EXPECT_TRUE(d.arm->relaxed);
  EXPECT_FALSE(d.foot->relaxed);  // pins are not muscles here
}

// --- support behaviours ---------------------------------------------------------------

TEST_F(RagdollTest, FlipMirrorsTheTreeAndKeepsHingeLimitsOrdered) {
  Doll d = makeDoll(Muscle2D::Mode::NONE, Muscle2D::Mode::NONE, PinMuscle2D::PinTo::WORLD, 0);
  // An extra tree beside the ragdoll, flipped with its rotations.
  Doll extra = makeDoll(Muscle2D::Mode::NONE, Muscle2D::Mode::NONE, PinMuscle2D::PinTo::WORLD, 0);
  // This doll serves as a plain tree of objects: it is never initialised, so it has no target tree
  // or running muscles to disturb the result.
  extra.muscleRoot->initOnAwake = false;
  auto* flip = d.root->addComponent<MuscleRootFlip2D>();
  flip->additionalFlipRoots = {Ref<GameObject>(extra.root)};
  wake(d);
  wake(extra);
  // Kept before the flip as the reference for both directions: (0.4, 0.2) in the torso's space.
  Vector3 armPos = d.arm->transform()->localPosition();
  flip->flip(MuscleRootFlip2D::Mode::FLIP_Y);
  // Negated and exchanged: [-30, 60] seen in a mirror is [-60, 30], never lower above upper.
  EXPECT_FLOAT_EQ(d.armHinge->limits().min, -60);
  EXPECT_FLOAT_EQ(d.armHinge->limits().max, 30);
  // The additional tree keeps its limits as they were. Exchanging them is done for the doll's own
  // hinges and not for additional roots.
  EXPECT_FLOAT_EQ(extra.armHinge->limits().min, -30);
  EXPECT_FLOAT_EQ(extra.armHinge->limits().max, 60);
  EXPECT_FLOAT_EQ(d.arm->transform()->localPosition().x, -armPos.x);
  // Arm and anchors are mirrored together, so the two anchors still meet: -0.4 + 0.2 = -0.2 on the
  // arm's side and -0.2 on the torso's.
  EXPECT_FLOAT_EQ(d.armHinge->anchor().x, 0.2f);
  EXPECT_FLOAT_EQ(d.armHinge->connectedAnchor().x, -0.2f);
  EXPECT_EQ(flip->getFilteredLocalPoint(Vector3(0.2f, 0.3f, 0)), Vector3(-0.2f, 0.3f, 0));
  // Twice: back where it was, the mode stays FLIP_Y.
  flip->flip(MuscleRootFlip2D::Mode::FLIP_Y);
  EXPECT_FLOAT_EQ(d.arm->transform()->localPosition().x, armPos.x);
  EXPECT_FLOAT_EQ(d.armHinge->limits().min, -30);
  EXPECT_FLOAT_EQ(d.armHinge->anchor().x, -0.2f);
  EXPECT_EQ(flip->mode, MuscleRootFlip2D::Mode::FLIP_Y);
  // getFilteredLocalPoint goes by the mode, so UNCHANGED makes points pass through as they are.
  flip->flip(MuscleRootFlip2D::Mode::UNCHANGED);
  EXPECT_EQ(flip->getFilteredLocalPoint(Vector3(0.2f, 0.3f, 0)), Vector3(0.2f, 0.3f, 0));
  // Mirrors once more and lets the engine work with the hinge for some steps: it must stay active,
  // which exchanged but unordered limits could prevent.
  flip->flip(MuscleRootFlip2D::Mode::FLIP_Y);
  steps(5);
  EXPECT_TRUE(d.armHinge->isActive());
  EXPECT_LE(d.armHinge->limits().min, d.armHinge->limits().max);
}

TEST_F(RagdollTest, AFlippedRagdollsMusclesUseMirroredAnchors) {
  Doll d = makeDoll(Muscle2D::Mode::RIGID, Muscle2D::Mode::NONE, PinMuscle2D::PinTo::WORLD, 0);
  auto* flip = d.root->addComponent<MuscleRootFlip2D>();
  d.muscleRoot->flipFilter = flip;
  // The root is initialised by hand below, after activation, with the flip filter already in
  // place.
  d.muscleRoot->initOnAwake = false;
  wake(d);
  d.muscleRoot->init();
  steps(1);
  // Only the mode is set and flip() is not called, so the limbs stay where they are. What changes
  // is the filter that the muscles pass their anchors through on the next step.
  flip->mode = MuscleRootFlip2D::Mode::FLIP_Y;
  // The arm's lever end on the target, in the target torso's space, is (0.4, 0.2 + 0.25).
  steps(1);
  auto* j = d.arm->gameObject()->getComponent<DistanceJoint2D>();
  ASSERT_TRUE(j);
  // The unmirrored point is (0.4, 0.45). The filter turns the sign of x and leaves y, so the rod
  // now pulls toward the other side.
  EXPECT_NEAR(j->connectedAnchor().x, -0.4f, 1e-4f);
  EXPECT_NEAR(j->connectedAnchor().y, 0.45f, 1e-4f);
}

TEST_F(RagdollTest, DirectionCorrectorActsOnlyWhenTurnedAway) {
  Doll d = makeDoll(Muscle2D::Mode::NONE, Muscle2D::Mode::NONE, PinMuscle2D::PinTo::WORLD, 0);
  wake(d);
  auto* corrector = d.root->addComponent<MuscleRoot2DDirectionCorrector>();
  corrector->target = d.muscleRoot;
  // Fully turned away (dot -1), on the ground.
  EXPECT_FLOAT_EQ(corrector->applyCorrection(Vector3(0, -1, 0), Vector2(0, 1), 0, 1, 0), 1);
  // The torque takes effect in the physics step, so the spin can be read only after one has run.
  // The returned 1 says that a correction was made, and -1 that none was.
  steps(1);
  EXPECT_NE(d.muscleRoot->rigidbody2D->angularVelocity(), 0.0f);
  // dot -0.4 is inside the correction area: nothing.
  Vector3 dir(0.9165f, -0.4f, 0);
  // The vector has length 1, so its dot product with (0, 1) is simply its y, -0.4.
  EXPECT_FLOAT_EQ(corrector->applyCorrection(dir, Vector2(0, 1), 0, 1, 0), -1);
  corrector->active = false;
  // The same direction was corrected before, so the -1 comes from the switch alone.
  EXPECT_FLOAT_EQ(corrector->applyCorrection(Vector3(0, -1, 0), Vector2(0, 1), 0, 1, 0), -1);
}

TEST_F(RagdollTest, BoosterTurnsTowardTheSpinUntilItIsFastEnough) {
  struct Case {
    float spin;
    int wantSign;
  };
  // Spins are in degrees per second, so -0.1 rad/s is about -5.7. From a standstill the boost goes
  // the positive way; otherwise it follows the spin that is there, however small.
  const Case cases[] = {{0, 1}, {-0.1f * Mathf::Rad2Deg, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spin);
    Doll d = makeDoll(Muscle2D::Mode::NONE, Muscle2D::Mode::NONE, PinMuscle2D::PinTo::WORLD, 0);
    auto* booster = d.root->addComponent<AngularVelocityBooster2D>();
    booster->minVelocity = 90;
    booster->torgueAdd = 1;
    // With this flag the booster switches itself off, but only after it has found the spin fast
    // enough in 3 updates, so a single jolt does not end the boost.
    booster->disableWhenMinVelocityReached = true;
    booster->verificationUpdateAmount = 3;
    wake(d);
    // All bodies get the same spin, so the average equals c.spin whatever their masses.
    for (auto& rb : d.muscleRoot->rigidbodies) rb->setAngularVelocity(c.spin);
    steps(1);
    float v = d.muscleRoot->getAverageAngularVelocity();
    EXPECT_EQ(v > c.spin ? 1 : -1, c.wantSign);
    // At most 400 steps, or 8 s, so a booster that never gets there fails the next check and does
    // not hang the loop.
    for (int i = 0; i < 400 && booster->active; ++i) steps(1);
    EXPECT_FALSE(booster->active);  // switched off once fast enough for 3 steps
    // Ten percent below the minimum is accepted, 81 of 90, because the average may drop again once
    // the boost has ended.
    EXPECT_GE(std::fabs(d.muscleRoot->getAverageAngularVelocity()), 90 * 0.9f);
    Object::destroyImmediate(d.muscleRoot->targetTree.get());
    Object::destroyImmediate(d.root);
  }
}

// One body as the whole ragdoll: the boost is a pure couple, 2 x mass x the amount (the couple's
// arms are 2 units apart), so one step changes the spin by exactly that over the inertia.
TEST_F(RagdollTest, BoosterPicksItsDirectionByModeAndPushesHarderAgainstTheSpin) {
  using Mode = AngularVelocityBooster2D::VelocityDetectMode;
  struct Case {
    const char* name;
    Mode mode;
    float spin;       // degrees per second
    float velocityX;  // of the root body
    int manualDirection;
    float minVelocityMultiply;
    float wantPush;   // b x k; 0: no boost
  };
  // The sign is the chosen direction, and the size is 2 when the body spins the other way and 1
  // otherwise. Moving right asks for a negative spin, so +30 gives -2; moving left gives 1. A spin
  // of 120 beats the minimum of 90 and gets no push, but with the minimum doubled to 180 it does.
  const Case cases[] = {
      {"angular, still", Mode::ANGULAR, 0, 0, 1, 1, 1},
      {"angular, slow backwards", Mode::ANGULAR, -30, 0, 1, 1, -1},
      {"angular, fast enough", Mode::ANGULAR, 120, 0, 1, 1, 0},
      {"angular, fast enough but the minimum doubled", Mode::ANGULAR, 120, 0, 1, 2, 1},
      {"angular, fast backwards", Mode::ANGULAR, -120, 0, 1, 1, 0},
      {"linear, moving right against the spin", Mode::LINEAR, 30, 1, 1, 1, -2},
      {"linear, moving left with the spin", Mode::LINEAR, 30, -1, 1, 1, 1},
      {"manual +, fast enough that way", Mode::MANUAL, 120, 0, 1, 1, 0},
      {"manual +, fast the other way", Mode::MANUAL, -120, 0, 1, 1, 2},
      {"manual -, fast the other way", Mode::MANUAL, 120, 0, -1, 1, -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* g = GameObject::create("Wheel");
    g->setActive(false);
    auto* body = g->addComponent<Rigidbody2D>();
    body->setGravityScale(0);
    // With neither drag nor gravity, the boost is the one thing that can change the spin during
    // the step.
    body->setAngularDrag(0);
    // Mass and inertia both enter the expected spin, so they are fixed by hand and not taken from
    // a collider.
    body->setUseAutoMass(false);
    body->setMass(1.5f);
    body->setInertia(0.5f);
    g->addComponent<MuscleRoot2D>();
    auto* booster = g->addComponent<AngularVelocityBooster2D>();
    booster->detectMode = c.mode;
    booster->minVelocity = 90;
    booster->minVelocityMultiply = c.minVelocityMultiply;
    booster->manualDirection = c.manualDirection;
    booster->torgueAdd = 0.2f;
    g->setActive(true);
    // The case sets neither reference, so the booster must find the MuscleRoot2D beside it on
    // waking.
    ASSERT_EQ(booster->getVelocityFrom, booster->applyTorgueTo) << "both taken from its own object";
    body->setAngularVelocity(c.spin);
    body->setVelocity({c.velocityX, 0});
    // Starting from 5 makes both outcomes visible: a fast enough update counts on to 6, and a
    // boost puts the count back to 0.
    booster->updatesVerified = 5;
    steps(1);
    // For a push of 1 this is 2 x 1.5 x 0.2 / 0.5 = 1.2 rad/s², over 0.02 s a change of 0.024
    // rad/s, or about 1.4 degrees per second. The tolerance of 0.05 is small enough to tell a push
    // of 1 from one of 2.
    float want = 2 * 1.5f * 0.2f * c.wantPush / 0.5f * Time::fixedDeltaTime() * Mathf::Rad2Deg;
    EXPECT_NEAR(body->angularVelocity() - c.spin, want, 0.05f);
    EXPECT_EQ(booster->updatesVerified, c.wantPush == 0 ? 6 : 0);
    Object::destroyImmediate(g->getComponent<MuscleRoot2D>()->targetTree.get());
    Object::destroyImmediate(g);
  }
}

TEST_F(RagdollTest, BoosterEnablesAfterItsDelayUnlessDisabledFirst) {
  Doll d = makeDoll(Muscle2D::Mode::NONE, Muscle2D::Mode::NONE, PinMuscle2D::PinTo::WORLD, 0);
  auto* booster = d.root->addComponent<AngularVelocityBooster2D>();
  booster->active = false;
  // A minimum of 1000 is not reached in this short time, so an active booster keeps pushing and
  // its effect can be seen.
  booster->minVelocity = 1000;
  booster->torgueAdd = 1;
  wake(d);
  booster->enableAfter(0.5f);
  EXPECT_TRUE(booster->scheduledEnable);
  // Ten steps are 0.2 s, still short of the delay of 0.5 s.
  steps(10);
  EXPECT_FALSE(booster->active);
  EXPECT_EQ(d.muscleRoot->rigidbody2D->angularVelocity(), 0.0f) << "no torque while inactive";
  // Another 0.5 s brings the total to about 0.7 s, past the delay.
  frames(30);
  EXPECT_TRUE(booster->active);
  EXPECT_FALSE(booster->scheduledEnable);
  steps(1);
  EXPECT_GT(d.muscleRoot->getAverageAngularVelocity(), 0.0f);

  booster->disable();
  booster->enableAfter(0.5f);
  // disable() must also drop the pending call. If it only cleared the active flag, the booster
  // would come back on by itself within the next 60 frames, which last a full second.
  booster->disable();
  EXPECT_FALSE(booster->scheduledEnable);
  frames(60);
  EXPECT_FALSE(booster->active) << "the pending enable was cancelled";
}

TEST_F(RagdollTest, FixerHingesToTheWorldOrToABodysAngle) {
  Rigidbody2D* post = boxBody("Post", {3, 0}, {0.2f, 0.2f}, RigidbodyType2D::Static);
  post->transform()->setRotation(Quaternion::euler(0, 0, 30));
  Rigidbody2D* box = boxBody("Box", {1, 1}, {0.2f, 0.2f});
  box->transform()->setRotation(Quaternion::euler(0, 0, 50));
  auto* fixer = box->gameObject()->addComponent<Rigidbody2DFixer>();
  fixer->fix();
  ASSERT_TRUE(fixer->joint);
  // With no connected body the hinge holds to the world, and its connected anchor is a world
  // point: the box's own x of 1.
  EXPECT_FALSE(fixer->joint->connectedBody());
  EXPECT_FLOAT_EQ(fixer->joint->limits().min, 0);
  // The limits leave one degree of play, which makes the hinge hold the angle as well as the
  // place.
  EXPECT_FLOAT_EQ(fixer->joint->limits().max, 1);
  EXPECT_NEAR(fixer->joint->connectedAnchor().x, 1, 1e-5f);
  steps(30);
  EXPECT_NEAR(box->position().y, 1, 0.02f);  // held against gravity
  fixer->fixTo(post, true);
  EXPECT_EQ(fixer->joint->connectedBody(), post);
  // Fixed to a body with its angle, the window is still one degree wide but lies elsewhere, from
  // 120 to 121.
  EXPECT_FLOAT_EQ(fixer->joint->limits().min, 120);
  EXPECT_FLOAT_EQ(fixer->joint->limits().max, 121);
  // fixTo() makes a new hinge and points joint at it before the old one is gone. Until the frame
  // ends the box carries both, so look at fixer->joint and not at the first hinge found.
  EXPECT_EQ(box->gameObject()->getComponents<HingeJoint2D>().size(), 2u);  // the old one goes at the frame's end
  frames(1);
  EXPECT_EQ(box->gameObject()->getComponents<HingeJoint2D>().size(), 1u);
  fixer->unfix();
  EXPECT_FALSE(fixer->fixOn);
  // The reference is cleared at once, without waiting for the frame's end.
  EXPECT_FALSE(fixer->joint);
}

}  // namespace obstacletest

namespace obstacletest {

// A ragdoll standing on two pinned legs keeps standing when it is mirrored at start.
TEST_F(RagdollTest, AMirroredRagdollStandsLikeTheUnmirroredOne) {
  for (bool mirrored : {false, true}) {
    SCOPED_TRACE(mirrored);
    GameObject* spot = GameObject::create("Spot");
    // The first doll stays in the scene during the second round, so they stand 10 apart to keep
    // out of each other's way.
    spot->transform()->setPosition(Vector3(mirrored ? 5 : -5, 0, 0));
    // Centred at -0.15 and 0.3 thick, the floor has its top at y = 0.
    boxBody("Floor", {mirrored ? 5.f : -5.f, -0.15f}, {2, 0.3f}, RigidbodyType2D::Static);
    GameObject* root = GameObject::create("Stand", spot);
    root->setActive(false);
    root->transform()->setLocalPosition(Vector3(0, 1.1f, 0));
    auto* torso = root->addComponent<Rigidbody2D>();
    torso->setUseAutoMass(false);
    torso->setMass(0.6f);
    root->addComponent<BoxCollider2D>()->setSize({0.3f, 0.5f});
    auto* mr = root->addComponent<MuscleRoot2D>();
    MuscleRootFlip2D* flip = nullptr;
    if (mirrored) {
      flip = root->addComponent<MuscleRootFlip2D>();
      // Mode, applyOnStart and the root's filter are set while the doll is inactive. The mirroring
      // then happens as part of its start, and the muscles see the same mode.
      flip->mode = MuscleRootFlip2D::Mode::FLIP_Y;
      flip->applyOnStart = true;
      mr->flipFilter = flip;
    }
    for (float side : {-1.f, 1.f}) {
      Rigidbody2D* leg = boxBody(side < 0 ? "LegL" : "LegR", {0, 0}, {0.1f, 0.7f}, RigidbodyType2D::Dynamic, root);
      // Replaces the world position given to boxBody by one under the torso: 1.1 - 1.1 = 0, so the
      // leg's origin lies on the floor. The legs stand at -0.1 and 0.1, mirror images of each
      // other.
      leg->transform()->setLocalPosition(Vector3(0.1f * side, -1.1f, 0));
      // The box is 0.7 high and moved up by half of that, so it reaches from the floor to the
      // hinge anchor at the leg's top.
      leg->gameObject()->getComponent<BoxCollider2D>()->setOffset({0, 0.35f});
      leg->setUseAutoMass(false);
      leg->setMass(0.3f);
      auto* h = leg->gameObject()->addComponent<HingeJoint2D>();
      h->setConnectedBody(torso);
      h->setAnchor({0, 0.7f});
      auto* m = leg->gameObject()->addComponent<RotationMuscle2D>();
      m->mode = Muscle2D::Mode::SPRING;
      m->frequency = 5;
      m->dampingRatio = 0.7f;
      auto* pin = leg->gameObject()->addComponent<PinMuscle2D>();
      pin->pinTo = PinMuscle2D::PinTo::MUSCLEROOT;
      // The pin holds the foot's place alone; the leg's angle is left to the rotation muscle, so
      // the two do not work against each other.
      pin->pinRotation = false;
      if (side > 0) h->setEnableCollision(false);
    }
    root->setActive(true);
    // 150 steps are 3 s, long enough for a doll that can't stand to topple.
    steps(150);
    // deltaAngle keeps a lean of -1 degree from reading as 359. Together with the height, which
    // must stay within 0.1 of 1.1, it tells standing from lying or sinking.
    EXPECT_NEAR(Mathf::deltaAngle(torso->rotation(), 0), 0, 5);
    EXPECT_NEAR(torso->position().y, 1.1f, 0.1f);
  }
}

}  // namespace obstacletest
