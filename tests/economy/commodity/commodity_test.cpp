/*
 * Drives commodities through gains, payments, limits and storage, and then through the flow that
 * follows a payment the amount cannot cover. In that flow a failed payment with dialogs opens a
 * message or the store, keeps the caller's retry, and runs it when the store reports a purchase;
 * closing the store or cancelling the message ends the flow and drops what still waits. The
 * fixture's messages, sounds and counted lists record side effects, so tests that loop over cases
 * clear them where the counts must start from zero. The last tests cover the marks of a currency,
 * destruction in the middle of a flow and the singleton currency.
 */
#include <algorithm>
#include <cmath>

#include "CommodityFixture.h"
#include "MarksStage.h"
#include "economy/SingletonCurrency.h"
#include "engine/reflect/Registry.h"
#include "engine/json/JSON.h"
#include "engine/platform/Prefs.h"
#include "framework/data/JSONIO.h"
#include "ui/InGameNotificator.h"

using namespace engine;

namespace economytest {

// Exact halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4, with the same rule for
// negatives; other values go to the nearest integer. With keepAsInt off the value passes through
// unchanged.
TEST_F(CommodityTest, RoundingGoesToTheEvenNeighbourOnlyWhenKeptAsInt) {
  struct Case {
    bool keepAsInt;
    float in, out;
  } cases[] = {{true, 2.5f, 2}, {true, 3.5f, 4}, {true, -2.5f, -2}, {true, -3.5f, -4}, {true, 0.5f, 0},
               {true, 2.4f, 2}, {true, 2.6f, 3},  {true, -2.6f, -3}, {true, 7, 7},      {false, 2.5f, 2.5f},
               {false, -3.25f, -3.25f}};
  Commodity* c = make("Coins");
  for (const Case& k : cases) {
    c->keepAsInt = k.keepAsInt;
    EXPECT_EQ(c->getRoundedValue(k.in), k.out) << k.in << " keepAsInt " << k.keepAsInt;
  }
  c->keepAsInt = true;
  c->amount = 2;
  // The sum is rounded, not the added part: rounding 0.5 first would give 0, and the 3 below could
  // never become 4. The gain also counts as successful when rounding leaves the amount where it
  // was.
  EXPECT_TRUE(c->add(0.5f, false, false));
  EXPECT_EQ(c->amount, 2) << "2.5 goes to 2";
  c->amount = 3;
  c->add(0.5f, false, false);
  EXPECT_EQ(c->amount, 4) << "3.5 goes to 4";
}

TEST_F(CommodityTest, GainsAgainstTheMaximum) {
  struct Case {
    bool hasMaxLimit;
    float amount, add;
    bool crop, dialogs, result;
    float after;
    bool tooSmallMessage;
  } cases[] = {
      {true, 90, 20, true, true, false, 100, true},     // cropped to the maximum, message
      {true, 90, 20, false, true, true, 110, false},    // no cropping: the maximum does not limit
      {false, 90, 20, true, true, true, 110, false},    // no limit
      {true, 90, 20, true, false, false, 100, false},   // cropped silently
      {true, 90, 10, true, true, true, 100, false},     // fits exactly
      {true, 120, 5, true, false, false, 120, false},   // above the maximum already: not lowered
  };
  // Each case gets a new commodity under the same name, and the recorders are emptied so that the
  // counts belong to this case alone.
  for (const Case& k : cases) {
    messages.clear();
    sounds.clear();
    counted.clear();
    Commodity* c = make("Gems", [&](Commodity& c) {
      c.addSoundFx = "coin";
      c.includeInCommodityAnalytics = true;
    });
    // The numbers are set after make, because making a commodity reads what is stored under its
    // name and could replace values set in the callback.
    c->hasMaxLimit = k.hasMaxLimit;
    c->maxAmount = 100;
    c->amount = k.amount;
    SCOPED_TRACE(testing::Message() << "amount " << k.amount << " add " << k.add << " crop " << k.crop);
    // Asked first and without dialogs, canBeAdded must give the same answer as add but leave the
    // amount, messages and sounds alone, or the checks after add would count twice. False does not
    // mean that nothing arrives: 90 + 20 cropped at 100 still adds 10.
    EXPECT_EQ(c->canBeAdded(k.add, false, k.crop), k.result);
    EXPECT_EQ(c->add(k.add, k.dialogs, k.crop), k.result);
    EXPECT_EQ(c->amount, k.after);
    EXPECT_EQ(messages.size(), k.tooSmallMessage ? 1u : 0u);
    // Only a whole gain sounds and counts.
    EXPECT_EQ(sounds.size(), k.result ? 1u : 0u);
    EXPECT_EQ(counted.size(), k.result ? 1u : 0u);
    // The object goes at once, so that the next case does not meet a second live commodity of the
    // same name.
    Object::destroyImmediate(c->gameObject());
  }
}

// A payment passes when the commodity is open and either the amount covers it or canBeNegative is
// set. A refusal leaves the amount whole: paying 11 from 10 takes nothing.
TEST_F(CommodityTest, PaymentsAgainstTheAmount) {
  struct Case {
    float amount, pay;
    bool canBeNegative, closed, result;
    float after;
  } cases[] = {
      {10, 10, false, false, true, 0},    // the whole amount
      {10, 11, false, false, false, 10},  // one more
      {10, 11, true, false, true, -1},    // may go negative
      {10, 0, false, true, false, 10},    // closed refuses even 0
      {10, 3, true, true, false, 10},     // closed beats negative
  };
  for (const Case& k : cases) {
    Commodity* c = make("Coins", [&](Commodity& c) {
      c.canBeNegative = k.canBeNegative;
      c.closed = k.closed;
      c.decSoundFx = "pay";
    });
    c->amount = k.amount;
    // Only the sounds are emptied here; messages pile up over all the cases, so the single check
    // after the loop covers every payment.
    sounds.clear();
    EXPECT_EQ(c->dec(k.pay, false), k.result) << k.amount << " pay " << k.pay;
    EXPECT_EQ(c->amount, k.after);
    EXPECT_EQ(sounds.size(), k.result ? 1u : 0u);
    Object::destroyImmediate(c->gameObject());
  }
  EXPECT_TRUE(messages.empty()) << "no dialogs were asked for";
}

TEST_F(CommodityTest, ClosedCommodityRaisesItsEventOnlyWithDialogsAndStillGains) {
  Commodity* c = make("Coins", [](Commodity& c) { c.closed = true; });
  int raised = 0;
  c->currencyUsedWhileClosedEvent.addPermanentListener([&] { ++raised; });
  // The price is 0, so a lack of coins cannot be the reason for the refusal.
  EXPECT_FALSE(c->dec(0, false));
  EXPECT_EQ(raised, 0);
  EXPECT_FALSE(c->dec(0, true));
  EXPECT_EQ(raised, 1);
  EXPECT_TRUE(c->add(5, true, true));
  EXPECT_EQ(c->amount, 5);
}

TEST_F(CommodityTest, MaximumOperations) {
  Commodity* c = make("Energy");
  // Nothing out of nothing counts as full, which also avoids a division by zero.
  EXPECT_EQ(c->_fraction(), 1.0f) << "maximum 0, amount 0";
  EXPECT_FALSE(c->isAtMaxAmount(true)) << "no limit";
  EXPECT_FALSE(c->setAsMax(false));
  c->addMaxAmount(10);
  EXPECT_FALSE(c->hasMaxLimit) << "addMaxAmount leaves the limit alone";
  // Unlike addMaxAmount, this replaces the maximum and switches the limit on. The earlier 10 is
  // gone, so with an amount of 5 there are 20 - 5 = 15 missing and the fraction is 5 / 20 = 0.25.
  c->setMaxAmount(20);
  EXPECT_TRUE(c->hasMaxLimit);
  c->amount = 5;
  EXPECT_EQ(c->_amountMissingFromMax(), 15);
  EXPECT_FLOAT_EQ(c->_fraction(), 0.25f);
  // Filling from 5 to 20 is a whole gain and opens no message even with dialogs. The second call
  // finds nothing to fill and reports that instead.
  EXPECT_TRUE(c->setAsMax(true));
  EXPECT_EQ(c->amount, 20);
  EXPECT_TRUE(c->_isFull());
  EXPECT_TRUE(messages.empty());
  EXPECT_FALSE(c->setAsMax(true)) << "already full";
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], CommodityMessage::ALREADY_FULL);
  c->resetAmounts();
  EXPECT_EQ(c->amount, 0);
  EXPECT_EQ(c->maxAmount, 0);
}

