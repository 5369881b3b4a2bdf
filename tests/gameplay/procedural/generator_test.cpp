// The procedural level generator: which template a block comes from (difficulty windows and
// position filters), where it stands (growing distances, clamps, a start above difficulty 0),
// how many live at once (recycling with its events) and the parts' chances.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "gameplay/pickups/PickUp.h"
#include "gameplay/pickups/PickUps.h"
#include "gameplay/procedural/ProceduralLevelGenerator.h"

using namespace engine;

namespace {

// A test first describes its templates with stub() and then calls make() once, which collects them
// and wakes the generator. The start stands at y 0 and the first stub position at y 2, so one unit
// of distance is 2 in the expected heights.
class GeneratorTest : public ::testing::Test {
protected:
  void SetUp() override {
    engine_ = std::make_unique<Engine>();
    SceneManager::createScene("GeneratorTest");
    Random::global().seed(3);
    stubs = GameObject::create("Stubs");
    // Templates live below an inactive parent, so they are not active blocks in the scene while
    // the generator copies them.
    stubs->setActive(false);
    blocks = GameObject::create("Blocks");
    holder = GameObject::create("Generator");
    // Inactive until make() has filled in the fields, since the generator resets itself as it
    // wakes and would otherwise do so without templates.
    holder->setActive(false);
    start = GameObject::create("Start", holder);
    first = GameObject::create("First", holder);
    start->transform()->setPosition(Vector3(0, 0, 0));
    first->transform()->setPosition(Vector3(0, 2, 0));
  }
  void TearDown() override { engine_.reset(); }

  // A negative max leaves the difficulty window open at the top. With the default amount of 0
  // there is no position filter, as an amount below 2 accepts every block number.
  ProceduralLevelBlock* stub(const std::string& name, float min, float max, int index = 0, int amount = 0) {
    GameObject* g = GameObject::create(name, stubs);
    auto* b = g->addComponent<ProceduralLevelBlock>();
    b->minimumDifficulty = min;
    b->maximumDifficulty = max;
    b->selectOnlyWithIndex = index;
    b->selectOnlyWithIndexAmount = amount;
    return b;
  }
  // Wakes the generator with the stubs and settings given so far (its awake resets it).
  ProceduralLevelGenerator* make(const std::function<void(ProceduralLevelGenerator*)>& configure = {}) {
    gen = holder->addComponent<ProceduralLevelGenerator>();
    // The argument true includes inactive objects; without it the search would find nothing, as
    // every template sits below the inactive parent.
    for (auto* s : stubs->getComponentsInChildren<ProceduralLevelBlock>(true)) gen->stubs.emplace_back(s);
    gen->blockParent = Ref<Transform>(blocks->transform());
    gen->startingPosition = Ref<Transform>(start->transform());
    gen->firstStubPosition = Ref<Transform>(first->transform());
    // Runs before the holder is switched on, so settings used by the first reset, such as
    // precreatedBlockAmount, are already in place.
    if (configure) configure(gen);
    holder->setActive(true);
    return gen;
  }
  // Cuts the name at its first space, so a template name must not contain one. A name without a
  // space is returned whole, because find then gives npos.
  static std::string origin(ProceduralLevelBlock* b) {
    std::string n = b->gameObject()->name();
    return n.substr(0, n.find(' '));  // copies may carry a suffix
  }
  // The index counts live blocks from the oldest, not blocks ever made: once recycling begins,
  // y(0) belongs to a later block. Tests that compare heights therefore allow more concurrent
  // blocks than they make.
  float y(int i) const { return gen->blocks[size_t(i)]->transform()->position().y; }

