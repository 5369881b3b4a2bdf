/*
 * Builds an endless chain of blocks copied from templates. awake records the offsets of the
 * static-distance blocks, then calls reset, which clears the chain, sets its counters and makes
 * the precreated blocks. Every generateNextBlock call picks a template, copies it beyond
 * lastBlockPosition, tells the blockCreated listeners, drops the oldest block when too many live
 * and moves the static-distance blocks along. Distance, difficulty and block count advance only
 * after a copy succeeds, so a failed call leaves the chain as it was.
 */
#include "gameplay/procedural/ProceduralLevelGenerator.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Text.h"
#include "engine/math/Mathf.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Instantiate.h"
#include "framework/core/RandomExt.h"
#include "gameplay/pickups/PickUps.h"
#include "physics/state/Rigidbody2DStates.h"

using engine::cat;
using engine::GameObject;
using engine::Vector3;

TW_REGISTER(ProceduralLevelComponent) {
  r.field("difficulty", &ProceduralLevelComponent::difficulty);
  r.field("randomAppearance", &ProceduralLevelComponent::randomAppearance);
  r.field("randomPositionStart", &ProceduralLevelComponent::randomPositionStart);
  r.field("randomPositionEnd", &ProceduralLevelComponent::randomPositionEnd);
}

TW_REGISTER(ProceduralLevelComponentMulti) {}

TW_REGISTER(ProceduralLevelBlock) {
  r.field("pickups", &ProceduralLevelBlock::pickups);
  r.field("startingPosition", &ProceduralLevelBlock::startingPosition);
  r.field("minimumDifficulty", &ProceduralLevelBlock::minimumDifficulty);
  r.field("maximumDifficulty", &ProceduralLevelBlock::maximumDifficulty);
  r.field("selectOnlyWithIndex", &ProceduralLevelBlock::selectOnlyWithIndex);
  r.field("selectOnlyWithIndexAmount", &ProceduralLevelBlock::selectOnlyWithIndexAmount);
  r.field("currentDifficulty", &ProceduralLevelBlock::currentDifficulty).notScene();
  r.method("initPickups", &ProceduralLevelBlock::initPickups);
  r.method("removePickups", &ProceduralLevelBlock::removePickups);
  r.method("recordPhysics", &ProceduralLevelBlock::recordPhysics);
  r.method("resetPhysics", &ProceduralLevelBlock::resetPhysics);
}

TW_REGISTER(ProceduralLevelBlockStaticDistance) {
  r.field("distance", &ProceduralLevelBlockStaticDistance::distance);
  r.field("attachToOldest", &ProceduralLevelBlockStaticDistance::attachToOldest);
}

TW_REGISTER(ProceduralLevelGenerator) {
  r.field("concurrentBlockAmount", &ProceduralLevelGenerator::concurrentBlockAmount);
  r.field("precreatedBlockAmount", &ProceduralLevelGenerator::precreatedBlockAmount);
  r.field("stubs", &ProceduralLevelGenerator::stubs);
  r.field("staticDistanceBlocks", &ProceduralLevelGenerator::staticDistanceBlocks);
  r.field("blockParent", &ProceduralLevelGenerator::blockParent);
  r.field("startingPosition", &ProceduralLevelGenerator::startingPosition);
  r.field("firstStubPosition", &ProceduralLevelGenerator::firstStubPosition);
  r.field("hideAfterSecondGenerate", &ProceduralLevelGenerator::hideAfterSecondGenerate);
  r.field("pickups", &ProceduralLevelGenerator::pickups);
  r.field("startDifficulty", &ProceduralLevelGenerator::startDifficulty);
  r.field("distanceIncrease", &ProceduralLevelGenerator::distanceIncrease);
  r.field("firstDistanceIncrease", &ProceduralLevelGenerator::firstDistanceIncrease);
  r.field("maxXDistance", &ProceduralLevelGenerator::maxXDistance);
  r.field("maxYDistance", &ProceduralLevelGenerator::maxYDistance);
  r.field("autoProcedure", &ProceduralLevelGenerator::autoProcedure);
  r.field("autoProcedureDifficultyIncrease", &ProceduralLevelGenerator::autoProcedureDifficultyIncrease);
  r.field("blockCreated", &ProceduralLevelGenerator::blockCreated);
  r.field("blockDeleted", &ProceduralLevelGenerator::blockDeleted);
  r.method("reset", &ProceduralLevelGenerator::reset);
  r.method("generateNextBlock", &ProceduralLevelGenerator::generateNext);
  r.method("regenerateLastBlock", &ProceduralLevelGenerator::regenerateLastBlock);
}

