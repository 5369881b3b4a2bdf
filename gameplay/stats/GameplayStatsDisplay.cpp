/*
 * Writes one play statistic into the target text each time the component is enabled; nothing here
 * refreshes it while it stays enabled. onEnable asks statText for the bare value, which comes from
 * GameplayStats according to displayType, and then puts it into the template.
 */
#include "gameplay/stats/GameplayStatsDisplay.h"

#include "engine/reflect/Registry.h"
#include "framework/core/StringTemplate.h"
#include "gameplay/stats/GameplayStats.h"

using namespace engine;

TW_REGISTER(GameplayStatsDisplay) {
  r.field("customKey", &GameplayStatsDisplay::customKey);
  r.field("type", &GameplayStatsDisplay::displayType);
  r.field("target", &GameplayStatsDisplay::target);
  r.field("numberFormat", &GameplayStatsDisplay::numberFormat);
  r.field("timespanFormat", &GameplayStatsDisplay::timespanFormat);
  // The member has another name because "template" is a C++ keyword.
  r.field("template", &GameplayStatsDisplay::templateText);
}

std::string GameplayStatsDisplay::statText() {
  GameplayStats* stats = GameplayStats::i();
  // Without statistics the value is empty, yet onEnable still writes the rest of the template to
  // the target.
  if (!stats) return {};
  switch (displayType) {
    case DisplayType::GAMEPLAYS: return std::to_string(stats->_totalGameplays());
    case DisplayType::USE_TIME: return timespanFormat.getStringFromSecs(stats->_totalUseTime(), true);
    case DisplayType::GAMEPLAY_TIME: return timespanFormat.getStringFromSecs(stats->_totalGameplayTime(), true);
    case DisplayType::SINCE_FIRSTRUN: return timespanFormat.getStringFromSecs(stats->_realtimeSinceFirstRun(), true);
    case DisplayType::CUSTOM_NUMBER: return numberFormat.getString(stats->GetCustomStat(customKey));
    // Reads the same customKey as CUSTOM_NUMBER, but takes the value as seconds.
    case DisplayType::CUSTOM_TIME: return timespanFormat.getStringFromSecs(stats->GetCustomStat(customKey), true);
  }
  return {};
}

void GameplayStatsDisplay::onEnable() {
  if (engine::Text* t = target.get()) t->setText(StringTemplate::fill(templateText, "stat", statText()));
}
