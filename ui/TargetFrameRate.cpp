/*
 * Hands the scene's FrameRate value to the engine's global time settings on awake.
 */
#include "ui/TargetFrameRate.h"

#include "engine/core/Time.h"
#include "engine/reflect/Registry.h"

TW_REGISTER(TargetFrameRate) { r.field("FrameRate", &TargetFrameRate::FrameRate); }

void TargetFrameRate::awake() { engine::Time::setTargetFrameRate(FrameRate); }
