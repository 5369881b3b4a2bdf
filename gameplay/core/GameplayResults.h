#pragma once
// The record of one run: named values that the run's components write at its end and that the
// result screens, the claim offer and the daily challenges read. The game manager keeps one
// record for its whole life and empties it at every run start.
// Keys in use: "gameplay_success", "gameplay_fail", "pickedUpCoins" (and "_PL<n>" forms),
// "height", "uniqueId" (a fresh id written at every run start), "arcadeScore",
// "arcadeLongestStreak", "arcadeBest" (arcade runs).
#include <memory>
#include <string_view>

#include "framework/data/JSONParamizer.h"

class GameplayResults : public JSONParamizer {
public:
  static constexpr const char* SUCCESS_KEY = "gameplay_success";
  static constexpr const char* FAIL_KEY = "gameplay_fail";

  // A new, empty record.
  GameplayResults();

  // Removes every value (a new run begins).
  void startNewGameplay();
  // Sets the float when `set` is true, else removes the key.
  void setFloatOrRemove(std::string_view key, float value, bool set);
  // A new record holding a deep copy of the values.
  std::shared_ptr<GameplayResults> clone() const;
};
