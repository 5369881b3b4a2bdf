/*
 * Pays and grants commodity amounts through single values, merged sets and a stepped price ladder,
 * and reads those values back from JSON. A value only points at a commodity, so the result of a
 * payment or grant is read from that commodity's amount, and a refused payment must leave it as it
 * was. The fixture supplies coins, tied to a store and starting at 0, and energy, capped at 10.
 * Refusals that show a dialog end up in the shared messages list, which tests count. Balances
 * carry over between the statements of a test, so their order matters.
 */
#include "economy/MultiValue.h"
#include "economy/StaticCommodityValue.h"
#include "economy/SteppedCommodityValue.h"
#include "economy/commodity/CommodityFixture.h"
#include "framework/data/JSONParamizerStatic.h"
#include "engine/core/Find.h"
#include "engine/reflect/Registry.h"
#include "framework/data/JSONTransfer.h"

using namespace engine;

namespace economytest {

class ValueTest : public CommodityTest {
protected:
  void SetUp() override {
    CommodityTest::SetUp();
    store = makeStore();
    // The store is made before this lambda reads the member. The purchase test depends on the
    // link, because its retry waits for this store's notification.
    coins = make("Coins", [this](Commodity& c) { c.store = Ref<CommodityStore>(store); });
    // Energy is the commodity with a limit: at 10 units, a single grant of 15 is enough to
    // overflow it.
    energy = make("Energy", [](Commodity& c) {
      c.hasMaxLimit = true;
      c.maxAmount = 10;
    });
    coins->unit.namePlural = "coins";
  }
  // Makes a new shared value on each call, so merging or reducing one entry of a set cannot change
  // another entry made here.
  std::shared_ptr<CommodityValue> value(Commodity* c, float a) { return std::make_shared<CommodityValue>(c, a); }
  CommodityStore* store = nullptr;
  Commodity* coins = nullptr;
  Commodity* energy = nullptr;
};

// Traces one balance: 0 coins against a price of 30 leaves 30 missing, a grant of 40 covers it,
// paying leaves 10, and a second payment is refused with the 10 untouched. These calls pass false
// for the dialog flag, so no message appears.
TEST_F(ValueTest, PayingAndGrantingGoThroughTheCommodity) {
  CommodityValue price(coins, 30);
  EXPECT_FALSE(price.canBeDecFromTarget(false));
  EXPECT_EQ(price.getMissingAmount(), 30);
  EXPECT_EQ(price.getMissingValue()._commodity(), coins);
  EXPECT_TRUE(CommodityValue(coins, 40).addToTarget(false, false));
  EXPECT_EQ(price.getMissingAmount(), 0);
  EXPECT_TRUE(price.canBeDecFromTarget(false));
  EXPECT_TRUE(price.decFromTarget(false));
  EXPECT_EQ(coins->amount, 10);
  EXPECT_FALSE(price.decFromTarget(false));
  EXPECT_EQ(coins->amount, 10);
  EXPECT_TRUE(messages.empty());

  // The second flag decides whether overflow counts as failure. With 15 against a cap of 10, the
  // check fails when it is true and passes when it is false. The grant with true still fills
  // energy to 10 but returns false, so a false result does not mean that nothing was added.
  CommodityValue refill(energy, 15);
  EXPECT_FALSE(refill.canBeAddToTarget(true, true));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], CommodityMessage::STORAGE_TOO_SMALL);
  EXPECT_TRUE(refill.canBeAddToTarget(true, false));
  EXPECT_FALSE(refill.addToTarget(false, true)) << "cropped";
  EXPECT_EQ(energy->amount, 10);
  // Raises the cap itself, 10 + 5 = 15, where the calls above change the amount held.
  EXPECT_TRUE(CommodityValue(energy, 5).addToMaxAmount());
  EXPECT_EQ(energy->maxAmount, 15);
}

