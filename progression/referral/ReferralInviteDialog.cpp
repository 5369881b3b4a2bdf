/*
 * Displays the referral counts held by ReferralInviteManager and decides whether a target object
 * is visible. The dialog copies the counts into its slider and texts when asked, so they stay as
 * they were until the next updateInfo(). The visibility behaviour likewise evaluates its condition
 * once per enable.
 */
#include "progression/referral/ReferralInviteDialog.h"

#include <algorithm>
#include <string>

#include "engine/reflect/Registry.h"
#include "progression/referral/ReferralInviteManager.h"
#include "services/Analytics.h"

TW_REGISTER(ReferralInviteDialog) {
  r.field("root", &ReferralInviteDialog::root);
  r.field("installAmountSlider", &ReferralInviteDialog::installAmountSlider);
  r.field("installAmountText", &ReferralInviteDialog::installAmountText);
  r.field("referralSharesAmountText", &ReferralInviteDialog::referralSharesAmountText);
  r.method("show", &ReferralInviteDialog::show);
  r.method("hide", &ReferralInviteDialog::hide);
  r.method("sendReferralInvite", &ReferralInviteDialog::sendReferralInvite);
  r.method("updateInfo", &ReferralInviteDialog::updateInfo);
}

TW_REGISTER(ReferralInviteVisibility) {
  r.field("target", &ReferralInviteVisibility::target);
  r.field("hideAfterMaxRewards", &ReferralInviteVisibility::hideAfterMaxRewards);
}

float ReferralInviteDialog::progress(int installs, int cap) {
  // No cap: nothing left to reach (and nothing to divide by).
  const float share = cap > 0 ? std::clamp(float(installs) / float(cap), 0.0f, 1.0f) : 1.0f;
  // Maps the share onto 0.05 to 1: 0 of 5 gives 0.05, 2 of 5 gives 0.4 * 0.95 + 0.05 = 0.43, and 7
  // of 5 is clamped to 1.
  return share * 0.95f + 0.05f;
}

void ReferralInviteDialog::show() {
  // Filled before the root is activated, so that it appears with current numbers.
  updateInfo();
  if (engine::GameObject* r = root.get()) r->setActive(true);
  if (Analytics::hasInstance()) Analytics::i()->customEvent("ReferralInviteDialog");
}

void ReferralInviteDialog::hide() {
  if (engine::GameObject* r = root.get()) r->setActive(false);
}

void ReferralInviteDialog::sendReferralInvite() { updateInfo(); }

void ReferralInviteDialog::updateInfo() {
  ReferralInviteManager* m = ReferralInviteManager::i();
  if (!m) return;
  const int installs = m->getAmountOfInstalls();
  const int cap = m->_maxInstalls();
  if (engine::Slider* s = installAmountSlider.get()) s->setValue(progress(installs, cap));
  // The text is not clamped like the slider: 7 installs with a cap of 5 read "7/5" beside a full
  // bar.
  if (engine::Text* t = installAmountText.get()) t->setText(std::to_string(installs) + "/" + std::to_string(cap));
  if (engine::Text* t = referralSharesAmountText.get()) t->setText(std::to_string(m->getAmountOfReferralInivitesSent()));
}

void ReferralInviteVisibility::onEnable() {
  engine::GameObject* t = target.get();
  if (!t) return;
  ReferralInviteManager* m = ReferralInviteManager::i();
  // Without a manager the target is hidden. A cap of 0 counts as reached, so hideAfterMaxRewards
  // hides it then too.
  t->setActive(m && m->isActive() && !(hideAfterMaxRewards && m->hasMaxInstalls()));
}
