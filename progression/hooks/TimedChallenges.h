#pragma once
// The daily timed challenges as the end of a run sees them. The challenges themselves (their
// templates, missions and stored state) are not built yet, so no challenge is ever current;
// what is here is the test entry and its rule of not testing the same results record twice.
#include <string>

#include "framework/core/Singleton.h"

class JSONParamizer;

class TimedChallenges : public SingletonBehaviour<TimedChallenges> {
  TW_CLASS(TimedChallenges, engine::Behaviour)
public:
  // "uniqueId" of the record tested last; empty when none was.
  std::string lastCheckedUniqueId;
  // Records that reached the test (not skipped as a repeat), for the result screens.
  int checkedRecords = 0;
  // Log each test.
  bool debug = false;

  // Tests the current challenges against the record; false when the record repeats the last
  // one's "uniqueId" and is skipped.
  bool checkAllCompletions(const JSONParamizer& results, bool visible);
  // Whether any challenge is running now (none until the challenges exist).
  bool hasCurrentChallenges() const { return false; }
};