TEST_F(ValueTest, UnpaidPriceWithDialogsRetriesOnceAfterAPurchase) {
  CommodityValue price(coins, 30);
  int paid = 0;
  // The callback passes itself on, so a retry that is refused again could wait for another
  // purchase. It captures by reference, so price, paid and retry must outlive the pending
  // callback.
  std::function<void()> retry = [&] {
    if (price.decFromTarget(true, {}, retry)) ++paid;
  };
  EXPECT_FALSE(price.decFromTarget(true, "placement", retry));
  ASSERT_EQ(messages.size(), 1u);
  box->OnOkPressed();
  // The coins have to arrive before the notification, since the retry pays at that moment: 100 -
  // 30 = 70. The second notification must find no retry left, or another 30 would go.
  coins->add(100, false, false);
  store->purchaseCompletedNotification.invoke();
  EXPECT_EQ(paid, 1);
  EXPECT_EQ(coins->amount, 70);
  store->purchaseCompletedNotification.invoke();
  EXPECT_EQ(paid, 1);
  EXPECT_EQ(coins->amount, 70);
}

TEST_F(ValueTest, ValueWithoutCommodityIsNeverPaidOrGranted) {
  auto* plain = GameObject::create("Plain")->addComponent<CommodityStore>();
  // The framework's plain value takes any behaviour; a commodity value set through it still
  // refuses what is no commodity.
  CommodityValue throughBase(nullptr, 5);
  // Writes the inherited target field directly, which accepts a store because it is a behaviour.
  // The loop then expects the same refusals as for a null target.
  throughBase.target = Ref<Behaviour>(plain);
  for (CommodityValue v : {CommodityValue(nullptr, 5), throughBase}) {
    EXPECT_FALSE(v.addToTarget(false, false));
    EXPECT_FALSE(v.decFromTarget(false));
    EXPECT_FALSE(v.canBeAddToTarget(false, false));
    EXPECT_FALSE(v.canBeDecFromTarget(false));
    EXPECT_EQ(v.getAmountString(true), "");
  }
  // The counterpart with a real commodity shows that the empty text above comes from the target
  // and not from the amount.
  EXPECT_NE(CommodityValue(coins, 5).getAmountString(true).find("coins"), std::string::npos);
}

TEST_F(ValueTest, MultiValueMergesPerTargetAndGrantsAllOrNothing) {
  MultiValue set;
  set.Add(value(coins, 3));
  set = set + value(energy, 8);
  // The result is dropped on purpose: adding a value to a set changes the set on the right in
  // place. Coins are already in it, so 3 + 4 gives one entry of 7 and the count stays 2.
  value(coins, 4) + set;
  ASSERT_EQ(set.Count(), 2u);
  EXPECT_EQ(set[0]->getAmount(), 7);
  EXPECT_EQ(set[1]->getAmount(), 8);

  // 5 + 8 = 13 exceeds the cap of 10, so the coins part, which would fit, must not be granted
  // either. From 0 the same set fits and both parts go through.
  energy->amount = 5;
  EXPECT_FALSE(set.addToTargets(false, false)) << "energy would overflow, even without cropping";
  EXPECT_EQ(coins->amount, 0);
  EXPECT_EQ(energy->amount, 5);
  energy->amount = 0;
  EXPECT_TRUE(set.addToTargets(false, false));
  EXPECT_EQ(coins->amount, 7);
  EXPECT_EQ(energy->amount, 8);

  MultiValue price;
  price.Add(value(coins, 5));
  price.Add(value(energy, 9));
  // The balance is 7 coins and 8 energy against a price of 5 and 9. Coins come first and are
  // affordable, so this catches a set that pays entry by entry before checking them all.
  EXPECT_FALSE(price.decFromTargets(true));
  EXPECT_EQ(coins->amount, 7) << "nothing paid when one part cannot be";
  EXPECT_EQ(messages.size(), 1u) << "stops at the first refusal";
  // Lowers the energy part from 9 to 8, exactly what is held, so the payment succeeds and leaves
  // 0.
  price.values[1]->dec(CommodityValue(energy, 1));
  EXPECT_TRUE(price.decFromTargets(false));
  EXPECT_EQ(coins->amount, 2);
  EXPECT_EQ(energy->amount, 0);
}

