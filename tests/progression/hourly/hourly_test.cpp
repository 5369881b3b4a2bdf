#include <memory>
#include <string>
#include <vector>

#include "../timed/TimedFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/platform/Prefs.h"
#include "physics/obstacles/MovingObjects.h"
#include "progression/hourly/HourlyCoinsManagerPickUpItem.h"
#include "progression/hourly/HourlyCoinsManagerSpecialFeature.h"
#include "progression/rewards/ContainerOpener.h"
#include "progression/timed/TimedAccess.h"
#include "services/Analytics.h"
#include "ui/InGameNotificator.h"

using namespace engine;

namespace timedtest {

// An hour's gate, the banners, analytics told in the log, and the opener.
class HourlyTest : public TimedTest {
protected:
  void SetUp() override {
    TimedTest::SetUp();
    banners = make<InGameNotificator>("Banners");
    make<Analytics>("Analytics", [](Analytics& a) { a.debug = true; });
    make<ContainerOpener>("Opener");
    gate = make<TimedAccess>("HourlyGate", [&](TimedAccess& a) {
      a.prefsId = PrefsId(bundle, "HourlyGate");
      a.accessTimerTemplate.duration = 3600;
    });
    frames(1);
  }
  HourlyCoinsManagerPickUpItem* pickUp(GameObject* proto) {
    return make<HourlyCoinsManagerPickUpItem>("PickUp", [&](HourlyCoinsManagerPickUpItem& p) {
      p.access = Ref<TimedAccess>(gate);
      p.itemProto = Ref<GameObject>(proto);
      p.itemPickupInGameNotification = std::make_shared<NotificationContent>("Hourly", "You caught the hourly bubble!");
      auto value = std::make_shared<AutoCommodityValue>(coins, 40);
      value->autoAdjust = false;
      p.content = std::make_shared<AutoCommodityValueContainer>(value);
    });
  }
  // A template of a collectable: the collect-on-touch object sits on a child, as in the bubble.
  static GameObject* collectableProto() {
    GameObject* proto = GameObject::create("BubbleProto");
    proto->setActive(false);
    GameObject::create("Float", proto)->addComponent<FloatingCollectable>();
    return proto;
  }

  InGameNotificator* banners = nullptr;
  TimedAccess* gate = nullptr;
};

// The copy's collect event reaches the pick-up: the first collect shows one banner and raises
// one analytics event, a second collect neither.
TEST_F(HourlyTest, CollectingTwiceTellsOnce) {
  HourlyCoinsManagerPickUpItem* item = pickUp(collectableProto());
  ASSERT_TRUE(item->shouldItemBeCreated());
  GameObject* root = GameObject::create("Level");
  GameObject* copy = item->createCollectable(Vector3(2, 3, 0), root->transform());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->transform()->parent(), root->transform());
  EXPECT_TRUE(copy->activeSelf()) << "the copy of the waiting template is offered";
  auto* collectable = copy->getComponentInChildren<FloatingCollectable>();
  ASSERT_TRUE(collectable);
  LogCapture log;
  collectable->collectEvent.invoke();
  EXPECT_TRUE(item->isItemCollected());
  EXPECT_FALSE(item->shouldItemBeCreated());
  collectable->collectEvent.invoke();
  item->collectedItem();
  frames(2);
  int events = 0;
  for (const auto& line : log.lines()) events += line.text.find("Analytics Design Event: PickedUpHourlyCoins") != std::string::npos;
  EXPECT_EQ(events, 1);
  EXPECT_EQ(banners->shownTexts(), (std::deque<std::string>{"You caught the hourly bubble!"}));
}

// A template without a collectable makes a copy that nothing can collect: none is offered.
TEST_F(HourlyTest, ATemplateWithoutACollectableOffersNone) {
  GameObject* plain = GameObject::create("Plain");
  plain->setActive(false);
  HourlyCoinsManagerPickUpItem* item = pickUp(plain);
  EXPECT_EQ(item->createCollectable(Vector3(), nullptr), nullptr);
  EXPECT_FALSE(item->isItemCollected());
}

// Giving the coins pays them, starts the gate's cooldown and ends the offer until it is over.
TEST_F(HourlyTest, GivingTheCoinsStartsTheCooldown) {
  HourlyCoinsManagerPickUpItem* item = pickUp(collectableProto());
  item->collectedItem();
  item->giveHourlyCoins();
  EXPECT_FLOAT_EQ(coins->amount, 40);
  EXPECT_FALSE(item->isItemCollected());
  EXPECT_FALSE(gate->hasAccess());
  EXPECT_FALSE(item->shouldItemBeCreated());
  clock.advance(3600);
  frames(2);
  EXPECT_TRUE(item->shouldItemBeCreated());
}

// The run end closes an open window once its minimum time has passed (at once when the minimum
// is below 0); closing starts the gate's cooldown, so no window opens until it is over.
TEST_F(HourlyTest, TheRunEndClosesTheWindowAfterItsMinimumTime) {
  struct Case {
    float minimumActiveTime;
    float playedBeforeEnd;
    bool ends;
  };
  const Case cases[] = {{-1, 0, true}, {15, 10, false}, {15, 16, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.minimumActiveTime + c.playedBeforeEnd);
    auto* window = make<HourlyCoinsManagerSpecialFeature>("Window", [&](HourlyCoinsManagerSpecialFeature& w) {
      w.access = Ref<TimedAccess>(gate);
      w.minimumActiveTime = c.minimumActiveTime;
    });
    frames(1);
    // A player who has not accepted notifications yet: the question is the delivery's message box.
    delivery->nativeAcceptanceOverrides = false;
    engine::Prefs::deleteKey(NotificationDelivery::ACCEPTED_KEY);
    engine::Prefs::deleteKey(NotificationDelivery::DECLINED_KEY);
    delivery->askForNotifyPermission.title = "Reminders?";
    ASSERT_TRUE(window->shouldStartSpecialFeature());
    play(c.playedBeforeEnd);
    window->endSpecialFeatureIfNeeded();
    EXPECT_EQ(window->started, !c.ends);
    EXPECT_EQ(gate->isRunning(), c.ends);
    EXPECT_EQ(window->shouldStartSpecialFeature(), !c.ends) << "a closed window waits for the gate";
    frames(1);
    EXPECT_EQ(boxTitles(), c.ends ? std::vector<std::string>{"Reminders?"} : std::vector<std::string>{})
        << "closing asks for notification permission";
    answerBoxes(MessageBox::Result::CANCEL);
    gate->stopTiming();
    Object::destroyImmediate(window->gameObject());
  }
}

}  // namespace timedtest
