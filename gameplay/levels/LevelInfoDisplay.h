#pragma once
// Writes a level's title, description and number into a text when it is enabled: the active
// level, or its neighbour in the group "default". Without that level the text is empty. A
// control beside it opens that level's hint.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

class Level;

class LevelInfoDisplay : public engine::Behaviour {
  TW_CLASS(LevelInfoDisplay, engine::Behaviour)
public:
  enum class TargetLevel { Current = 0, Next = 1, Previous = 2 };

  engine::Ref<engine::Text> text;  // the text written
  // Placeholders "title", "description" and "index" (the place in the group, from 1).
  std::string infoTemplate;
  TargetLevel targetLevel = TargetLevel::Current;  // which level is shown

  void onEnable() override;
  // Writes the text now.
  void updateInfo();
  // Opens the item hint of the level shown (its "help"; bound to a control).
  void openTutorial();
  // The filled template for a level; empty for none.
  std::string infoFor(const Level* level) const { return fillInfo(infoTemplate, level); }
  // Any template filled for a level the same way (the HUD's level title uses it too).
  static std::string fillInfo(const std::string& infoTemplate, const Level* level);

private:
  const Level* shownLevel() const;
};
