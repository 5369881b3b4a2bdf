#pragma once
// Shows its target before the player rated the game, or after.
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class ActivateBasedOnRating : public engine::Behaviour {
  TW_CLASS(ActivateBasedOnRating, engine::Behaviour)
public:
  enum class mode : int32_t { ShowBeforeRating = 0, ShowAfterRating = 1 };

  void onEnable() override;

  engine::Ref<engine::GameObject> target;
  mode showMode = mode::ShowBeforeRating;
};
