#pragma once
// The particle registry lives with the particle code; this name is kept for existing includes.
#include "ui/particles/ParticleEffects.h"
