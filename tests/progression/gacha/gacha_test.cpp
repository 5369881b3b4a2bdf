// The gacha machines: the balls a filling shows, the capsule a won item drops, the spin a
// gacha's started event calls, idle stirs during a spin, the drum's turn per physics step, the
// wind area's push and when it blows, the daily gacha as a sink and as the gate's user, and the
// icon's wobble.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GachaFixture.h"
#include "economy/containers/CommodityValueContainer.h"
#include "economy/containers/ItemContainer.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "progression/gacha/GachaIconAnimation.h"
#include "progression/gacha/WindArea.h"
#include "progression/rewards/ContainerOpener.h"

using namespace engine;

namespace gachatest {
namespace {

// Owns the first `n` items of the rewards.
void own(const GachaTest::Rewards& r, int n) {
  // A failed ASSERT leaves this helper but not the calling test. Asking for more items than the
  // catalog holds throws.
  for (int i = 0; i < n; ++i) ASSERT_TRUE(r.inventory->add(r.catalog->items.at(i)));
}

// The id need not be in the catalog, which lets a test make a prize that no ball kind knows.
std::shared_ptr<ItemContainer> itemPrize(const std::string& id, const GachaTest::Rewards& from) {
  auto c = std::make_shared<ItemContainer>();
  c->setContent(id, from.catalog, from.inventory);
  return c;
}

TEST_F(GachaTest, AFillingShowsABallPerRewardLeftUpToTheStartLocations) {
  struct Case {
    const char* name;
    // What is left is size minus owned, capped at the ten start locations: 12 - 0 = 12 shows 10,
    // and 3 - 3 = 0 shows none. The cap of ten also explains the daily row, where each kind shows
    // 10 whatever is left in its own catalog.
    int sizes[3], owned[3];
    bool dailyAvailable;
    int shown[3];
    bool stirs;
  } cases[] = {
      {"nothing left to win", {2, 0, 3}, {2, 0, 3}, false, {0, 0, 0}, false},
      {"4, 0 and 12 left", {4, 3, 12}, {0, 3, 0}, false, {4, 0, 10}, true},
      {"the daily spin fills every place", {4, 3, 12}, {0, 3, 0}, true, {10, 10, 10}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Rewards> kinds;
    for (int k = 0; k < 3; ++k) {
      // The case name goes into the storage names, so no case reads what another one stored.
      kinds.push_back(rewards(std::string(c.name) + "/" + std::to_string(k), c.sizes[k]));
      own(kinds.back(), c.owned[k]);
    }
    DailyGachaDisplay* daily = dailyGacha(kinds);
    // Starting the cooldown takes the daily spin away, and the machine then fills each kind from
    // its own rewards.
    if (!c.dailyAvailable) gate->startTiming();
    auto* m = machine(kinds, daily);
    bool stirred = false;
    // Looks after every single frame, because a stir lasts half a second and one look at the end
    // could fall between two stirs.
    for (int i = 0; i < 6 * 60; ++i) {
      frames(1);
      stirred = stirred || m->spinning;
    }
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(balls(*m, k), c.shown[k]) << "kind " << k;
      // A daily fill shows the daily kind's balls (the fourth template) everywhere.
      for (const std::string& ball : ballNames(*m, k)) EXPECT_EQ(ball, c.dailyAvailable ? "Ball 3" : "Ball " + std::to_string(k));
    }
    EXPECT_EQ(m->initedDailySpinBalls, c.dailyAvailable);
    EXPECT_EQ(stirred, c.stirs) << "idle stirs follow the balls";
    // Destroyed from user to used: the machine refers to the daily display, which refers to the
    // gate. The next case then starts with its own three.
    for (Object* o : {static_cast<Object*>(m->gameObject()), static_cast<Object*>(daily->gameObject()),
                      static_cast<Object*>(gate->gameObject())})
      Object::destroyImmediate(o);
  }
}

TEST_F(GachaTest, AWonItemDropsACapsuleOfTheLastKindWhoseCatalogHoldsIt) {
  // Three items of their own plus "shared" make four balls a kind. The shared id is what tells the
  // last matching kind from the first.
  Rewards hats = rewards("Hats", 3, {"shared"}), pogos = rewards("Pogos", 3, {"shared"});
  DailyGachaDisplay* daily = dailyGacha({hats, pogos});
  gate->startTiming();
  auto* m = machine({hats, pogos}, daily);
  play(2);
  ASSERT_EQ(balls(*m, 0), 4);
  ASSERT_EQ(balls(*m, 1), 4);
  struct Case {
    // The kind is the expected index. The last three prizes match no catalog and fall back to kind
    // 0, as does a null prize.
    const char* name;
    std::shared_ptr<CommonContainer> prize;
    int kind;
  } cases[] = {
      {"in both catalogs", itemPrize("shared", hats), 1},
      {"in the first only", itemPrize("Hats_1", hats), 0},
      {"in the second only", itemPrize("Pogos_2", pogos), 1},
      {"not in any catalog", itemPrize("crown", hats), 0},
      {"coins", std::make_shared<CommodityValueContainer>(std::make_shared<CommodityValue>(coins, 10)), 0},
      {"nothing drawn", nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Counted anew for each case, since four cases draw on kind 0 and two on kind 1, and each drop
    // takes a ball away.
    const int before = balls(*m, c.kind);
    m->spinForBall(c.prize.get());
    EXPECT_EQ(m->currentCapsuleIndex, c.kind);
    m->dropCapsule();
    Transform* drop = m->dropBallRoot.get();
    ASSERT_EQ(drop->childCount() > 0, true);
    // Capsules of earlier cases may still hang here, so the newest is taken as the last child.
    GameObject* capsule = drop->getChild(drop->childCount() - 1)->gameObject();
    EXPECT_TRUE(capsule->activeSelf());
    EXPECT_EQ(capsule->name(), "Ball " + std::to_string(c.kind));
    EXPECT_EQ(balls(*m, c.kind), before - 1) << "one ball left the machine";
  }
}

// The scene joins a gacha's started event to the machine's "spinForBall", a call that carries no
// container: the machine spins for the prize the gacha drew.
TEST_F(GachaTest, TheStartedEventSpinsTheMachineForTheDrawnPrize) {
  Rewards hats = rewards("Joined hats", 3), pogos = rewards("Joined pogos", 2);
  DailyGachaDisplay* daily = dailyGacha({hats, pogos});
  gate->startTiming();
  auto* m = machine({hats, pogos}, daily);
  play(1);
  // Draws from the pogos alone, so whichever prize comes up belongs to kind 1. Kind 0 is also the
  // fallback for an unknown prize, so a hat would not show whether the machine had found the prize
  // at all.
  auto* paid = make<GachaDisplay>("Paid", [&](GachaDisplay& g) {
    auto rule = std::make_shared<RandomContainerSelector::FillItemsFrom>();
    rule->addAllItemsFrom = Ref<Catalog>(pogos.catalog);
    rule->addAllCatalogItemsTo = Ref<Inventory>(pogos.inventory);
    g.winContainerSelector.addItemsFrom.push_back(rule);
    g.autoOpenWinningContainer = false;
    PersistentCall spin;
    // The call is bound by target and method name and is given no argument, so the machine has to
    // find the drawn prize by itself.
    spin.target = Ref<Object>(m);
    spin.method = "spinForBall";
    g.sweepstakeStartedCallback.persistent.push_back(spin);
  });
  // The event fires within this call: the machine is checked right after it, with no frame in
  // between.
  paid->startSweepstakeFree();
  EXPECT_TRUE(m->running);
  EXPECT_EQ(m->currentCapsuleIndex, 1) << "a pogo's capsule";
}

TEST_F(GachaTest, IdleStirsGoOnDuringASpinOnlyWithoutDoIdleSpins) {
  for (bool doIdleSpins : {true, false}) {
    SCOPED_TRACE(doIdleSpins ? "doIdleSpins set" : "doIdleSpins cleared");
    // A name for each pass keeps the stored catalogs and inventories apart.
    Rewards hats = rewards(std::string("Stir") + (doIdleSpins ? "On" : "Off"), 4);
    DailyGachaDisplay* daily = dailyGacha({hats});
    gate->startTiming();
    auto* m = machine<GachaMachineAnimation>({hats}, daily, [&](GachaMachineAnimation& g) {
      g.doIdleSpins = doIdleSpins;
      // Much longer than the half-second stir, so a spin that has stopped after one second was
      // ended by the stir and not by its own time.
      g.spinTime = 5;
      g.idleSpinAmount.eulerZ = VariedValue(7, 0, VariedValue::VariationMode::Plus);
    });
    play(1);
    m->spinForBall(0);
    // Cleared so that the angle below comes from the next call alone.
    m->idleSpin = Quaternion::identity();
    m->spinWhileIdle();
    // The stir's step is 7 degrees, and 6 leaves room for rounding. With doIdleSpins set, the call
    // during a running spin leaves idleSpin at identity; with it cleared, the call sets the step.
    EXPECT_EQ(Quaternion::angle(m->idleSpin, Quaternion::identity()) > 6, !doIdleSpins);
    // The stir's end (after half a second) also ends the spin it interrupted.
    play(1);
    EXPECT_EQ(m->running, doIdleSpins);
    // One second and five more exceed the spin time of 5, so the uninterrupted spin is over as
    // well.
    play(5);
    EXPECT_FALSE(m->running);
    for (Object* o : {static_cast<Object*>(m->gameObject()), static_cast<Object*>(daily->gameObject()),
                      static_cast<Object*>(gate->gameObject())})
      Object::destroyImmediate(o);
  }
}

TEST_F(GachaTest, TheDrumTurnsByItsStepEachPhysicsStep) {
  // Without balls the machine does not stir on its own, so the drum turns just when a case makes
  // it.
  Rewards none = rewards("Empty", 0);
  DailyGachaDisplay* daily = dailyGacha({none});
  gate->startTiming();
  auto* drum = GameObject::create("Drum")->transform();
  auto* m = machine<DrumGachaMachineAnimation>({none}, daily, [&](DrumGachaMachineAnimation& d) {
    d.drumTransform = Ref<Transform>(drum);
    d.spinSpeed = 3;
    // This and the idle time of 100 outlast the measured frames, so no turn stops halfway through
    // a count.
    d.spinTime = 100;
    d.idleSpinAmount.eulerZ = VariedValue(1.5f, 0, VariedValue::VariationMode::Plus);
    d.idleSpinTime = VariedValue(100, 0, VariedValue::VariationMode::Plus);
  });
  play(1);
  ASSERT_FALSE(m->spinning) << "a machine without balls stays still";
  struct Case {
    const char* name;
    std::function<void()> begin;
    float degreesPerStep;
  } cases[] = {
      {"standing", [] {}, 0},
      {"spin", [m] { m->spinForBall(0); }, 3},
      {"idle stir", [m] { m->spinWhileIdle(); }, 1.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Ends what the case before began; otherwise its 100-second spin would run on into this one.
    m->spinComplete(false);
    drum->setLocalRotation(Quaternion::identity());
    c.begin();
    // Steps are counted rather than assumed, because a frame need not hold exactly one physics
    // step.
    const int64_t from = physics->stepCount();
    frames(20);
    // With 20 steps, for example, the spin gives 3 * 20 = 60 degrees and the stir 1.5 * 20 = 30.
    const float turned = c.degreesPerStep * float(physics->stepCount() - from);
    ASSERT_GT(physics->stepCount(), from);
    // Comparing rotations instead of Euler angles keeps the check right when a turn passes 360
    // degrees.
    EXPECT_LT(Quaternion::angle(drum->localRotation(), Quaternion::angleAxis(turned, Vector3::forward())), 0.05f)
        << "turned " << drum->localEulerAngles().z << ", expected " << turned;
  }
}

TEST_F(GachaTest, TheWindPushesBodiesInItsCapsuleButNotOnLayerTwo) {
  GameObject* zone = GameObject::create("Wind");
  zone->setLayer(WindArea::IGNORED_LAYER);
  auto* capsule = zone->addComponent<CapsuleCollider>();
  capsule->setRadius(1);
  capsule->setHeight(4);
  capsule->setIsTrigger(true);
  auto* wind = zone->addComponent<WindArea>();
  wind->collider = Ref<CapsuleCollider>(capsule);
  wind->force = Vector3(0, 10, 0);
  struct Case {
    const char* name;
    // The zone sits at the origin. The outside body's nearest point is at x = 2 - 0.25 = 1.75,
    // beyond the capsule's radius of 1; the body on layer 2 lies at the very centre, so its layer
    // alone keeps it still.
    Vector3 at;
    int layer;
    bool colliderOnChild;
    bool pushed;
  } cases[] = {
      {"inside", {0.5f, 1.5f, 0}, 0, false, true},
      {"collider on a child of the body", {0, -1, 0.5f}, 0, true, true},
      {"outside", {2, 0, 0}, 0, false, false},
      {"inside on layer 2", {0, 0, 0}, 2, false, false},
  };
  std::vector<Rigidbody*> bodies;
  for (const Case& c : cases) {
    GameObject* g = GameObject::create(c.name);
    g->transform()->setPosition(c.at);
    auto* body = g->addComponent<Rigidbody>();
    // Without gravity, any speed along y comes from the wind.
    body->setUseGravity(false);
    body->setMass(2);
    GameObject* shape = c.colliderOnChild ? GameObject::create("Shape", g) : g;
    // The layer belongs to the object that carries the collider, which in the child case is not
    // the one with the body.
    shape->setLayer(c.layer);
    shape->addComponent<SphereCollider>()->setRadius(0.25f);
    bodies.push_back(body);
  }
  for (bool enabled : {false, true}) {
    SCOPED_TRACE(enabled ? "enabled" : "disabled");
    wind->setEnabled(enabled);
    // Both passes start from rest, so the speed measured belongs to this pass alone.
    for (Rigidbody* b : bodies) b->setVelocity(Vector3::zero());
    const int64_t from = physics->stepCount();
    frames(6);
    const float steps = float(physics->stepCount() - from);
    ASSERT_GT(steps, 0);
    for (size_t i = 0; i < bodies.size(); ++i) {
      SCOPED_TRACE(cases[i].name);
      // A continuous force: 10 N on 2 kg over each step.
      const float expected = enabled && cases[i].pushed ? 5 * Time::fixedDeltaTime() * steps : 0;
      // With a step of 0.02 s, six steps would give 5 * 0.02 * 6 = 0.6. Disabled wind and bodies
      // that are not pushed must stay at 0.
      EXPECT_NEAR(bodies[i]->velocity().y, expected, 1e-4f);
      EXPECT_FLOAT_EQ(bodies[i]->velocity().x, 0);
    }
  }
}

TEST_F(GachaTest, TheBubblegumMachineBlowsWhileItSpinsOrStirs) {
  // No balls, so no stir of the machine's own switches the wind on between the checks.
  Rewards none = rewards("Quiet", 0);
  DailyGachaDisplay* daily = dailyGacha({none});
  gate->startTiming();
  GameObject* zone = GameObject::create("Wind");
  // Has no collider, as the test looks at nothing but its enabled flag.
  auto* wind = zone->addComponent<WindArea>();
  auto* m = machine<BubblegumGachaMachineAnimation>({none}, daily, [&](BubblegumGachaMachineAnimation& b) {
    b.windArea = Ref<WindArea>(wind);
    b.spinTime = 1;
  });
  play(0.5f);
  EXPECT_FALSE(wind->enabled()) << "still";
  m->spinForBall(0);
  // A few frames let the machine pass its new state on to the wind area.
  frames(4);
  EXPECT_TRUE(wind->enabled()) << "spinning";
  // Together with the four frames this outlasts the spin time of 1.
  play(1.5f);
  EXPECT_FALSE(wind->enabled()) << "the spin ended";
  m->spinWhileIdle();
  frames(4);
  EXPECT_TRUE(wind->enabled()) << "an idle stir";
}

TEST_F(GachaTest, TheDailyGachaIsASinkOnlyWhileItsSpinIsAvailable) {
  struct Case {
    const char* name;
    bool debugMode;
    // Runs once the display exists. The lambdas that close the gate capture the fixture, not the
    // pointer, because dailyGacha puts a new gate in the member for each case.
    std::function<void(DailyGachaDisplay&)> then;
    bool sink;
  } cases[] = {
      {"gate open", false, {}, true},
      {"cooling down", false, [this](DailyGachaDisplay&) { gate->startTiming(); }, false},
      {"debug mode while cooling down", true, [this](DailyGachaDisplay&) { gate->startTiming(); }, true},
      {"gate open, a spin running", false, [](DailyGachaDisplay& d) { d.startSweepstakeFree(); }, false},
      {"gate open, nothing left to win", false, [](DailyGachaDisplay& d) {
         // Clearing the rules is not enough by itself: the selector works from a cached list,
         // which has to be rebuilt to become empty.
         d.winContainerSelector.addItemsFrom.clear();
         d.winContainerSelector.rebuildCachedContainersList();
       }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rewards hats = rewards(std::string("Sink ") + c.name, 3);
    DailyGachaDisplay* daily = dailyGacha({hats}, [&](DailyGachaDisplay& d) { d.debugMode = c.debugMode; });
    if (c.then) c.then(*daily);
    // The answer has to be the same with no commodity named and with coins.
    EXPECT_EQ(daily->isAvailable(nullptr), c.sink);
    EXPECT_EQ(daily->isAvailable(coins), c.sink);
    // The display goes before the gate it refers to, and the next case makes both anew.
    Object::destroyImmediate(daily->gameObject());
    Object::destroyImmediate(gate->gameObject());
  }
}

TEST_F(GachaTest, ADailySpinThatLeavesPrizesStartsTheGate) {
  make<ContainerOpener>("Opener");
  struct Case {
    const char* name;
    // Winning one of three leaves two, so the gate starts cooling. Winning the single prize leaves
    // none, and the gate stays open.
    int prizes;
    bool spin;
    bool cooling;
  } cases[] = {
      {"prizes left", 3, true, true},
      {"the last prize won", 1, true, false},
      {"an end without a spin", 3, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rewards hats = rewards(std::string("Daily ") + c.name, c.prizes);
    DailyGachaDisplay* daily = dailyGacha({hats}, [](DailyGachaDisplay& d) {
      d.autoOpenWinningContainer = true;
      // Shorter than the second played below, so the win is shown and its prize opened before the
      // checks.
      d.waitUntilWinDisplay = 0.5f;
    });
    ASSERT_TRUE(daily->isDailySpinTime());
    // The other branch reports an end though no spin was started, which must neither hand out a
    // prize nor start the cooldown.
    if (c.spin) daily->startSweepstakeFree();
    else daily->sweepstakeEnded();
    play(1);
    // Boxes raised along the way are confirmed before the inventory is looked at.
    answerBoxes(MessageBox::Result::OK);
    EXPECT_EQ(hats.inventory->items.size(), c.spin ? 1u : 0u) << "the prize was handed out";
    EXPECT_EQ(gate->isRunning(), c.cooling);
    // Follows the gate and not the prizes: after the last prize is won it is still spin time.
    EXPECT_EQ(daily->isDailySpinTime(), !c.cooling);
    Object::destroyImmediate(daily->gameObject());
    Object::destroyImmediate(gate->gameObject());
  }
}

TEST_F(GachaTest, TheIconTurnsByItsStepEachFrameThenRests) {
  GameObject* icon = GameObject::create("Icon");
  auto* wobble = make<GachaIconAnimation>("Wobble", [&](GachaIconAnimation& w) {
    w.rotateRoot = Ref<Transform>(icon->transform());
    w.rotateSpeed = Vector3(0, 0, 2);
    // Exactly half a second of turning, so the moments of turning and resting can be foretold.
    w.rotateTime = VariedValue(0.5f, 0, VariedValue::VariationMode::Plus);
  });
  auto turned = [&] { return icon->transform()->localEulerAngles().z; };
  frames(10);
  EXPECT_FALSE(wobble->paused);
  // Ten frames at 2 degrees each make 20.
  EXPECT_NEAR(turned(), 20, 0.01f) << "two degrees a frame";
  // The ten frames before count too, so the half second of turning is over and the icon rests.
  play(0.5f);
  ASSERT_TRUE(wobble->paused);
  const float rested = turned();
  frames(10);
  EXPECT_FLOAT_EQ(turned(), rested);
  play(0.5f);
  EXPECT_FALSE(wobble->paused) << "it turns again";
  // Switched off while turning, when the next pending call would be the one that sets paused.
  wobble->gameObject()->setActive(false);
  bool flipped = false;
  // Two seconds are four times the turning time, enough for a call left pending to show itself.
  for (int i = 0; i < 2 * 60; ++i) {
    frames(1);
    flipped = flipped || wobble->paused;
  }
  EXPECT_FALSE(flipped) << "a disabled wobble drops its pending calls";
}

}  // namespace
}  // namespace gachatest
