#pragma once
// The usage limiter under its plain name; the class is GameplayStatLimitter.
#include "framework/data/GameplayStatLimitter.h"

using UsageLimiter = GameplayStatLimitter;
