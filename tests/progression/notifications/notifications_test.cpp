// The notification batch, its permission question and the helpers around it: the batch's
// order (timers, sources, come-back reminders, then each active provider object's gate before
// its other notices), delays cut to whole seconds, emoji dropped for old devices, the question
// as a message box with its declines, and the gate-bound question.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/platform/Prefs.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/Text.h"
#include "framework/core/NotificationContent.h"
#include "framework/time/Timer.h"
#include "progression/notifications/AskNotificationPermission.h"
#include "progression/timed/TimedAccess.h"
#include "progression/timed/TimedFixture.h"
#include "ui/ComeBackNotifications.h"
#include "ui/NotificationDelivery.h"
#include "ui/NotifyDisplay.h"

using namespace engine;

// A provider part that schedules one notice in its order.
class OrderedNotice : public Behaviour, public ExternalNotificationsProvider {
  TW_CLASS(OrderedNotice, Behaviour)
public:
  void installExternalNotifications() override {
    // The delay of 10 seconds is the same for every instance, so it cannot explain a notice's
    // place in the batch.
    NotificationDelivery::i()->setUpExternalActivation(NotificationContent(title, "text"), 10);
  }
  int externalNotificationsOrder() const override { return order; }
  std::string title;
  int order = 1;
};
TW_REGISTER(OrderedNotice) {}

