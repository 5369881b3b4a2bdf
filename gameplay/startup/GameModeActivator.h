#pragma once
// Shows its target only in the game modes of its mask, tested whenever it is enabled.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "gameplay/startup/GameModeMask.h"

class GameModeActivator : public engine::Behaviour {
  TW_CLASS(GameModeActivator, engine::Behaviour)
public:
  // The object switched; its own object when empty.
  engine::Ref<engine::GameObject> target;
  // The modes in which the target is active.
  GameModeMask activeIn;

  void onEnable() override;
};
