/*
 * Runs one campaign at a time from a stored id and a stored countdown. checkCampaignStarts picks
 * the first due campaign, and setCampaignActive stores its id, obtains the timer and refreshes
 * store and banners. The timer's callback or a purchase leads to endCurrentCampaign, which takes
 * all this back. After a restart, start picks the stored campaign up again through
 * updateActiveCampaignToComponents. The active campaign is looked up by id on each use, so ids
 * must be unique and not empty.
 */
#include "economy/store/cash/CashCampaigns.h"

#include "contracts/Installed.h"
#include "contracts/PlayStatistics.h"
#include "contracts/Run.h"
#include "economy/store/cash/CashCampaignBanner.h"
#include "economy/store/cash/CashStorefront.h"
#include "economy/store/cash/CurrencyStoreProduct.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/reflect/Registry.h"
#include "framework/time/DateTime.h"
#include "framework/time/Timers.h"
#include "services/Analytics.h"
#include "ui/NotificationDelivery.h"
#include "ui/MessageBox.h"

using namespace engine;

TW_REGISTER_AS(CashCampaigns::Campaign, "CashCampaigns.Campaign") {
  r.field("id", &CashCampaigns::Campaign::id);
  r.field("enabled", &CashCampaigns::Campaign::enabled);
  r.field("name", &CashCampaigns::Campaign::name);
  r.field("shortName", &CashCampaigns::Campaign::shortName);
  r.field("activationTime", &CashCampaigns::Campaign::activationTime);
  r.field("limitedToWeekends", &CashCampaigns::Campaign::limitedToWeekends);
  r.field("duration", &CashCampaigns::Campaign::duration);
  r.field("packageSizeMultiplicator", &CashCampaigns::Campaign::packageSizeMultiplicator);
  r.field("closeAfterPurchase", &CashCampaigns::Campaign::closeAfterPurchase);
  r.field("startMessage", &CashCampaigns::Campaign::startMessage);
  r.field("startNotify", &CashCampaigns::Campaign::startNotify);
  r.field("endingNotify", &CashCampaigns::Campaign::endingNotify);
  r.field("endingNotifyBeforeTime", &CashCampaigns::Campaign::endingNotifyBeforeTime);
}

TW_REGISTER(CashCampaigns) {
  r.field("activeCampaignPrefsId", &CashCampaigns::activeCampaignPrefsId);
  r.field("completedCampaignsPrefsId", &CashCampaigns::completedCampaignsPrefsId);
  r.field("timerPrefsId", &CashCampaigns::timerPrefsId);
  r.field("durationTimerTemplate", &CashCampaigns::durationTimerTemplate);
  r.field("storefront", &CashCampaigns::storefront);
  r.field("campaigns", &CashCampaigns::campaigns);
  r.field("banners", &CashCampaigns::banners);
  r.field("informNextCampaignView", &CashCampaigns::informNextCampaignView);
  r.field("checkStartsAtStart", &CashCampaigns::checkStartsAtStart);
  r.field("startMessageScreen", &CashCampaigns::startMessageScreen);
  r.field("startMessageDelay", &CashCampaigns::startMessageDelay);
  r.field("debug", &CashCampaigns::debug);
  r.method("checkCampaignStarts", &CashCampaigns::checkCampaignStarts);
  r.method("endCurrentCampaign", &CashCampaigns::endCurrentCampaign);
  r.method("installExternalNotifications", &CashCampaigns::installExternalNotifications);
  r.method("requestToInformNextCampaign", &CashCampaigns::requestToInformNextCampaign);
}

namespace {

// Without recorded statistics this is 0, and times counted from now then equal the times since the
// first run.
double realtimeSinceFirstRun() {
  contracts::PlayStatistics* stats = contracts::recordedPlayStatistics();
  return stats ? stats->_realtimeSinceFirstRun() : 0.0;
}

}  // namespace

// --- one campaign ---

bool CashCampaigns::Campaign::hasAlreadyStartedAndEnded(int) {
  // With a next start at 1000, a duration of 600 and a compare value of 1700 the window is over,
  // since 1600 is less than 1700; at exactly 1600 it is not over yet.
  return activationTime.getNextTime() + duration < activationTime.getCompareValue();
}

// More than a query: a missed window is marked as used on the way, so asking again may give a
// different answer.
bool CashCampaigns::Campaign::shouldStart(int dayOfWeek) {
  if (!enabled || activationTime.isLimited(false)) return false;
  if (hasAlreadyStartedAndEnded(dayOfWeek)) {
    Log::info(cat("Campaign ", name, " is already over, skipping it..."));
    // Counted as a use, so that its next window counts from now.
    activationTime.markUsed();
    return false;
  }
  return true;
}