TW_REGISTER(ProceduralLevelBlockPreparer) {
  r.field("pickupAmount", &ProceduralLevelBlockPreparer::pickupAmount);
  r.field("recordPhysics", &ProceduralLevelBlockPreparer::recordPhysics);
  r.method("prepareBlock", &ProceduralLevelBlockPreparer::prepareBlock);
}

TW_REGISTER(ProceduralLevelGeneratorDesktopModifier) {
  r.field("levelGenerator", &ProceduralLevelGeneratorDesktopModifier::levelGenerator);
  r.field("concurrentBlockAmountChange", &ProceduralLevelGeneratorDesktopModifier::concurrentBlockAmountChange);
}

// --- components -----------------------------------------------------------------------

void ProceduralLevelComponent::procedure(float d) {
  // The spot's number is drawn only when both markers are set, so a part without them takes just
  // one number from the shared random sequence.
  const float r = engine::Random::global().value();
  const bool placed = randomPositionStart && randomPositionEnd;
  procedureWith(d, r, placed ? engine::Random::global().value() : 0.0f);
}

void ProceduralLevelComponent::procedureWith(float d, float r, float fraction) {
  // Both limits count as shown: with randomAppearance 0.25 and difficulty 0.5, r 0.2 at d 0.5
  // shows the part, while r 0.3 or d 0.4 hides it.
  const bool show = r <= randomAppearance && d >= difficulty;
  gameObject()->setActive(show);
  if (show && randomPositionStart && randomPositionEnd) {
    const Vector3 a = randomPositionStart->position(), b = randomPositionEnd->position();
    transform()->setPosition(a + (b - a) * fraction);
  }
}

void ProceduralLevelComponentMulti::procedure(float d) {
  ProceduralLevelComponent::procedure(d);
  engine::Transform* t = transform();
  if (!gameObject()->activeSelf() || t->childCount() == 0) return;
  // Turning all children off first clears an earlier choice, so a repeated call still leaves one
  // on.
  for (int i = 0; i < t->childCount(); ++i) t->getChild(i)->gameObject()->setActive(false);
  t->getChild(RandomExt::randomIndexForArray(t->childCount()))->gameObject()->setActive(true);
}

// --- blocks ---------------------------------------------------------------------------

void ProceduralLevelBlock::awake() {
  components.clear();
  for (ProceduralLevelComponent* c : gameObject()->getComponentsInChildren<ProceduralLevelComponent>(false))
    components.emplace_back(c);
}

void ProceduralLevelBlock::procedure(float d) {
  currentDifficulty = d;
  for (auto& c : components)
    if (ProceduralLevelComponent* component = c.get()) component->procedure(d);
}

// Gives 0 at minimumDifficulty and 1 at difficulty 1, whatever maximumDifficulty is: with a
// minimum of 0.2, a current 0.6 gives 0.4 / 0.8 = 0.5.
float ProceduralLevelBlock::_normalizedDifficulty() const {
  return (currentDifficulty - minimumDifficulty) / (1.0f - minimumDifficulty);
}

bool ProceduralLevelBlock::fitsToDifficulty(float d) const {
  return d >= minimumDifficulty && (d <= maximumDifficulty || maximumDifficulty < 0);
}

