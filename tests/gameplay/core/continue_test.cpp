#include <gtest/gtest.h>

#include "RunFixture.h"
#include "economy/values/CommodityValueHolders.h"
#include "engine/core/Time.h"

namespace runtest {

using namespace engine;

namespace {
// Runs one end of the run and expects the offer.
void endToOffer(RunTest* t, Participant* p, ContinueDialog* dialog, const std::function<void(int)>& frames) {
  p->ready = true;
  frames(1);
  p->ready = false;
  ASSERT_TRUE(dialog->_isOpen());
}
}  // namespace

// The price climbs the ladder with each continue bought in the run, scaled by the stored factor.
TEST_F(RunTest, ContinuePriceRungsAndFactor) {
  struct Case {
    float factor;
    std::vector<float> charged;  // four continues in run one, one in run two
  } cases[] = {{1.0f, {10, 20, 40, 40, 10}}, {0.5f, {5, 10, 20, 20, 5}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.factor);
    TearDown();
    SetUp();
    Participant* p = addParticipant("P");
    collect();
    dialog->continuePriceMultiplication.setFloat(k.factor);
    coins->amount = 500;
    std::vector<float> charged;
    auto buy = [&] {
      endToOffer(this, p, dialog, [this](int n) { frames(n); });
      EXPECT_FLOAT_EQ(dialog->lastContinuePrice._amount(), dialog->getNextContinuePrice()->_amount());
      float before = coins->_amount();
      dialog->continueButtonPressed();
      charged.push_back(before - coins->_amount());
    };
    ASSERT_TRUE(manager->startGameplay());
    for (int i = 0; i < 4; ++i) buy();
    manager->askToContinue = false;
    p->ready = true;
    frames(1);
    p->ready = false;
    manager->askToContinue = true;
    ASSERT_TRUE(manager->startGameplay());
    buy();
    EXPECT_EQ(charged, k.charged);
  }
}

// The build's price replacers apply to the ladder at the first opening.
TEST_F(RunTest, ContinuePricesTakeTheBuildsReplacers) {
  auto replacers = std::make_shared<CommodityValueReplacers>();
  CommodityValueReplacer toEnergy;
  toEnergy.fromCommodity = Ref<Commodity>(coins);
  toEnergy.toCommodity = Ref<Commodity>(energy);
  toEnergy.exchangeRate = 0.1f;
  replacers->replacers = {toEnergy};
  CommodityValueHolders::setInitReplacers(replacers);
  Participant* p = addParticipant("P");
  collect();
  energy->amount = 10;
  ASSERT_TRUE(manager->startGameplay());
  float afterStart = energy->_amount();
  endToOffer(this, p, dialog, [this](int n) { frames(n); });
  CommodityValueHolders::setInitReplacers(nullptr);
  EXPECT_EQ(dialog->lastContinuePrice._asCommodity(), energy);
  dialog->continueButtonPressed();
  EXPECT_FLOAT_EQ(energy->_amount(), afterStart - 1);
  EXPECT_FLOAT_EQ(coins->_amount(), 100);
}

TEST_F(RunTest, UnpaidContinueKeepsTheOfferOpenAndPaysAfterAPurchase) {
  Participant* p = addParticipant("P");
  collect();
  coins->amount = 5;
  ASSERT_TRUE(manager->startGameplay());
  endToOffer(this, p, dialog, [this](int n) { frames(n); });
  dialog->continueButtonPressed();
  EXPECT_TRUE(dialog->_isOpen());
  EXPECT_EQ(notEnough, std::vector<std::string>{"Coins"});
  EXPECT_EQ(dialog->_runningTimer(), nullptr);  // the countdown waits for the get-more question
  dialog->buyMoreQuestionEnded();
  EXPECT_NE(dialog->_runningTimer(), nullptr);
  EXPECT_EQ(stepsOf("P"), (std::vector<std::string>{"started", "ended"}));
}

// The countdown runs on real time: with game time frozen during the offer it still ends (END),
// the run exits and the time scale comes back; the exit button gives EXIT the same way.
TEST_F(RunTest, OfferEndsByCountdownOrExitButton) {
  for (bool byCountdown : {true, false}) {
    SCOPED_TRACE(byCountdown ? "countdown" : "exit button");
    TearDown();
    SetUp();
    Participant* p = addParticipant("P");
    collect();
    manager->pauseDuringAskToContinue = true;
    Time::setTimeScale(0.8f);
    ASSERT_TRUE(manager->startGameplay());
    endToOffer(this, p, dialog, [this](int n) { frames(n); });
    EXPECT_EQ(Time::timeScale(), 0.0f);
    if (byCountdown) {
      EXPECT_TRUE(framesUntil([&] { return !dialog->_isOpen(); }, 60 * 7));
    } else {
      frames(30);
      EXPECT_TRUE(dialog->_isOpen());
      dialog->exitButtonPressed();
    }
    EXPECT_FALSE(manager->inGame);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.8f);
    EXPECT_EQ(stepsOf("P"), (std::vector<std::string>{"started", "ended", "exit"}));
    ASSERT_FALSE(analytics.params.empty());
    auto& last = analytics.params.back();
    EXPECT_EQ(journal().back(), "#Continue");
    EXPECT_EQ(last, (AnalyticsParams{{"result", byCountdown ? "END" : "EXIT"}, {"commodity", "Coins"}}));
  }
}

