#pragma once
// Writes the app's version into a label at start, through a template with "${version}".
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

class SetVersionNumber : public engine::Behaviour {
  TW_CLASS(SetVersionNumber, engine::Behaviour)
public:
  engine::Ref<engine::Text> setTo;      // the label, may be unset
  std::string templateText = "V${version}";  // the label's text around the version

  void start() override;
};
