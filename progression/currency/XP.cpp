/*
 * Keeps an experience amount and derives the level from it by comparing with ascending thresholds.
 * awake cleans the thresholds before the first level is computed, and start tops the amount up to
 * the level stars if that is switched on. Gains pass through add, which recomputes currentLevel,
 * refreshes the displays and, on a change of level, raises the notification and opens the dialog.
 */
#include "progression/currency/XP.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"
#include "contracts/Installed.h"
#include "contracts/Levels.h"
#include "progression/currency/XPDialog.h"
#include "progression/currency/XPDisplay.h"
#include "engine/ui/RectTransform.h"
#include "ui/marks/MarkAnimator.h"

using namespace engine;

TW_REGISTER(XP) {
  r.field("syncXPToLevelStars", &XP::syncXPToLevelStars);
  r.field("levelLimits", &XP::levelLimits);
  r.field("xpDialog", &XP::xpDialog);
  r.field("levelAdvanceNotification", &XP::levelAdvanceNotification);
  r.method("CheatNextLevel", &XP::CheatNextLevel);
  r.method("levelStarsChanged", &XP::levelStarsChanged);
  r.method("openAdvanceLevelDialog", &XP::openAdvanceLevelDialog);
}

void XP::awake() {
  // A threshold that is not a number, or not above the one before, would make levels skip or
  // never end: it is left out.
  std::vector<float> limits;
  // Thresholds 100, 50, 200 become 100, 200.
  for (float limit : levelLimits) {
    if (!std::isfinite(limit) || (!limits.empty() && limit <= limits.back())) {
      Log::warning(cat("XP: level threshold ", limit, " is not a finite number above the one before; left out"));
      continue;
    }
    limits.push_back(limit);
  }
  levelLimits = std::move(limits);
  Currency::awake();
  currentLevel = calculateCurrentLevel();
  updateDisplays();
}

void XP::start() {
  Currency::start();
  levelStarsChanged();
}

void XP::levelStarsChanged() {
  if (!syncXPToLevelStars) return;
  contracts::Levels* level = contracts::get<contracts::Levels>();
  std::optional<int> stars = level ? level->totalStars() : std::nullopt;
  if (!stars) {
    Log::warning("XP: no LevelManager to count the level stars");
    return;
  }
  // The stars are a lower bound: 12 stars lift an amount of 9 by 3, while an amount of 15 stays.
  float missing = float(*stars) - amount;
  if (missing > 0) add(missing, true, false);
}

// Reaching a threshold already counts as the next level: with thresholds 100 and 250, 99 gives
// level 1, 100 gives 2 and 250 gives 3.
int XP::calculateCurrentLevel() const {
  for (size_t i = 0; i < levelLimits.size(); ++i)
    if (amount < levelLimits[i]) return int(i) + 1;
  return int(levelLimits.size()) + 1;
}

bool XP::add(float a, bool, bool) {
  int before = calculateCurrentLevel();
  // No cap and none of the commodity's dialogs; the marks fly from the XP's own counter whenever
  // one shows it.
  Commodity::add(a, false, false);
  if (CurrencyCounter* display = _display(); display && MarkAnimator::hasInstance())
    MarkAnimator::i()->setTargetArea(UIArea().setAsRect(RectTransform::of(display->gameObject())));
  flyMarks(a, 6, 1);
  // Updated before the displays and listeners run, since they read the stored level. A gain that
  // crosses several thresholds still raises one notification and opens the dialog once.
  currentLevel = calculateCurrentLevel();
  updateDisplays();
  if (currentLevel != before) {
    updateDisplays();
    levelAdvanceNotification.invoke(this);
    openAdvanceLevelDialog();
  }
  return true;
}

float XP::_fractionToNextLevel() const {
  int n = _lastLevel();
  if (currentLevel >= n) return 1;
  if (currentLevel <= 0) return 0;
  // Level 2 lies between thresholds 0 and 1: with 100, 250 and 500, an amount of 175 gives 75 /
  // 150 = 0.5.
  float lower = currentLevel >= 2 ? levelLimits[currentLevel - 2] : 0;
  float upper = levelLimits[currentLevel - 1];
  return upper == lower ? 1 : (amount - lower) / (upper - lower);
}

float XP::_xpToNextLevel() const {
  if (currentLevel > _lastLevel() || currentLevel <= 0) return 0;
  return levelLimits[currentLevel - 1] - amount;
}

std::string XP::getLevelString(bool includeTitle) const {
  return includeTitle ? cat("Level ", currentLevel) : cat(currentLevel);
}

std::string XP::getXpToNextLevelString(bool withUnit) { return getAmountString(_xpToNextLevel(), withUnit); }

// Landing exactly on the threshold is enough to advance; past the last threshold this adds 0.
void XP::CheatNextLevel() { add(_xpToNextLevel(), true, false); }

void XP::openAdvanceLevelDialog() {
  if (XPDialog* d = xpDialog.get()) d->openAdvanceDialog();
}

void XP::setDisplay(XPDisplay* display) { addDisplay(display); }
