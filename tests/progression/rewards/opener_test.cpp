// The container opener: what each kind of container hands out and which box tells it, the
// one-shot listeners, the doubling offer and its answers, a doubling paid after a purchase in
// the store, the verification question and the contract the economy opens through.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "RewardsFixture.h"
#include "contracts/Rewards.h"
#include "economy/containers/AutoCommodityValueContainer.h"
#include "economy/containers/CommodityValueContainer.h"
#include "economy/containers/ItemModifierContainer.h"
#include "economy/containers/MultiValueContainer.h"
#include "economy/items/ItemModificationCatalog.h"
#include "progression/rewards/ContainerOpener.h"
#include "progression/rewards/RewardsContract.h"
#include "services/Analytics.h"
#include "engine/services/AnalyticsService.h"
#include "engine/services/Services.h"

namespace rewardstest {
namespace {

using engine::GameObject;
using engine::Ref;
using Result = MessageBox::Result;

// An item container whose opening does not ask first whether its item can still be delivered,
// as a container of another source may open: the delivery itself is then refused.
class UncheckedItemContainer : public ItemContainer {
public:
  // The qualified call goes straight to Container's version and passes over what ItemContainer
  // does in its own.
  bool open() override { return Container::open(); }
};

// Fixture for the opener: a player with 100 coins, two pets, an inventory, a hat modifier and one
// opener wired as a scene would wire it. Tests open a container, press the box's buttons and then
// compare amounts, the title on screen and what the listeners heard.
class OpenerTest : public RewardsTest {
protected:
  void SetUp() override {
    RewardsTest::SetUp();
    // The absolute coin amounts expected in the tests count from this 100.
    coins->add(100, false, false);
    // The cat has no "maxAmount" and can be given again and again, while the owl is full after
    // one. The doubling and refusal tests rest on that difference.
    pets = catalog("Pets", R"(
        {"id": "cat", "title": "Cat", "openInfo": "Purrs.", "icon": "sprites/cat", "iconObject": "cat_model"},
        {"id": "owl", "title": "Owl", "maxAmount": 1})");
    // The modifier in the next catalog names its target inventory "PetInventory", so this name has
    // to match.
    owned = inventory("PetInventory", pets);
    hats = catalog<ItemModificationCatalog>("Hats", R"(
        {"id": "catHat", "title": "Red hat", "Type": "ItemModifier", "modifierTargetItemId": "cat",
         "modifierTargetInventory": {"name": "PetInventory", "type": "Inventory"},
         "modifications": [{"type": "ADD", "key": "hat", "value": "red"}]})");
    // Every view gets a title of its own, so the title on screen tells both which view the opener
    // chose and how it filled the placeholders.
    opener = object<ContainerOpener>("Opener", [this](ContainerOpener& o) {
      o.openVerification.title = "Open ${name} for ${price}?";
      // Only OK runs this view's callback, so cancelling the question opens nothing. The doubling
      // boxes do not set this, since their other answers must reach the opener too, as a decline.
      o.openVerification.callbackOnlyOnOK = true;
      o.openResultInfoForItems.title = "item ${name}";
      o.openResultInfoForItems.content = "${openInfo}";
      o.openResultInfoForDoubleableItems.title = "item ${name}, double for ${price}?";
      o.openResultInfoForValues.title = "value ${name}";
      o.openResultInfoForDoubleableValues.title = "value ${name}, double for ${price}?";
      o.openDoubleResultInfoForValues.title = "doubled ${name}";
      o.openDoubleResultInfoForItems.title = "doubled item ${name}";
      o.doublePrice = CurrencyValue(coins, 20);
      o.allowDoubling.bundle = Ref<PrefsBundle>(bundle());
      o.allowDoubling.key = "ALLOW_DOUBLING";
      // The scene's wiring: the doubleable boxes answer the doubling, the question's OK opens.
      for (MessageBoxView* v : {&o.openResultInfoForDoubleableItems, &o.openResultInfoForDoubleableValues})
        v->readyCallback->persistent.push_back({Ref<engine::Object>(&o), "doubleLastOpenedContainer", {}, false});
      o.openVerification.readyCallback->persistent.push_back({Ref<engine::Object>(&o), "openImmediately", {}, false});
    });
  }