TEST_F(CommodityTest, StoredAmountsSurviveARelaunch) {
  Commodity* c = make("Coins");
  c->add(42, false, false);
  c->setMaxAmount(99.5f);  // rounds to 100
  relaunch();
  // From here the values can come only from storage. The document holds one object for each
  // commodity under its name, with the amounts as numbers.
  std::optional<JSONNode> stored = JSONIO::readFromPrefs("Commodities", false, true, false);
  ASSERT_TRUE(stored);
  JSONNode coins = stored->get("Coins");
  ASSERT_TRUE(coins.isObject());
  EXPECT_TRUE(coins.get("amount").isNumber());
  EXPECT_EQ(coins.get("maxAmount").floatValue(), 100);

  Commodity* again = make("Coins");
  EXPECT_EQ(again->amount, 42);
  EXPECT_EQ(again->maxAmount, 100);
}

TEST_F(CommodityTest, ReadingRoundsAndMissingMembersLeaveFields) {
  // Three stored shapes: an amount that needs rounding, an object with only a maximum, and a plain
  // number where an object belongs.
  JSONIO::writeToPrefs(*JSONNode::parse(R"({"Coins": {"amount": 2.5}, "Gems": {"maxAmount": 7}, "Xp": 3})"),
                       "Commodities", false);
  // The callback sets its values before storage is read, so the 9 survives only because the stored
  // object has no maxAmount.
  Commodity* coins = make("Coins", [](Commodity& c) { c.maxAmount = 9; });
  EXPECT_EQ(coins->amount, 2);
  EXPECT_EQ(coins->maxAmount, 9) << "missing member keeps the field";
  Commodity* gems = make("Gems");
  EXPECT_EQ(gems->maxAmount, 7);
  Commodity* xp = make("Xp", [](Commodity& c) { c.amount = 4; });
  EXPECT_EQ(xp->amount, 4) << "a stored non-object is ignored";
}

