/*
 * Picks a level relative to the active one, fills a text template from its record and writes the
 * result to a text. The same choice of level serves the tutorial control, so the hint matches the
 * level chosen for the text as long as the active level stays the same. The text is written on
 * enable or on request and does not follow later level changes by itself.
 */
#include "gameplay/levels/LevelInfoDisplay.h"

#include "engine/reflect/Registry.h"
#include "framework/core/StringTemplate.h"
#include "gameplay/levels/Level.h"
#include "gameplay/levels/LevelManager.h"
#include "ui/tutorial/Tutorials.h"

TW_REGISTER(LevelInfoDisplay) {
  r.field("text", &LevelInfoDisplay::text);
  r.field("infoTemplate", &LevelInfoDisplay::infoTemplate);
  r.field("targetLevel", &LevelInfoDisplay::targetLevel);
  r.method("updateInfo", &LevelInfoDisplay::updateInfo);
  r.method("openTutorial", &LevelInfoDisplay::openTutorial);
}

void LevelInfoDisplay::onEnable() { updateInfo(); }

std::string LevelInfoDisplay::fillInfo(const std::string& infoTemplate, const Level* level) {
  if (!level) return {};
  StringTemplate::Replaces pairs;
  // A missing title or description becomes an empty string, so its placeholder is still replaced.
  pairs["title"] = level->Title().value_or("");
  pairs["description"] = level->Description().value_or("");
  // The first level has Index 0 and is shown as 1.
  pairs["index"] = std::to_string(level->Index + 1);
  // Line breaks are activated after filling, so those inside a title or description are handled as
  // well as those in the template.
  return StringTemplate::activateLineBreaks(StringTemplate::fill(infoTemplate, pairs));
}

// Null means no manager, no active level, or no neighbour on the chosen side; both callers accept
// it.
const Level* LevelInfoDisplay::shownLevel() const {
  LevelManager* levels = LevelManager::i();
  const Level* level = levels ? levels->ActiveLevel() : nullptr;
  if (level && targetLevel == TargetLevel::Next) level = level->Next;
  if (level && targetLevel == TargetLevel::Previous) level = level->Previous;
  return level;
}

void LevelInfoDisplay::updateInfo() {
  if (engine::Text* t = text.get()) t->setText(infoFor(shownLevel()));
}

void LevelInfoDisplay::openTutorial() {
  const Level* level = shownLevel();
  if (!level || !level->item() || !Tutorials::hasInstance()) return;
  Tutorials::i()->openItemTutorial(level->item()->_data());
}