// n is the count of blocks made before this one and so starts at 0: amount 3 with index 1 takes n
// 1, 4 and 7.
bool ProceduralLevelBlock::fitsToIndex(int n) const {
  if (selectOnlyWithIndexAmount <= 1) return true;
  return selectOnlyWithIndex == n % selectOnlyWithIndexAmount;
}

void ProceduralLevelBlock::initPickups(int amount) {
  std::vector<PickUp*> found = gameObject()->getComponentsInChildren<PickUp>(true);
  if (PickUps* set = pickups.get()) set->reportDynamicPickupsFrom(found);
  // Everything is off before the random choice, so pick-ups already on in the template do not add
  // to amount.
  PickUps::disableAllFrom(found);
  PickUps::enableRandomAmountFrom(found, amount);
}

void ProceduralLevelBlock::removePickups() { PickUps::disableAllFrom(gameObject()->getComponentsInChildren<PickUp>(true)); }

void ProceduralLevelBlock::recordPhysics() {
  if (auto* states = gameObject()->getComponentInChildren<Rigidbody2DStates>()) states->recordStates();
}

void ProceduralLevelBlock::resetPhysics() {
  if (auto* states = gameObject()->getComponentInChildren<Rigidbody2DStates>()) states->returnStates();
}

// Overwrites the distance from the scene file. The offset is measured from the same reference that
// adjustDistance adds it to, so attachToOldest must not change between the two calls.
void ProceduralLevelBlockStaticDistance::recordDistance(const Vector3& from, const Vector3& oldest) {
  distance = transform()->position() - (attachToOldest ? oldest : from);
}

void ProceduralLevelBlockStaticDistance::adjustDistance(const Vector3& from, const Vector3& oldest) {
  transform()->setPosition((attachToOldest ? oldest : from) + distance);
}

// --- the generator --------------------------------------------------------------------

void ProceduralLevelGenerator::awake() {
  if (startingPosition && firstStubPosition)
    blockVectorDistance = firstStubPosition->position() - startingPosition->position();
  // Offsets are measured while the blocks still stand where the scene put them; reset moves them.
  recordStaticDistanceBlocks();
  reset();
}

Vector3 ProceduralLevelGenerator::startPosition() const {
  return startingPosition ? startingPosition->position() : transform()->position();
}

void ProceduralLevelGenerator::destroyBlock(ProceduralLevelBlock* block) {
  if (block) engine::Object::destroy(block->gameObject());
}

void ProceduralLevelGenerator::reset() {
  for (auto& b : blocks) destroyBlock(b.get());
  blocks.clear();
  lastBlockPosition = startPosition();
  // 1 puts the first block a whole start-to-stub vector past the start, which is firstStubPosition
  // itself unless an axis limit cuts it. With startDifficulty 0.5, a rise of 0.1 and
  // distanceIncrease 0.25 the value below becomes 0.5 / 0.1 * 0.25 + 1 = 2.25.
  currentDistance = 1;
  // The distance the chain would have reached rising from difficulty 0.
  if (autoProcedureDifficultyIncrease > 0)
    currentDistance = startDifficulty / autoProcedureDifficultyIncrease * distanceIncrease + 1;
  currentDifficulty = startDifficulty;
  blocksCreated = 0;
  lastBlockIndex = -1;
  if (GameObject* o = hideAfterSecondGenerate.get()) o->setActive(true);
  adjustStaticDistanceBlocks(lastBlockPosition, lastBlockPosition);
  for (int i = 0; i < precreatedBlockAmount; ++i) generateNextBlock();
}

std::vector<ProceduralLevelBlock*> ProceduralLevelGenerator::candidates() const {
  std::vector<ProceduralLevelBlock*> out;
  for (const auto& s : stubs)
    if (ProceduralLevelBlock* stub = s.get())
      if (stub->fitsToDifficulty(currentDifficulty) && stub->fitsToIndex(blocksCreated)) out.push_back(stub);
  return out;
}