// The not-enough flow with a store: messages, events, the store and the retry actions.
class CommodityFlowTest : public CommodityTest {
protected:
  void SetUp() override {
    CommodityTest::SetUp();
    store = makeStore();
    coins = make("Coins", [this](Commodity& c) { c.store = Ref<CommodityStore>(store); });
    // These two count how often the question to get more coins begins and ends. The coins start at
    // 0, so any positive payment fails until a purchase.
    coins->startGetMoreQuestionNotification.addPermanentListener([this] { ++starts; });
    coins->endGetMoreQuestionNotification.addPermanentListener([this] { ++ends; });
  }
  // A purchase in the store: coins arrive, then the store reports it.
  void purchase(float bought) {
    // The coins must arrive before the event, because the waiting retries pay from inside invoke.
    coins->add(bought, false, false);
    store->purchaseCompletedNotification.invoke();
  }
  // The retry a caller passes: pay the price again.
  Commodity::Action retry(float price) {
    return [this, price] {
      ++retries;
      // This payment passes no retry of its own, so a retry that fails does not put itself back in
      // the queue.
      coins->dec(price, true, {}, {});
    };
  }
  CommodityStore* store = nullptr;
  Commodity* coins = nullptr;
  int starts = 0, ends = 0, retries = 0;
};