  // The container has no price, so opening it costs nothing and only the amount and a doubling
  // change the coins.
  std::shared_ptr<CommodityValueContainer> coinBox(float amount, bool doubleable = false) {
    auto c = std::make_shared<CommodityValueContainer>(std::make_shared<CommodityValue>(coins, amount));
    c->setCanBeDoubled(doubleable);
    return c;
  }
  // A null inventory falls back to the owned one, so this helper cannot build a container without
  // a target. The case that needs one makes its container itself.
  std::shared_ptr<ItemContainer> petBox(const char* id, bool doubleable = false, Inventory* to = nullptr) {
    auto c = std::make_shared<ItemContainer>();
    c->setContent(id, pets, to ? to : owned);
    c->setCanBeDoubled(doubleable);
    return c;
  }
  // A listener for the next opening, recording what it hears.
  void listen() { opener->_containerOpenedNotification().addPermanentListener([this](bool d) { heard.push_back(d); }); }
  // The box on screen: its title, "" when none shows.
  std::string shown() const { return box->isOpen() && box->_shownView() ? box->_shownView()->getFinalTitle() : ""; }
  // The amount the box on screen shows, 0 for none.
  float shownAmount() const {
    // The value is optional: an item's box has none, and that reads as 0 here.
    const auto& v = box->_shownView();
    return v && v->commodityValue ? v->commodityValue->getAmount() : 0.0f;
  }
  // The listeners are added as permanent, yet the tests expect 0 once an opening is over: it is
  // the opener that drops them, whether they were told or not.
  size_t listeners() const { return opener->_containerOpenedNotification().listenerCount(); }

