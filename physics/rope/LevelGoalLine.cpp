/*
 * Passes the level's calls on to the goal rope's recorder, if one is set; init has to come before
 * reset.
 */
#include "physics/rope/LevelGoalLine.h"

#include "engine/reflect/Registry.h"

TW_REGISTER(LevelGoalLine) {
  r.field("goalRope", &LevelGoalLine::goalRope);
  r.method("init", &LevelGoalLine::init);
  r.method("reset", &LevelGoalLine::reset);
}

void LevelGoalLine::init() {
  if (goalRope) goalRope->recordState();
}

void LevelGoalLine::reset() {
  if (goalRope) goalRope->returnState();
}