TEST_F(CommodityFlowTest, FailedPaymentWithoutDialogsOpensNothing) {
  EXPECT_FALSE(coins->dec(5, false, {}, retry(5)));
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(starts, 0);
  EXPECT_EQ(coins->_pendingRetryCount(), 0u);
  // The purchase would cover the price of 5, so a retry kept by mistake would show up here.
  purchase(10);
  EXPECT_EQ(retries, 0);
}

TEST_F(CommodityFlowTest, WithoutStoreTheNoStoreMessageOpens) {
  // The fixture has linked a store, so it is unlinked to reach the other message. No question
  // starts, since there is nowhere to get more coins.
  coins->store.reset();
  EXPECT_FALSE(coins->dec(5, true, {}, retry(5)));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], CommodityMessage::NOT_ENOUGH_NO_STORE);
  EXPECT_EQ(starts, 0);
}

TEST_F(CommodityFlowTest, CancelledMessageEndsTheFlowWithoutTheStore) {
  EXPECT_FALSE(coins->dec(5, true, {}, retry(5)));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], CommodityMessage::NOT_ENOUGH);
  EXPECT_EQ(starts, 1);
  // Cancelling ends the question at once and drops the retry, so the later purchase stays whole at
  // 10.
  box->OnCancelPressed();
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(store->timesOpened, 0);
  purchase(10);
  EXPECT_EQ(retries, 0) << "dropped with the flow";
  EXPECT_EQ(coins->amount, 10);
}

TEST_F(CommodityFlowTest, AcceptedMessageOpensTheStoreAndTheRetryPaysOnce) {
  EXPECT_FALSE(coins->dec(5, true, {}, retry(5)));
  box->OnOkPressed();
  EXPECT_EQ(store->timesOpened, 1);
  // 0 + 10 arrive and the retry takes 5, leaving 5. The second purchase only adds its 10, giving
  // 15.
  purchase(10);
  EXPECT_EQ(retries, 1);
  EXPECT_EQ(coins->amount, 5);
  purchase(10);
  EXPECT_EQ(retries, 1) << "a retry runs at most once";
  EXPECT_EQ(coins->amount, 15);
  store->closeNotification.invoke();
  EXPECT_EQ(ends, 1);
  store->closeNotification.invoke();
  EXPECT_EQ(ends, 2) << "later closings of the store still end the question";
}

// The retries wait on the commodity's callAfterPurchaseNotification, which the store's purchase
// raises through the relay; others may listen there too and hear every purchase of the flow.
TEST_F(CommodityFlowTest, PurchasesRaiseCallAfterPurchaseNotificationWhereTheRetriesWait) {
  int heard = 0;
  Subscription listener = coins->callAfterPurchaseNotification.addListener([&] { ++heard; });
  // A caller that tries again with the same retry each time.
  std::function<void()> again = [&] {
    ++retries;
    coins->dec(5, true, {}, again);
  };
  // The action hands itself over again on every failure, so it stays queued until a payment
  // succeeds. It refers to itself by reference and must therefore outlive the flow.
  EXPECT_FALSE(coins->dec(5, true, {}, again));
  EXPECT_EQ(coins->callAfterPurchaseNotification.listenerCount(), 2u) << "the retry is on the event";
  box->OnOkPressed();
  // 3 coins do not pay 5. The retry fails while the event is still being raised and queues itself
  // again, which must neither run it twice in this purchase nor leave two listeners.
  purchase(3);
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(retries, 1);
  EXPECT_EQ(coins->amount, 3) << "still short: the retry failed";
  EXPECT_EQ(coins->_pendingRetryCount(), 1u) << "the failed retry waits for the next purchase";
  EXPECT_EQ(coins->callAfterPurchaseNotification.listenerCount(), 2u) << "once, not twice";
  // 3 + 3 = 6 pays the 5 and leaves 1. Only the test's own listener remains on the event.
  purchase(3);
  EXPECT_EQ(heard, 2);
  EXPECT_EQ(retries, 2);
  EXPECT_EQ(coins->amount, 1);
  EXPECT_EQ(coins->callAfterPurchaseNotification.listenerCount(), 1u) << "the paid retry is gone";
  store->closeNotification.invoke();
  // The test's listener is still attached, so hearing nothing shows that the store no longer
  // reaches the commodity's event.
  purchase(3);
  EXPECT_EQ(heard, 2) << "the relay went with the flow";
}