bool CashCampaigns::Campaign::hasAccurateStartingTime() const {
  // This limit type counts on the same clock as realtimeSinceFirstRun, which is what lets a start
  // be expressed in seconds from now.
  return activationTime.limitType == GameplayStatLimitter::LimitType::SINCE_FIRSTRUN;
}

float CashCampaigns::Campaign::getAccurateStartingTime() {
  if (!hasAccurateStartingTime()) return 0;
  // With the repeats used up there is no next start; the last one is returned instead. It lies in
  // the past, so getNextStartingCampaign passes the campaign over.
  if (activationTime.isRepeatedMaxTimes()) return activationTime.getLastTime();
  activationTime.loadIfNotLoaded();
  return activationTime.getNextTime();
}

float CashCampaigns::Campaign::getAccurateStartingTimeFromNow() {
  return float(getAccurateStartingTime() - realtimeSinceFirstRun());
}

float CashCampaigns::Campaign::getAccurateStartedTime() { return activationTime.getLastTime(); }

float CashCampaigns::Campaign::getAccurateStartedTimeFromNow() {
  return float(getAccurateStartedTime() - realtimeSinceFirstRun());
}

void CashCampaigns::Campaign::markAsStarted() { activationTime.markUsed(); }

void CashCampaigns::Campaign::installNotifications(bool current, bool debug) {
  NotificationDelivery* delivery = NotificationDelivery::hasInstance() ? NotificationDelivery::i() : nullptr;
  // For the current campaign this is normally negative, as its start has passed, so the start
  // notification is left out and the value serves as the base for the ending one.
  float t = current ? getAccurateStartedTimeFromNow() : getAccurateStartingTimeFromNow();
  // A content without text is no notification: nothing is scheduled for it.
  if (t > 0 && startNotify._hasContent()) {
    if (delivery) delivery->setUpExternalActivation(startNotify, t);
    if (debug) Log::info(cat("Starting notification installed for ", name, " after ", t));
  }
  // A campaign starting in 1000 seconds that lasts 7200, with 3600 as lead time, gets its ending
  // notification after 4600. One that started 3000 seconds ago gets it after 600. A result of zero
  // or less means the moment has passed.
  t = t + duration - endingNotifyBeforeTime;
  if (t > 0 && endingNotify._hasContent()) {
    if (delivery) delivery->setUpExternalActivation(endingNotify, t);
    if (debug) Log::info(cat("Ending notification installed for ", name, " after ", t));
  }
}

// --- the campaigns ---

void CashCampaigns::start() {
  // Must come first: isCampaignsActive looks just at the stored string, so a leftover id would
  // keep checkCampaignStarts from starting anything. The component update below runs in any case,
  // as a campaign may have been carried over from an earlier session.
  clearDanglingActiveId();
  if (checkStartsAtStart) checkCampaignStarts();
  updateActiveCampaignToComponents();
  if (debug) {
    if (Campaign* next = getNextStartingCampaign())
      Log::info(cat("Next campaign is ", next->name, " starting in ", next->getAccurateStartingTimeFromNow()));
    else
      Log::info("No next campaign found");
  }
}

void CashCampaigns::update() {
  if (_pendingStartMessage.empty()) return;
  Campaign* active = getActiveCampaign();
  if (!active || active->id != _pendingStartMessage) {
    _pendingStartMessage.clear();  // ended before the player saw the screen
    return;
  }
  GameObject* screen = startMessageScreen.get();
  contracts::Run* run = contracts::get<contracts::Run>();
  if ((screen && !screen->activeInHierarchy()) || (run && run->inGame())) {
    // The wait has to be unbroken. With a delay of 0.5, a screen up at 10.0 and a run begun at
    // 10.3, the count starts over; back on the screen at 40.0, the message opens from 40.5 on.
    _screenUpSince = -1;
    return;
  }
  const double now = Time::realtimeSinceStartup();
  if (_screenUpSince < 0) _screenUpSince = now;
  if (now - _screenUpSince < startMessageDelay) return;
  // Cleared before opening, so the message is asked for once and not again on the next frame.
  _pendingStartMessage.clear();
  active->startMessage.open();
}

