// Buying the next level: the price from the ladder's step or from the next level's catalog
// position, the payment, the owned level and the ladder's step up.
#include <gtest/gtest.h>

#include "LevelFixture.h"
#include "economy/Commodity.h"
#include "framework/data/PrefsBundle.h"
#include "gameplay/levels/LevelUnlocker.h"
#include "ui/MessageBox.h"

namespace leveltest {
namespace {

class LevelUnlocking : public LevelTest {
protected:
  void SetUp() override {
    LevelTest::SetUp();
    // Sorted a, c, b; catalog positions a 0, b 1, c 2.
    writeCatalog({{"a"}, {"b", "\"order\": 2"}, {"c", "\"order\": 1"}});
    writeLevelScene("aScene");
    // Closed until a view opens.
    make<MessageBox>("MessageBox")->gameObject()->setActive(false);
    bundle = make<PrefsBundle>("Commodities", [](PrefsBundle& b) { b.storageName = "Commodities"; });
    coins = make<Commodity>("Coins", [this](Commodity& c) {
      c.prefsId = PrefsId(bundle, "Coins");
      c.maxAmount = 1000;
      c.messageOpenedNotification.addPermanentListener([this](CommodityMessage m) { messages.push_back(m); });
    });
    makeManager([](LevelManager& m) {
      // Whole strings: g++ 12 at -O3 takes a literal assigned here for an overlapping copy.
      m.defaultLevelId = std::string("a");
      m.defaultOwningCondition = std::string("0");
    });
    settle();
    unlocker = make<LevelUnlocker>("Unlocker", [this](LevelUnlocker& u) {
      for (float price : {10.0f, 20.0f, 30.0f}) {
        SteppedCommodityValue::ValueStep step;
        step.value = CommodityValue(coins, price);
        u.unlockingPrices.steps.push_back(step);
      }
      u.unlockingPrices.stepIndexStorage = PrefsId(bundle, "UnlockStep");
    });
  }
  PrefsBundle* bundle = nullptr;
  Commodity* coins = nullptr;
  LevelUnlocker* unlocker = nullptr;
  std::vector<CommodityMessage> messages;  // the coins' messages, opened on the box
};

TEST_F(LevelUnlocking, PriceByStepOrByCatalogPosition) {
  ASSERT_EQ(manager->ActiveLevel()->Id(), "a");
  EXPECT_FLOAT_EQ(unlocker->getPrice().getAmount(), 10.0f);
  unlocker->levelIndexBasedPrice = true;
  EXPECT_FLOAT_EQ(unlocker->getPrice().getAmount(), 30.0f);  // c is next, third in the catalog
  EXPECT_EQ(unlocker->getPrice()._commodity(), coins);
}

TEST_F(LevelUnlocking, PaidUnlockOwnsTheNextLevel) {
  coins->add(100, false, false);
  int completed = 0;
  unlocker->unlockCompletedEvent.addPermanentListener([&] { ++completed; });
  unlocker->unlockIfPossible();
  EXPECT_FLOAT_EQ(coins->_amount(), 90.0f);
  EXPECT_EQ(manager->GetLevelForId("c")->State(), LevelState::OWNED);
  EXPECT_EQ(manager->GetLevelForId("b")->State(), LevelState::LOCKED);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(unlocker->unlockingPrices._currentStepIndex(), 1);
  EXPECT_FLOAT_EQ(unlocker->getPrice().getAmount(), 20.0f);
  EXPECT_TRUE(messages.empty());
}

TEST_F(LevelUnlocking, UnpaidUnlockChangesNothing) {
  coins->add(5, false, false);
  int completed = 0;
  unlocker->unlockCompletedEvent.addPermanentListener([&] { ++completed; });
  unlocker->unlockIfPossible();
  EXPECT_FLOAT_EQ(coins->_amount(), 5.0f);
  EXPECT_EQ(manager->GetLevelForId("c")->State(), LevelState::LOCKED);
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(unlocker->unlockingPrices._currentStepIndex(), 0);
  EXPECT_EQ(messages, std::vector<CommodityMessage>{CommodityMessage::NOT_ENOUGH_NO_STORE});
}

}  // namespace
}  // namespace leveltest
