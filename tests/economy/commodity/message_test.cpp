/*
 * Checks which message view a commodity puts on the scene's box, what the answers set off, and how
 * a message travels through JSON. A refused payment or gain picks a view, the box shows it, and
 * the answer goes both to the commodity and to listeners on the view's readyCallback. OK on a
 * not-enough message leads to the store, whose purchase event runs the retry and whose close event
 * ends the flow. The fixture's messages list records a message only when a box took it.
 */
#include <functional>
#include <vector>

#include "CommodityFixture.h"
#include "framework/data/JSONTransfer.h"
#include "ui/MessageBox.h"

using namespace engine;

namespace economytest {

// The commodity shows its own message views on the scene's box and answers them itself; the
// scene's listeners of a view hear the answer too.
TEST_F(CommodityTest, NotEnoughMessageViewDrivesTheFlow) {
  CommodityStore* store = makeStore();
  Commodity* coins = make("Coins", [&](Commodity& c) {
    c.store = Ref<CommodityStore>(store);
    c.notEnoughtMessage.title = "Need more coins";
  });
  std::vector<int> sceneHeard;
  // This listener stays for both cases, so sceneHeard collects one answer from each: 1 for Cancel,
  // then 0 for OK.
  coins->notEnoughtMessage.readyCallback->addPermanentListener([&](MessageBox::Result r) { sceneHeard.push_back(int(r)); });
  int ended = 0, retried = 0;
  coins->endGetMoreQuestionNotification.addPermanentListener([&] { ++ended; });

  struct Case {
    bool ok;
    int storeOpens, ended;
  } cases[] = {{false, 0, 1}, {true, 1, 1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.ok);
    // The opens and ends are counted afresh for each case, while retried runs on, so that the last
    // check can tell whether the cancelled retry ever ran.
    store->timesOpened = 0;
    ended = 0;
    // Asking with dialogs starts the same flow as a real payment, and the retry is kept although
    // nothing was to be paid yet.
    EXPECT_FALSE(coins->canBeDec(5, true, [&] { ++retried; }));
    ASSERT_TRUE(box->isOpen());
    EXPECT_EQ(coins->_pendingRetryCount(), 1u);
    if (k.ok) box->OnOkPressed();
    else box->OnCancelPressed();
    EXPECT_EQ(store->timesOpened, k.storeOpens);
    if (k.ok) {
      EXPECT_EQ(ended, 0) << "the flow ends when the store closes";
      // No coins were added: the event alone runs the retry, which here only counts.
      store->purchaseCompletedNotification.invoke();
      EXPECT_EQ(retried, 1);
      store->closeNotification.invoke();
    }
    EXPECT_EQ(ended, k.ended);
    EXPECT_EQ(coins->_pendingRetryCount(), 0u);
  }
  EXPECT_EQ(sceneHeard, (std::vector<int>{1, 0}));
  EXPECT_EQ(retried, 1) << "a cancelled flow drops its retry";
}

// Each message opens its own view on the box, and the commodity reports it once the box has it;
// without a box nothing is reported.
TEST_F(CommodityTest, EachMessageOpensItsOwnViewAndIsReportedOnceTheBoxHasIt) {
  CommodityStore* store = makeStore();
  Commodity* energy = make("Energy", [](Commodity& c) {
    c.notEnoughtMessage.title = "not enough";
    c.notEnoughtMessageNoStore.title = "no store";
    c.storageTooSmallMessage.title = "too small";
    c.allreadyFullMessage.title = "full";
    c.hasMaxLimit = true;
    c.maxAmount = 10;
  });
  struct Case {
    const char* what;
    std::function<void()> act;
    CommodityMessage message;
    const char* title;
  } cases[] = {
      {"a payment without a store", [&] { energy->dec(50, true); }, CommodityMessage::NOT_ENOUGH_NO_STORE, "no store"},
      {"a payment with a store",
       [&] {
         energy->store = Ref<CommodityStore>(store);
         energy->dec(50, true);
       },
       CommodityMessage::NOT_ENOUGH, "not enough"},
      {"a gain over the maximum", [&] { energy->add(50, true, true); }, CommodityMessage::STORAGE_TOO_SMALL, "too small"},
      {"filling when full", [&] { energy->setAsMax(true); }, CommodityMessage::ALREADY_FULL, "full"},
  };
  // The order matters. The first case needs energy to have no store, the second links one, the
  // third crops the amount to the maximum of 10, and the fourth relies on it being full.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    messages.clear();
    k.act();
    EXPECT_EQ(messages, std::vector<CommodityMessage>{k.message});
    ASSERT_TRUE(box->isOpen());
    ASSERT_TRUE(box->_shownView());
    EXPECT_EQ(box->_shownView()->getFinalTitle(), k.title);
    // The box is closed again so that the next isOpen check can only be met by the next message.
    box->OnCancelPressed();
    EXPECT_FALSE(box->isOpen());
  }

  Object::destroyImmediate(box->gameObject());
  messages.clear();
  // The capture starts before the payment so that it catches the warning. Energy has its store by
  // now, so the message that could not be shown is the not-enough one, logged as 0.
  LogCapture log;
  EXPECT_FALSE(energy->dec(50, true));
  EXPECT_TRUE(messages.empty()) << "not reported when no box showed it";
  EXPECT_TRUE(log.contains(LogLevel::Warning, "Commodity: Energy could not show message 0"));
}

// The full-storage message travels in a commodity's JSON form, and back into another
// commodity; a currency's form leaves it out (its scene data still sets it).
TEST_F(CommodityTest, TheFullStorageMessageTravelsInACommoditysJSONFormOnly) {
  auto configure = [](Commodity& c) {
    c.allreadyFullMessage.title = "Full";
    c.allreadyFullMessage.content = "No room for more.";
    c.allreadyFullMessage.boxType = MessageBox::Type::OK_CANCEL;
  };
  Commodity* gems = make("Gems", configure);
  JSONNode form = JSONTransfer::objectToJSON(*gems);
  ASSERT_TRUE(form.get("allreadyFullMessage").isObject()) << form.toJSON();
  EXPECT_EQ(form.get("allreadyFullMessage").get("title").stringValue(), "Full");

  Commodity* copy = make("Copy");
  // The form came from gems, so all three values must pass through the JSON to reach the copy.
  JSONTransfer::JSONToObject(form, copy);
  EXPECT_EQ(copy->allreadyFullMessage.title, "Full");
  EXPECT_EQ(copy->allreadyFullMessage.content, "No room for more.");
  EXPECT_EQ(copy->allreadyFullMessage.boxType, MessageBox::Type::OK_CANCEL);

  Currency* coins = make<Currency>("Coins", configure);
  EXPECT_FALSE(JSONTransfer::objectToJSON(*coins).has("allreadyFullMessage"));
  Currency* other = make<Currency>("Other");
  // The form of gems does hold the message, so this shows that a currency also skips it when
  // reading, not only when writing.
  JSONTransfer::JSONToObject(form, other);
  EXPECT_EQ(other->allreadyFullMessage.title, "");
  EXPECT_EQ(other->allreadyFullMessage.boxType, MessageBox::Type::OK);
  const FieldInfo* field = Currency::staticType().findField("allreadyFullMessage");
  // The field is still registered on the currency and flagged for scenes; only the JSON form
  // passes over it.
  ASSERT_TRUE(field) << "scene files still set a currency's message";
  EXPECT_TRUE(field->has(FieldScene));
}

}  // namespace economytest