void CashCampaigns::clearDanglingActiveId() {
  // Goes on just when an id is stored but matches no campaign.
  if (!isCampaignsActive() || getActiveCampaign()) return;
  Log::warning(cat("CashCampaigns: the stored active campaign ", activeCampaignPrefsId.getString(""),
                   " is none of the campaigns; cleared"));
  activeCampaignPrefsId.setString(std::string());
  activeCampaignPrefsId.setAsChanged();
  // The timer it left would otherwise end the next campaign to start.
  if (Timers* timers = Timers::i()) {
    // No template and no callback are passed: the timer is claimed merely so that
    // removeDurationTimer can take it out of Timers. That call follows even when none was found,
    // to clear the stored key.
    if (auto timer = timers->getWithTemplate(nullptr, timerPrefsId, timerIdKey, nullptr)) durationTimer = timer;
  }
  removeDurationTimer();
}

bool CashCampaigns::isCampaignsActive() const { return !activeCampaignPrefsId.getString("").empty(); }

CashCampaigns::Campaign* CashCampaigns::getActiveCampaign() {
  std::string id = activeCampaignPrefsId.getString("");
  if (id.empty()) return nullptr;
  // The result points into the campaigns vector, so it must not be kept across a change to that
  // list. With duplicate ids the first entry wins.
  for (Campaign& c : campaigns)
    if (c.id == id) return &c;
  return nullptr;
}

void CashCampaigns::checkCampaignStarts() {
  if (isCampaignsActive()) return;
  const int day = int(DateTime::now().dayOfWeek());
  // List order is priority: the first due campaign starts and the later ones are not asked. Missed
  // windows met before it are still marked as used by shouldStart.
  for (Campaign& c : campaigns) {
    if (c.shouldStart(day)) {
      setCampaignActive(c);
      return;
    }
  }
  if (debug) Log::info("No starting campaigns found");
}

CashCampaigns::Campaign* CashCampaigns::getNextStartingCampaign() {
  Campaign* active = getActiveCampaign();
  Campaign* next = nullptr;
  float soonest = 0;
  for (Campaign& c : campaigns) {
    if (!c.enabled || &c == active || !c.hasAccurateStartingTime()) continue;
    float t = c.getAccurateStartingTimeFromNow();
    // Campaigns due or past are dropped. With times of -50, 900 and 300 the first is skipped, the
    // second taken and then replaced by the third. The test for no candidate yet is needed because
    // soonest begins at 0.
    if (t > 0 && (!next || t < soonest)) {
      next = &c;
      soonest = t;
    }
  }
  return next;
}

// Expects that no campaign is active, which checkCampaignStarts tests beforehand; a timer still
// running would be kept for the new campaign. The id is stored first because
// updateActiveCampaignToComponents reads it back, and the timer is obtained before the banners ask
// for it.
void CashCampaigns::setCampaignActive(Campaign& campaign) {
  activeCampaignPrefsId.setString(campaign.id);
  activeCampaignPrefsId.setAsChanged();
  if (debug) Log::info(cat("Activated Campaign: ", campaign.name));
  startTiming(campaign);
  campaign.markAsStarted();
  updateActiveCampaignToComponents();
  if (Analytics::hasInstance()) Analytics::i()->customEvent("CashCampaignStarted", "name", campaign.name);
  openStartMessage(campaign);
}

void CashCampaigns::openStartMessage(Campaign& campaign) {
  // A campaign without a message has nothing to announce (an empty box would ask nothing).
  if (campaign.startMessage.title.empty() && campaign.startMessage.content.empty()) return;
  if (startMessageScreen.get()) {
    _pendingStartMessage = campaign.id;
    // Tried at once, so with a delay of 0 and the screen already up the message opens without
    // waiting for a frame.
    update();
    return;
  }
  campaign.startMessage.open();
}

void CashCampaigns::startTiming(Campaign& campaign) {
  if (durationTimer && durationTimer->_started()) return;
  initTimer(campaign);
}

void CashCampaigns::initTimer(Campaign& campaign) {
  // A running timer is left alone, which lets updateActiveCampaignToComponents call this on each
  // refresh without restarting the countdown.
  if (durationTimer && durationTimer->_started()) return;
  Timers* timers = Timers::i();
  if (!timers) {
    Log::warning(cat("CashCampaigns: no Timers to time the campaign ", campaign.name));
    return;
  }
  // The template is shared by all campaigns, so its duration must be set before it is handed to
  // Timers below.
  durationTimerTemplate.duration = campaign.duration;
  // The callback can outlive this component, so it holds a Ref and does nothing once that yields
  // null.
  Ref<CashCampaigns> self(this);
  Timers::Callback ready = [self](Timer::Result r, Timer* t, int times) {
    if (CashCampaigns* c = self.get()) c->timerReady(r, t, times);
  };
  // After a restart this finds the timer through the id stored under timerIdKey and attaches the
  // callback to it; a new timer is added just when there is none.
  durationTimer = timers->getWithTemplate(&durationTimerTemplate, timerPrefsId, timerIdKey, ready);
  if (durationTimer) {
    if (debug) Log::info(cat("Using running timer for campaign ", campaign.name, " ", durationTimer->_secsLeft()));
    return;
  }
  durationTimer = timers->addWithTemplate(&durationTimerTemplate, timerPrefsId, timerIdKey, ready);
  if (debug) Log::info(cat("Created new timer for campaign ", campaign.name, " ", durationTimer->_secsLeft()));
}

