#pragma once
// Offers the daily reward on the menu: the claim box with the reward's picture and name opens
// once a reward is claimable while the menu shows (at start, or when the wait ends), and again
// from the menu's gift button. The box's claim answer claims it; any other answer leaves it
// claimable. It opens through the message box queue, so it never stands over another dialog.
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "ui/MessageBox.h"
#include "ui/MessageBoxView.h"

class CommonContainer;
class TimedUnlocker;

class TimedUnlockerClaimDialog : public engine::Behaviour {
  TW_CLASS(TimedUnlockerClaimDialog, engine::Behaviour)
public:
  engine::Ref<TimedUnlocker> unlocker;
  // "name" is the reward's title; the picture is its icon.
  MessageBoxView claimMessage;
  // The answer that claims.
  MessageBox::Result claimAnswer = MessageBox::Result::OK;
  // Seconds after the menu shows before the offer opens by itself.
  float offerDelay = 0.5f;

  void onEnable() override;
  void onDisable() override;

  // Opens the claim box when the reward is claimable and no box of ours waits already.
  void open();
  // Opens it by itself, once per reward.
  void offerIfNew();

  bool _waiting() const { return _queued != nullptr; }

private:
  void answered(MessageBox::Result result);

  std::shared_ptr<MessageBoxView> _queued;
  std::weak_ptr<CommonContainer> _offered;
  engine::Subscription _changed;
};