TEST_F(CommodityFlowTest, DirectStoreRetriesRunOnceAndEndWithTheirFlow) {
  // With this flag a failed payment skips the message and opens the store directly.
  coins->notEnoughGoDirectlyToStore = true;
  // First flow: the player closes the store without buying.
  EXPECT_FALSE(coins->dec(50, true, {}, retry(50)));
  EXPECT_TRUE(messages.empty()) << "straight to the store";
  EXPECT_EQ(store->timesOpened, 1);
  // Closing without a purchase must drop the first retry; otherwise three would run at the
  // purchase below.
  store->closeNotification.invoke();
  EXPECT_EQ(coins->_pendingRetryCount(), 0u);
  // Second and third attempts pile into one open store.
  EXPECT_FALSE(coins->dec(50, true, {}, retry(50)));
  EXPECT_FALSE(coins->dec(50, true, {}, retry(50)));
  // Both waiting retries hang behind a single listener on the store, so one purchase raises the
  // commodity's event once.
  EXPECT_EQ(store->purchaseCompletedNotification.listenerCount(), 1u) << "one relay, not one per attempt";
  purchase(100);
  EXPECT_EQ(retries, 2) << "only the retries of the open flow, each once";
  EXPECT_EQ(coins->amount, 0) << "two retries paid 50 each, nothing was paid twice";
  purchase(100);
  EXPECT_EQ(retries, 2);
  EXPECT_EQ(coins->amount, 100);
  store->closeNotification.invoke();
  EXPECT_EQ(store->purchaseCompletedNotification.listenerCount(), 0u);
}

TEST_F(CommodityFlowTest, NotEnoughBannerGoesToTheNotificator) {
  auto* banners = GameObject::create("Banners")->addComponent<InGameNotificator>();
  coins->notEnoughtNotification = std::make_shared<NotificationContent>("", "Not enough coins");
  // The banner belongs to the failed payment and appears beside the usual message flow; the second
  // payment shows that it too depends on dialogs.
  EXPECT_FALSE(coins->dec(5, true));
  ASSERT_EQ(banners->shownTexts().size(), 1u);
  EXPECT_EQ(banners->shownTexts()[0], "Not enough coins");
  EXPECT_FALSE(coins->dec(5, false));
  EXPECT_EQ(banners->shownTexts().size(), 1u) << "no banner without dialogs";
}

TEST_F(CommodityFlowTest, StorageTooSmallOkOpensTheStore) {
  coins->hasMaxLimit = true;
  coins->maxAmount = 10;
  // The first pass crops the amount to 10, so in the second nothing fits at all, and the message
  // must open just the same. timesOpened is not reset, so the cancelled pass must leave it at 0.
  for (bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    EXPECT_FALSE(coins->add(50, true, true));
    ASSERT_TRUE(box->isOpen());
    if (ok) box->OnOkPressed();
    else box->OnCancelPressed();
    EXPECT_EQ(store->timesOpened, ok ? 1 : 0);
  }
}

