/*
 * Names single states; a combined mask such as 3 matches no case and gives UNKNOWN.
 */
#include "gameplay/levels/LevelState.h"

std::string_view levelStateName(LevelState state) {
  switch (state) {
    case LevelState::LOCKED: return "LOCKED";
    case LevelState::UNLOCKED: return "UNLOCKED";
    case LevelState::OWNED: return "OWNED";
    case LevelState::PASSED: return "PASSED";
  }
  return "UNKNOWN";
}
