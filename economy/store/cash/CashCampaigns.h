#pragma once
// Sale campaigns: timed periods in which the cash store's currency packages hand out a multiple
// of their amount. A usage limiter over the play statistics decides when a campaign may start;
// the active campaign's id is a stored string and its remaining time a timer of the timer store,
// so a campaign survives restarts. It ends when its timer runs out or, when so set, after a
// package bought in it; either way the timer leaves the store with it. A stored id that names
// no campaign (one taken out of the scene) is dropped at start. Banners show the active
// campaign's name and countdown, and when the app goes to the background the next campaign's
// start and the current one's end are scheduled as device notifications.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "framework/core/NotificationContent.h"
#include "framework/data/GameplayStatLimitter.h"
#include "framework/data/PrefsId.h"
#include "framework/time/Timer.h"
#include "ui/MessageBoxView.h"
#include "ui/NotificationDelivery.h"

class CashCampaignBanner;
class CashStorefront;
class CurrencyStoreProduct;

class CashCampaigns : public engine::Behaviour, public ExternalNotificationsProvider {
  TW_CLASS(CashCampaigns, engine::Behaviour)
public:
  // One campaign as the scene lists it.
  class Campaign {
    TW_CLASS(Campaign, void)
  public:
    virtual ~Campaign() = default;

    // Stored as the active id.
    std::string id;
    // A disabled campaign never starts and is never the next one.
    bool enabled = true;
    // Shown in banners and analytics; the short one in short banners.
    std::string name;
    std::string shortName;
    // When the campaign may start.
    GameplayStatLimitter activationTime;
    // Carried along; no rule reads it.
    bool limitedToWeekends = false;
    // Seconds the campaign lasts.
    float duration = 0;
    // Package multiplier while active (the store keeps it within 1 to 4).
    int packageSizeMultiplicator = 2;
    // A package bought in the campaign ends it.
    bool closeAfterPurchase = false;
    // Opened when the campaign starts (not when it has neither title nor content).
    MessageBoxView startMessage;
    // Device notifications of the start and of the coming end (none without a text).
    NotificationContent startNotify;
    NotificationContent endingNotify;
    // Seconds before the end at which the ending notification fires.
    float endingNotifyBeforeTime = 3600;

    // Due now (the day of the week is not used); a window passed already is skipped, logged,
    // and counted as a use so that the next one counts from now.
    bool shouldStart(int dayOfWeek);
    // Its window (next allowed start plus duration) lies in the past.
    bool hasAlreadyStartedAndEnded(int dayOfWeek);
    // Seconds since the first run at which it starts (0 unless SINCE_FIRSTRUN), and from now.
    float getAccurateStartingTime();
    float getAccurateStartingTimeFromNow();
    // Seconds since the first run at which it started last (-1 never), and from now.
    float getAccurateStartedTime();
    float getAccurateStartedTimeFromNow();
    bool hasAccurateStartingTime() const;
    void markAsStarted();
    // The start notification (when its time lies ahead) and the ending one, counted from the
    // start of the current campaign or the coming start of the next one.
    void installNotifications(bool current, bool debug);
  };

  // The timer's key in the timer object (its id is stored under this + "_TimerID").
  static constexpr const char* timerIdKey = "CashCampaignDuration";

  // Stored string: the active campaign's id ("" for none).
  PrefsId activeCampaignPrefsId;
  // Kept for the stored documents; nothing reads or writes it.
  PrefsId completedCampaignsPrefsId;
  // Stored object holding the duration timer's id.
  PrefsId timerPrefsId;
  // Serves the duration timer; its duration is set to the campaign's.
  TimerTemplate durationTimerTemplate;
  // The active campaign's countdown (runtime).
  std::shared_ptr<Timer> durationTimer;
  // The store whose packages a campaign multiplies.
  engine::Ref<CashStorefront> storefront;
  std::vector<Campaign> campaigns;
  std::vector<engine::Ref<CashCampaignBanner>> banners;
  // Opened by requestToInformNextCampaign.
  MessageBoxView informNextCampaignView;
  // Start the first due campaign at start.
  bool checkStartsAtStart = false;
  // Optional: a start message waits until this object has shown for startMessageDelay seconds
  // with no run going on, so that the announcement covers neither the splash nor a run (nor
  // the screen's entrance, nor a run started from it at once). Unset: it opens at the start.
  engine::Ref<engine::GameObject> startMessageScreen;
  float startMessageDelay = 0.5f;
  // Log the progress lines.
  bool debug = false;

  void start() override;
  void update() override;

  // Starts the first due campaign when none is active.
  void checkCampaignStarts();
  // The campaign whose id is stored as active, or null (also for an id matching none).
  Campaign* getActiveCampaign();
  // An id is stored as active.
  bool isCampaignsActive() const;
  // The SINCE_FIRSTRUN campaign starting soonest from now (the first in the list on a tie), or null.
  Campaign* getNextStartingCampaign();
  void setCampaignActive(Campaign& campaign);
  // Ends the active campaign, its timer taken out of the timer store.
  void endCurrentCampaign();
  // The active campaign (or none) onto the store's packages and the banners.
  void updateActiveCampaignToComponents();
  // The stored duration timer claimed, or a new one; nothing while one runs.
  void initTimer(Campaign& campaign);
  void startTiming(Campaign& campaign);
  // A package was bought in the cash store.
  void userPurchased(CurrencyStoreProduct* product);
  // The device notifications of the current and the next campaign.
  void installExternalNotifications() override;
  int externalNotificationsOrder() const override { return 1; }
  // Bound to a control: asks for notification permission and tells when the next one comes.
  void requestToInformNextCampaign();
  // The duration timer's completion listener.
  void timerReady(Timer::Result result, Timer* timer, int times);

private:
  // An active id that names no campaign is dropped, with any timer stored for it.
  void clearDanglingActiveId();
  void removeDurationTimer();
  void openStartMessage(Campaign& campaign);

  // The id of the campaign whose start message waits for the screen ("" none).
  std::string _pendingStartMessage;
  // Real time since which the screen is up outside a run; -1 when it is not.
  double _screenUpSince = -1;
};
