/*
 * Puts a campaign's names and countdown on screen by filling two text templates and handing the
 * timer to a display. Showing and hiding both go through root(), which falls back to the banner's
 * own object, so neither depends on start having run.
 */
#include "economy/store/cash/CashCampaignBanner.h"

#include "economy/displays/TimerDisplay.h"
#include "engine/reflect/Registry.h"
#include "framework/core/StringTemplate.h"

using namespace engine;

TW_REGISTER(CashCampaignBanner) {
  r.field("bannerRoot", &CashCampaignBanner::bannerRoot);
  r.field("headline", &CashCampaignBanner::headline);
  r.field("shortHeadline", &CashCampaignBanner::shortHeadline);
  r.field("headlineTemplate", &CashCampaignBanner::headlineTemplate);
  r.field("shortHeadlineTemplate", &CashCampaignBanner::shortHeadlineTemplate);
  r.field("timerDisplay", &CashCampaignBanner::timerDisplay);
  r.method("hide", &CashCampaignBanner::hide);
}

void CashCampaignBanner::start() {
  if (!bannerRoot.get()) bannerRoot = Ref<GameObject>(gameObject());
}

// The campaigns may show a banner before its own start ran (its screen not opened yet).
GameObject* CashCampaignBanner::root() {
  GameObject* r = bannerRoot.get();
  return r ? r : gameObject();
}

void CashCampaignBanner::showWith(const CashCampaigns::Campaign& campaign, std::shared_ptr<Timer> timer) {
  root()->setActive(true);
  // A template "${name} is on" with the name Spring Sale gives "Spring Sale is on".
  if (Text* t = headline.get()) t->setText(StringTemplate::fill(headlineTemplate, "name", campaign.name));
  if (Text* t = shortHeadline.get()) t->setText(StringTemplate::fill(shortHeadlineTemplate, "name", campaign.shortName));
  // Without a timer the display is left as it was.
  if (TimerDisplay* d = timerDisplay.get(); d && timer) d->setTo(std::move(timer));
}

void CashCampaignBanner::hide() { root()->setActive(false); }
