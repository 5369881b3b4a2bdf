#pragma once
// The experience currency: its amount only grows, and its level follows from ascending
// thresholds (threshold i is the amount that ends level i + 1).
#include <vector>

#include "economy/SingletonCurrency.h"
#include "engine/core/Event.h"

class XPDialog;
class XPDisplay;

class XP : public SingletonCurrency<XP> {
  TW_CLASS(XP, Currency)
public:
  // Raised with the XP when its level changes.
  using LevelAdvanceEvent = engine::Event<XP*>;

  // The current level; 1 at construction, derived from the amount.
  int currentLevel = 1;
  // Keep the amount at least the total of level stars.
  bool syncXPToLevelStars = false;
  // Ascending thresholds.
  std::vector<float> levelLimits;
  // Opened on a level-up and from the display.
  engine::Ref<XPDialog> xpDialog;
  // Raised when the level changes.
  LevelAdvanceEvent levelAdvanceNotification;

  void awake() override;
  void start() override;
  // Adds without cap or dialogs; always true.
  bool add(float amount, bool triggerDialogs, bool cropAmountToMax) override;

  // The level the current amount gives.
  int calculateCurrentLevel() const;
  int _lastLevel() const { return int(levelLimits.size()); }
  float _fractionToNextLevel() const;
  float _xpToNextLevel() const;
  int _currentLevel() const { return currentLevel; }
  LevelAdvanceEvent& _levelAdvanceNotification() { return levelAdvanceNotification; }
  XPDialog* _xpDialog() const { return xpDialog.get(); }
  void openAdvanceLevelDialog();
  void setDisplay(XPDisplay* display);
  // "Level " and the number, or the number alone.
  std::string getLevelString(bool includeTitle) const;
  std::string getXpToNextLevelString(bool withUnit);
  // Tops the amount up to the total of level stars when syncXPToLevelStars is set.
  void levelStarsChanged();
  // Developer action: adds what the next level needs.
  void CheatNextLevel();
};
