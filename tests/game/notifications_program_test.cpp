// The shipped program's device notifications, their permission question and its review
// requests: leaving the game schedules the come-back reminders and the cooling gates' notices
// (once each, however often it leaves), coming back cancels them, a quit leaves the schedule in
// the data folder and the next start cancels it, a notice due in the background shows then;
// the permission question answered by the back key and by its Yes, and asked by the prize
// wheel while its free spin cools down; after a winning run the star dialog asks once, five
// stars open the store page and pay the reward, fewer stars thank the player; the settings'
// rate button opens it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "economy/Commodity.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/platform/Prefs.h"
#include "engine/services/LocalAnalytics.h"
#include "engine/services/LocalNotificationService.h"
#include "engine/services/Services.h"
#include "engine/services/SystemInfo.h"
#include "framework/data/PrefsBundle.h"
#include "framework/data/PrefsId.h"
#include "progression/energy/Energy.h"
#include "progression/review/ReviewRequestManager.h"
#include "progression/timed/TimedAccess.h"
#include "support/ProgramSession.h"
#include "ui/MessageBox.h"
#include "ui/NotificationDelivery.h"

using namespace engine;

namespace {

const char* const kMenu = "UI/SafeArea/MainMenu";
const char* const kStars = "UI/SafeArea/RatingDialog";
const char* const kDayReminder = "Your wisp misses you";
const char* const kChest = "A free chest is waiting";

// Records the addresses the game opens instead of starting a browser.
class Browser : public SystemInfo {
public:
  explicit Browser(SystemInfo* real) : _real(real) {}
  std::string deviceId() override { return _real->deviceId(); }
  std::string operatingSystem() const override { return _real->operatingSystem(); }
  int processorCount() const override { return _real->processorCount(); }
  int systemMemoryMB() const override { return _real->systemMemoryMB(); }
  bool internetReachable() const override { return _real->internetReachable(); }
  int androidSdkLevel() const override { return _real->androidSdkLevel(); }
  bool openURL(std::string_view url) override {
    opened.emplace_back(url);
    return true;
  }
  void moveTaskToBack() override {}
  std::vector<std::string> opened;

private:
  SystemInfo* _real;
};

class NotifySession : public ProgramSession {
protected:
  void start() {
    Options options = sessionOptions();
    options.frames = 100000;
    startProgram(options);
  }
  // The menu, with the first start's sale announcement closed (a later start has none).
  bool toMenu(bool firstStart = true) {
    if (!untilActive(kMenu, 15) || (firstStart && !closeSaleAnnouncement())) return false;
    frames(30);
    return true;
  }
  std::vector<PendingNotification> leave() {
    Input::queueFocus(false);
    frames(3);
    return Services::notifications()->pending();
  }
  void comeBack() {
    Input::queueFocus(true);
    frames(3);
  }
  static std::vector<PendingNotification> titled(const std::vector<PendingNotification>& all, const char* title) {
    std::vector<PendingNotification> out;
    std::copy_if(all.begin(), all.end(), std::back_inserter(out),
                 [title](const PendingNotification& p) { return p.notification.title == title; });
    return out;
  }
  std::string dataText(const char* name) const {
    std::ifstream in(data / name);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  bool boxShows(const std::string& title) const {
    return MessageBox::i() && MessageBox::i()->isOpen() && MessageBox::i()->title->text() == title;
  }
  bool untilBox(const std::string& title, double seconds) {
    for (int i = 0; i < int(seconds * 60) && !boxShows(title); ++i) frames(1);
    frames(30);
    return boxShows(title);
  }
  // The browser of this launch replaced by the recorder.
  void recordBrowser() {
    ServiceSet services = Services::installed();
    browser = std::make_unique<Browser>(services.systemInfo);
    services.systemInfo = browser.get();
    Services::install(services);
  }
  static Commodity* coins() { return component<Commodity>("Commodities/Coins"); }
  std::unique_ptr<Browser> browser;
};

TEST_F(NotifySession, LeavingSchedulesTheRemindersOnceAndComingBackOrTheNextStartCancelsThem) {
  start();
  ASSERT_TRUE(toMenu());
  // The free chest was opened: its gate cools down for a day.
  auto* chest = component<TimedAccess>("Lootboxes/FreeChestGate");
  ASSERT_TRUE(chest);
  chest->startTiming();

  for (int time = 0; time < 2; ++time) {
    SCOPED_TRACE(time);
    std::vector<PendingNotification> pending = leave();
    std::vector<PendingNotification> day = titled(pending, kDayReminder);
    ASSERT_EQ(day.size(), 1u) << "once, however often the game leaves";
    EXPECT_EQ(day[0].notification.delaySeconds, 86400);
    ASSERT_EQ(titled(pending, "The summit is waiting").size(), 1u);
    EXPECT_EQ(titled(pending, "The summit is waiting")[0].notification.delaySeconds, 3 * 86400);
    std::vector<PendingNotification> open = titled(pending, kChest);
    ASSERT_EQ(open.size(), 1u) << "the cooling gate tells when it opens";
    EXPECT_NEAR(double(open[0].notification.delaySeconds), 86400, 2);
    EXPECT_TRUE(titled(pending, "A free spin is waiting").empty()) << "an open gate has nothing to tell";
    comeBack();
    EXPECT_TRUE(Services::notifications()->pending().empty()) << "cancelled on the way back";
  }

  // Quitting while in the background leaves the schedule to the device; the next start cancels it.
  leave();
  std::string atQuit;
  restartWith([&](Options&) { atQuit = dataText("notifications.json"); });
  EXPECT_NE(atQuit.find(kDayReminder), std::string::npos) << atQuit;
  EXPECT_NE(atQuit.find(kChest), std::string::npos) << atQuit;
  ASSERT_TRUE(toMenu(false));
  EXPECT_TRUE(Services::notifications()->pending().empty()) << "cancelled at launch";
  EXPECT_EQ(dataText("notifications.json").find(kDayReminder), std::string::npos);

  // Quitting from the front installs the batch too; the gate's cooldown outlived the restart.
  restartWith([&](Options&) { atQuit = dataText("notifications.json"); });
  EXPECT_NE(atQuit.find(kDayReminder), std::string::npos) << atQuit;
  EXPECT_NE(atQuit.find(kChest), std::string::npos) << "the stored cooldown, claimed again";
}

// A notice that falls due while the game is in the background is shown then (on this machine,
// without a session bus, in the log) and leaves the schedule; one second of game clock a frame.
TEST_F(NotifySession, ANoticeDueWhileInTheBackgroundIsShownThen) {
  Options options = sessionOptions();
  options.frames = 100000;
  options.frameSeconds = 1;
  startProgram(options);
  ASSERT_TRUE(toMenu());
  auto* energy = component<Energy>("Commodities/Energy");
  ASSERT_TRUE(energy);
  energy->amount = energy->_maxAmount() - 1;
  energy->amountChanged();
  std::vector<PendingNotification> pending = titled(leave(), "Energy is full");
  ASSERT_EQ(pending.size(), 1u);
  LogCapture log;
  frames(int(pending[0].notification.delaySeconds) - 5);
  EXPECT_FALSE(log.contains("show Energy is full")) << "not before its time";
  frames(10);
  EXPECT_TRUE(log.contains("LocalNotifications: would show Energy is full") ||
              log.contains("LocalNotifications: showed Energy is full"));
  EXPECT_TRUE(titled(Services::notifications()->pending(), "Energy is full").empty());
  EXPECT_FALSE(titled(Services::notifications()->pending(), kDayReminder).empty()) << "the later ones wait";
  comeBack();
}

TEST_F(NotifySession, ThePermissionQuestionDeclinedByTheBackKeyAndAcceptedByYes) {
  start();
  ASSERT_TRUE(toMenu());
  // A device that does not grant notifications by itself: the game asks its own question.
  NotificationDelivery* delivery = NotificationDelivery::i();
  ASSERT_TRUE(delivery);
  delivery->nativeAcceptanceOverrides = false;
  Prefs::deleteKey(NotificationDelivery::ACCEPTED_KEY);
  ASSERT_FALSE(delivery->hasAcceptedNotifications());

  delivery->askForPermission();
  ASSERT_TRUE(untilBox("Reminders?", 2));
  EXPECT_TRUE(active("UI/SafeArea/MessageBox/Buttons/YesNo/YesButton"));
  press(KeyCode::Escape);
  frames(30);
  EXPECT_FALSE(MessageBox::i()->isOpen());
  EXPECT_EQ(Prefs::getInt(NotificationDelivery::DECLINED_KEY), 1) << "the back key declines";
  EXPECT_FALSE(delivery->hasAcceptedNotifications());

  delivery->askForPermission();
  ASSERT_TRUE(untilBox("Reminders?", 2));
  tap("UI/SafeArea/MessageBox/Buttons/YesNo/YesButton");
  frames(30);
  EXPECT_FALSE(MessageBox::i()->isOpen());
  EXPECT_TRUE(delivery->hasAcceptedNotifications());
  frames(150);
  auto log = LocalAnalytics::readLog();
  ASSERT_TRUE(log);
  EXPECT_TRUE(std::any_of(log->begin(), log->end(), [](const AnalyticsEvent& e) { return e.name == "NotificationsNativeStatus"; }))
      << "the device's status reported after the acceptance";

  restart();
  ASSERT_TRUE(toMenu(false));
  EXPECT_EQ(Prefs::getInt(NotificationDelivery::ACCEPTED_KEY), 1);
  EXPECT_EQ(Prefs::getInt(NotificationDelivery::DECLINED_KEY), 1);
}

// Where a reminder would help: the prize wheel's free spin cooling down asks when the wheel
// opens, on a device that does not grant notifications by itself; "No" counts one decline.
TEST_F(NotifySession, TheWheelAsksForNotificationsWhileItsFreeSpinCoolsDown) {
  start();
  ASSERT_TRUE(toMenu());
  NotificationDelivery* delivery = NotificationDelivery::i();
  ASSERT_TRUE(delivery);
  delivery->nativeAcceptanceOverrides = false;
  Prefs::deleteKey(NotificationDelivery::ACCEPTED_KEY);

  tap(std::string(kMenu) + "/WheelButton");
  ASSERT_TRUE(untilActive("UI/SafeArea/WheelScreen", 2));
  frames(60);
  EXPECT_FALSE(MessageBox::i()->isOpen()) << "the free spin is there: nothing to remind of";
  press(KeyCode::Escape);
  ASSERT_TRUE(untilActive(kMenu, 2));
  frames(30);

  auto* freeSpin = component<TimedAccess>("PrizeWheel/FreeSpinGate");
  ASSERT_TRUE(freeSpin);
  freeSpin->startTiming();
  tap(std::string(kMenu) + "/WheelButton");
  ASSERT_TRUE(untilActive("UI/SafeArea/WheelScreen", 2));
  ASSERT_TRUE(untilBox("Reminders?", 2));
  tap("UI/SafeArea/MessageBox/Buttons/YesNo/NoButton");
  frames(30);
  EXPECT_FALSE(MessageBox::i()->isOpen());
  EXPECT_EQ(Prefs::getInt(NotificationDelivery::DECLINED_KEY), 1);
  EXPECT_TRUE(active("UI/SafeArea/WheelScreen")) << "the wheel stays open";
}

class ReviewSession : public NotifySession {
protected:
  // A first session in which remote settings let the request come at the first chance.
  void askAtOnce() {
    start();
    ASSERT_TRUE(toMenu());
    auto* bundle = component<PrefsBundle>("Reviews");
    ASSERT_TRUE(bundle);
    PrefsId(bundle, "ReviewFirstAskUseTime").setFloat(0);
    bundle->setAsChanged();
    frames(5);
  }
  // The next launch, straight into the recorded winning run of level 1, answered until the
  // star dialog shows (the run's coins, the level's XP and the run price's word come too).
  bool winningRunUntilStars() {
    restartWith([](Options& options) {
      options.level = "level_1";
      options.seed = 11;
      options.replay = std::string(TW_SOURCE_DIR) + "/tests/replays/level_1.replay";
    });
    recordBrowser();
    for (int i = 0; i < 60 * 20 && (reports.empty() || !active(kMenu)); ++i) frames(1);
    if (reports.empty()) return false;
    for (int i = 0; i < 60 * 15 && !active(kStars); ++i) {
      frames(1);
      if (i % 30 != 29) continue;
      EXPECT_FALSE(active(kStars) && (active("UI/SafeArea/ClaimDialog") || active("UI/SafeArea/XPDialog")))
          << "one dialog at a time";
      if (active("UI/SafeArea/ClaimDialog")) tap("UI/SafeArea/ClaimDialog/Claim");
      else if (active("UI/SafeArea/XPDialog")) tap("UI/SafeArea/XPDialog/Close");
      else if (MessageBox::i()->isOpen()) MessageBox::i()->OnOkPressed();
    }
    frames(30);
    if (!active(kStars)) return false;
    EXPECT_FALSE(MessageBox::i()->isOpen()) << "one dialog at a time";
    EXPECT_FALSE(active("UI/SafeArea/ClaimDialog"));
    EXPECT_FALSE(active("UI/SafeArea/XPDialog"));
    return true;
  }
};

TEST_F(ReviewSession, AfterAWinningRunFiveStarsOpenTheStorePageAndPayTheReward) {
  askAtOnce();
  ASSERT_TRUE(winningRunUntilStars());
  EXPECT_TRUE(active((std::string(kStars) + "/Question").c_str()));
  EXPECT_FALSE(active((std::string(kStars) + "/StoreQuestion").c_str()));
  EXPECT_EQ(Prefs::getInt(ReviewRequestManager::ASK_AGAIN_PREFSID), 1) << "offered once";

  tap(std::string(kStars) + "/Stars/Star5");
  frames(10);
  ASSERT_TRUE(active((std::string(kStars) + "/StoreQuestion").c_str()));
  EXPECT_EQ(text(std::string(kStars) + "/StoreQuestion/Reward/Amount"), "50 coins");
  const float before = coins()->_amount();
  tap(std::string(kStars) + "/StoreQuestion/Rate");
  frames(5);
  EXPECT_EQ(browser->opened, std::vector<std::string>{"https://play.google.com/store/apps/details?id=com.tumblewisp.game"});
  EXPECT_FALSE(active(kStars));
  ASSERT_TRUE(untilBox("Thank you!", 2));
  EXPECT_FLOAT_EQ(coins()->_amount(), before + 50);
  press(KeyCode::Escape);
  frames(30);

  // Rated: stored, never asked again, and the settings no longer offer it.
  restart();
  ASSERT_TRUE(toMenu(false));
  EXPECT_TRUE(ReviewRequestManager::hasRated());
  EXPECT_FLOAT_EQ(coins()->_amount(), before + 50) << "paid once";
  tap(std::string(kMenu) + "/SettingsButton");
  ASSERT_TRUE(untilActive("UI/SafeArea/SettingsScreen", 2));
  frames(30);
  EXPECT_FALSE(active("UI/SafeArea/SettingsScreen/Rate"));
}

TEST_F(ReviewSession, FewStarsThankThePlayerAndTheSettingsStillOfferTheRating) {
  askAtOnce();
  ASSERT_TRUE(winningRunUntilStars());
  const float before = coins()->_amount();
  tap(std::string(kStars) + "/Stars/Star2");
  frames(5);
  EXPECT_FALSE(active(kStars));
  ASSERT_TRUE(untilBox("Thank you", 2));
  press(KeyCode::Escape);
  frames(60);
  EXPECT_TRUE(browser->opened.empty());
  EXPECT_FLOAT_EQ(coins()->_amount(), before) << "no reward without a rating";

  // Not asked again by itself; the player's own button opens it, and its back key closes it.
  restart();
  ASSERT_TRUE(toMenu(false));
  EXPECT_FALSE(ReviewRequestManager::hasRated());
  EXPECT_EQ(Prefs::getInt(ReviewRequestManager::ASK_AGAIN_PREFSID), 1);
  tap(std::string(kMenu) + "/SettingsButton");
  ASSERT_TRUE(untilActive("UI/SafeArea/SettingsScreen", 2));
  frames(30);
  ASSERT_TRUE(active("UI/SafeArea/SettingsScreen/Rate"));
  tap("UI/SafeArea/SettingsScreen/Rate");
  ASSERT_TRUE(untilActive(kStars, 2));
  press(KeyCode::Escape);
  frames(20);
  EXPECT_FALSE(active(kStars)) << "the back key is \"Not now\"";
  EXPECT_TRUE(active("UI/SafeArea/SettingsScreen"));
  EXPECT_FALSE(ReviewRequestManager::hasRated());
}

}  // namespace
