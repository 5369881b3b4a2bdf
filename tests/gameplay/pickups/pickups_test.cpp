// Pick-ups: collection inside and outside a run, the run-start enabling rules, the results keys,
// the magnet's pull and the timing of the end-of-level bonus phase.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/reflect/Registry.h"
#include "gameplay/core/GameManagerBase.h"
#include "gameplay/pickups/EndLevelBonusPickupCollection.h"
#include "gameplay/pickups/PickupsGameplayComponent.h"
#include "physics/character/CharacterManager.h"

namespace {

using namespace engine;

// A character with empty control hooks, which is enough here because the tests hand its collider
// straight to a pick-up and never drive it with input.
class TestWisp : public CharacterBase {
  TW_CLASS(TestWisp, CharacterBase)
public:
  void blockControls() override {}
  void releaseControls() override {}
};

}  // namespace

TW_REGISTER(TestWisp) {}

namespace {

// The helpers build on one another: makeCounter points the counter at whatever set holds, so
// makeSet has to run first. The raw pointers refer to objects in the scene that SetUp creates, and
// they are not valid once TearDown has dropped the engine.
class PickupsTest : public ::testing::Test {
protected:
  void SetUp() override {
    engine_ = std::make_unique<Engine>();
    SceneManager::createScene("PickupsTest");
    // A fixed seed makes the random choices of which pick-ups to enable repeat from run to run.
    Random::global().seed(7);
  }
  void TearDown() override { engine_.reset(); }

  // The component goes onto a root that has no children yet, so awake is called by hand once the
  // coins hang below it; afterwards liveItems() holds count coins. The bonus tests pass 0 to get
  // an empty set that only serves as the owner of drops.
  PickUps* makeSet(int count) {
    GameObject* root = GameObject::create("Coins");
    set = root->addComponent<PickUps>();
    for (int i = 0; i < count; ++i) {
      PickUp* p = GameObject::create("Coin", root)->addComponent<PickUp>();
      p->hitLayers = Layers::everything;
    }
    set->awake();
    return set;
  }
  // The reference to the set is filled in before awake is called by hand, so the counter finds its
  // pick-ups when it wakes.
  PickupsGameplayComponent* makeCounter() {
    counter = GameObject::create("CoinCounter")->addComponent<PickupsGameplayComponent>();
    counter->pickups = Ref<PickUps>(set);
    counter->awake();
    return counter;
  }
  // The object is left inactive for the whole test. A test plays the part of the run by writing
  // inGame itself, which lets it choose the exact moment when touches begin to count.
  GameManagerBase* makeManager(bool inGame) {
    GameObject* g = GameObject::create("GameManager");
    g->setActive(false);
    manager = g->addComponent<GameManagerBase>();
    manager->inGame = inGame;
    return manager;
  }
  // The collider is needed as well as the character, because touch() looks it up on the same
  // object to pass it to the pick-up.
  TestWisp* makeCharacter(const char* name) {
    GameObject* g = GameObject::create(name);
    g->addComponent<BoxCollider2D>();
    return g->addComponent<TestWisp>();
  }
  // Calls the trigger handler directly, with no physics step, so the effect of a touch can be
  // checked on the next line and positions do not matter.
  void touch(PickUp* p, CharacterBase* c) { p->onTriggerEnter2D(c->gameObject()->getComponent<Collider2D>()); }
  // Adds the bools as 0 or 1 over the live items, so destroyed pick-ups play no part in the
  // number.
  int enabledCount() const {
    int n = 0;
    for (PickUp* p : set->liveItems()) n += p->isEnabled();
    return n;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine_->step();
  }