TEST_F(RunTest, ContinueDelay) {
  struct Case {
    int delay;
    bool frozen;  // the offer froze game time
  } cases[] = {{0, false}, {2, false}, {2, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "delay " << k.delay << (k.frozen ? " frozen" : ""));
    TearDown();
    SetUp();
    Participant* p = addParticipant("P");
    collect();
    manager->delayAfterContinue = k.delay;
    manager->pauseDuringAskToContinue = k.frozen;
    ASSERT_TRUE(manager->startGameplay());
    endToOffer(this, p, dialog, [this](int n) { frames(n); });
    dialog->continueButtonPressed();
    if (k.delay == 0) {
      EXPECT_EQ(stepsOf("P"), (std::vector<std::string>{"started", "ended", "continued"}));
    } else {
      EXPECT_EQ(stepsOf("P"), (std::vector<std::string>{"started", "ended", "prepare"}));
      EXPECT_EQ(Time::timeScale(), k.frozen ? 0.0f : 1.0f);
      frames(60);  // one real second: still waiting
      EXPECT_EQ(stepsOf("P").back(), "prepare");
      EXPECT_TRUE(manager->isExiting());
      frames(70);
      EXPECT_EQ(stepsOf("P").back(), "continued");
    }
    EXPECT_FALSE(manager->isExiting());
    EXPECT_TRUE(manager->inGame);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    // The continued run is watched again.
    p->ready = true;
    frames(1);
    EXPECT_TRUE(dialog->_isOpen());
  }
}

// A continue still waiting for its delay must not revive a run that was cancelled meanwhile.
TEST_F(RunTest, PendingContinueDroppedAfterCancel) {
  Participant* p = addParticipant("P");
  collect();
  manager->delayAfterContinue = 2;
  ASSERT_TRUE(manager->startGameplay());
  endToOffer(this, p, dialog, [this](int n) { frames(n); });
  dialog->continueButtonPressed();
  manager->onApplicationPause(true);  // the offer is closed: the cancel question opens
  ASSERT_TRUE(manager->inCancelGameplayDialog);
  manager->userAcceptedCancelGameplay(MessageBox::Result::CANCEL);
  frames(60 * 3);
  EXPECT_EQ(stepsOf("P"), (std::vector<std::string>{"started", "ended", "prepare", "cancelled"}));
  EXPECT_FALSE(manager->inGame);
}

}  // namespace runtest
