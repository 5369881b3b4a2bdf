#pragma once
// Markers of the level list screen, with no behaviour of their own: LevelMap names the screen's
// snapping scroll list, LevelsControl marks the screen that holds the level controls.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "ui/ScrollSnapper.h"

class LevelMap : public engine::Behaviour {
  TW_CLASS(LevelMap, engine::Behaviour)
public:
  engine::Ref<ScrollSnapper> scrollSnapper;
};

class LevelsControl : public engine::Behaviour {
  TW_CLASS(LevelsControl, engine::Behaviour)
};
