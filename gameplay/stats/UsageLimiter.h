#pragma once
// The usage limiter under its plain name; the class is GameplayStatLimitter.
#include "gameplay/stats/GameplayStatLimitter.h"

using UsageLimiter = GameplayStatLimitter;
