// The continue offer in the running program when the coins fall short of its price: the coins'
// question opens over the offer at once, Later and the back key lead back to it with its
// countdown going again, and Yes opens the store, from which the player comes back to the offer.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "economy/Commodity.h"
#include "economy/store/cash/CashProduct.h"
#include "engine/input/KeyCode.h"
#include "gameplay/continue/ContinueDialog.h"
#include "gameplay/core/GameManagerBase.h"
#include "support/ProgramSession.h"
#include "ui/MessageBox.h"

using namespace engine;

namespace {

const char* const kMenu = "UI/SafeArea/MainMenu";
const char* const kOffer = "UI/SafeArea/ContinueDialog";
const char* const kStore = "UI/SafeArea/StoreScreen";
const std::string kAnswers = "UI/SafeArea/MessageBox/Buttons/YesLater";
const std::string kCash = "UI/SafeArea/StoreScreen/Panel/Scroll/Viewport/Content/CashSection/Grid";

class ContinueOfferSession : public ProgramSession {
protected:
  // A run of level 1 that climbs as its recorded winning replay does for 5 s (far enough for a
  // continue), then is steered off the right side and held there, until the offer opens. The
  // continue's stored price factor is 2, so it asks 100 coins of the 50 the player holds.
  // `purchaseTest`: the purchase backend's test mode file, for a session that buys coins.
  void runToTheOffer(const char* purchaseTest = nullptr) {
    const std::string input = climbThenSteerOff();
    Options options = sessionOptions();
    if (purchaseTest) answerPurchasesWith(purchaseTest);
    options.frames = 100000;
    options.level = "level_1";
    options.seed = 11;
    options.replay = script(input);
    startProgram(options);
    for (int i = 0; i < 300 && !offer(); ++i) frames(1);
    ASSERT_TRUE(offer());
    offer()->continuePriceMultiplication.defaultValue = 2;
    ASSERT_TRUE(untilActive(kOffer, 12)) << "the steered-off run offers a continue";
    Input::queuePointer(0, false, Vector2(540, 300));
    frames(30);  // the offer's entrance
    coins()->amount = 50;
    coins()->amountChanged();
    EXPECT_TRUE(GameManagerBase::i()->inGame);
    ASSERT_EQ(offer()->getNextContinuePrice()->_amount(), 100);
    EXPECT_EQ(text(std::string(kOffer) + "/PriceAmount"), "100");
  }
  static Commodity* coins() { return component<Commodity>("Commodities/Coins"); }
  static ContinueDialog* offer() { return component<ContinueDialog>(kOffer); }
  static bool questionShown() {
    return MessageBox::i()->isOpen() && MessageBox::i()->title->text() == "Not enough coins";
  }
  // Continue tapped short of coins: the question is over the offer at once, the offer still open
  // under it with its countdown stopped, and nothing paid.
  void tapContinueShort() {
    tap(std::string(kOffer) + "/Continue");
    ASSERT_TRUE(questionShown()) << "the coins' question belongs over the offer";
    EXPECT_EQ(MessageBox::i()->content->text(), "Get more coins in the store?");
    EXPECT_TRUE(active(kOffer));
    EXPECT_FALSE(offer()->_runningTimer()) << "the countdown waits for the answer";
    EXPECT_EQ(coins()->_amount(), 50);
    // The backdrop lies between the two: the offer is dimmed, and its buttons take no taps.
    GameObject* backdrop = findObject("UI/SafeArea/Backdrop");
    ASSERT_TRUE(backdrop && backdrop->activeSelf());
    EXPECT_GT(backdrop->siblingIndex(), findObject(kOffer)->siblingIndex());
    EXPECT_LT(backdrop->siblingIndex(), findObject("UI/SafeArea/MessageBox")->siblingIndex());
    for (const char* button : {"/Exit", "/Continue"}) {
      tap(std::string(kOffer) + button);
      EXPECT_TRUE(active(kOffer)) << button;
      EXPECT_TRUE(questionShown()) << button;
    }
  }
};

// Later and the back key answer the question: the offer is there again with its countdown
// restarted, and a countdown run out ends the run as declined, back on the menu with no
// question left over.
TEST_F(ContinueOfferSession, ShortOfCoinsTheQuestionOpensOverTheOfferAndLeadsBackToIt) {
  for (bool backKey : {false, true}) {
    SCOPED_TRACE(backKey ? "back key" : "Later");
    if (backKey) TearDown();
    runToTheOffer();
    tapContinueShort();
    frames(30);  // the question's entrance
    if (backKey) press(KeyCode::Escape);
    else tap(kAnswers + "/LaterButton");
    frames(2);
    EXPECT_FALSE(MessageBox::i()->isOpen());
    ASSERT_TRUE(active(kOffer)) << "the back key answered the question, not the offer";
    ASSERT_TRUE(offer()->_runningTimer()) << "the countdown goes again";
    EXPECT_GT(offer()->_runningTimer()->_fractionPassed(), -1e-6f);
    EXPECT_LT(offer()->_runningTimer()->_fractionPassed(), 0.1f) << "from its full duration";
    EXPECT_TRUE(GameManagerBase::i()->inGame);
    // The countdown is 6 s: it runs out, and the run ends as declined.
    ASSERT_TRUE(untilActive(kMenu, 9));
    EXPECT_FALSE(active(kOffer));
    EXPECT_FALSE(GameManagerBase::i()->inGame);
    frames(60);
    EXPECT_FALSE(questionShown()) << "no question is left over for the menu";
    // No continue was paid; the run's picked-up coins were.
    EXPECT_EQ(coins()->_amount(), 50 + GameManagerBase::i()->gameplayResults.getInt("pickedUpCoins", -100));
  }
}

// Yes opens the store in place of the offer (one panel at a time, its taps its own); leaving the
// store brings the offer back with its countdown going again.
TEST_F(ContinueOfferSession, ShortOfCoinsYesOpensTheStoreAndTheOfferWaitsForTheWayBack) {
  runToTheOffer();
  tapContinueShort();
  frames(30);
  tap(kAnswers + "/YesButton");
  ASSERT_TRUE(untilActive(kStore, 1));
  frames(30);
  EXPECT_FALSE(active(kOffer)) << "the store is not covered by the offer";
  EXPECT_FALSE(active("UI/SafeArea/Backdrop"));
  EXPECT_TRUE(offer()->_isOpen()) << "the offer is still on";
  EXPECT_TRUE(GameManagerBase::i()->inGame);
  // Back leaves the store.
  press(KeyCode::Escape);
  ASSERT_TRUE(untilActive(kOffer, 1)) << "the offer is still there";
  EXPECT_FALSE(active(kStore));
  EXPECT_TRUE(active("UI/SafeArea/Gameplay"));
  EXPECT_FALSE(MessageBox::i()->isOpen());
  ASSERT_TRUE(offer()->_runningTimer()) << "its countdown goes again";
  // Declined with its own button, the run ends.
  frames(30);
  tap(std::string(kOffer) + "/Exit");
  ASSERT_TRUE(untilActive(kMenu, 3));
  EXPECT_FALSE(GameManagerBase::i()->inGame);
  frames(60);
  EXPECT_FALSE(questionShown());
}

// Coins bought in the store the question opened pay the continue at once: the store closes and
// the run goes on in view, not behind it.
TEST_F(ContinueOfferSession, CoinsBoughtInTheStorePayTheContinueAndTheRunGoesOnInView) {
  runToTheOffer(R"({"answer": "success"})");
  tapContinueShort();
  frames(30);
  tap(kAnswers + "/YesButton");
  ASSERT_TRUE(untilActive(kStore, 1));
  frames(30);
  auto* pack = component<CashProduct>((kCash + "/coins_small").c_str());
  ASSERT_TRUE(pack);
  pack->buy();  // its Buy button's call
  for (int i = 0; i < 120 && offer()->_isOpen(); ++i) frames(1);
  EXPECT_FALSE(offer()->_isOpen()) << "the continue is paid";
  EXPECT_EQ(offer()->continueTimes, 1);
  frames(30);
  EXPECT_FALSE(active(kStore)) << "the store closes for the run";
  EXPECT_FALSE(active(kOffer));
  EXPECT_TRUE(active("UI/SafeArea/Gameplay"));
  EXPECT_TRUE(GameManagerBase::i()->inGame) << "the run goes on";
}

}  // namespace
