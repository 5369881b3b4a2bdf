/*
 * Answers modify from versionCondition alone, worked out anew at each call with no result kept,
 * and registers the condition and prize lists under their scene names.
 */
#include "progression/sweepstakes/SweepstakeModifier.h"

#include "engine/reflect/Registry.h"
#include "framework/data/JSONTransfer.h"

TW_REGISTER(SweepstakeModifier) {
  r.field("versionCondition", &SweepstakeModifier::versionCondition);
  r.field("overwriteWinItems", &SweepstakeModifier::overwriteWinItems);
  r.field("winItems", &SweepstakeModifier::winItems);
  r.field("overwriteWinValues", &SweepstakeModifier::overwriteWinValues);
  r.field("winValues", &SweepstakeModifier::winValues);
}

bool SweepstakeModifier::modify(Sweepstake&) { return versionCondition.isActive(); }