TEST_F(ValueTest, MultiValueKeepsItsJSONForm) {
  MultiValue set;
  set.Add(value(coins, 3));
  JSONNode json = JSONTransfer::objectToJSON(set);
  ASSERT_EQ(json.get("values").elements().size(), 1u) << json.toJSON();
  EXPECT_EQ(json.get("values").at(0).get("amount").floatValue(), 3);
  // The entries are of an interface type: data names their class.
  json.get("values").at(0).set("Type", JSONNode("CommodityValue"));
  MultiValue read;
  JSONTransfer::JSONToObject(json, &read);
  ASSERT_EQ(read.Count(), 1u) << json.toJSON();
  ASSERT_NE(read[0], nullptr) << json.toJSON();
  // The target is read back as the live coins object itself, so a loaded price draws on the same
  // balance.
  EXPECT_EQ(read[0]->getTargetObject(), coins);
  EXPECT_EQ(read[0]->getAmount(), 3);
}

TEST_F(ValueTest, LadderServesRungsByStepsAndStoresItsIndex) {
  SteppedCommodityValue ladder;
  auto rung = [&](float a, int steps) {
    SteppedCommodityValue::ValueStep s;
    s.value = CommodityValue(coins, a);
    s.steps = steps;
    return s;
  };
  // The rungs cover 2 + 1 + 3 = 6 steps: indexes 0 and 1 cost 1, index 2 costs 2, and 3 to 5 cost
  // 3. From index 6 on the ladder counts as used up, yet the last rung keeps being served.
  ladder.steps = {rung(1, 2), rung(2, 1), rung(3, 3)};
  struct Case {
    int index;
    float amount;
  } cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 3}, {5, 3}, {6, 3}, {40, 3}};
  for (const Case& k : cases) {
    ASSERT_NE(ladder.getValueForStep(k.index), nullptr);
    EXPECT_EQ(ladder.getValueForStep(k.index)->amount, k.amount) << "step " << k.index;
  }
  EXPECT_FALSE(ladder.hasAllBeenUsed(5));
  EXPECT_TRUE(ladder.hasAllBeenUsed(6));
  ladder.steps[0].steps = 0;
  EXPECT_EQ(ladder.getValueForStep(1)->amount, 2) << "a rung of 0 steps serves one";

  ladder.stepIndexStorage = PrefsId(bundle(), "runPrice");
  EXPECT_EQ(ladder._currentStepIndex(), 0);
  ladder.stepUp();
  ladder.stepUp();
  // The first rung now has 0 steps but still serves index 0, so index 2 falls on the third rung.
  // With its former 2 steps the amount would be 2.
  EXPECT_EQ(ladder.getValueForCurrentStep()->amount, 3);
  relaunch();
  // A new ladder with the same key picks up index 2 after the relaunch, so the index lives in
  // storage and not in the object.
  SteppedCommodityValue again;
  again.stepIndexStorage = PrefsId(bundle(), "runPrice");
  EXPECT_EQ(again._currentStepIndex(), 2);
  EXPECT_EQ(again.getValueForCurrentStep(), nullptr) << "no rungs: nothing to index";
}

TEST_F(ValueTest, LadderKeepsItsJSONForm) {
  SteppedCommodityValue ladder;
  ladder.steps.resize(1);
  ladder.steps[0].value = CommodityValue(coins, 4);
  ladder.steps[0].steps = 2;
  JSONNode json = JSONTransfer::objectToJSON(ladder);
  EXPECT_FALSE(json.has("stepIndexStorage"));
  SteppedCommodityValue read;
  JSONTransfer::JSONToObject(json, &read);
  ASSERT_EQ(read.steps.size(), 1u) << json.toJSON();
  EXPECT_EQ(read.steps[0].steps, 2);
  EXPECT_EQ(read.steps[0].value._commodity(), coins);
  read.multiplyAmountsBy(2.5f);
  EXPECT_EQ(read.steps[0].value.amount, 10);
}

}  // namespace economytest