ProceduralLevelBlock* ProceduralLevelGenerator::copyOf(ProceduralLevelBlock* stub, const Vector3& position) {
  GameObject* parent = blockParent ? blockParent->gameObject() : nullptr;
  GameObject* copy = engine::instantiate(stub->gameObject(), position, stub->transform()->rotation(), parent);
  if (!copy) return nullptr;
  copy->setActive(true);
  return copy->getComponent<ProceduralLevelBlock>();
}

std::string ProceduralLevelGenerator::badField() const {
  if (concurrentBlockAmount < 1)
    return cat("concurrentBlockAmount ", concurrentBlockAmount, " (at least 1 block must live)");
  if (precreatedBlockAmount < 0) return cat("precreatedBlockAmount ", precreatedBlockAmount, " (below 0)");
  const std::pair<const char*, float> numbers[] = {{"startDifficulty", startDifficulty},
                                                   {"distanceIncrease", distanceIncrease},
                                                   {"firstDistanceIncrease", firstDistanceIncrease},
                                                   {"maxXDistance", maxXDistance},
                                                   {"maxYDistance", maxYDistance},
                                                   {"autoProcedureDifficultyIncrease", autoProcedureDifficultyIncrease}};
  for (const auto& [name, value] : numbers)
    if (!std::isfinite(value)) return cat(name, " ", value, " (not a finite number)");
  return {};
}

bool ProceduralLevelGenerator::refused() {
  std::string bad = badField();
  // The text holds the value too, so a bad field changed to another bad value is logged again,
  // while repeated calls with the same one stay quiet.
  if (!bad.empty() && bad != _refusedField) {
    const engine::Scene* scene = gameObject()->scene();
    engine::Log::error(cat("ProceduralLevelGenerator: level ", scene ? scene->name() : std::string("(no scene)"), " (",
                           gameObject()->path(), "): ", bad, " is refused; no blocks are made"));
  }
  _refusedField = std::move(bad);
  return !_refusedField.empty();
}

ProceduralLevelBlock* ProceduralLevelGenerator::generateNextBlock() {
  // With no block allowed to live the new one would go at once and the oldest be read from an
  // empty list; a distance that is no number would put every block nowhere.
  if (refused()) return nullptr;
  std::vector<ProceduralLevelBlock*> pool = candidates();
  // A gap between the templates' difficulty windows or index filters does not stop the chain: the
  // filters are dropped and any set template may be chosen.
  if (pool.empty()) {
    engine::Log::warning(cat("Could not find potential blocks, selecting from all blocks.... dif: ", currentDifficulty));
    for (const auto& s : stubs)
      if (s) pool.push_back(s.get());
  }
  if (pool.empty()) {
    engine::Log::error("ProceduralLevelGenerator: no block templates; no block was created");
    return nullptr;
  }
  ProceduralLevelBlock* stub = pool[size_t(RandomExt::randomIndexForArray(int(pool.size())))];
  Vector3 offset = blockVectorDistance * currentDistance;
  // Only the step is limited, not currentDistance, which goes on growing: a vector of x 10 at
  // distance 1.5 gives 15, and maxXDistance 12 cuts it to 12. A limit of 0 or below is off.
  if (maxXDistance > 0) offset.x = engine::Mathf::clamp(offset.x, -maxXDistance, maxXDistance);
  if (maxYDistance > 0) offset.y = engine::Mathf::clamp(offset.y, -maxYDistance, maxYDistance);
  const Vector3 position = lastBlockPosition + offset;
  ProceduralLevelBlock* block = copyOf(stub, position);
  if (!block) return nullptr;
  lastStub = engine::Ref<ProceduralLevelBlock>(stub);
  // Set before blockCreated fires, because a listener's initPickups reports the block's pick-ups
  // to this set.
  block->pickups = pickups;
  // blocksCreated has not risen yet, so with an amount of 2 the object goes when the second block
  // is made, one block before the first removal.
  if (concurrentBlockAmount == blocksCreated + 1)
    if (GameObject* o = hideAfterSecondGenerate.get()) o->setActive(false);
  // With both increases at 0.25 the steps are 1, 1.25 and 1.5 vectors, which puts the blocks at 1,
  // 2.25 and 3.75 vectors from the start.
  currentDistance += blocksCreated == 0 ? firstDistanceIncrease : distanceIncrease;
  ++blocksCreated;
  lastBlockPosition = position;
  blocks.emplace_back(block);
  blockCreated.invoke(block);
  if (int(blocks.size()) > concurrentBlockAmount) {
    ProceduralLevelBlock* oldest = blocks.front().get();
    blocks.erase(blocks.begin());
    destroyBlock(oldest);
    blockDeleted.invoke(oldest);
  }
  if (autoProcedure) {
    // Runs after the listeners. The template was chosen by this same difficulty, and the raised
    // value serves the next choice: from 0 with a rise of 0.1, blocks get 0, 0.1, 0.2.
    block->procedure(currentDifficulty);
    currentDifficulty += autoProcedureDifficultyIncrease;
  }
  // Until the chain is full the start counts as the oldest block's place: with an amount of 2 that
  // holds for the first block, and from the second on blocks.front() is used.
  const Vector3 oldest = int(blocks.size()) < concurrentBlockAmount || !blocks.front()
                             ? startPosition()
                             : blocks.front()->transform()->position();
  adjustStaticDistanceBlocks(position, oldest);
  // Steps back over the precreated blocks: 3 live blocks with 1 precreated give max(3 - 1 - 1, 0)
  // = 1, and with none precreated the newest block is returned.
  lastBlockIndex = std::max(int(blocks.size()) - 1 - precreatedBlockAmount, 0);
  return blocks[size_t(lastBlockIndex)].get();
}

