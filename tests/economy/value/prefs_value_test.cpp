/*
 * Checks values whose scene settings can be overridden by entries in a preferences bundle: a
 * single amount and a stepped ladder of prices. A test writes an entry under the value's key,
 * calls reread() to move the bundle's update count, and then asks _value() for the result. Without
 * that call the value keeps answering from its last read. Entries that cannot be used fall back to
 * the scene settings.
 */
#include "economy/commodity/CommodityFixture.h"
#include "economy/values/PrefsCommodityValueAmount.h"
#include "economy/values/PrefsSteppedCommodityValue.h"
#include "engine/core/Log.h"

using namespace engine;

namespace economytest {

class PrefsValueTest : public CommodityTest {
protected:
  void SetUp() override {
    CommodityTest::SetUp();
    coins = make("Coins");
  }
  // The bundle's document is updated (its update count moves on), as by its per-frame write.
  void reread() { bundle()->writeToLocalStorage(); }
  // Made anew for each test, and again after a relaunch.
  Commodity* coins = nullptr;
};

TEST_F(PrefsValueTest, StoredAmountReplacesTheSceneAmountAfterARead) {
  PrefsCommodityValueAmount price;
  price.defaultValue = CommodityValue(coins, 25);
  // Addresses are compared, not amounts: with nothing to override, the caller gets the scene
  // object and not an equal copy.
  EXPECT_EQ(&price._value(), &price.defaultValue) << "no bundle: the scene value itself";
  price.bundle = bundle();
  price.key = "price";
  EXPECT_EQ(&price._value(), &price.defaultValue) << "nothing stored: the scene value itself";

  PrefsId(bundle(), "price").setFloat(40);
  reread();
  // Only the amount is stored, so the commodity checked next has to come from the scene value.
  EXPECT_EQ(price._value().amount, 40);
  EXPECT_EQ(price._value()._commodity(), coins);
  EXPECT_EQ(price.defaultValue.amount, 25) << "the scene value is left alone";

  PrefsId(bundle(), "price").setFloat(55);
  EXPECT_EQ(price._value().amount, 40) << "read again only after the bundle was";
  reread();
  EXPECT_EQ(price._value().amount, 55);

  PrefsId(bundle(), "price").setString(std::string("cheap"));
  reread();
  EXPECT_EQ(price._value().amount, 25) << "not a number: the scene amount";
}

TEST_F(PrefsValueTest, StoredLadderReplacesRungsAndKeepsItsIndex) {
  PrefsSteppedCommodityValue ladder;
  ladder.defaultValue.steps.resize(2);
  ladder.defaultValue.steps[0].value = CommodityValue(coins, 1);
  ladder.defaultValue.steps[1].value = CommodityValue(coins, 2);
  // The position lives under its own key, apart from the ladder's, so replacing the rungs does not
  // reset it.
  ladder.defaultValue.stepIndexStorage = PrefsId(bundle(), "ladderStep");
  ladder.bundle = bundle();
  ladder.key = "ladder";
  EXPECT_EQ(ladder.getValueForCurrentStep()->amount, 1);
  ladder.stepUp();
  EXPECT_EQ(ladder.getValueForCurrentStep()->amount, 2);

  // The first rung lasts three steps, so indexes 0 to 2 give 5 and index 3 reaches the 9. The
  // scene ladder had moved on to its second rung at index 1, but the same index falls in the first
  // rung here.
  PrefsId(bundle(), "ladder").setJSONObject(*JSONNode::parse(
      R"({"steps": [{"value": {"target": {"name": "Coins", "type": "Behaviour"}, "amount": 5}, "steps": 3},
                    {"value": {"target": {"name": "Coins", "type": "Behaviour"}, "amount": 9}}]})"));
  reread();
  ASSERT_EQ(ladder._value().steps.size(), 2u);
  EXPECT_EQ(ladder._value()._currentStepIndex(), 1) << "the index is not part of the stored ladder";
  EXPECT_EQ(ladder.getValueForCurrentStep()->amount, 5);
  ladder.stepUp();
  ladder.stepUp();
  EXPECT_EQ(ladder.getValueForCurrentStep()->amount, 9);

  relaunch();
  // The stored rungs name their commodity, so one called Coins has to exist again before the
  // ladder is read.
  coins = make("Coins");
  PrefsSteppedCommodityValue again;
  again.bundle = bundle();
  again.key = "ladder";
  // This ladder has no scene rungs, so the 9 below can only come from the stored one. The index
  // storage must be set again because the stored ladder does not carry it.
  again.defaultValue.stepIndexStorage = PrefsId(bundle(), "ladderStep");
  EXPECT_EQ(again._value()._currentStepIndex(), 3);
  ASSERT_NE(again.getValueForCurrentStep(), nullptr);
  EXPECT_EQ(again.getValueForCurrentStep()->amount, 9);
}

// Stored forms that would leave a ladder without rungs are refused; a ladder that has none
// answers null instead of indexing.
TEST_F(PrefsValueTest, LadderWithoutRungsIsNeverIndexed) {
  // In turn: an empty list, a number in place of the list, and a document that is not an object.
  const char* refused[] = {R"({"steps": []})", R"({"steps": 3})", R"([1, 2])"};
  for (const char* text : refused) {
    SCOPED_TRACE(text);
    PrefsSteppedCommodityValue ladder;
    ladder.defaultValue.steps.resize(1);
    ladder.defaultValue.steps[0].value = CommodityValue(coins, 4);
    ladder.bundle = bundle();
    ladder.key = "ladder";
    PrefsId(bundle(), "ladder").setJSONObject(*JSONNode::parse(text));
    reread();
    // Created before the first _value() call, since that is where the stored text is examined and
    // the warning logged.
    LogCapture log;
    ASSERT_EQ(ladder._value().steps.size(), 1u);
    EXPECT_EQ(ladder.getValueForCurrentStep()->amount, 4);
    // Two lookups give one warning: a refused entry is not examined again until the bundle is
    // updated.
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
  }
  PrefsSteppedCommodityValue empty;
  LogCapture log;
  EXPECT_EQ(empty.getValueForCurrentStep(), nullptr);
  // Asking for a step by number goes through the same guard as asking for the current one.
  EXPECT_EQ(empty._value().getValueForStep(3), nullptr);
}

}  // namespace economytest
