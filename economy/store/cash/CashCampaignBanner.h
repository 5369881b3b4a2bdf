#pragma once
// A banner of the active sale campaign: its name in the headline, its short name in the short
// headline, and its countdown. The campaigns show and hide it.
#include <memory>
#include <string>

#include "economy/store/cash/CashCampaigns.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

class TimerDisplay;

class CashCampaignBanner : public engine::Behaviour {
  TW_CLASS(CashCampaignBanner, engine::Behaviour)
public:
  // Shown and hidden; the banner's own object when unset.
  engine::Ref<engine::GameObject> bannerRoot;
  // Optional texts, filled from the templates ("${name}").
  engine::Ref<engine::Text> headline;
  engine::Ref<engine::Text> shortHeadline;
  std::string headlineTemplate = "${name}";
  std::string shortHeadlineTemplate = "${name}";
  // Optional: follows the campaign's timer.
  engine::Ref<TimerDisplay> timerDisplay;

  void start() override;

  // Shows the campaign's names and, when a timer is given, its countdown.
  void showWith(const CashCampaigns::Campaign& campaign, std::shared_ptr<Timer> timer);
  void hide();

private:
  engine::GameObject* root();
};