namespace economytest {

// Prices read from item data and stored documents: a currency price finds the currency by
// name and is written naming the class it is declared as; a target that is no commodity is
// refused with an error line and the value is never paid.
TEST_F(ValueTest, TypedReadsOfPricesFindTheirCommodity) {
  auto* gems = make<Currency>("Gems");
  gems->amount = 5;
  // Gives the second price a target that exists and is a behaviour but no commodity, so the
  // refusal is about its type and not about a missing object.
  GameObject::create("Label")->addComponent<CurrencyCounter>();
  auto doc = JSONNode::parse(R"({"price": {"target": {"name": "Gems", "type": "Currency"}, "amount": 4},
                                 "odd": {"target": {"name": "Label", "type": "Behaviour"}, "amount": 1}})");
  ASSERT_TRUE(doc);
  JSONParamizerStatic data(*doc);
  auto price = data.getCurrencyValue("price");
  ASSERT_TRUE(price);
  EXPECT_EQ(price->_asCommodity(), gems);
  EXPECT_TRUE(price->decFromTarget(false));
  EXPECT_EQ(gems->amount, 1);
  JSONNode written = JSONTransfer::objectToJSON(*price).get("target");
  EXPECT_EQ(written.get("name").stringValue(), "Gems");
  EXPECT_EQ(written.get("type").stringValue(), "Commodity");

  // Starts capturing before the read, because the error line is written while the target is
  // resolved.
  LogCapture log;
  auto odd = data.getCommodityValue("odd");
  ASSERT_TRUE(odd);
  EXPECT_EQ(odd->_target(), nullptr);
  EXPECT_TRUE(log.contains(LogLevel::Error, "Reference Type error cannot find Commodity from"));
  // Dialogs are allowed here, yet a value without a target is refused without showing one.
  EXPECT_FALSE(odd->decFromTarget(true));
  EXPECT_FALSE(odd->addToTarget(true, false));
  EXPECT_TRUE(messages.empty());
}

}  // namespace economytest

namespace economytest {

// Each value class declares its target as the kind of commodity it holds: its JSON names that
// class, reading takes only such a target (a real-money currency is a StaticCommodity, no
// Commodity), and a value of the wrong kind of target is refused with an error line.
TEST_F(ValueTest, EachValueClassNamesAndTakesItsOwnKindOfTarget) {
  GameObject* cash = GameObject::create("Cash");
  cash->addComponent<StaticCommodity>()->unit.namePlural = "dollars";
  struct Case {
    const char* valueClass;
    const char* target;
    const char* written;  // the class the JSON names; null: the target is refused
  };
  const Case cases[] = {
      {"CommodityValue", "Coins", "Commodity"},        {"CurrencyValue", "Coins", "Commodity"},
      {"AutoCommodityValue", "Coins", "Commodity"},    {"StaticCommodityValue", "Coins", "StaticCommodity"},
      {"StaticCommodityValue", "Cash", "StaticCommodity"}, {"CommodityValue", "Cash", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.valueClass) + " of " + c.target);
    const TypeInfo* type = Registry::find(c.valueClass);
    ASSERT_TRUE(type);
    void* made = type->create();
    ASSERT_TRUE(made);
    // The instance comes back as an untyped pointer, so the registry has to convert it to the base
    // class before the cast; a direct cast would be wrong wherever the base part sits at another
    // address.
    auto* value = static_cast<Value*>(type->upcast(made, Value::staticType()));
    LogCapture log;
    JSONTransfer::JSONToObject(
        *JSONNode::parse(cat(R"({"target": {"name": ")", c.target, R"(", "type": "Behaviour"}, "amount": 3})")), type, made);
    JSONNode written = JSONTransfer::objectToJSON(*type, made);
    if (c.written) {
      EXPECT_EQ(value->_target(), findObject(c.target)->getComponent<StaticCommodity>());
      EXPECT_EQ(written.get("target").get("name").stringValue(), c.target);
      EXPECT_EQ(written.get("target").get("type").stringValue(), c.written);
      EXPECT_EQ(log.count(LogLevel::Error), 0);
    } else {
      EXPECT_EQ(value->_target(), nullptr);
      EXPECT_TRUE(written.get("target").isNull());
      EXPECT_TRUE(log.contains(LogLevel::Error, "Reference Type error")) << c.target;
    }
    // The amount is read even when the target is refused, so a bad reference costs only the
    // target.
    EXPECT_EQ(written.get("amount").floatValue(), 3.0);
    type->destroyInstance(made);
  }
  StaticCommodityValue price(cash->getComponent<StaticCommodity>(), 2);
  EXPECT_NE(price.getAmountString(true).find("dollars"), std::string::npos) << price.getAmountString(true);
  EXPECT_EQ(StaticCommodityValue().getAmountString(true), "");
}

}  // namespace economytest
