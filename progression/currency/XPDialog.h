#pragma once
// The XP dialog in its three forms: the level-up dialog (with its effects and the items the new
// level brings), the info dialog (with the items of the next level) and the last-level dialog.
// It waits its turn behind another open dialog.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

class XP;
class ContainersDisplay;
class InventorySet;

class XPDialog : public engine::Behaviour {
  TW_CLASS(XPDialog, engine::Behaviour)
public:
  engine::Ref<XP> xp;
  engine::Ref<engine::Text> levelNumberText, infoText;
  engine::Ref<engine::GameObject> dialogRoot;
  // The items of a level; optional.
  engine::Ref<ContainersDisplay> rewardsDisplay;
  engine::Ref<engine::Text> titleText;
  std::string advanceTitleText, advanceTextTemplate;
  // Shown only with the level-up dialog.
  engine::Ref<engine::GameObject> advanceEffectsRoot;
  std::string infoTitleText, infoTextTemplate;
  std::string lastLevelTextTemplate;
  // Where a level's items come from; optional.
  engine::Ref<InventorySet> showLevelItemsFrom;
  // Developer switches: the info dialog shows the level-up form, or the last-level form.
  bool debugAdvanceDialog = false;
  bool debugLastLevelDialog = false;

  void openAdvanceDialog();
  void openInfoDialog();
  // Templates take "levelNumber", "xpAmount" and "xpToNextLevel"; items of `itemlevel` show
  // when it is above 0.
  void openDialog(const std::string& title, const std::string& infoTemplate, int itemlevel);
  void close();

  // The dialog shows (or waits to show) the level-up form.
  bool _advanceForm() const { return _advance; }

private:
  void present(const std::string& title, const std::string& infoTemplate, int itemlevel);
  bool _advance = false;
};