  std::unique_ptr<Engine> engine_;
  PickUps* set = nullptr;
  PickupsGameplayComponent* counter = nullptr;
  GameManagerBase* manager = nullptr;
};

TEST_F(PickupsTest, TouchOutsideARunHidesWithoutCountingAndTheNextStartBringsItBack) {
  makeSet(3);
  makeCounter();
  GameManagerBase* m = makeManager(false);
  TestWisp* wisp = makeCharacter("Wisp");
  PickUp* coin = set->liveItems()[0];

  // inGame is still false: the coin disappears for the player, but the total has to stay 0.
  touch(coin, wisp);
  EXPECT_FALSE(coin->isEnabled());
  EXPECT_EQ(counter->totalPickedUpAmount, 0);

  // The run start alone brings the coin back, before inGame is set. The flag matters for the
  // touches that follow, which must now be counted.
  counter->gameplayStarted();
  m->inGame = true;
  EXPECT_TRUE(coin->isEnabled());
  touch(coin, wisp);
  touch(coin, wisp);  // already collected: an inactive pick-up counts once
  EXPECT_EQ(counter->totalPickedUpAmount, 1);
  // The second touch must leave the character's own tally at 1 too, not just the total.
  EXPECT_EQ(counter->getPickedUpAmountFor(wisp), 1);
}

TEST_F(PickupsTest, ObjectsWithoutACharacterOrOutsideTheLayersCollectNothing) {
  makeSet(1);
  makeCounter();
  PickUp* coin = set->liveItems()[0];
  // Without this the total would stay 0 simply because no run is on. Lifting that condition makes
  // the checks below speak about the missing character and the layers.
  coin->reportOnlyInGame = false;
  GameObject* rock = GameObject::create("Rock");
  coin->onTriggerEnter2D(rock->addComponent<BoxCollider2D>());
  EXPECT_TRUE(coin->isEnabled());
  TestWisp* wisp = makeCharacter("Wisp");
  // An empty layer mask matches no layer, so even a real character is refused and the coin stays
  // enabled.
  coin->hitLayers = 0;
  touch(coin, wisp);
  EXPECT_TRUE(coin->isEnabled());
  EXPECT_EQ(counter->totalPickedUpAmount, 0);
}

// The rules are tried in the order enableAll, enableRandom, enableAmount, and a negative chance or
// amount means that rule is not set. With 4 coins, an amount of 10 enables 4 and an amount of 2
// enables 2. The row with chance 1.0 and amount 3 gives 4, not 3, because the chance comes first
// and the amount is then not looked at. With no rule set, nothing is enabled.
TEST_F(PickupsTest, RunStartEnablesByTheFirstRuleThatApplies) {
  struct Case {
    bool all;
    float chance;
    int amount;
    int enabled;
  } cases[] = {
      {true, -1, -1, 4}, {false, -1, 10, 4}, {false, -1, 2, 2}, {false, 1.0f, 3, 4},
      {false, -1, -1, 0}, {false, 0, 0, 0},
  };
  makeSet(4);
  makeCounter();
  // The rows share one set, so each run start also has to undo the row before it: the third row
  // goes from 4 enabled down to 2, and the fifth from 4 down to 0.
  for (const Case& c : cases) {
    counter->enableAll = c.all;
    counter->enableRandom = c.chance;
    counter->enableAmount = c.amount;
    counter->gameplayStarted();
    EXPECT_EQ(enabledCount(), c.enabled) << c.all << " " << c.chance << " " << c.amount;
  }
}

TEST_F(PickupsTest, TagsLimitEnablingAndLeaveOthersAsTheyWere) {
  makeSet(4);
  std::vector<PickUp*> items = set->liveItems();
  items[0]->gameObject()->setTag("Gold");
  items[1]->gameObject()->setTag("Gold");
  // Starting state for the tag checks: everything off except item 3, which has no "Gold" tag.
  // Items 0 and 1 are the tagged ones and item 2 is untagged and off, so both kinds of untouched
  // state are covered.
  set->disableAll();
  items[3]->enable();
  set->enableAll("Gold");
  EXPECT_TRUE(items[0]->isEnabled());
  EXPECT_TRUE(items[1]->isEnabled());
  EXPECT_FALSE(items[2]->isEnabled());
  set->enableRandom(0.0f, "Gold");  // never under 0: the tagged ones switch off
  EXPECT_FALSE(items[0]->isEnabled());
  EXPECT_FALSE(items[1]->isEnabled());
  EXPECT_TRUE(items[3]->isEnabled()) << "untagged pick-ups keep their state";
}

TEST_F(PickupsTest, ExitWritesTheCountAndOnePerCharacterWhenSeveralPlay) {
  makeSet(5);
  makeCounter();
  GameManagerBase* m = makeManager(true);
  CharacterManager* cm = GameObject::create("Characters")->addComponent<CharacterManager>();
  TestWisp* a = makeCharacter("A");
  TestWisp* b = makeCharacter("B");
  // Both rounds use the same counter, so the second also shows that a new run start clears the
  // first round's count; otherwise its total would be 5 and not 3.
  for (int players : {1, 2}) {
    cm->activeCharacters = {Ref<CharacterBase>(a)};
    if (players == 2) cm->activeCharacters.emplace_back(b);
    // The results are begun afresh before the counter starts, and gameplayExit later writes into
    // them. The keys checked below therefore belong to this round.
    m->gameplayResults.startNewGameplay();
    counter->gameplayStarted();
    std::vector<PickUp*> items = set->liveItems();
    touch(items[0], a);
    touch(items[1], a);
    if (players == 2) touch(items[2], b);
    counter->gameplayExit();
    const GameplayResults& r = m->gameplayResults;
    // With two players, A takes two coins and B one, so the total is 3. The fallback of -1 tells a
    // key that was not written apart from a written 0.
    EXPECT_EQ(r.getInt("pickedUpCoins", -1), players == 2 ? 3 : 2);
    EXPECT_EQ(r.hasKey("pickedUpCoins_PL1"), players == 2);
    if (players == 2) {
      // The number after PL follows the order of activeCharacters, counted from 1: A was put in
      // first and is PL1. With a single player these keys are left out, since the total already
      // says it.
      EXPECT_EQ(r.getInt("pickedUpCoins_PL1", -1), 2);
      EXPECT_EQ(r.getInt("pickedUpCoins_PL2", -1), 1);
    }
  }
}

TEST_F(PickupsTest, FailedRunCountsZeroWhenAsked) {
  makeSet(2);
  makeCounter();
  GameManagerBase* m = makeManager(true);
  CharacterManager* cm = GameObject::create("Characters")->addComponent<CharacterManager>();
  TestWisp* a = makeCharacter("A");
  cm->activeCharacters = {Ref<CharacterBase>(a)};
  counter->zeroIfCharactersFailed = true;
  counter->gameplayStarted();
  touch(set->liveItems()[0], a);
  // The character fails after it has taken a coin and before the exit, so the count really is 1 at
  // this point and the 0 below comes from zeroIfCharactersFailed.
  a->setAsFailed();
  counter->gameplayExit();
  // The zero has to be written, not left out: a missing key would read as -1 here.
  EXPECT_EQ(m->gameplayResults.getInt("pickedUpCoins", -1), 0);
}

TEST_F(PickupsTest, MagnetPullGrowsTowardTheTargetAndEndsAtTheRange) {
  makeSet(1);
  PickUp* coin = set->liveItems()[0];
  Transform* target = GameObject::create("Magnet")->transform();
  set->setMagnet(target);
  // Distances are measured from a target left at its default position. At 3 and beyond there is no
  // pull; at 1.5 the coin moves 0.1 * 0.25 = 0.025, so x goes from 1.5 to 1.475. At distance 0
  // there is no direction to move in, and dividing by that length would give NaN, hence the extra
  // check at the end of the loop.
  struct Case {
    float distance;
    float moved;
  } cases[] = {{3.0f, 0.0f}, {4.0f, 0.0f}, {1.5f, 0.1f * 0.25f}, {0.0f, 0.0f}};
  for (const Case& c : cases) {
    coin->transform()->setPosition({c.distance, 0, 0});
    // Cleared so that movement gathered in one case does not carry over into the next.
    coin->magnetMoveAmount = {};
    coin->fixedUpdate();
    EXPECT_NEAR(c.distance - coin->transform()->position().x, c.moved, 1e-5f) << c.distance;
    EXPECT_FALSE(std::isnan(coin->transform()->position().x));
  }
}

TEST_F(PickupsTest, BonusPhaseHoldsTheEndAndClearsItsDrops) {
  makeSet(0);
  makeCounter();
  GameObject* g = GameObject::create("Bonus");
  auto* bonus = g->addComponent<EndLevelBonusPickupCollection>();
  bonus->debugTestAlways = true;
  bonus->collectionTime = 2.5f;
  GameObject* proto = GameObject::create("Drop");
  proto->addComponent<PickUp>();
  // The template is switched off so that it is not a collectable coin itself; the drops are copies
  // made below the instance root.
  proto->setActive(false);
  bonus->bonusDropTemplates = {Ref<GameObject>(proto)};
  bonus->bonusDropInstanceRoot = Ref<Transform>(GameObject::create("Drops")->transform());
  bonus->initialRandomAreaTopLeft = Ref<Transform>(GameObject::create("TL")->transform());
  bonus->initialRandomAreaBottomRight = Ref<Transform>(GameObject::create("BR")->transform());
  bonus->bonusDropPickups = Ref<PickupsGameplayComponent>(counter);
  bonus->initialBonusDropAmount = 2.5f;
  // Stays at -1 if the end event never fires, which puts endedAt - start well outside the
  // tolerance below.
  double endedAt = -1;
  bonus->bonusCollectionEnded.addPermanentListener([&] { endedAt = Time::time(); });

  const double start = Time::time();
  bonus->startBonusCollectionIfNeeded();
  EXPECT_FALSE(bonus->isReadyToExit());
  Transform* drops = bonus->bonusDropInstanceRoot.get();
  ASSERT_EQ(drops->childCount(), 3) << "2.5 initial drops make 3";
  // A drop made during the phase reports to the counter's set, so coins taken in the bonus go into
  // the same total as the others.
  EXPECT_EQ(drops->getChild(0)->gameObject()->getComponent<PickUp>()->pickUps.get(), set);
  while (Time::time() - start < 2.6f) frames(1);
  // The end is announced at about 2.0 s although collectionTime is 2.5, so listeners hear of it
  // half a second before the phase lets the level exit. The loop runs to 2.6 s to be past both
  // moments.
  EXPECT_NEAR(endedAt - start, 2.0f, 0.05f);
  EXPECT_TRUE(bonus->isReadyToExit());
  // The drops are gone after one further frame, so the child count is read only after that frame.
  frames(1);
  EXPECT_EQ(drops->childCount(), 0);
}

// A drop period of 0 (or less) would repeat the drop every frame: the phase then drops only
// its initial burst.
TEST_F(PickupsTest, BonusDropsRepeatOnlyWithAPositivePeriod) {
  // The count is the 2 initial drops plus the repeats. With a period of 0.4 the repeats within one
  // second fall at about 0.4 and 0.8 s, which gives 4.
  struct Case {
    float period;
    int dropsAfterOneSecond;
  } cases[] = {{0.0f, 2}, {-1.0f, 2}, {0.4f, 4}};
  for (const Case& c : cases) {
    makeSet(0);
    makeCounter();
    auto* bonus = GameObject::create("Bonus")->addComponent<EndLevelBonusPickupCollection>();
    bonus->debugTestAlways = true;
    // Far longer than the one second measured, so the phase cannot end and clear its drops before
    // they are counted.
    bonus->collectionTime = 5;
    GameObject* proto = GameObject::create("Drop");
    proto->addComponent<PickUp>();
    proto->setActive(false);
    bonus->bonusDropTemplates = {Ref<GameObject>(proto)};
    bonus->bonusDropInstanceRoot = Ref<Transform>(GameObject::create("Drops")->transform());
    // The first burst and the repeated drops use separate areas, so both pairs of corners have to
    // be filled in.
    for (auto* corner : {&bonus->initialRandomAreaTopLeft, &bonus->initialRandomAreaBottomRight,
                         &bonus->randomAreaTopLeft, &bonus->randomAreaBottomRight})
      *corner = Ref<Transform>(GameObject::create("Corner")->transform());
    bonus->bonusDropPickups = Ref<PickupsGameplayComponent>(counter);
    bonus->initialBonusDropAmount = 2;
    bonus->bonusDropFrequency = c.period;
    const double start = Time::time();
    bonus->startBonusCollectionIfNeeded();
    while (Time::time() - start < 1.0f) frames(1);
    EXPECT_EQ(bonus->bonusDropInstanceRoot->childCount(), c.dropsAfterOneSecond) << "period " << c.period;
    // The objects of a case stay in the scene during the next one, so its phase is stopped and
    // given a frame to finish before another begins.
    bonus->stopBonusCollection();
    frames(1);
  }
}

}  // namespace

