#pragma once
// Shows one play statistic in a text, through a template with the placeholder "stat".
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "framework/core/NumberFormatter.h"
#include "framework/time/TimespanFormatter.h"

class GameplayStatsDisplay : public engine::Behaviour {
  TW_CLASS(GameplayStatsDisplay, engine::Behaviour)
public:
  enum class DisplayType : int32_t {
    GAMEPLAYS = 0,
    USE_TIME = 1,
    GAMEPLAY_TIME = 2,
    SINCE_FIRSTRUN = 3,
    CUSTOM_NUMBER = 4,
    CUSTOM_TIME = 5
  };

  // The custom statistic shown by the CUSTOM types.
  std::string customKey;
  // Which statistic is shown (registered as "type").
  DisplayType displayType = DisplayType::USE_TIME;
  // Where the text goes.
  engine::Ref<engine::Text> target;
  // Formats the numbers.
  NumberFormatter numberFormat;
  // Formats the times.
  TimespanFormatter timespanFormat;
  // The text shown, "stat" replaced by the statistic.
  std::string templateText = "${stat}";

  void onEnable() override;
  // The text of the statistic alone.
  std::string statText();
};
