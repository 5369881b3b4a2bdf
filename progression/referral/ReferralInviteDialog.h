#pragma once
// The referral progress: rewarded installs out of the cap on a slider (a sliver shows at 0),
// as "i/m", and the invites shared.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

class ReferralInviteDialog : public engine::Behaviour {
  TW_CLASS(ReferralInviteDialog, engine::Behaviour)
public:
  engine::Ref<engine::GameObject> root;
  engine::Ref<engine::Slider> installAmountSlider;
  engine::Ref<engine::Text> installAmountText;
  engine::Ref<engine::Text> referralSharesAmountText;

  // The slider's value for i installs of the cap m; full when there is no cap to reach.
  static float progress(int installs, int cap);

  void show();
  void hide();
  void sendReferralInvite();
  void updateInfo();
};

// Shows its target while the referral feature is on, and (with hideAfterMaxRewards) until the
// rewarded installs reached the cap.
class ReferralInviteVisibility : public engine::Behaviour {
  TW_CLASS(ReferralInviteVisibility, engine::Behaviour)
public:
  engine::Ref<engine::GameObject> target;
  bool hideAfterMaxRewards = true;

  void onEnable() override;
};