namespace {

TEST_F(PickupsTest, PickUpsNamingTheirSetJoinItButRunTimeCopiesDoNot) {
  makeSet(1);
  makeCounter();
  // A pick-up elsewhere (a level scene) that names the set as its owner.
  GameObject* g = GameObject::create("LevelCoin");
  // The object is inactive while the owner is filled in, so the pick-up already knows its set when
  // it is switched on, which is when it joins.
  g->setActive(false);
  PickUp* levelCoin = g->addComponent<PickUp>();
  levelCoin->pickUps = Ref<PickUps>(set);
  g->setActive(true);
  EXPECT_EQ(set->liveItems().size(), 2u);

  GameObject* proto = GameObject::create("Proto");
  proto->addComponent<PickUp>();
  proto->setActive(false);
  set->dynamicItemPrototype = Ref<GameObject>(proto);
  PickUp* thrown = set->createDynamicPickup({0, 0, 0});
  ASSERT_TRUE(thrown);
  // Switching the copy on is the step that made the level's coin join. A copy from
  // createDynamicPickup goes through it too and still must not enter the list, or a later run
  // start would bring thrown coins back.
  thrown->gameObject()->setActive(true);
  EXPECT_EQ(thrown->pickUps.get(), set);
  EXPECT_EQ(set->liveItems().size(), 2u) << "a thrown coin reports to the set without joining it";

  levelCoin->disable();
  counter->gameplayStarted();
  EXPECT_TRUE(levelCoin->isEnabled()) << "the next run start brings the level's coin back";
  // Nobody removes the coin from the set by hand; liveItems() leaves out destroyed pick-ups by
  // itself.
  Object::destroyImmediate(g);
  EXPECT_EQ(set->liveItems().size(), 1u);
}

// A pick-up joins its set once however often it reports; destroyed ones are forgotten as
// more join, and a list changed from outside is taken as it is.
TEST_F(PickupsTest, PickUpsJoinTheirSetOnceAndDestroyedOnesAreForgotten) {
  makeSet(3);
  std::vector<PickUp*> first = set->liveItems();
  // The three coins are already members, so adopting them again must add nothing.
  for (PickUp* p : first) set->adopt(p);
  EXPECT_EQ(set->items.size(), 3u);
  Object::destroyImmediate(first[0]->gameObject());
  std::vector<PickUp*> more;
  // 3 coins less the destroyed one plus 200 late ones make 202, although each late one is adopted
  // twice. A list that never dropped destroyed entries would hold 203.
  for (int i = 0; i < 200; ++i) {
    more.push_back(GameObject::create("Late")->addComponent<PickUp>());
    set->adopt(more.back());
    set->adopt(more.back());
  }
  EXPECT_EQ(set->liveItems().size(), 202u);
  EXPECT_EQ(set->items.size(), 202u) << "the destroyed pick-up is still listed";
  // The list is emptied behind the set's back. Adopting first[1] must then add it again, so a
  // memory of former members cannot be trusted over the list; its second adoption finds it present
  // and changes nothing. The result keeps the order of joining.
  set->items.clear();
  set->adopt(first[1]);
  set->adopt(more[0]);
  set->adopt(first[1]);
  EXPECT_EQ(set->liveItems(), (std::vector<PickUp*>{first[1], more[0]}));
}

}  // namespace
