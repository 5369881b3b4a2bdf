#pragma once
// A screen that shows the last run's results: whenever it is enabled it binds the game
// manager's results record to every data viewer below it, hidden ones included, so each viewer
// shows the result key it is set to.
#include "engine/core/Behaviour.h"

class ResultScreenBase : public engine::Behaviour {
  TW_CLASS(ResultScreenBase, engine::Behaviour)
public:
  void onEnable() override;
  // Binds the results now (onEnable does this).
  void bindResults();
};