namespace timedtest {

namespace {
constexpr float HOUR = 3600;

ComeBackNotification reminder(const std::string& title, float hours) {
  ComeBackNotification n;
  n.content = NotificationContent(title, "Come back");
  n.hoursAfterInactivity = hours;
  return n;
}
}  // namespace

// Adds helpers that fill the provider list and read a batch back as titles. The order of the
// provider() calls is the order in which the batch visits the objects.
class NotificationsTest : public TimedTest {
protected:
  GameObject* provider(const std::string& name, bool active) {
    GameObject* g = GameObject::create(name);
    delivery->providers.push_back(Ref<GameObject>(g));
    // The object is listed even when inactive: passing over it is the batch's task.
    g->setActive(active);
    return g;
  }
  OrderedNotice* notice(GameObject* on, const std::string& title, int order) {
    auto* n = on->addComponent<OrderedNotice>();
    n->title = title;
    n->order = order;
    return n;
  }
  // backgroundDelays() fills the titles in step with the delays it returns; the delays are dropped
  // here.
  std::vector<std::string> backgroundTitles() {
    std::vector<std::string> titles;
    backgroundDelays(&titles);
    return titles;
  }
};

TEST_F(NotificationsTest, TheBatchRunsInItsOrder) {
  // The delays run against the expected order: the timer's 300 seconds come before the source's 5,
  // and the day before the half hour, so a batch sorted by delay would fail.
  auto timer = timers->add(std::make_shared<Timer>(300, nullptr, Timer::Type::ONCE, 0));
  timer->completeNotification = std::make_shared<NotificationContent>("timer", "done");
  delivery->addExternalDeliveryProvider([] { NotificationDelivery::i()->setUpExternalActivation({"source", "x"}, 5); });
  auto* comeBack = make<ComeBackNotifications>("ComeBack", [](ComeBackNotifications& c) {
    c.notifies = {reminder("day", 24), reminder("half hour", 0.5f)};
  });
  delivery->comeBack = Ref<ComeBackNotifications>(comeBack);

  // Campaign-like notices on the gate's object come after the gate's, whatever their order there.
  GameObject* first = provider("First", true);
  notice(first, "first's campaigns", 1);
  auto* gate = first->addComponent<TimedAccess>();
  gate->prefsId = PrefsId(bundle, "Gate");
  gate->accessTimerTemplate.duration = HOUR;
  gate->informAccessNotifys = {std::make_shared<NotificationContent>("first's gate", "open")};
  notice(provider("Inactive", false), "inactive", 0);
  // Its order of 0 is lower than the campaigns' 1, yet it comes last, since the order counts only
  // within one object.
  notice(provider("Last", true), "last", 0);
  frames(1);
  gate->startTiming();

  std::vector<std::string> titles;
  std::vector<int> delays = backgroundDelays(&titles);
  EXPECT_EQ(titles, (std::vector<std::string>{"timer", "source", "day", "half hour", "first's gate", "first's campaigns",
                                              "last"}));
  ASSERT_EQ(delays.size(), 7u);
  // 24 * 3600 seconds; the half hour below gives 0.5 * 3600 = 1800.
  EXPECT_EQ(delays[2], 86400) << "24 hours after leaving";
  EXPECT_EQ(delays[3], 1800);

  comeBack->setEnabled(false);
  titles = backgroundTitles();
  EXPECT_EQ(std::count(titles.begin(), titles.end(), "day"), 0) << "a disabled reminder list adds nothing";
  // The provider list still holds a reference to the destroyed object, so the batch meets an entry
  // that no longer resolves. The gate's notice and the campaigns disappear with it.
  Object::destroyImmediate(first);
  titles = backgroundTitles();
  EXPECT_EQ(titles, (std::vector<std::string>{"timer", "source", "last"})) << "a destroyed provider is skipped";
}

TEST_F(NotificationsTest, DelaysAreWholeSecondsAndOldDevicesLoseTheirEmoji) {
  struct Case {
    int sdk;
    float seconds;
    const char* title;
    const char* shownTitle;
    int64_t delay;
  };
  // The emoji takes four bytes in UTF-8 and is removed at level 23 but kept at 24; the spaces on
  // both sides of it remain. The accented letter takes two bytes and stays, so the filter does not
  // simply keep ASCII. Delays are cut and not rounded: 59.9 gives 59 and 0.5 gives 0.
  const Case cases[] = {
      {23, 59.9f, "Chest \xF0\x9F\x8E\x81 ready", "Chest  ready", 59},
      {24, 59.9f, "Chest \xF0\x9F\x8E\x81 ready", "Chest \xF0\x9F\x8E\x81 ready", 59},
      {23, 0.5f, "Caf\xC3\xA9 open", "Caf\xC3\xA9 open", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title + std::to_string(c.sdk));
    // Scheduled notices pile up in the device's list, so it is emptied for each case to keep the
    // size check at one.
    device.scheduled.clear();
    delivery->androidSDKLevel = c.sdk;
    delivery->setUpExternalActivation(NotificationContent(c.title, c.title), c.seconds);
    ASSERT_EQ(device.scheduled.size(), 1u);
    EXPECT_EQ(device.scheduled[0].title, c.shownTitle);
    EXPECT_EQ(device.scheduled[0].message, c.shownTitle);
    EXPECT_EQ(device.scheduled[0].delaySeconds, c.delay);
  }
}

TEST_F(NotificationsTest, ComeBackDelaysOutOfRangeAreLeftOut) {
  // The bad values differ in kind: NaN compares false with every number, -1 lies in the past, and
  // 1e30 hours do not fit an integer count of seconds. The remaining 2 hours give 7200.
  auto* comeBack = make<ComeBackNotifications>("ComeBack", [](ComeBackNotifications& c) {
    c.notifies = {reminder("nan", std::nanf("")), reminder("negative", -1), reminder("forever", 1e30f),
                  reminder("fine", 2)};
  });
  device.scheduled.clear();
  // Called directly, without the batch around it, so timers and providers add nothing to the
  // count.
  comeBack->installAll();
  ASSERT_EQ(device.scheduled.size(), 1u);
  EXPECT_EQ(device.scheduled[0].title, "fine");
  EXPECT_EQ(device.scheduled[0].delaySeconds, 7200);
}

// The question is a message box; its answer is wired in the scene to userGavePermission.
TEST_F(NotificationsTest, ThePermissionQuestionCountsItsDeclines) {
  // With the native override off the answer kept in the prefs is what counts, and removing its key
  // puts the player in the state of not having accepted.
  delivery->nativeAcceptanceOverrides = false;
  Prefs::deleteKey(NotificationDelivery::ACCEPTED_KEY);
  delivery->askForNotifyPermission.title = "Reminders?";
  // The callback holds a Ref and not a raw pointer: if the delivery object is gone when the box is
  // answered, get() gives null and the answer is dropped.
  Ref<NotificationDelivery> self(delivery);
  delivery->askForNotifyPermission.setCallback([self](MessageBox::Result r) {
    if (NotificationDelivery* d = self.get()) d->userGavePermission(r);
  });
  ASSERT_FALSE(delivery->hasAcceptedNotifications());

  for (int decline = 0; decline < 2; ++decline) {
    SCOPED_TRACE(decline);
    ASSERT_TRUE(delivery->isGoingToAskForPermission());
    delivery->askForPermission();
    frames(1);
    ASSERT_EQ(boxTitles(), std::vector<std::string>{"Reminders?"});
    answerBoxes(MessageBox::Result::CANCEL);
    frames(1);
  }
  // Each refusal reached userGavePermission through the callback, which keeps the count in the
  // prefs, so the limit does not depend on this object's lifetime.
  EXPECT_EQ(Prefs::getInt(NotificationDelivery::DECLINED_KEY), 2);
  EXPECT_FALSE(delivery->isGoingToAskForPermission()) << "two declines end the asking";
  // Once the asking has ended this call shows no box, so a caller need not test
  // isGoingToAskForPermission() first.
  delivery->askForPermission();
  frames(1);
  EXPECT_TRUE(boxTitles().empty());

  // This path tests acceptance but not the decline limit, so a player who refused twice can still
  // say yes.
  delivery->askForPermissionIfNotAccepted();
  frames(1);
  ASSERT_EQ(boxTitles(), std::vector<std::string>{"Reminders?"}) << "asked whatever the declines";
  answerBoxes(MessageBox::Result::OK);
  frames(1);
  EXPECT_EQ(Prefs::getInt(NotificationDelivery::ACCEPTED_KEY), 1);
  EXPECT_TRUE(delivery->hasAcceptedNotifications());
  delivery->askForPermissionIfNotAccepted();
  frames(1);
  EXPECT_TRUE(boxTitles().empty()) << "accepted: never asked again";
}

TEST_F(NotificationsTest, DontAskAgainEndsTheAskingAtOnce) {
  delivery->nativeAcceptanceOverrides = false;
  Prefs::deleteKey(NotificationDelivery::ACCEPTED_KEY);
  ASSERT_TRUE(delivery->isGoingToAskForPermission());
  // Needs neither a box nor counted refusals: one call has the effect that two declines have
  // above.
  delivery->dontAskAgainForPermission();
  EXPECT_FALSE(delivery->isGoingToAskForPermission());
}

// Asked only while a listed gate cools down (or, with askIOnlyIfTimerRunning clear, while one is
// open), never for a locked or missing gate.
TEST_F(NotificationsTest, TheGateQuestionAsksWhileACooldownRuns) {
  delivery->nativeAcceptanceOverrides = false;
  Prefs::deleteKey(NotificationDelivery::ACCEPTED_KEY);
  delivery->askForNotifyPermission.title = "Reminders?";
  struct Case {
    const char* name;
    bool started, inactive, onlyIfRunning, empty;
    bool asks;
  };
  const Case cases[] = {
      {"cooling down", true, false, true, false, true},
      {"open", false, false, true, false, false},
      {"open, asked anyway", false, false, false, false, true},
      {"locked", true, true, false, false, false},
      {"no gates", false, false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has a gate with its own name and prefs key, so a cooldown started in one case does
    // not carry over into the next.
    TimedAccess* gate = make<TimedAccess>(std::string("Gate ") + c.name, [&](TimedAccess& a) {
      a.prefsId = PrefsId(bundle, c.name);
      a.accessTimerTemplate.duration = HOUR;
    });
    frames(1);
    if (c.started) gate->startTiming();
    // The cooldown was started before the object is switched off, so this case shows that a locked
    // gate does not ask even with its timer started.
    if (c.inactive) gate->gameObject()->setActive(false);
    // Created after the gate has reached its final state, because the outcome is checked after
    // just one more frame.
    make<AskNotificationPermission>(std::string("Ask ") + c.name, [&](AskNotificationPermission& a) {
      if (!c.empty) a.whenAnyOfTheseIsActive = {Ref<TimedAccess>(gate)};
      a.askIOnlyIfTimerRunning = c.onlyIfRunning;
    });
    frames(1);
    EXPECT_EQ(!boxTitles().empty(), c.asks);
    answerBoxes(MessageBox::Result::CANCEL);
    // Cancelling an open box counts as a decline, and two of the cases open one. Without this
    // reset the count would be two after the third case, and the last two cases would pass merely
    // because the asking had ended.
    Prefs::deleteKey(NotificationDelivery::DECLINED_KEY);
    frames(1);
  }
}

TEST_F(NotificationsTest, TheBadgeShowsTheCountAndHidesWhenEmpty) {
  GameObject* label = GameObject::create("Label");
  auto* text = label->addComponent<Text>();
  auto* badge = make<NotifyDisplay>("Badge", [&](NotifyDisplay& d) {
    d.text = Ref<Text>(text);
    d.textTemplate = "${amount} new";
  });
  // Empty hides the whole object instead of showing a zero, and setTo() turns it on again, so a
  // caller does not have to manage the active state.
  badge->setToEmpty();
  EXPECT_FALSE(badge->gameObject()->activeSelf());
  badge->setTo(3);
  EXPECT_TRUE(badge->gameObject()->activeSelf());
  EXPECT_EQ(text->text(), "3 new");
}

}  // namespace timedtest
