/*
 * Shows the level-up, info or last-level text, with the items of a level where they apply.
 * openAdvanceDialog and openInfoDialog choose the title, template and item level; openDialog then
 * either presents at once or queues a callback with ModalDialogs, and present fills the widgets.
 * The level that picks the form and the items comes from the XP singleton, while the displayed
 * numbers come from the `xp` reference. close undoes what the forms switched on or off.
 */
#include "progression/currency/XPDialog.h"

#include "economy/containers/ItemContainer.h"
#include "economy/inventory/InventorySet.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"
#include "framework/core/StringTemplate.h"
#include "progression/currency/XP.h"
#include "progression/rewards/ContainerDisplay.h"
#include "ui/ModalDialogs.h"

TW_REGISTER(XPDialog) {
  r.field("xp", &XPDialog::xp);
  r.field("levelNumberText", &XPDialog::levelNumberText);
  r.field("infoText", &XPDialog::infoText);
  r.field("dialogRoot", &XPDialog::dialogRoot);
  r.field("rewardsDisplay", &XPDialog::rewardsDisplay);
  r.field("titleText", &XPDialog::titleText);
  r.field("advanceTitleText", &XPDialog::advanceTitleText);
  r.field("advanceTextTemplate", &XPDialog::advanceTextTemplate);
  r.field("advanceEffectsRoot", &XPDialog::advanceEffectsRoot);
  r.field("infoTitleText", &XPDialog::infoTitleText);
  r.field("infoTextTemplate", &XPDialog::infoTextTemplate);
  r.field("lastLevelTextTemplate", &XPDialog::lastLevelTextTemplate);
  r.field("showLevelItemsFrom", &XPDialog::showLevelItemsFrom);
  r.field("debugAdvanceDialog", &XPDialog::debugAdvanceDialog);
  r.field("debugLastLevelDialog", &XPDialog::debugLastLevelDialog);
  r.method("openAdvanceDialog", &XPDialog::openAdvanceDialog);
  r.method("openInfoDialog", &XPDialog::openInfoDialog);
  r.method("close", &XPDialog::close);
}

namespace {
void setActive(const engine::Ref<engine::GameObject>& o, bool on) {
  if (engine::GameObject* g = o.get()) g->setActive(on);
}
// Without an XP the level falls back to 1, the value an XP starts with.
int currentLevel() { return XP::hasInstance() ? XP::i()->_currentLevel() : 1; }
}  // namespace

void XPDialog::openAdvanceDialog() {
  _advance = true;
  setActive(advanceEffectsRoot, true);
  // XP::add stores the new level before it opens this dialog, so the items listed are those of the
  // level just reached.
  openDialog(advanceTitleText, advanceTextTemplate, currentLevel());
}

void XPDialog::openInfoDialog() {
  if (debugAdvanceDialog) {
    openAdvanceDialog();
    return;
  }
  _advance = false;
  setActive(advanceEffectsRoot, false);
  const int level = currentLevel();
  const int last = XP::hasInstance() ? XP::i()->_lastLevel() : 0;
  // Item level 0 makes present hide the rewards row. The info form looks one level ahead: at level
  // 3 it lists the items of level 4.
  if (debugLastLevelDialog || level == last) openDialog(infoTitleText, lastLevelTextTemplate, 0);
  else openDialog(infoTitleText, infoTextTemplate, level + 1);
}

void XPDialog::openDialog(const std::string& title, const std::string& infoTemplate, int itemlevel) {
  // Behind another dialog this one waits; a later opening before its turn replaces the texts.
  if (ModalDialogs::mustWait(gameObject())) {
    engine::Ref<XPDialog> self(this);
    // Title and template are captured as copies, because the referenced strings may be gone or
    // changed when the turn comes. The item level is fixed now too, but the XP amounts are read in
    // present and so are current when shown.
    ModalDialogs::waitForTurn(gameObject(), [self, title, infoTemplate, itemlevel] {
      if (XPDialog* d = self.get()) d->present(title, infoTemplate, itemlevel);
    });
    return;
  }
  present(title, infoTemplate, itemlevel);
}

// Widgets that are not set are skipped. With no `xp`, the number fields become empty strings and
// the rest of the dialog still opens.
void XPDialog::present(const std::string& title, const std::string& infoTemplate, int itemlevel) {
  gameObject()->setActive(true);
  setActive(dialogRoot, true);
  if (engine::Text* t = titleText.get()) t->setText(title);
  XP* shown = xp.get();
  if (!shown) engine::Log::warning("XPDialog: no XP to show");
  if (engine::Text* t = levelNumberText.get()) t->setText(shown ? shown->getLevelString(false) : "");
  if (engine::Text* t = infoText.get()) {
    std::string amount = shown ? shown->getAmountString(false) : "";
    std::string toNext = shown ? shown->getXpToNextLevelString(false) : "";
    t->setText(StringTemplate::fill(infoTemplate, "levelNumber", shown ? shown->getLevelString(false) : "",
                                    "xpAmount", amount, "xpToNextLevel", toNext));
  }
  ContainersDisplay* rewards = rewardsDisplay.get();
  if (!rewards) return;
  if (itemlevel <= 0) {
    rewards->gameObject()->setActive(false);
    return;
  }
  InventorySet* from = showLevelItemsFrom.get();
  // With no item source the row keeps the state it had, which is why close switches it on again.
  if (!from) return;
  std::vector<std::shared_ptr<CommonContainer>> containers;
  for (auto& c : from->getCatalogItemsInContainersForLevel(itemlevel)) containers.push_back(c);
  // A level that brings no items shows no empty rewards row.
  rewards->gameObject()->setActive(!containers.empty());
  rewards->initWith(containers);
}

void XPDialog::close() {
  ModalDialogs::withdraw(gameObject());
  gameObject()->setActive(false);
  setActive(dialogRoot, false);
  setActive(advanceEffectsRoot, false);
  // The last-level form, or a level without items, may have hidden the row; the next opening
  // starts with it active.
  if (ContainersDisplay* rewards = rewardsDisplay.get()) rewards->gameObject()->setActive(true);
  _advance = false;
}
