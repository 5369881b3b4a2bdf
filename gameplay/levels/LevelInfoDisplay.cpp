#include "gameplay/levels/LevelInfoDisplay.h"

#include "engine/reflect/Registry.h"
#include "framework/core/StringTemplate.h"
#include "gameplay/levels/Level.h"
#include "gameplay/levels/LevelManager.h"

TW_REGISTER(LevelInfoDisplay) {
  r.field("text", &LevelInfoDisplay::text);
  r.field("infoTemplate", &LevelInfoDisplay::infoTemplate);
  r.field("targetLevel", &LevelInfoDisplay::targetLevel);
  r.method("updateInfo", &LevelInfoDisplay::updateInfo);
}

void LevelInfoDisplay::onEnable() { updateInfo(); }

std::string LevelInfoDisplay::fillInfo(const std::string& infoTemplate, const Level* level) {
  if (!level) return {};
  StringTemplate::Replaces pairs;
  pairs["title"] = level->Title().value_or("");
  pairs["description"] = level->Description().value_or("");
  pairs["index"] = std::to_string(level->Index + 1);
  return StringTemplate::activateLineBreaks(StringTemplate::fill(infoTemplate, pairs));
}

void LevelInfoDisplay::updateInfo() {
  engine::Text* t = text.get();
  if (!t) return;
  LevelManager* levels = LevelManager::i();
  const Level* level = levels ? levels->ActiveLevel() : nullptr;
  if (level && targetLevel == TargetLevel::Next) level = level->Next;
  if (level && targetLevel == TargetLevel::Previous) level = level->Previous;
  t->setText(infoFor(level));
}
