// Platforms and the other obstacles: their hits, their breaking and their way back at reset.
#include <cmath>

#include "engine/core/Time.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/SliderJoint2D.h"
#include "engine/physics/SpringJoint2D.h"
#include "gameplay/pickups/DynamicCoinBurst.h"
#include "gameplay/pickups/PickupsGameplayComponent.h"
#include "gameplay/runner/CustomGameplayRunner.h"
#include "physics/obstacles/Chest.h"
#include "physics/obstacles/DynamicObstacle.h"
#include "physics/obstacles/MultiDynamicObstacle.h"
#include "physics/obstacles/ObstacleTestWorld.h"
#include "physics/obstacles/PlatformBreakable.h"
#include "physics/obstacles/PlatformBreakablePhysics.h"
#include "physics/obstacles/PlatformDynamic.h"
#include "physics/obstacles/PlatformHidable.h"
#include "physics/obstacles/ResetTrigger.h"
#include "physics/obstacles/Spring.h"

namespace obstacletest {

using namespace engine;
using Dir = PlayerHittableObstacle::PlayerHitDirection;

// The fixture adds one rig for things that break in steps. It is a template over the component, so
// a plain PlatformBreakable and a Chest get the same frames, box and debris and can be driven by
// the same calls.
class ObstacleResetTest : public ObstacleTestWorld {
protected:
  // A breakable platform with n frames (children "Frame i", frame 0 shown) on a static box.
  template <class T>
  T* breakable(int n, bool withCollider) {
    // The object is active while it is built, so frames and the two AfterBreaking references are
    // still empty when T is added. A T that needs them on being added can't be built with this
    // helper.
    GameObject* o = GameObject::create("Breakable");
    auto* box = o->addComponent<BoxCollider2D>();
    T* p = o->addComponent<T>();
    for (int i = 0; i < n; ++i) {
      GameObject* f = GameObject::create("Frame", o);
      // This is also the look that reset() must bring back: for n = 3 the active flags start as
      // true, false, false.
      f->setActive(i == 0);
      p->frames.emplace_back(f);
    }
    // The box is there in either case; only the reference differs. Without it a broken platform
    // keeps its last frame on show, which the two-frame platform further down checks.
    if (withCollider) p->deactivateAfterBreaking = box;
    GameObject* debris = GameObject::create("Debris", o);
    debris->setActive(false);
    p->activateAfterBreaking = debris;
    return p;
  }
  static std::vector<bool> shown(const PlatformBreakable* p) {
    std::vector<bool> out;
    // activeSelf reads the frame's own flag and ignores its parents, so entry i tells which frame
    // was chosen even if the platform itself were inactive.
    for (auto& f : p->frames) out.push_back(f->activeSelf());
    return out;
  }
};

TEST_F(ObstacleResetTest, VerticalTestAndNonBouncableState) {
  struct Case {
    float z;
    bool vertical;
  };
  // Angles are in degrees. Around 90 the values 81 and 99 count as vertical while 79 and 101 do
  // not, so the limit lies between 9 and 11 degrees on either side. 265 and 275 show that a wall
  // standing the other way up counts too. The exact edges 80 and 100 are not pinned down here.
  const Case cases[] = {{0, false}, {45, false}, {79, false}, {81, true},  {85, true},  {90, true},
                        {99, true}, {101, false}, {180, false}, {265, true}, {275, true}, {359, false}};
  for (const Case& c : cases) EXPECT_EQ(Platform::isVerticalAngle(c.z), c.vertical) << c.z;

  // A wall turned 85 degrees: bounces a BOTTOM hit only while it can tilt.
  Platform* fixed = makeBox<Platform>("Fixed", {0, 0}, {3, 0.5f});
  fixed->transform()->setRotation(Quaternion::euler(0, 0, 85));
  EXPECT_TRUE(fixed->inNonBouncableState(Dir::BOTTOM));
  EXPECT_TRUE(fixed->inNonBouncableState(Dir::SIDE));
  // makeBox adds no Rigidbody2D, so the flag is set by hand. 85 degrees is vertical by the table
  // above, and nothing but this flag changes between the two BOTTOM checks.
  fixed->dynamic = true;
  EXPECT_FALSE(fixed->inNonBouncableState(Dir::BOTTOM));
  EXPECT_TRUE(fixed->inNonBouncableState(Dir::TOP));
}

TEST_F(ObstacleResetTest, AVerticalWallThatCannotTiltGetsASliderAtCreation) {
  struct Case {
    const char* name;
    float z;
    bool freeRotation;
    bool wantSlider;
  };
  const Case cases[] = {{"upright wall", 90, false, true},
                        {"upright wall that tilts", 90, true, false},
                        {"flat platform", 0, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* o = GameObject::create("Wall");
    // Inactive until the rotation, constraints and spring are in place, because the platform looks
    // at them when it wakes. Adding it to an active object would let it decide on a half-built
    // wall.
    o->setActive(false);
    o->transform()->setRotation(Quaternion::euler(0, 0, c.z));
    auto* rb = o->addComponent<Rigidbody2D>();
    // FreezePositionX leaves the rotation free, which is what makes isDynamic() true; FreezeAll
    // locks it.
    rb->setConstraints(c.freeRotation ? RigidbodyConstraints2D::FreezePositionX : RigidbodyConstraints2D::FreezeAll);
    auto* spring = o->addComponent<SpringJoint2D>();
    // A frequency of 2 differs from the 5 that a reshaped wall gets, so the check can tell a
    // changed spring from an untouched one.
    spring->setFrequency(2);
    auto* p = o->addComponent<Platform>();
    o->setActive(true);
    EXPECT_EQ(p->rigidbody2d.get(), rb);
    EXPECT_EQ(p->isDynamic(), c.freeRotation);
    EXPECT_EQ(o->getComponent<SliderJoint2D>() != nullptr, c.wantSlider);
    EXPECT_FLOAT_EQ(spring->frequency(), c.wantSlider ? 5.0f : 2.0f);
    if (c.wantSlider) {
      // A body with a frozen position could not move along its slider, so FreezeAll has to give
      // way to a lock on the rotation alone.
      EXPECT_EQ(rb->constraints(), RigidbodyConstraints2D::FreezeRotation);
    }
  }
  // Without a body: neither dynamic nor reshaped.
  Platform* bare = makeBox<Platform>("Bare", {0, 0}, {1, 1});
  EXPECT_FALSE(bare->isDynamic());
  EXPECT_EQ(bare->getComponent<SliderJoint2D>(), nullptr);
}

TEST_F(ObstacleResetTest, BreakableStepsThroughItsFramesAndBreaksAtTheLastHit) {
  // With three frames the hits go: step 1 shows frame 1, step 2 shows frame 2, step 3 breaks it.
  // The number of hits needed therefore equals the number of frames, and frame 0 costs none.
  PlatformBreakable* p = breakable<PlatformBreakable>(3, true);
  p->hitByPlayer(nullptr, Dir::BOTTOM, {});
  EXPECT_EQ(shown(p), (std::vector<bool>{false, true, false}));
  // The three hits come from three different sides. All of them count, because limitBreakingTo is
  // left at its default.
  p->hitByPlayer(nullptr, Dir::SIDE, {});
  EXPECT_EQ(shown(p), (std::vector<bool>{false, false, true}));
  EXPECT_FALSE(p->isBroken());
  p->hitByPlayer(nullptr, Dir::TOP, {});
  EXPECT_TRUE(p->isBroken());
  // Breaking switches off the collider component and not the platform's object, so the debris, a
  // child of that object, can still show.
  EXPECT_FALSE(p->deactivateAfterBreaking->enabled());
  EXPECT_TRUE(p->activateAfterBreaking->activeSelf());
  p->hitByPlayer(nullptr, Dir::BOTTOM, {});  // broken: nothing more
  EXPECT_EQ(p->currentStep, 3);

  // A reset has to undo all that breaking did: the step count, the shown frame, the collider and
  // the debris. A step left at 3 would make the platform ignore hits in the next run.
  p->reset();
  EXPECT_EQ(p->currentStep, 0);
  EXPECT_EQ(shown(p), (std::vector<bool>{true, false, false}));
  EXPECT_TRUE(p->deactivateAfterBreaking->enabled());
  EXPECT_FALSE(p->activateAfterBreaking->activeSelf());
}

TEST_F(ObstacleResetTest, BreakableWithoutColliderKeepsItsLastFrameAndLimitedOnesCountOneSide) {
  // Two frames: the first hit shows frame 1 and the second breaks the platform.
  PlatformBreakable* p = breakable<PlatformBreakable>(2, false);
  p->hitByPlayer(nullptr, Dir::BOTTOM, {});
  p->hitByPlayer(nullptr, Dir::BOTTOM, {});
  EXPECT_TRUE(p->isBroken());
  EXPECT_EQ(shown(p), (std::vector<bool>{false, true}));

  PlatformBreakable* top = breakable<PlatformBreakable>(3, true);
  top->limitBreakingTo = Dir::TOP;
  // Five hits would be more than enough to break three frames, so a step count of 0 shows that
  // hits from the wrong side are not counted at all.
  for (int k = 0; k < 5; ++k) top->hitByPlayer(nullptr, Dir::BOTTOM, {});
  EXPECT_EQ(top->currentStep, 0);
  top->hitByPlayer(nullptr, Dir::TOP, {});
  EXPECT_EQ(top->currentStep, 1);
}

TEST_F(ObstacleResetTest, ChestCoinsBurstIntoTheRunnersCoinsOneHitBeforeItBreaks) {
  // The runner's coin set, with a coin template the burst copies.
  GameObject* coinsRoot = GameObject::create("Coins");
  auto* coins = coinsRoot->addComponent<PickUps>();
  GameObject* coinTemplate = GameObject::create("CoinTemplate");
  coinTemplate->addComponent<PickUp>();
  coinTemplate->setActive(false);
  coins->dynamicItemPrototype = Ref<GameObject>(coinTemplate);
  auto* counter = GameObject::create("CoinCounter")->addComponent<PickupsGameplayComponent>();
  // The coins reach this set through a chain: runner to counter to set. The links have to stand
  // before the chest is hit, since neither the chest nor the burst is given the set here.
  counter->pickups = Ref<PickUps>(coins);
  auto* runner = GameObject::create("Runner")->addComponent<CustomGameplayRunner>();
  runner->coinPickups = Ref<PickupsGameplayComponent>(counter);

  Chest* chest = breakable<Chest>(3, true);
  auto* burst = chest->gameObject()->addComponent<DynamicCoinBurst>();
  burst->burstAmount = 4;
  burst->burstPosition = Ref<Transform>(chest->transform());
  chest->coinReward = Ref<DynamicCoinBurst>(burst);
  // Counts the children of the coin set anew at each call. The template was created outside that
  // set, so the count starts at 0.
  auto thrown = [&] { return coinsRoot->transform()->childCount(); };

  chest->hitByPlayer(nullptr, Dir::BOTTOM, {});
  EXPECT_EQ(thrown(), 0);
  // The second of three hits brings up frame 2, the last one, and with it burstAmount = 4 coins.
  // The chest breaks one hit later.
  chest->hitByPlayer(nullptr, Dir::BOTTOM, {});
  EXPECT_EQ(thrown(), 4) << "the last frame shows: the coins come out";
  // The third hit breaks the chest and the fourth meets a broken one; neither may throw coins
  // again.
  chest->hitByPlayer(nullptr, Dir::BOTTOM, {});
  chest->hitByPlayer(nullptr, Dir::BOTTOM, {});
  EXPECT_EQ(thrown(), 4) << "once per opening";
  PickUp* coin = coinsRoot->transform()->getChild(0)->gameObject()->getComponent<PickUp>();
  EXPECT_EQ(coin->pickUps.get(), coins);
  EXPECT_TRUE(coin->isEnabled());
  // Reset makes the chest ready to pay again but does not take back the coins already thrown, so
  // the next opening brings the count to 4 + 4 = 8.
  chest->reset();
  chest->hitByPlayer(nullptr, Dir::BOTTOM, {});
  chest->hitByPlayer(nullptr, Dir::BOTTOM, {});
  EXPECT_EQ(thrown(), 8);
}

TEST_F(ObstacleResetTest, PhysicsBreakableCountsOneHitPerFewFramesAndLetsGo) {
  // A plank hung on a spring from an anchor, with a loose piece held kinematic.
  Rigidbody2D* plank = boxBody("Plank", {0, 0}, {3, 0.5f});
  // The component reads the spring when it wakes: originalHoldSpringFrequency must already be 4
  // right after activation. So the joints and references are set up while the plank is inactive.
  plank->gameObject()->setActive(false);
  auto* hold = plank->gameObject()->addComponent<SpringJoint2D>();
  hold->setFrequency(4);
  auto* extra = plank->gameObject()->addComponent<HingeJoint2D>();
  auto* p = plank->gameObject()->addComponent<PlatformBreakablePhysics>();
  p->holdSpringJoint = hold;
  p->releaseAfterBreaking.emplace_back(extra);
  Rigidbody2D* piece = boxBody("Piece", {0, -1}, {0.5f, 0.5f}, RigidbodyType2D::Kinematic);
  // This comes before the state component is added, because that one records as soon as it lands
  // on an active object. Recorded later, the piece would not come back as a held one.
  piece->setSimulated(false);
  p->returnStates.emplace_back(piece->gameObject()->addComponent<Rigidbody2DState>());
  GameObject* cracked = GameObject::create("Cracked");
  cracked->setActive(false);
  GameObject* whole = GameObject::create("Whole");
  p->activateAfterFirstHit = cracked;
  p->deactivateAfterFirstHit = whole;
  plank->gameObject()->setActive(true);
  EXPECT_FLOAT_EQ(p->originalHoldSpringFrequency, 4.0f);

  frames(10);
  // Contacts on three consecutive frames: one counted hit.
  for (int k = 0; k < 3; ++k) {
    // The hits come one frame apart, as from a body that stays in touch. They merge into a single
    // step, or one landing would break the plank at once.
    p->hitByPlayer(nullptr, Dir::BOTTOM, {});
    frames(1);
  }
  EXPECT_EQ(p->currentStep, 1);
  // The first counted hit weakens the hold to 0.35 of its frequency, 4 x 0.35 = 1.4, and sets the
  // loose piece free.
  EXPECT_NEAR(hold->frequency(), 4 * 0.35f, 1e-5f);
  EXPECT_FALSE(piece->isKinematic());
  EXPECT_TRUE(piece->simulated());
  EXPECT_TRUE(cracked->activeSelf());
  EXPECT_FALSE(whole->activeSelf());

  // A gap of five frames is long enough for the next hit to count, where one frame was not. The
  // steps go from 1 to 2 to 3, and the third lets the plank go.
  frames(5);
  p->hitByPlayer(nullptr, Dir::BOTTOM, {});
  frames(5);
  p->hitByPlayer(nullptr, Dir::SIDE, {});
  EXPECT_EQ(p->currentStep, 3);
  // The joints are disabled and not destroyed, so that reset can switch the same ones on again.
  EXPECT_FALSE(hold->enabled());
  EXPECT_FALSE(extra->enabled());
  frames(5);
  p->hitByPlayer(nullptr, Dir::BOTTOM, {});  // broken: ignored
  EXPECT_EQ(p->currentStep, 3);

  // Put far from its start, the piece can come back to (0, -1) only through its recorded state.
  piece->setPosition({4, 4});
  p->reset();
  EXPECT_EQ(p->currentStep, 0);
  EXPECT_TRUE(hold->enabled());
  EXPECT_TRUE(extra->enabled());
  // The frequency returns to the 4 remembered at waking; taking over the current 1.4 would leave
  // the plank weaker after each run.
  EXPECT_FLOAT_EQ(hold->frequency(), 4.0f);
  EXPECT_EQ(piece->position(), Vector2(0, -1));
  EXPECT_TRUE(piece->isKinematic());
  EXPECT_FALSE(piece->simulated());
  EXPECT_FALSE(cracked->activeSelf());
  EXPECT_TRUE(whole->activeSelf());
}

TEST_F(ObstacleResetTest, SpringReloadsAfterAQuarterSecondOrAtReset) {
  Spring* s = makeBox<Spring>("Spring", {0, 0}, {1, 0.3f});
  GameObject* readyLook = GameObject::create("Ready");
  GameObject* releasedLook = GameObject::create("Released");
  releasedLook->setActive(false);
  s->readyObject = readyLook;
  s->releasedObject = releasedLook;

  s->hitByPlayer(nullptr, Dir::BOTTOM, {});
  EXPECT_FALSE(s->ready);
  EXPECT_TRUE(releasedLook->activeSelf());
  EXPECT_FALSE(readyLook->activeSelf());
  // Six frames make 0.1 s, so a frame lasts 1/60 s. With the next twelve the total is 0.3 s, just
  // past the reload time.
  frames(6);  // 0.1 s
  EXPECT_FALSE(s->ready);
  frames(12);  // past 0.25 s
  EXPECT_TRUE(s->ready);
  EXPECT_FALSE(releasedLook->activeSelf());

  s->hitByPlayer(nullptr, Dir::BOTTOM, {});
  // The reload call is still pending here. Reset must cancel it as well as make the spring ready,
  // or it would go off in the middle of the next release.
  s->reset();
  EXPECT_TRUE(s->ready);
  EXPECT_FALSE(s->isInvoking("reload"));
}

TEST_F(ObstacleResetTest, EveryObstacleReturnsToItsStartAtReset) {
  // Moved bodies of dynamic platforms and obstacles.
  Rigidbody2D* a = boxBody("Plank", {1, 1}, {2, 0.3f});
  auto* dynPlatform = a->gameObject()->addComponent<PlatformDynamic>();
  // The state records on being added, so the plank must already stand at (1, 1).
  dynPlatform->rigidbody2dState = a->gameObject()->addComponent<Rigidbody2DState>();
  Rigidbody2D* b = boxBody("Barrel", {3, 1}, {1, 1});
  auto* dyn = b->gameObject()->addComponent<DynamicObstacle>();
  dyn->rigidbody2dState = b->gameObject()->addComponent<Rigidbody2DState>();
  GameObject* group = GameObject::create("Group");
  Rigidbody2D* c1 = boxBody("C1", {5, 1}, {1, 1}, RigidbodyType2D::Dynamic, group);
  Rigidbody2D* c2 = boxBody("C2", {7, 1}, {1, 1}, RigidbodyType2D::Dynamic, group);
  c1->gameObject()->addComponent<Rigidbody2DState>();
  c2->gameObject()->addComponent<Rigidbody2DState>();
  auto* multi = group->addComponent<MultiDynamicObstacle>();
  // The holder gathers the states from the group's children, so one reset of the group brings back
  // both boxes.
  multi->rigidbody2dStates = group->addComponent<Rigidbody2DStates>();
  // Visibility of hidable platforms.
  PlatformHidable* shownAtStart = makeBox<PlatformHidable>("Shown", {0, 5}, {1, 1});
  GameObject* h = GameObject::create("Hidden");
  h->addComponent<BoxCollider2D>();
  h->setActive(false);
  auto* hiddenAtStart = h->addComponent<PlatformHidable>();
  // Set while the object is inactive, since the flag is read on waking. The platform then hides
  // itself at once, which is why h is inactive right after setActive(true).
  hiddenAtStart->initialState = false;
  h->setActive(true);
  EXPECT_TRUE(hiddenAtStart->hidden);
  EXPECT_FALSE(h->activeSelf());

  steps(30);  // everything falls
  shownAtStart->hide();
  hiddenAtStart->show();
  // Makes sure the plank really left its start, as the position checks after the reset would
  // otherwise prove nothing.
  EXPECT_LT(a->position().y, 0.5f);

  // The calls go through the Obstacle base, so they check the overrides that shared reset code
  // reaches.
  for (Obstacle* o : std::vector<Obstacle*>{dynPlatform, dyn, multi, shownAtStart, hiddenAtStart}) o->reset();
  EXPECT_EQ(a->position(), Vector2(1, 1));
  EXPECT_EQ(a->velocity(), Vector2(0, 0));
  EXPECT_EQ(b->position(), Vector2(3, 1));
  EXPECT_EQ(c1->position(), Vector2(5, 1));
  EXPECT_EQ(c2->position(), Vector2(7, 1));
  EXPECT_TRUE(shownAtStart->gameObject()->activeSelf());
  EXPECT_FALSE(shownAtStart->hidden);
  EXPECT_FALSE(h->activeSelf());
  EXPECT_TRUE(hiddenAtStart->hidden);
}

TEST_F(ObstacleResetTest, ResetTriggerRaisesItsEventOnlyDuringARun) {
  auto* t = GameObject::create("Trigger")->addComponent<ResetTrigger>();
  int visits = 0;
  t->visitEvent.addPermanentListener([&] { ++visits; });
  t->reset();
  EXPECT_EQ(visits, 0);
  // The trigger is older than the game manager, so it can't depend on one found at its own
  // creation.
  GameManagerBase* game = startRun();
  t->reset();
  EXPECT_EQ(visits, 1);
  // The manager stays and only its flag drops, so it is the running state that counts and not the
  // presence of a manager.
  game->inGame = false;
  t->reset();
  EXPECT_EQ(visits, 1);
}

}  // namespace obstacletest
