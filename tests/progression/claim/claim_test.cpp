// The claim dialog: when it opens instead of paying at once, which factor it offers, and that a
// paid claim pays the multiplied value only.
#include <gtest/gtest.h>

#include <functional>

#include "../../economy/commodity/CommodityFixture.h"
#include "../../economy/commodity/MarksStage.h"
#include "engine/core/Time.h"
#include "progression/claim/ClaimValueDialog.h"
#include "progression/claim/GameplayCurrencyDeliverer.h"
#include "ui/ModalDialogs.h"

namespace economytest {
namespace {

using namespace engine;

class ClaimTest : public CommodityTest {
protected:
  void SetUp() override {
    CommodityTest::SetUp();
    coins = make("Coins", [](Commodity& c) { c.maxAmount = 100000; });
    gems = make("Gems", [](Commodity& c) { c.maxAmount = 100000; });
    GameObject* g = GameObject::create("ClaimDialog");
    g->setActive(false);
    dialog = g->addComponent<ClaimValueDialog>();
    dialog->doubleButton = Ref<GameObject>(GameObject::create("Double"));
    dialog->tripleButton = Ref<GameObject>(GameObject::create("Triple"));
    dialog->doubleClaimPrice = CommodityValue(gems, 1);
  }
  Commodity* coins = nullptr;
  Commodity* gems = nullptr;
  ClaimValueDialog* dialog = nullptr;
};

TEST_F(ClaimTest, PaysAtOnceWhenTheDialogDoesNotApply) {
  struct Case {
    const char* name;
    float amount;
    float minLimit, maxLimit;
    bool remoteOn;
    bool opens;
  } cases[] = {
      {"plain", 30, -1, -1, true, true},
      {"zero", 0, -1, -1, true, false},
      {"remote off", 30, -1, -1, false, false},
      {"below min", 5, 10, -1, true, false},
      {"at min", 10, 10, -1, true, true},
      {"above max", 60, -1, 50, true, false},
      {"limits off at 0", 60, 0, 0, true, true},
  };
  PrefsBundle* b = bundle();
  for (const Case& c : cases) {
    // Closing the offer of the case before pays it; the count starts after that.
    dialog->gameObject()->setActive(false);
    coins->add(-coins->amount, false, false);
    dialog->doubleClaimMinLimit = c.minLimit;
    dialog->doubleClaimMaxLimit = c.maxLimit;
    dialog->remoteActiveToggle.bundle = Ref<PrefsBundle>(b);
    dialog->remoteActiveToggle.key = "ClaimDialogOn";
    dialog->remoteActiveToggle.setBool(c.remoteOn);
    dialog->show(CommodityValue(coins, c.amount));
    EXPECT_EQ(dialog->gameObject()->activeSelf(), c.opens) << c.name;
    EXPECT_FLOAT_EQ(coins->amount, c.opens ? 0 : c.amount) << c.name;
  }
}

TEST_F(ClaimTest, SmallAmountsAreOfferedThreeTimesOver) {
  dialog->tripleMaxLimit = 50;
  struct Case {
    float amount;
    bool triple;
    float multiplied;
  } cases[] = {{40, true, 120}, {50, true, 150}, {60, false, 120}};
  for (const Case& c : cases) {
    dialog->show(CommodityValue(coins, c.amount));
    EXPECT_EQ(dialog->tripleButton->activeSelf(), c.triple) << c.amount;
    EXPECT_EQ(dialog->doubleButton->activeSelf(), !c.triple) << c.amount;
    EXPECT_FLOAT_EQ(dialog->multipliedValue.getAmount(), c.multiplied) << c.amount;
  }
}

TEST_F(ClaimTest, PaidClaimPaysOnlyTheMultipliedValue) {
  gems->add(1, false, false);
  dialog->show(CommodityValue(coins, 30));
  dialog->claimDouble();
  EXPECT_FLOAT_EQ(coins->amount, 60);
  EXPECT_FLOAT_EQ(gems->amount, 0);
  EXPECT_FALSE(dialog->gameObject()->activeSelf());
}

TEST_F(ClaimTest, UnpaidClaimLeavesTheDialogOpenAndRetriesAfterAPurchase) {
  dialog->show(CommodityValue(coins, 30));
  dialog->claimDouble();
  EXPECT_TRUE(dialog->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(coins->amount, 0);
  ASSERT_FALSE(messages.empty()) << "the price's not-enough flow opened";
  dialog->claim();
  EXPECT_FLOAT_EQ(coins->amount, 30);
}

// The offered coins are the player's: however the open dialog goes away without a claim, the
// plain value is paid, once; a claim made first is not paid again.
TEST_F(ClaimTest, ClosingWithoutAClaimPaysThePlainValueOnce) {
  struct Case {
    const char* name;
    bool claimFirst;
    std::function<void(ClaimValueDialog*)> close;
    float paid;
  };
  const Case cases[] = {
      {"hidden", false, [](ClaimValueDialog* d) { d->hide(); }, 30},
      {"deactivated", false, [](ClaimValueDialog* d) { d->gameObject()->setActive(false); }, 30},
      {"parent deactivated", false, [](ClaimValueDialog* d) { d->transform()->parent()->gameObject()->setActive(false); }, 30},
      {"game quits", false, [](ClaimValueDialog* d) { d->onApplicationQuit(); }, 30},
      {"destroyed", false, [](ClaimValueDialog* d) { Object::destroyImmediate(d->gameObject()); }, 30},
      {"claimed, then hidden", true, [](ClaimValueDialog* d) { d->hide(); }, 30},
      {"claimed, then the game quits", true, [](ClaimValueDialog* d) { d->onApplicationQuit(); }, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* parent = GameObject::create("Parent");
    GameObject* g = GameObject::create("Dialog");
    g->transform()->setParent(parent->transform());
    g->setActive(false);
    ClaimValueDialog* d = g->addComponent<ClaimValueDialog>();
    coins->add(-coins->amount, false, false);
    d->show(CommodityValue(coins, 30));
    ASSERT_TRUE(g->activeSelf());
    if (c.claimFirst) d->claim();
    c.close(d);
    EXPECT_FLOAT_EQ(coins->amount, c.paid);
    Object::destroyImmediate(parent);
    EXPECT_FLOAT_EQ(coins->amount, c.paid) << "paid again at destruction";
  }
}

// A paid claim waiting for its purchase when the dialog closes: the plain value is paid then,
// and the purchase later claims nothing more.
TEST_F(ClaimTest, AClaimStillWaitingForItsPriceIsPaidPlainAtClose) {
  dialog->show(CommodityValue(coins, 30));
  dialog->claimDouble();
  ASSERT_FLOAT_EQ(coins->amount, 0);
  dialog->hide();
  EXPECT_FLOAT_EQ(coins->amount, 30);
  gems->add(1, false, false);
  dialog->claimDouble();
  EXPECT_FLOAT_EQ(coins->amount, 30);
  EXPECT_FLOAT_EQ(gems->amount, 1);
}

// Offered while another dialog is open, the claim waits its turn, and the coins are owed from
// the offer on: the game quitting meanwhile pays them, once; otherwise the dialog opens when the
// other one closes and its claim pays them, once.
TEST_F(ClaimTest, AClaimWaitingBehindAnotherDialogIsOwedFromItsOffer) {
  GameObject::create("Dialogs")->addComponent<ModalDialogs>();
  dialog->gameObject()->addComponent<ModalDialog>();
  for (bool quitWhileWaiting : {true, false}) {
    SCOPED_TRACE(quitWhileWaiting ? "the game quits while it waits" : "its turn comes");
    coins->add(-coins->amount, false, false);
    GameObject* other = GameObject::create("Other");
    other->setActive(false);
    other->addComponent<ModalDialog>();
    other->setActive(true);
    dialog->show(CommodityValue(coins, 30));
    ASSERT_FALSE(dialog->gameObject()->activeSelf()) << "it waits behind the open dialog";
    EXPECT_FLOAT_EQ(coins->amount, 0);
    if (quitWhileWaiting) {
      dialog->onApplicationQuit();
      EXPECT_FLOAT_EQ(coins->amount, 30);
    }
    Object::destroyImmediate(other);
    EXPECT_EQ(dialog->gameObject()->activeSelf(), !quitWhileWaiting) << "a paid offer does not open";
    if (!quitWhileWaiting) dialog->claim();
    dialog->hide();
    EXPECT_FLOAT_EQ(coins->amount, 30);
  }
}

TEST_F(ClaimTest, DelivererPaysOnlyWhenAskedToAddAtOnce) {
  GameplayCurrencyDeliverer* d = GameObject::create("Deliverer")->addComponent<GameplayCurrencyDeliverer>();
  d->targetCommodity = Ref<Commodity>(coins);
  d->deliverCoins({1, 2, 0}, 5, false, 0);
  EXPECT_FLOAT_EQ(coins->amount, 0);
  d->deliverCoins({1, 2, 0}, 5, true, 0);
  EXPECT_FLOAT_EQ(coins->amount, 5);
}

// With the interface's mark animator: a delivery flies its coins as one quick mark, a throw-away
// as three marks to the animator's throw-away area; neither pays unless asked to.
TEST_F(ClaimTest, DelivererFliesItsCoinMarks) {
  TweenModule tweens;
  engine_->addModule(&tweens);
  MarksStage stage;
  stage.build();
  frames(1);
  ASSERT_EQ(stage.animator->commodityThrowAwayUIArea.type(), UIArea::AreaType::RECT);
  GameplayCurrencyDeliverer* d = GameObject::create("Deliverer")->addComponent<GameplayCurrencyDeliverer>();
  d->targetCommodity = Ref<Commodity>(coins);
  d->uiCanvas = Ref<Canvas>(stage.canvasObject->getComponent<Canvas>());

  d->deliverCoins({1, 2, 0}, 5, false, 120);
  ASSERT_EQ(stage.marks().size(), 1u);
  EXPECT_EQ(stage.marks()[0]->text->text(), "+5");
  EXPECT_FLOAT_EQ(coins->amount, 0);
  EXPECT_FLOAT_EQ(d->coinTargetPoint.position.y - d->coinSourcePoint.position.y, 120) << "raised by the screen bias";
  const double start = Time::time();
  while (Time::time() < start + 1.75 * 0.3 + 0.05) frames(1);
  EXPECT_TRUE(stage.marks().empty()) << "a delivery mark flies at 0.3 times the usual time";

  d->throwAwayCollectedCoins({1, 2, 0}, 7);
  ASSERT_EQ(stage.marks().size(), 3u);
  EXPECT_EQ(stage.marks()[0]->text->text(), "+3") << "7 in 3 marks: +3, +2, +2";
  EXPECT_EQ(stage.marks()[2]->text->text(), "+2");
  EXPECT_FLOAT_EQ(coins->amount, 0) << "thrown-away coins are not paid";
  EXPECT_EQ(stage.animator->containerArea.type(), UIArea::AreaType::NONE);
  // They fly down to the throw-away strip: past half way before the first can arrive.
  const double thrown = Time::time();
  while (Time::time() < thrown + 0.9) frames(1);
  ASSERT_EQ(stage.marks().size(), 3u);
  for (FlyingMark* m : stage.marks()) EXPECT_LT(RectTransform::of(m->gameObject())->anchoredPosition3D().y, -300);
}

}  // namespace
}  // namespace economytest
