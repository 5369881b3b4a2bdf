#pragma once
// Fills a label with one of its texts at random.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

class RandomText : public engine::Behaviour {
  TW_CLASS(RandomText, engine::Behaviour)
public:
  engine::Ref<engine::Text> text;  // the label
  bool onEnable_ = true;           // pick at every enable
  std::vector<std::string> texts;  // the choices

  void apply();

  void onEnable() override;
};