  Catalog* pets = nullptr;
  Inventory* owned = nullptr;
  ItemModificationCatalog* hats = nullptr;
  ContainerOpener* opener = nullptr;
  std::vector<bool> heard;  // what the listeners heard, in order
};

// Each kind hands out its content and tells it in its box; what hands out nothing shows no
// box and drops its listeners unheard.
TEST_F(OpenerTest, EachKindHandsOutItsContent) {
  // The modifier needs a cat to put its hat on. It also explains the count of 2 after the item
  // case.
  owned->add(pets->getItemWithId("cat"));
  // An empty box title means that no box may show. The given check runs after the opening and
  // looks at the player's goods, not at the box.
  const struct Case {
    const char* name;
    std::function<std::shared_ptr<CommonContainer>()> container;
    const char* box;
    bool heard;
    std::function<bool()> given;
  } cases[] = {
      {"an item into its inventory", [this] { return petBox("cat"); }, "item Cat", true,
       [this] { return owned->getAmountOfItemsWithId("cat") == 2; }},
      {"a modifier applied to its item",
       [this] {
         auto c = std::make_shared<ItemModifierContainer>();
         // The qualified call picks the overload that takes the item itself instead of an id, a
         // catalog and an inventory.
         c->ContainerOf<Item>::setContent(hats->getItemWithId("catHat"));
         return c;
       },
       "item Red hat", true, [this] { return owned->getItemWithId("cat")->_state()->getString("hat", "") == "red"; }},
      {"an amount to its commodity", [this] { return coinBox(50); }, "value 50 coins", true,
       [this] { return coins->amount == 150; }},
      {"a self-sizing amount",
       [this] {
         auto value = std::make_shared<AutoCommodityValue>(coins, 7);
         // With adjusting off the value stays at the 7 it was made with, so 100 coins become 107.
         value->autoAdjust = false;
         return std::make_shared<AutoCommodityValueContainer>(value);
       },
       "value 7 coins", true, [this] { return coins->amount == 107; }},
      {"an item missing from its catalog", [this] { return petBox("ghost", false, nullptr); }, "", false,
       [this] { return owned->Length() == 1; }},
      {"an item with nowhere to go",
       [this] {
         // Built by hand because petBox would put the owned inventory in place of null.
         auto c = std::make_shared<ItemContainer>();
         c->setContent("cat", pets, nullptr);
         return c;
       },
       "", false, [this] { return owned->Length() == 1; }},
      {"a kind the opener cannot hand out",
       [this] {
         auto c = std::make_shared<MultiValueContainer>(std::make_shared<MultiValue>());
         // The price makes the case stricter: the coins must still be 100, so nothing is charged
         // for a kind that hands out nothing.
         c->_price(std::make_shared<CommodityValue>(coins, 10));
         return c;
       },
       "", false, [this] { return coins->amount == 100; }},
  };
  for (const Case& c : cases) {
    // Each case from the same start.
    while (box->isOpen()) box->OnOkPressed();
    // The difference may be negative: after the 50 coin case it is 100 - 150 = -50, which brings
    // the amount back to 100.
    coins->add(100 - coins->amount, false, false);
    while (owned->Length() > 1) owned->removeOneItemWith(owned->items.back()->_idOrEmpty());
    // Takes off the hat an earlier case may have put on, so the modifier case proves its own
    // effect.
    owned->getItemWithId("cat")->_state()->removeValue("hat");
    heard.clear();
    listen();
    opener->openImmediately(c.container());
    EXPECT_EQ(shown(), c.box) << c.name;
    // The listener's argument tells whether the opening was doubled, so a plain opening is heard
    // once, as false.
    EXPECT_EQ(heard, c.heard ? std::vector<bool>{false} : std::vector<bool>{}) << c.name;
    EXPECT_EQ(listeners(), 0u) << c.name << ": each listener hears one opening at most";
    EXPECT_TRUE(c.given()) << c.name;
  }
}

TEST_F(OpenerTest, AnItemBoxShowsTheItem) {
  opener->openImmediately(petBox("cat"));
  const auto& v = box->_shownView();
  ASSERT_TRUE(v);
  EXPECT_EQ(v->getFinalTitle(), "item Cat");
  EXPECT_EQ(v->getFinalContent(), "Purrs.");
  EXPECT_EQ(v->dynamicImage, "sprites/cat");
  EXPECT_EQ(v->instantiateObject, "cat_model");
  // An item's box carries no commodity value.
  EXPECT_EQ(shownAmount(), 0);
  box->OnOkPressed();
  // Without icon objects the box gets no model to instantiate, even though the cat still has an
  // "iconObject".
  opener->useIconObjects = false;
  opener->openImmediately(petBox("cat"));
  EXPECT_EQ(box->_shownView()->instantiateObject, "");
  // The scene's view keeps its placeholders for the next opening.
  EXPECT_EQ(opener->openResultInfoForItems.getFinalTitle(), "");
  box->OnOkPressed();

  // An amount's box shows no picture of the scene's; a caller's box keeps its own.
  opener->openResultInfoForValues.setImage("sprites/scene_picture");
  opener->openResultInfoForValues.setInstantiateObject("scene_model");
  MessageBoxView callers;
  callers.setImage("sprites/callers_picture");
  callers.setInstantiateObject("callers_model");
  // Without a view of the caller's the scene's view is used and its pictures are dropped. With
  // one, its picture and model stay. The amount of 5 is filled in both ways.
  const struct Case {
    const MessageBoxView* view;
    const char *image, *object;
  } cases[] = {{nullptr, "", ""}, {&callers, "sprites/callers_picture", "callers_model"}};
  for (const Case& c : cases) {
    opener->openImmediately(coinBox(5), std::nullopt, nullptr, c.view);
    ASSERT_TRUE(box->_shownView());
    EXPECT_EQ(box->_shownView()->dynamicImage, c.image);
    EXPECT_EQ(box->_shownView()->instantiateObject, c.object);
    EXPECT_EQ(shownAmount(), 5);
    box->OnOkPressed();
  }
}

// The item is not told as received when the inventory refused it: no box, no doubling offer,
// and the opening fails as a refused price does.
TEST_F(OpenerTest, AnItemTheInventoryRefusesIsNotShownAsGiven) {
  // One owl is already its "maxAmount" of 1, so the inventory turns the second away.
  owned->add(pets->getItemWithId("owl"));
  auto c = std::make_shared<UncheckedItemContainer>();
  c->setContent("owl", pets, owned);
  // Doubling is allowed on the container, so the missing offer below can only come from the
  // refused delivery.
  c->setCanBeDoubled(true);
  listen();
  opener->openImmediately(c);
  EXPECT_EQ(shown(), "");
  EXPECT_EQ(owned->getAmountOfItemsWithId("owl"), 1);
  EXPECT_FALSE(opener->_waitingForDoubling());
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(listeners(), 0u);
  // An OK with a remembered container would take the price of 20 and leave fewer than 100 coins.
  opener->doubleLastOpenedContainer(Result::OK);
  EXPECT_EQ(coins->amount, 100) << "nothing to double, nothing paid";
}

TEST_F(OpenerTest, ARefusedPriceOpensNothingAndDropsItsListeners) {
  auto c = coinBox(50);
  // The price of 500 is more than the 100 coins there are, so the payment fails before anything is
  // handed out.
  c->_price(std::make_shared<CommodityValue>(coins, 500));
  listen();
  opener->openImmediately(c);
  EXPECT_EQ(coins->amount, 100);
  EXPECT_EQ(messages.size(), 1u) << "the commodity's own not-enough message";
  EXPECT_EQ(listeners(), 0u);
  box->OnOkPressed();
  // This opening succeeds and tells its listeners false. Had the refused opening's listener
  // stayed, heard would hold that entry.
  opener->openImmediately(coinBox(5));
  EXPECT_TRUE(heard.empty()) << "the refused opening's listener never hears a later one";
}

// Which openings offer to double, in which box, and whether the opening is over at once.
TEST_F(OpenerTest, DoublingIsOfferedWhereItCanBeHad) {
  // A null of the view's type, for the rows that leave the choice of box to the opener.
  const MessageBoxView* const none = nullptr;
  MessageBoxView alternative;
  alternative.title = "a box of the caller's for ${name}";
  // Whether to offer is decided after the delivery: the owl goes in, the inventory is then at its
  // limit of 1, and a second owl could not be given, so its box makes no offer.
  const struct Case {
    const char* name;
    std::function<std::shared_ptr<CommonContainer>()> container;
    bool allowDoubling;
    const MessageBoxView* view;
    const char* box;
    bool offered;
  } cases[] = {
      {"an amount", [this] { return coinBox(50, true); }, true, none, "value 50 coins, double for 20 coins?", true},
      {"an amount, doubling stored off", [this] { return coinBox(50, true); }, false, none, "value 50 coins", false},
      {"an amount that cannot be doubled", [this] { return coinBox(50, false); }, true, none, "value 50 coins", false},
      {"a self-sizing amount, doubling stored off",
       [this] {
         auto value = std::make_shared<AutoCommodityValue>(coins, 30);
         // Doubling is stored off in this case, yet the offer is still made: the stored switch
         // holds back the plain amount in the row above but not a self-sizing one.
         value->autoAdjust = false;
         auto c = std::make_shared<AutoCommodityValueContainer>(value);
         c->setCanBeDoubled(true);
         return c;
       },
       false, none, "value 30 coins, double for 20 coins?", true},
      {"an item the inventory takes again", [this] { return petBox("cat", true); }, true, none,
       "item Cat, double for 20 coins?", true},
      {"an item at its maxAmount after this one", [this] { return petBox("owl", true); }, true, none, "item Owl", false},
      {"the caller's box keeps the offer", [this] { return coinBox(50, true); }, true, &alternative,
       "a box of the caller's for 50 coins", true},
  };
  for (const Case& c : cases) {
    while (box->isOpen()) box->OnOkPressed();
    // Ends an offer the previous case may have left standing. It comes before heard is cleared, so
    // an answer told to an old listener does not count for this case.
    opener->doNotDoubleLastOpenedContainer();
    heard.clear();
    opener->allowDoubling.setBool(c.allowDoubling);
    listen();
    opener->openImmediately(c.container(), std::nullopt, nullptr, c.view);
    EXPECT_EQ(shown(), c.box) << c.name;
    EXPECT_EQ(opener->_waitingForDoubling(), c.offered) << c.name;
    // While an offer stands the opening is not over, so nothing is heard until it is answered.
    // Without an offer the listener hears false at once.
    EXPECT_EQ(heard, c.offered ? std::vector<bool>{} : std::vector<bool>{false}) << c.name;
  }
}

// OK and CUSTOM1 double; the other answers decline; the doubled box shows the whole amount.
TEST_F(OpenerTest, TheAnswerToTheOfferDoublesOrDeclines) {
  // The box hands out 50, so 100 becomes 150. Doubling then takes 20 and gives another 50, which
  // makes 180. The custom buttons are pressed by their distance from CUSTOM1, so CUSTOM2 is button
  // 1 and CUSTOM3 button 2; this needs the three enumerators to follow one another.
  const struct Case {
    Result answer;
    bool doubled;
    float coinsAfter;
  } cases[] = {{Result::OK, true, 180},
               {Result::CUSTOM1, true, 180},
               {Result::CANCEL, false, 150},
               {Result::CUSTOM2, false, 150},
               {Result::CUSTOM3, false, 150}};
  for (const Case& c : cases) {
    coins->add(100 - coins->amount, false, false);
    heard.clear();
    listen();
    opener->openImmediately(coinBox(50, true));
    ASSERT_EQ(shown(), "value 50 coins, double for 20 coins?");
    // The box's own answer reaches the opener through the scene's wiring.
    if (c.answer == Result::OK) box->OnOkPressed();
    else if (c.answer == Result::CANCEL) box->OnCancelPressed();
    else box->OnCustomButtonPressed(int(c.answer) - int(Result::CUSTOM1));
    const int answer = int(c.answer);
    EXPECT_EQ(coins->amount, c.coinsAfter) << answer;
    EXPECT_EQ(shown(), c.doubled ? "doubled 100 coins" : "") << answer;
    if (c.doubled) {
      // The doubled box counts both halves, 50 + 50, and not just the second one.
      EXPECT_EQ(shownAmount(), 100) << answer;
    }
    // Exactly one entry: the listener is told once, after the answer, and not also when the first
    // half is handed out.
    EXPECT_EQ(heard, std::vector<bool>{c.doubled}) << answer;
    EXPECT_FALSE(opener->_waitingForDoubling()) << answer << ": the offer is over";
    while (box->isOpen()) box->OnOkPressed();
    // Nothing is left to double later.
    opener->doubleLastOpenedContainer(Result::OK);
    // A second doubling would take 20 and give 50, so a kept container would show as 210 instead
    // of 180, or 180 instead of 150.
    EXPECT_EQ(coins->amount, c.coinsAfter) << answer;
  }
}

TEST_F(OpenerTest, ADoubledItemIsGivenTwice) {
  listen();
  opener->openImmediately(petBox("cat", true));
  // The first cat is already in the inventory when this OK comes. It pays 100 - 20 = 80 and brings
  // the second cat.
  box->OnOkPressed();
  EXPECT_EQ(owned->getAmountOfItemsWithId("cat"), 2);
  EXPECT_EQ(coins->amount, 80);
  EXPECT_EQ(shown(), "doubled item Cat");
  EXPECT_EQ(heard, std::vector<bool>{true});
}

// An offer the player cannot pay: the event tells false unless a store purchase in the
// commodity's own question pays it, and that one retry goes with the question's end or with a
// new opening.
class UnpaidDoublingTest : public OpenerTest {
protected:
  // The base set-up has to run first, since it makes the opener whose price is replaced here.
  void SetUp() override {
    OpenerTest::SetUp();
    gems = make("Gems", [](Commodity& c) {
      c.unit.name = "gem";
      c.unit.namePlural = "gems";
    });
    // The player starts without gems, so a price of 3 cannot be paid until a test adds some.
    opener->doublePrice = CurrencyValue(gems, 3);
  }
  // The doubling of 50 coins asked and refused for want of gems.
  void askAndRefuse() {
    listen();
    opener->openImmediately(coinBox(50, true));
    box->OnOkPressed();
    // The first 50 coins were given with the opening and stay. Only the second 50 are held back by
    // the missing gems.
    EXPECT_EQ(coins->amount, 150);
  }
  void buyGems(float amount) {
    // The gems are credited before the completion is announced, because the retry runs on the
    // announcement and pays from the amount it finds then. The store must be set before this is
    // called.
    gems->add(amount, false, false);
    store->purchaseCompletedNotification.invoke();
  }
  Commodity* gems = nullptr;
  // Null until a test makes a store; one test relies on there being none.
  CommodityStore* store = nullptr;
};

TEST_F(UnpaidDoublingTest, WithoutAStoreTheOfferEndsAtOnce) {
  askAndRefuse();
  EXPECT_EQ(messages, std::vector<CommodityMessage>{CommodityMessage::NOT_ENOUGH_NO_STORE});
  EXPECT_EQ(heard, std::vector<bool>{false});
  EXPECT_FALSE(opener->_waitingForDoubling());
  gems->add(5, false, false);
  // With 5 gems the price of 3 could now be paid, so the unchanged amounts show that no retry is
  // waiting.
  opener->retryDouble();
  EXPECT_EQ(coins->amount, 150) << "no retry was kept";
  EXPECT_EQ(gems->amount, 5);
}

TEST_F(UnpaidDoublingTest, APurchaseInTheStoreFlowPaysItOnce) {
  store = makeStore();
  // The link to a store changes the refusal from NOT_ENOUGH_NO_STORE to NOT_ENOUGH, and with it
  // the offer stays open for a purchase.
  gems->store = Ref<CommodityStore>(store);
  // The optional meanwhile step runs between the refusal and the purchase. Buying 5 gems pays the
  // 3 and leaves 2; buying 2 pays nothing and leaves both.
  const struct Case {
    const char* name;
    std::function<void()> meanwhile;
    float bought;
    bool doubled;
  } cases[] = {
      {"bought enough", {}, 5, true},
      {"bought too little", {}, 2, false},
      {"the question closed first", [this] { box->OnCancelPressed(); }, 5, false},
      {"another opening first", [this] { opener->openImmediately(coinBox(1)); }, 5, false},
  };
  for (const Case& c : cases) {
    while (box->isOpen()) box->OnCancelPressed();
    coins->add(100 - coins->amount, false, false);
    // Back to no gems, otherwise the leftovers of the last case would pay the doubling and nothing
    // would be refused.
    gems->add(-gems->amount, false, false);
    heard.clear();
    messages.clear();
    askAndRefuse();
    ASSERT_EQ(messages, std::vector<CommodityMessage>{CommodityMessage::NOT_ENOUGH}) << c.name;
    EXPECT_TRUE(heard.empty()) << c.name << ": the opening waits for the store";
    if (c.meanwhile) c.meanwhile();
    // Read after the meanwhile step, because the other opening adds a coin of its own: 150 becomes
    // 151 before the purchase.
    const float coinsBefore = coins->amount;
    buyGems(c.bought);
    EXPECT_EQ(coins->amount, coinsBefore + (c.doubled ? 50 : 0)) << c.name;
    EXPECT_EQ(gems->amount, c.doubled ? c.bought - 3 : c.bought) << c.name;
    ASSERT_FALSE(heard.empty()) << c.name;
    // Only the last answer is compared, as the case with another opening may tell its listeners
    // more than once. The assertion before it keeps back() off an empty list.
    EXPECT_EQ(heard.back(), c.doubled) << c.name;
    EXPECT_FALSE(opener->_waitingForDoubling()) << c.name;
    // A second purchase doubles nothing more.
    buyGems(10);
    // Ten gems would pay for three more doublings, so unchanged coins show that the retry was used
    // up or dropped.
    EXPECT_EQ(coins->amount, coinsBefore + (c.doubled ? 50 : 0)) << c.name;
  }
}

// Each opening and each doubling answered is told to analytics, as its caller names it.
TEST_F(OpenerTest, OpeningsAndDoublingsAreReported) {
  // Writes each event as one line, its name followed by key=value pairs in the order of the
  // parameters, so the expected strings below depend on that order too.
  struct Recorder final : engine::AnalyticsService {
    void sendEvent(std::string_view name, const engine::AnalyticsParams& params) override {
      std::string line(name);
      for (const auto& [k, v] : params) line += " " + k + "=" + v;
      events.push_back(line);
    }
    void setEnabled(bool) override {}
    bool enabled() const override { return true; }
    std::vector<std::string> events;
  } recorder;
  const engine::ServiceSet before = engine::Services::installed();
  // A copy of the installed set with only analytics swapped keeps the other services in place.
  engine::ServiceSet set = before;
  set.analytics = &recorder;
  engine::Services::install(set);
  object<Analytics>("Analytics");

  CommodityValue paid(coins, 12.7f);
  // The event takes the name given here, while openings without one go out as "OpenedContainer".
  // The fractions are cut and not rounded: 50.9 is reported as 50 and 12.7 as 12.
  opener->openImmediately(coinBox(50.9f, true), "lootboxContents", &paid);
  // Button 0 answers CUSTOM1, which accepts the doubling and is reported under that name.
  box->OnCustomButtonPressed(0);
  opener->openImmediately(petBox("cat"));
  // An item missing from its catalog hands out nothing, and the expected list has no event for it.
  opener->openImmediately(petBox("ghost"));
  // The recorder is a local object, so the former services must be back before it goes out of
  // scope. A fatal assertion between the two installs would skip this line.
  engine::Services::install(before);
  const std::vector<std::string> expected = {
      "lootboxContents Value=50 ValueCurrency=coins Price=12 PriceCurrency=coins",
      "OpenContainerDouble result=CUSTOM1",
      "OpenedContainer ItemId=cat",
  };
  EXPECT_EQ(recorder.events, expected);
}

TEST_F(OpenerTest, TheQuestionFillsItsBoxAndItsOkOpens) {
  auto cat = petBox("cat");
  cat->_price(std::make_shared<CommodityValue>(coins, 15));
  auto mystery = coinBox(5);
  mystery->setContentHidden(true);
  // Stands in for the name of a container whose content is hidden, so the question does not give
  // the content away.
  opener->hiddenContentName = "a mystery box";
  // A container with a price names it in the question; one without asks "for free".
  const struct Case {
    std::shared_ptr<CommonContainer> container;
    const char* question;
  } cases[] = {{cat, "Open Cat for 15 coins?"}, {coinBox(40), "Open 40 coins for free?"}, {mystery, "Open a mystery box for free?"}};
  for (const Case& c : cases) {
    opener->askToOpen(c.container);
    EXPECT_EQ(shown(), c.question);
    box->OnCancelPressed();
  }
  opener->askToOpen(cat);
  EXPECT_EQ(shownAmount(), 15) << "the price in the box's amount";
  // The listener is added while the question is already up and still hears the opening that its OK
  // starts.
  listen();
  box->OnOkPressed();
  // One payment of 15 from 100. Together with the single cat below it shows that the three
  // cancelled questions neither charged nor gave anything.
  EXPECT_EQ(coins->amount, 85);
  EXPECT_EQ(owned->getAmountOfItemsWithId("cat"), 1);
  EXPECT_EQ(shown(), "item Cat");
  EXPECT_EQ(heard, std::vector<bool>{false});
}

// A declined question is no opening: its listener is dropped and never hears a later one.
TEST_F(OpenerTest, ADeclinedQuestionDropsItsListener) {
  // The contract is not handed an opener; it has to find the one in the scene by itself.
  RewardsContract rewards;
  std::vector<bool> tile;
  auto cat = petBox("cat");
  cat->_price(std::make_shared<CommodityValue>(coins, 15));
  ASSERT_TRUE(rewards.askToOpen(cat, [&tile](bool d) { tile.push_back(d); }));
  box->OnCancelPressed();
  EXPECT_EQ(listeners(), 0u);
  // A free opening after the declined one: it tells its listeners, so a leftover from the question
  // would now put an entry into tile.
  opener->openImmediately(coinBox(5));
  EXPECT_TRUE(tile.empty());
  EXPECT_EQ(coins->amount, 105);
  // The declined container gave no cat. The 105 coins above are the starting 100 plus the free 5,
  // without the price of 15.
  EXPECT_EQ(owned->Length(), 0u);

  box->OnOkPressed();
  // The same container can be asked about again, as declining did not use it up.
  ASSERT_TRUE(rewards.askToOpen(cat, [&tile](bool d) { tile.push_back(d); }));
  box->OnOkPressed();
  EXPECT_EQ(tile, std::vector<bool>{false});
  EXPECT_EQ(owned->getAmountOfItemsWithId("cat"), 1);
}

TEST_F(OpenerTest, TheContractAnswersFalseWithoutAnOpener) {
  RewardsContract rewards;
  // Destroyed at once, so the opener is already gone when the contract looks for it.
  engine::Object::destroyImmediate(opener->gameObject());
  bool heardIt = false;
  // False tells the caller that no question was put. Its listener is not called either, so the
  // return value is the only sign it gets.
  EXPECT_FALSE(rewards.askToOpen(coinBox(5), [&heardIt](bool) { heardIt = true; }));
  EXPECT_FALSE(box->isOpen());
  EXPECT_EQ(coins->amount, 100);
  EXPECT_FALSE(heardIt);
}

}  // namespace
}  // namespace rewardstest