// The marks a currency asks the scene's animator for: only for a whole gain with dialogs, and
// for every payment.
TEST_F(CommodityTest, CurrencyMarksAndCounters) {
  MarksStage stage;
  stage.build();
  Currency* gold = make<Currency>("Gold");
  auto* counter = MarksStage::rect("Counter", stage.canvasObject)->gameObject()->addComponent<CurrencyCounter>();
  // Adding the same display twice keeps one entry but refreshes it each time, hence two updates.
  gold->addDisplay(counter);
  gold->addDisplay(counter);
  EXPECT_EQ(gold->displays.size(), 1u);
  EXPECT_EQ(counter->updates, 2);
  EXPECT_EQ(gold->_display(), counter);
  // The marks in flight that show the text.
  auto flying = [&](const std::string& text) {
    std::vector<FlyingMark*> marks = stage.marks();
    return std::count_if(marks.begin(), marks.end(), [&](FlyingMark* m) { return m->text->text() == text; });
  };

  EXPECT_TRUE(gold->add(12, false, false));
  EXPECT_TRUE(stage.marks().empty()) << "a gain flies marks only with dialogs";
  EXPECT_EQ(counter->updates, 3);
  // 12 shared by 6 marks gives 2 for each.
  EXPECT_TRUE(gold->add(12, true, false));
  EXPECT_EQ(flying("+2"), 6) << "maxMarkAmountAdd marks share the gain";
  EXPECT_EQ(stage.marks().size(), 6u);

  EXPECT_TRUE(gold->dec(4, false));
  EXPECT_EQ(flying("-2"), 1) << "payments fly maxMarkAmountDec marks, without dialogs too";
  EXPECT_EQ(flying("-1"), 2) << "4 in 3 marks: -2, -1, -1";
  // No frame runs in this test, so no mark lands and the counts add up: 6 from the gain and 3 from
  // the payment.
  EXPECT_EQ(stage.marks().size(), 9u);

  gold->hasMaxLimit = true;
  // 12 + 12 - 4 = 20, so the amount already sits at this maximum and the next gain cannot fit.
  gold->maxAmount = 20;
  EXPECT_FALSE(gold->add(50, true, true));
  EXPECT_EQ(stage.marks().size(), 9u) << "a cropped gain flies nothing";
  EXPECT_FALSE(gold->dec(500, false));
  EXPECT_EQ(stage.marks().size(), 9u);
}

}  // namespace economytest

namespace economytest {

TEST_F(CommodityFlowTest, DestroyedCommodityLeavesNoListenerOnTheStore) {
  EXPECT_FALSE(coins->dec(5, true, {}, retry(5)));
  // Opening the store attaches the commodity to both of its events; destroying the commodity now
  // must undo that.
  box->OnOkPressed();
  Object::destroyImmediate(coins->gameObject());
  // Dead but not yet freed (that waits for the end of the frame): the store no longer reaches it.
  store->purchaseCompletedNotification.invoke();
  store->closeNotification.invoke();
  EXPECT_EQ(retries, 0);
  EXPECT_EQ(ends, 0);
  // One frame carries the test past the point where the object is freed, after which the store
  // must hold no listeners at all.
  frames(1);
  EXPECT_EQ(store->purchaseCompletedNotification.listenerCount(), 0u);
  EXPECT_EQ(store->closeNotification.listenerCount(), 0u);
  store->purchaseCompletedNotification.invoke();
  store->closeNotification.invoke();
  EXPECT_EQ(retries, 0);
}

}  // namespace economytest


namespace economytest {

// The class passes itself to the template, so the instance that i() returns has the type
// TestEnergy.
class TestEnergy : public SingletonCurrency<TestEnergy> {
  TW_CLASS(TestEnergy, Currency)
};
TW_REGISTER(TestEnergy) {}

TEST_F(CommodityTest, SingletonCurrencyLastConstructedWins) {
  EXPECT_FALSE(TestEnergy::hasInstance());
  TestEnergy* first = make<TestEnergy>("Energy");
  EXPECT_EQ(TestEnergy::i(), first);
  TestEnergy* second = make<TestEnergy>("Energy2");
  EXPECT_EQ(TestEnergy::i(), second);
  // The first one is still alive, so reading 3 through i() shows that the amount belongs to the
  // second.
  second->add(3, false, false);
  EXPECT_EQ(TestEnergy::i()->_amount(), 3);
}

}  // namespace economytest