  std::unique_ptr<Engine> engine_;
  GameObject *stubs = nullptr, *blocks = nullptr, *holder = nullptr, *start = nullptr, *first = nullptr;
  ProceduralLevelGenerator* gen = nullptr;
};

TEST(ProceduralLevelBlockFilters, DifficultyWindowAndPositionFilter) {
  // A bare block without engine or scene is enough, because the two filters are exercised through
  // its own fields alone.
  ProceduralLevelBlock b;
  struct Window {
    float min, max, d;
    bool fits;
  };
  // Both ends of the window belong to it: 0 and 1 fit 0..1, while 1.01 does not. With a maximum of
  // -1 there is no upper end, so 9 fits 0.5..-1, but the minimum still holds and 0.49 is refused.
  const Window windows[] = {{0, 1, 0, true},     {0, 1, 1, true},    {0, 1, 1.01f, false}, {0.5f, 1, 0.4f, false},
                            {0.5f, -1, 9, true}, {0.5f, -1, 0.49f, false}};
  for (const Window& w : windows) {
    b.minimumDifficulty = w.min;
    b.maximumDifficulty = w.max;
    EXPECT_EQ(b.fitsToDifficulty(w.d), w.fits) << w.min << ".." << w.max << " at " << w.d;
  }
  // Takes the blocks whose number leaves remainder 1 when divided by 3, counting from 0: 1, 4 and
  // 7 out of the nine tried.
  b.selectOnlyWithIndex = 1;
  b.selectOnlyWithIndexAmount = 3;
  std::vector<int> taken;
  for (int n = 0; n < 9; ++n)
    if (b.fitsToIndex(n)) taken.push_back(n);
  EXPECT_EQ(taken, (std::vector<int>{1, 4, 7}));
  b.selectOnlyWithIndexAmount = 1;  // an amount below 2 takes every block
  EXPECT_TRUE(b.fitsToIndex(5));
}

TEST_F(GeneratorTest, BlocksComeFromTheTemplatesThatFitTheDifficulty) {
  stub("Easy", 0, 0.25f);
  stub("Hard", 0.3f, -1);
  stub("Third", 0, -1, 2, 3);  // blocks 2, 5, 8, ...
  make([](ProceduralLevelGenerator* g) {
    g->autoProcedure = true;
    g->autoProcedureDifficultyIncrease = 0.1f;
    // More than the nine blocks made below, so none is recycled and blocks[3] is still block
    // number 3.
    g->concurrentBlockAmount = 20;
  });
  std::vector<std::string> made;
  for (int i = 0; i < 9; ++i) made.push_back(origin(gen->generateNextBlock()));
  for (int i = 0; i < 9; ++i) {
    // Block i is chosen at difficulty 0.1 * i: Easy fits blocks 0 to 2 and Hard fits from block 3
    // on, while Third may also take 2, 5 and 8. Where two templates fit, the draw decides, so the
    // loop checks that each choice was allowed and does not expect a fixed name. The small
    // tolerance for Hard absorbs the rounding of repeated additions of 0.1.
    const float d = 0.1f * float(i);
    const std::string& m = made[size_t(i)];
    if (m == "Easy") EXPECT_LE(d, 0.25f) << i;
    else if (m == "Hard") EXPECT_GE(d, 0.3f - 1e-4f) << i;
    else EXPECT_EQ(i % 3, 2) << i << " " << m;
  }
  EXPECT_EQ(made[0], "Easy");  // only Easy fits block 0 at difficulty 0
  EXPECT_EQ(made[4], "Hard");  // only Hard fits block 4 at difficulty 0.4
  // The increase comes after a block is made. Nine blocks bring the generator to 0.9, while block
  // 3 keeps the 0.3 it was chosen at.
  EXPECT_NEAR(gen->currentDifficulty, 0.9f, 1e-4f);
  EXPECT_NEAR(gen->blocks[3]->currentDifficulty, 0.3f, 1e-4f);
}

TEST_F(GeneratorTest, WithNoFittingTemplateAnyIsUsed) {
  // The window opens at 5, far above the difficulty at which this generator starts, so no template
  // fits. The generator still has to deliver a block, or the player would have nothing to climb
  // onto.
  stub("Late", 5, -1);
  make();
  ProceduralLevelBlock* b = gen->generateNextBlock();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(origin(b), "Late");
}

TEST_F(GeneratorTest, DistancesGrowFromBlockToBlock) {
  stub("Any", 0, -1);
  make([](ProceduralLevelGenerator* g) { g->concurrentBlockAmount = 5; });
  for (int i = 0; i < 3; ++i) gen->generateNextBlock();
  // Unit 2: the first at 1 unit, then 1.25 and 1.5 units further.
  EXPECT_FLOAT_EQ(y(0), 2.0f);
  EXPECT_FLOAT_EQ(y(1), 2.0f + 2.5f);
  EXPECT_FLOAT_EQ(y(2), 2.0f + 2.5f + 3.0f);
  // Copies are placed below blockParent, not below the inactive parent of their template, where
  // they would stay switched off.
  EXPECT_EQ(gen->blocks[0]->gameObject()->transform()->parent(), blocks->transform());
}

TEST_F(GeneratorTest, AStartAboveZeroStartsFurtherAndClampsHold) {
  stub("Any", 0, -1);
  make([](ProceduralLevelGenerator* g) {
    // Starting at 0.5 with 0.1 per block is like having made 5 blocks already. Their growth of 5 *
    // 0.25 = 1.25 is added to the first distance of 1 unit, giving 2.25 units, or 4.5 in height,
    // which is still below the clamp of 5.
    g->startDifficulty = 0.5f;
    g->autoProcedureDifficultyIncrease = 0.1f;
    g->distanceIncrease = 0.25f;
    g->concurrentBlockAmount = 5;
    g->maxYDistance = 5.0f;
  });
  gen->reset();
  gen->generateNextBlock();
  EXPECT_FLOAT_EQ(y(0), 2.25f * 2.0f);
  gen->generateNextBlock();  // 2.5 units = 5: at the clamp
  gen->generateNextBlock();  // 2.75 units = 5.5: clamped to 5
  // The difference of the two heights is checked, not the height itself, because the clamp limits
  // the step between neighbouring blocks and not how high the chain may reach.
  EXPECT_FLOAT_EQ(y(2) - y(1), 5.0f);
}

TEST_F(GeneratorTest, OnlyTheConcurrentAmountLivesAndTheOldestGoesAfterTheNewIsAnnounced) {
  stub("Any", 0, -1);
  GameObject* sign = GameObject::create("Sign");
  make([sign](ProceduralLevelGenerator* g) {
    g->concurrentBlockAmount = 2;
    g->hideAfterSecondGenerate = Ref<GameObject>(sign);
  });
  std::vector<std::string> journal;
  std::vector<ProceduralLevelBlock*> made;
  // Both listeners write into one journal, so the order between creating and deleting can be
  // checked and not just how often each happened.
  auto created = gen->blockCreated.addListener([&](ProceduralLevelBlock* b) {
    journal.push_back("created");
    made.push_back(b);
  });
  auto deleted = gen->blockDeleted.addListener([&](ProceduralLevelBlock* b) {
    // made.front() is valid here because a creation is announced before any deletion, so made has
    // entries by then.
    journal.push_back(b == made.front() ? "deleted first" : "deleted other");
  });
  EXPECT_TRUE(sign->activeSelf());
  gen->generateNextBlock();
  EXPECT_TRUE(sign->activeSelf());
  gen->generateNextBlock();
  EXPECT_FALSE(sign->activeSelf());  // hidden when block number 2 is made
  gen->generateNextBlock();
  // The third block goes over the limit of 2. It is announced first and the oldest is deleted
  // after that, so a listener told of a deletion already knows the replacement.
  EXPECT_EQ(journal, (std::vector<std::string>{"created", "created", "created", "deleted first"}));
  ASSERT_EQ(gen->blocks.size(), 2u);
  // Recycling takes from the front, so the second block made has moved to index 0.
  EXPECT_EQ(gen->blocks[0].get(), made[1]);
  // The destruction is pending and not yet carried out, which is why made[0] may still be read
  // here.
  EXPECT_TRUE(made[0]->gameObject()->isDestroyPending());
  // Counts blocks ever made, so it stands at 3 while two live. The reset below sets it back to 0
  // and shows the sign again.
  EXPECT_EQ(gen->_blocksCreated(), 3);
  gen->reset();
  EXPECT_TRUE(gen->blocks.empty());
  EXPECT_TRUE(sign->activeSelf());
  EXPECT_EQ(gen->_blocksCreated(), 0);
}

TEST_F(GeneratorTest, PrecreatedBlocksAreMadeAtResetAndTheAnswerLagsBehind) {
  stub("Any", 0, -1);
  make([](ProceduralLevelGenerator* g) {
    g->concurrentBlockAmount = 4;
    g->precreatedBlockAmount = 2;
  });
  // Two blocks exist before any request, made by the reset that runs as the generator wakes.
  ASSERT_EQ(gen->blocks.size(), 2u);
  // The request makes a third block but answers with the one two places back, index 2 - 2 = 0. The
  // limit of 4 keeps all three alive, so index 0 is still the first block.
  ProceduralLevelBlock* answer = gen->generateNextBlock();
  EXPECT_EQ(answer, gen->blocks[0].get());  // two places behind the newest
  EXPECT_EQ(gen->lastBlockIndex, 0);
  // Replaces the block last answered, not the newest one, and the replacement takes its slot in
  // the list.
  ProceduralLevelBlock* again = gen->regenerateLastBlock();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(gen->blocks[0].get(), again);
  EXPECT_FLOAT_EQ(again->transform()->position().y, y(2));  // at the newest block's place
}

// A scene block kept at its offset from the newest block (the arcade's summit), and one kept
// at its offset from the oldest, which is the start until the chain is full.
TEST_F(GeneratorTest, StaticDistanceBlocksFollowTheNewestOrTheOldestBlock) {
  // The two scene blocks are positioned before make(), because their offsets are measured from
  // where they stand: ahead at 5 - 2 = 3 above the first stub position, behind at 1 below the
  // start and 1 to the side.
  stub("Any", 0, -1);
  GameObject* ahead = GameObject::create("Ahead");
  ahead->transform()->setPosition(Vector3(0, 5, 0));  // 3 above the first stub position
  auto* aheadBlock = ahead->addComponent<ProceduralLevelBlockStaticDistance>();
  GameObject* behind = GameObject::create("Behind");
  behind->transform()->setPosition(Vector3(1, -1, 0));  // 1 below the start, 1 to the side
  auto* behindBlock = behind->addComponent<ProceduralLevelBlockStaticDistance>();
  behindBlock->attachToOldest = true;
  make([&](ProceduralLevelGenerator* g) {
    g->concurrentBlockAmount = 2;
    // Without growth every step is exactly 2, so blocks stand at 2, 4 and 6 and the expected
    // positions are plain sums.
    g->distanceIncrease = g->firstDistanceIncrease = 0;
    g->staticDistanceBlocks = {Ref<ProceduralLevelBlock>(aheadBlock), Ref<ProceduralLevelBlock>(behindBlock)};
  });
  EXPECT_FLOAT_EQ(ahead->transform()->position().y, 3.0f);  // reset: from the start
  gen->generateNextBlock();                                 // at 2; the chain is not full
  // The newest block at 2 plus the offset of 3. The block behind still hangs on the start, so it
  // stays at 0 - 1 = -1.
  EXPECT_FLOAT_EQ(ahead->transform()->position().y, 5.0f);
  EXPECT_FLOAT_EQ(behind->transform()->position().y, -1.0f);
  gen->generateNextBlock();  // at 4; full: the oldest is the block at 2
  EXPECT_FLOAT_EQ(ahead->transform()->position().y, 7.0f);
  // The chain now holds its limit of two blocks, so the oldest is the one at 2, and 2 - 1 gives 1.
  // The sideways offset of 1 is kept as well.
  EXPECT_FLOAT_EQ(behind->transform()->position().y, 1.0f);
  EXPECT_FLOAT_EQ(behind->transform()->position().x, 1.0f);
  gen->generateNextBlock();  // at 6; the oldest is now the block at 4
  EXPECT_FLOAT_EQ(ahead->transform()->position().y, 9.0f);
  EXPECT_FLOAT_EQ(behind->transform()->position().y, 3.0f);
}

// A field that leaves no chain to build is refused with the level and the field, once, at the
// reset (with pre-created blocks) as at every later request; no block is made.
TEST_F(GeneratorTest, BadFieldsAreRefusedWithTheLevelAndTheField) {
  struct Case {
    // Serves as the trace label and as the end of the expected message, so it must spell the field
    // name and the value just as the generator logs them.
    const char* field;
    std::function<void(ProceduralLevelGenerator*)> set;
  };
  const Case cases[] = {
      {"concurrentBlockAmount 0", [](ProceduralLevelGenerator* g) { g->concurrentBlockAmount = 0; }},
      {"concurrentBlockAmount -2", [](ProceduralLevelGenerator* g) { g->concurrentBlockAmount = -2; }},
      {"precreatedBlockAmount -1", [](ProceduralLevelGenerator* g) { g->precreatedBlockAmount = -1; }},
      {"distanceIncrease nan", [](ProceduralLevelGenerator* g) { g->distanceIncrease = std::nanf(""); }},
      {"maxYDistance inf", [](ProceduralLevelGenerator* g) { g->maxYDistance = INFINITY; }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.field);
    // The engine is rebuilt for each case, since calling make() again on the same holder would add
    // a second generator beside the refused one.
    TearDown();
    SetUp();
    stub("Any", 0, -1);
    // Starts before make(), because the first refusal is already logged during the reset on
    // waking.
    LogCapture log;
    make([&](ProceduralLevelGenerator* g) {
      // Pre-created blocks give the reset something to refuse. The case's own change comes after
      // this, so the row with -1 can overwrite the 2.
      g->precreatedBlockAmount = 2;
      k.set(g);
    });
    EXPECT_TRUE(gen->blocks.empty());
    EXPECT_EQ(blocks->transform()->childCount(), 0);
    EXPECT_EQ(gen->generateNextBlock(), nullptr);
    EXPECT_TRUE(gen->blocks.empty());
    // By now the generator has been asked twice, at the reset and by generateNextBlock(), yet only
    // one error may be logged.
    EXPECT_EQ(log.count(LogLevel::Error), 1) << "refused once, not at every request";
    EXPECT_TRUE(log.contains(LogLevel::Error, std::string("ProceduralLevelGenerator: level GeneratorTest (/Generator): ") + k.field));
  }
  // Mended, the generator builds again.
  gen->concurrentBlockAmount = 2;
  // gen is still the generator of the last case, so blocks are refused up to here. Good values are
  // accepted at the next request, without a reset; with nothing pre-created, that request makes
  // exactly one block.
  gen->precreatedBlockAmount = 0;
  gen->distanceIncrease = gen->maxYDistance = 1;
  EXPECT_NE(gen->generateNextBlock(), nullptr);
  EXPECT_EQ(gen->blocks.size(), 1u);
}

TEST_F(GeneratorTest, RegenerateBeforeAnyBlockAnswersNone) {
  stub("Any", 0, -1);
  make();
  // There is no last block to replace, so the answer is null and not a newly made block.
  EXPECT_EQ(gen->regenerateLastBlock(), nullptr);
}

TEST_F(GeneratorTest, PartsShowByChanceAndDifficulty) {
  GameObject* part = GameObject::create("Part");
  auto* c = part->addComponent<ProceduralLevelComponent>();
  c->difficulty = 0.5f;
  c->randomAppearance = 0.3f;
  struct Case {
    float d, r;
    bool shown;
  };
  // Both limits are inclusive: difficulty 0.5 and draw 0.3 just pass, a draw of 0.31 is over the
  // chance, and at difficulty 0.49 even a draw of 0 does not help.
  const Case cases[] = {{0.5f, 0.3f, true}, {0.5f, 0.31f, false}, {0.49f, 0.0f, false}, {2, 0, true}};
  for (const Case& k : cases) {
    // The draws are passed in as arguments, so the outcome does not depend on the random
    // generator.
    c->procedureWith(k.d, k.r, 0);
    EXPECT_EQ(part->activeSelf(), k.shown) << k.d << " " << k.r;
  }
  c->randomAppearance = 0;
  c->procedureWith(1, 0.0f, 0);
  EXPECT_TRUE(part->activeSelf());  // a chance of 0 shows only for exactly 0
  c->procedureWith(1, 0.001f, 0);
  EXPECT_FALSE(part->activeSelf());
  GameObject* a = GameObject::create("A");
  GameObject* b = GameObject::create("B");
  a->transform()->setPosition(Vector3(0, 0, 0));
  b->transform()->setPosition(Vector3(4, 2, 0));
  c->randomAppearance = 1;
  c->randomPositionStart = Ref<Transform>(a->transform());
  c->randomPositionEnd = Ref<Transform>(b->transform());
  // The third argument is the place between the two ends: a quarter of the way from (0, 0) to (4,
  // 2) is (1, 0.5).
  c->procedureWith(1, 0.5f, 0.25f);
  EXPECT_FLOAT_EQ(part->transform()->position().x, 1.0f);
  EXPECT_FLOAT_EQ(part->transform()->position().y, 0.5f);
}

TEST_F(GeneratorTest, AMultiPartShowsExactlyOneChild) {
  GameObject* part = GameObject::create("Multi");
  auto* m = part->addComponent<ProceduralLevelComponentMulti>();
  for (int i = 0; i < 4; ++i) GameObject::create("Child" + std::to_string(i), part);
  // Ten rounds on the same part, so a child shown earlier has to be switched off again when
  // another is drawn; otherwise the count would rise above 1.
  for (int round = 0; round < 10; ++round) {
    m->procedure(0);
    int shown = 0;
    for (int i = 0; i < 4; ++i) shown += part->transform()->getChild(i)->gameObject()->activeSelf() ? 1 : 0;
    EXPECT_EQ(shown, 1);
  }
}

TEST_F(GeneratorTest, APreparedBlockTurnsOnSomeOfItsPickupsInTheSet) {
  GameObject* s = GameObject::create("Coins");
  auto* set = s->addComponent<PickUps>();
  ProceduralLevelBlock* b = stub("WithCoins", 0, -1);
  // The coins belong to the template, so every block copied from it brings its own three.
  for (int i = 0; i < 3; ++i) GameObject::create("Coin" + std::to_string(i), b->gameObject())->addComponent<PickUp>();
  GameObject* p = GameObject::create("Preparer");
  auto* preparer = p->addComponent<ProceduralLevelBlockPreparer>();
  preparer->pickupAmount = 1;
  preparer->recordPhysics = false;
  make([set](ProceduralLevelGenerator* g) { g->pickups = Ref<PickUps>(set); });
  // The preparer is connected through blockCreated, which fires during generateNextBlock(), so the
  // block is already prepared when the call returns.
  auto sub = gen->blockCreated.addListener([preparer](ProceduralLevelBlock* block) { preparer->prepareBlock(block); });
  ProceduralLevelBlock* made = gen->generateNextBlock();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->pickups.get(), set);
  int on = 0;
  // Inactive coins are included because two of the three are expected to be off, and those must
  // belong to the set as well.
  for (PickUp* coin : made->gameObject()->getComponentsInChildren<PickUp>(true)) {
    on += coin->gameObject()->activeSelf() ? 1 : 0;
    EXPECT_EQ(coin->pickUps.get(), set);
  }
  EXPECT_EQ(on, 1);
}

}  // namespace