void CashCampaigns::updateActiveCampaignToComponents() {
  CashStorefront* store = storefront.get();
  if (Campaign* active = getActiveCampaign()) {
    // Comes before the banners, which are handed durationTimer. Without Timers it stays null and
    // they show the names without a countdown.
    initTimer(*active);
    if (store) store->activateCampaign(active->packageSizeMultiplicator);
    for (const Ref<CashCampaignBanner>& ref : banners)
      if (CashCampaignBanner* banner = ref.get()) banner->showWith(*active, durationTimer);
    if (debug) Log::info(cat("Campaign Displays Active: ", active->name));
  } else {
    // Also reached at start when nothing is active, which brings store and banners to their plain
    // state.
    if (store) store->deactivateCampaigns();
    for (const Ref<CashCampaignBanner>& ref : banners)
      if (CashCampaignBanner* banner = ref.get()) banner->hide();
    if (debug) Log::info("Hiding Campaign Displays");
  }
}

void CashCampaigns::removeDurationTimer() {
  // The timer lives in two places: as an object in Timers and as an id in the stored object. It is
  // removed from Timers while the pointer is still held, and the stored key is cleared even if no
  // timer was held.
  if (Timers* timers = Timers::i(); timers && durationTimer) timers->remove(durationTimer.get());
  durationTimer.reset();
  if (timerPrefsId._targetBundle()) {
    Timers::removeTimerJSONKey(timerPrefsId.getOrCreateJSONObject(), timerIdKey);
    timerPrefsId.setAsChanged();
  }
}

void CashCampaigns::endCurrentCampaign() {
  Campaign* active = getActiveCampaign();
  if (!active) return;
  const std::string name = active->name;
  // The id must be empty before the refresh below. Otherwise the refresh would find the campaign
  // still active, show it again and create a new timer for it.
  activeCampaignPrefsId.setString(std::string());
  activeCampaignPrefsId.setAsChanged();
  // Out of the store too: a later campaign would otherwise take the old countdown over, and its
  // end would end whichever campaign is active then.
  removeDurationTimer();
  updateActiveCampaignToComponents();
  if (Analytics::hasInstance()) Analytics::i()->customEvent("CashCampaignEnded", "name", name);
}

void CashCampaigns::timerReady(Timer::Result, Timer* timer, int) {
  // Only the active campaign's own countdown ends it.
  if (!durationTimer || timer != durationTimer.get()) return;
  if (debug) Log::info("Campaign Timer complete");
  // This drops the component's hold on the timer, so the timer argument must not be used
  // afterwards.
  endCurrentCampaign();
}

void CashCampaigns::userPurchased(CurrencyStoreProduct* product) {
  Campaign* active = getActiveCampaign();
  if (!active || !product) return;
  // Reported before the campaign may end, because ending it runs deactivateCampaigns on the store,
  // and the multiplication should be the one the package was bought with.
  if (Analytics::hasInstance())
    Analytics::i()->customEvent("Campaign IAP Purchase", "name", active->name, "multiplication",
                                product->_multiplication(), "id", product->_productId());
  if (active->closeAfterPurchase) endCurrentCampaign();
}

void CashCampaigns::installExternalNotifications() {
  if (debug) Log::info("Installing CashCampaign notifications.");
  // Without a countdown the active campaign has no timed end to announce, so its notifications are
  // left out.
  if (Campaign* active = getActiveCampaign(); active && durationTimer)
    active->installNotifications(true, debug);
  else if (debug)
    Log::info("No current campaign found for notifications.");
  // The active campaign is excluded from this search, so one campaign is not scheduled both as
  // current and as next.
  if (Campaign* next = getNextStartingCampaign())
    next->installNotifications(false, debug);
  else if (debug)
    Log::info("No next campaign found for notifications.");
}

void CashCampaigns::requestToInformNextCampaign() {
  if (NotificationDelivery::hasInstance()) NotificationDelivery::i()->askForPermission();
  // Opens even when there is no NotificationDelivery to ask for permission.
  informNextCampaignView.open();
}