ProceduralLevelBlock* ProceduralLevelGenerator::regenerateLastBlock() {
  ProceduralLevelBlock* stub = lastStub.get();
  // reset keeps lastStub but empties the list and sets the index to -1, so a remembered template
  // alone does not prove there is a block to replace.
  if (!stub || lastBlockIndex < 0 || lastBlockIndex >= int(blocks.size())) return nullptr;
  ProceduralLevelBlock* copy = copyOf(stub, lastBlockPosition);
  // The old block is still in place here, so a failed copy loses nothing.
  if (!copy) return nullptr;
  copy->pickups = pickups;
  destroyBlock(blocks[size_t(lastBlockIndex)].get());
  blocks[size_t(lastBlockIndex)] = engine::Ref<ProceduralLevelBlock>(copy);
  if (autoProcedure) copy->procedure(currentDifficulty);
  // The replacement takes the slot without a blockCreated event, and position, distance and block
  // count stay as they were.
  return copy;
}

void ProceduralLevelGenerator::recordStaticDistanceBlocks() {
  // With the start at x 0, the first stub at 10 and a newest-following block at 30, the offset is
  // 20; reset moves that block to 20, and a first generated block at 10 brings it back to 30.
  const Vector3 from = firstStubPosition ? firstStubPosition->position() : startPosition();
  const Vector3 oldest = startPosition();
  for (auto& b : staticDistanceBlocks)
    if (auto* s = dynamic_cast<ProceduralLevelBlockStaticDistance*>(b.get())) s->recordDistance(from, oldest);
}

void ProceduralLevelGenerator::adjustStaticDistanceBlocks(const Vector3& to, const Vector3& oldest) {
  for (auto& b : staticDistanceBlocks)
    if (auto* s = dynamic_cast<ProceduralLevelBlockStaticDistance*>(b.get())) s->adjustDistance(to, oldest);
}

void ProceduralLevelBlockPreparer::prepareBlock(ProceduralLevelBlock* block) {
  if (!block) return;
  // initPickups takes a count, so the negative setting is turned into the number of pick-ups
  // found; 0 turns them all off.
  const int all = int(block->gameObject()->getComponentsInChildren<PickUp>(true).size());
  block->initPickups(pickupAmount < 0 ? all : pickupAmount);
  if (recordPhysics) block->recordPhysics();
}
