#pragma once
// A level's progress. The values are flags so that a set of states is a bit mask, and they
// are compared as numbers: "at least OWNED" means OWNED or PASSED.
#include <string_view>

enum class LevelState : int { LOCKED = 1, UNLOCKED = 2, OWNED = 4, PASSED = 8 };

// "LOCKED", "UNLOCKED", "OWNED", "PASSED"; "UNKNOWN" for any other value.
std::string_view levelStateName(LevelState state);

inline bool atLeast(LevelState state, LevelState floor) { return int(state) >= int(floor); }
