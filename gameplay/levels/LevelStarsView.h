#pragma once
// Writes the stars gained in every level (or in one group) into a text, at start and whenever
// it is enabled.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

class LevelStarsView : public engine::Behaviour {
  TW_CLASS(LevelStarsView, engine::Behaviour)
public:
  engine::Ref<engine::Text> textField;
  std::string group;  // empty: every level

  void start() override { updateStars(); }
  void onEnable() override { updateStars(); }
  void updateStars();
};
