/*
 * Finds the level's goal line and obstacles once, at creation, and puts them back at each run
 * start. initLevel must come before resetLevel, because it gathers the obstacles and records the
 * rope state that the reset returns to. Anything destroyed in between is skipped through its empty
 * ref.
 */
#include "gameplay/levels/LevelDetails.h"

#include "engine/core/Find.h"
#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "physics/obstacles/Obstacle.h"
#include "physics/rope/LevelGoalLine.h"

TW_REGISTER(LevelDetails) {
  r.field("coinPickupLimit", &LevelDetails::coinPickupLimit);
  r.field("starPickupLimit", &LevelDetails::starPickupLimit);
  r.field("obstaclesRoot", &LevelDetails::obstaclesRoot);
}

namespace {
// Active by its own flags and its parents': objects of a scene that is still waking up count
// too, before their turn to wake has come.
bool activeChain(const engine::GameObject* g) {
  // One inactive ancestor is enough to rule the object out; a null object would count as active.
  for (; g; g = g->parent())
    if (!g->activeSelf()) return false;
  return true;
}

LevelGoalLine* firstGoalLine() {
  LevelGoalLine* found = nullptr;
  // The visit has no early stop, so once a goal line is found the remaining objects are passed
  // over and the first one is kept.
  engine::forEachSceneObject(true, [&](engine::GameObject* g) {
    if (found || !activeChain(g)) return;
    if (LevelGoalLine* goal = g->getComponent<LevelGoalLine>()) found = goal;
  });
  return found;
}
}  // namespace

void LevelDetails::initLevel() {
  goalLine = engine::Ref<LevelGoalLine>(firstGoalLine());
  // Clearing lets initLevel be called again without listing an obstacle twice.
  obstacles.clear();
  if (engine::GameObject* root = obstaclesRoot.get())
    for (Obstacle* obstacle : root->getComponentsInChildren<Obstacle>(true)) obstacles.emplace_back(obstacle);
  // The rope is recorded here, before any run has changed it; recording later would make the
  // changed rope the state to return to.
  if (LevelGoalLine* goal = goalLine.get())
    if (Rigidbody2DStateCuttableRope* rope = goal->goalRope.get()) rope->recordState();
}

void LevelDetails::resetLevel() {
  for (auto& obstacle : obstacles)
    if (Obstacle* o = obstacle.get()) o->reset();
  if (LevelGoalLine* goal = goalLine.get())
    if (Rigidbody2DStateCuttableRope* rope = goal->goalRope.get()) rope->returnState();
}

engine::Transform* LevelDetails::getGoalLineTransform() {
  if (LevelGoalLine* goal = goalLine.get()) return goal->transform();
  engine::Log::warning("LevelDetails: Warning: Level is missing Goal Line!!");
  // The own transform stands in so that callers always get a usable pointer.
  return transform();
}
