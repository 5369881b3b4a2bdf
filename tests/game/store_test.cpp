// The store in the running program: opened from the menu's button and by running out of
// energy, an energy refill bought with coins, and what was bought still there after a restart
// on the same data folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "economy/Commodity.h"
#include "economy/store/Storefront.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/services/Services.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/data/PrefsBundle.h"
#include "framework/data/PrefsId.h"
#include "progression/energy/Energy.h"
#include "support/FakePurchases.h"
#include "support/ProgramSession.h"
#include "ui/MessageBox.h"

using namespace engine;

namespace {

const char* const kMenu = "UI/SafeArea/MainMenu";
const char* const kStore = "UI/SafeArea/StoreScreen";
const std::string kGoods = "UI/SafeArea/StoreScreen/Panel/Scroll/Viewport/Content/Goods/Grid";
const std::string kCash = "UI/SafeArea/StoreScreen/Panel/Scroll/Viewport/Content/CashSection/Grid";

class StoreSession : public ProgramSession {
protected:
  // `purchaseTest`: the purchase backend's test mode file, written into the data folder first.
  void start(const char* purchaseTest = nullptr) {
    Options options = sessionOptions();
    options.frames = 100000;
    if (purchaseTest) answerPurchasesWith(purchaseTest);
    startProgram(options);
  }
  // The menu after the splash and its entrance, the first start's sale announcement closed
  // (the welcome sale doubles the coin packs until one is bought).
  bool toMenu() {
    if (!untilActive(kMenu, 15) || !closeSaleAnnouncement()) return false;
    frames(30);
    return true;
  }
  static float coins() {
    auto* c = component<Commodity>("Commodities/Coins");
    return c ? c->_amount() : -1;
  }
  static Energy* energy() { return component<Energy>("Commodities/Energy"); }
  static void setEnergy(float amount) {
    Energy* e = energy();
    ASSERT_TRUE(e);
    e->amount = amount;
    e->amountChanged();
  }
  static size_t tiles(const std::string& grid) {
    GameObject* g = findObject(grid);
    return g ? g->childCount() : 0;
  }
};

TEST_F(StoreSession, AnEnergyRefillBoughtWithCoinsIsKept) {
  start();
  ASSERT_TRUE(toMenu());
  ASSERT_EQ(coins(), 100) << "a new player's coins";
  const float max = energy()->_maxAmount();
  ASSERT_GT(max, 2);
  setEnergy(max - 2);

  tap(std::string(kMenu) + "/StoreButton");
  ASSERT_TRUE(untilActive(kStore, 1));
  EXPECT_FALSE(active(kMenu));
  frames(30);  // the store's parts slide in first
  EXPECT_EQ(tiles(kGoods), 9u) << "refill, bigger battery, energy pack, three outfits, the treasure chest and two powerups";
  EXPECT_EQ(tiles(kCash), 5u) << "three coin packs, no ads, the starter bundle";
  EXPECT_EQ(text(std::string(kStore) + "/CoinCounter/Amount"), "100");

  // The refill: 60 of the 100 coins, the energy to the top, and the confirmation.
  const std::string refill = kGoods + "/StoreCommodity_0";
  EXPECT_EQ(text(refill + "/Title"), "Energy refill");
  EXPECT_EQ(text(refill + "/Buy/Price/Amount"), "60");
  EXPECT_FALSE(active((refill + "/Amount").c_str())) << "a refill shows no amount";
  tap(refill + "/Buy");
  EXPECT_EQ(coins(), 40);
  EXPECT_EQ(energy()->amount, max);
  frames(30);
  ASSERT_TRUE(MessageBox::i() && MessageBox::i()->isOpen());
  EXPECT_EQ(MessageBox::i()->title->text(), "Energy refill");
  frames(90);
  EXPECT_EQ(text(std::string(kStore) + "/CoinCounter/Amount"), "40") << "the store's counter counts down to it";

  // A full energy cannot be refilled again: nothing is paid.
  press(KeyCode::Escape);
  frames(30);
  ASSERT_FALSE(MessageBox::i()->isOpen());
  tap(refill + "/Buy");
  EXPECT_EQ(coins(), 40);

  // The outfits carry their catalog's level locks; an outfit too dear is not bought.
  EXPECT_TRUE(active((kGoods + "/pogo_candy/Locked").c_str()));
  EXPECT_EQ(text(kGoods + "/pogo_candy/Locked/Level"), "LEVEL 4");
  EXPECT_FALSE(active((kGoods + "/pogo_candy/Buy").c_str()));
  EXPECT_TRUE(active((kGoods + "/top_cap/Buy").c_str()));

  // The cash section shows its packages' bonuses over the smallest one's plain rate (the
  // welcome sale doubles every package).
  EXPECT_EQ(text(kCash + "/coins_small/Bonus/Label"), "+100%");
  EXPECT_EQ(text(kCash + "/coins_medium/Bonus/Label"), "+120%");
  EXPECT_EQ(text(kCash + "/coins_large/Bonus/Label"), "+140%");

  // Back leaves the store for the menu.
  frames(30);
  if (MessageBox::i()->isOpen()) press(KeyCode::Escape);
  frames(30);
  press(KeyCode::Escape);
  ASSERT_TRUE(untilActive(kMenu, 1));
  EXPECT_FALSE(active(kStore));

  frames(30);
  restart();
  ASSERT_TRUE(untilActive(kMenu, 15));
  EXPECT_EQ(coins(), 40);
  EXPECT_EQ(energy()->amount, max);
  // The analytics heard the store open and the coins spent.
  std::ifstream in(data / "analytics.jsonl");
  const std::string analytics((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(analytics.find("Storefront_StoreScreen"), std::string::npos);
  EXPECT_NE(analytics.find("Storefront_CashSection"), std::string::npos);
  EXPECT_NE(analytics.find("\"ResourceSink\""), std::string::npos) << analytics;
}

TEST_F(StoreSession, RunningOutOfEnergyOpensTheStore) {
  start();
  ASSERT_TRUE(toMenu());
  setEnergy(0);
  tap(std::string(kMenu) + "/Play");
  ASSERT_TRUE(untilActive(kStore, 1)) << "out of energy, Play opens the store";
  EXPECT_EQ(coins(), 100) << "nothing was paid";
  frames(30);  // the store's parts slide in first
  tap(kGoods + "/StoreCommodity_0/Buy");
  EXPECT_EQ(energy()->amount, energy()->_maxAmount());
  EXPECT_EQ(coins(), 40);
  frames(30);
  press(KeyCode::Escape);  // the confirmation
  frames(30);
  ASSERT_FALSE(MessageBox::i()->isOpen());
  // Short of coins for the bigger battery (250): the coins ask whether to get more; the back
  // key answers no, and nothing was paid.
  tap(kGoods + "/StoreCommodity_1/Buy");
  frames(30);
  ASSERT_TRUE(MessageBox::i()->isOpen());
  EXPECT_EQ(MessageBox::i()->title->text(), "Not enough coins");
  press(KeyCode::Escape);
  frames(30);
  EXPECT_FALSE(MessageBox::i()->isOpen());
  EXPECT_TRUE(active(kStore));
  EXPECT_EQ(coins(), 40);
  press(KeyCode::Escape);  // the store
  ASSERT_TRUE(untilActive(kMenu, 1)) << "back where the player came from";
}

// At full energy (or nearly), the refill and the energy pack say why nothing was bought; they
// opened an empty box, with an OK and nothing else, as the energy had no such messages.
TEST_F(StoreSession, EnergyThatIsFullOrDoesNotFitSaysWhy) {
  start();
  ASSERT_TRUE(toMenu());
  openStoreFromMenu();
  const float max = energy()->_maxAmount();
  ASSERT_GE(max, 3);
  auto tileTitled = [](const std::string& title) {
    GameObject* grid = findObject(kGoods);
    for (size_t i = 0; grid && i < grid->childCount(); ++i)
      if (text(kGoods + "/" + grid->child(i)->name() + "/Title") == title) return kGoods + "/" + grid->child(i)->name();
    return std::string("(no tile ") + title + ")";
  };
  struct Case {
    const char* tile;
    float energyBefore;
    const char* title;
    const char* content;
  };
  const Case cases[] = {
      {"Energy refill", max, "Energy is full", "Your energy is already at the top. Spend some on a run first."},
      {"Energy pack", max, "Too much energy", "That much energy does not fit in. Spend some on a run first."},
      {"Energy pack", max - 1, "Too much energy", "That much energy does not fit in. Spend some on a run first."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tile << " at " << c.energyBefore);
    setEnergy(c.energyBefore);
    tap(tileTitled(c.tile) + "/Buy");
    frames(30);  // the box's entrance
    ASSERT_TRUE(MessageBox::i()->isOpen());
    EXPECT_EQ(MessageBox::i()->title->text(), c.title);
    EXPECT_EQ(MessageBox::i()->content->text(), c.content);
    EXPECT_TRUE(active("UI/SafeArea/MessageBox/Content"));
    // Each text whole in its box: the title on one line, no line of the content cut.
    EXPECT_EQ(MessageBox::i()->title->lines(), std::vector<std::string>{c.title});
    std::string shown;
    for (const std::string& line : MessageBox::i()->content->lines()) shown += (shown.empty() ? "" : " ") + line;
    EXPECT_EQ(shown, c.content);
    EXPECT_TRUE(active("UI/SafeArea/MessageBox/Buttons/Ok"));
    EXPECT_EQ(text("UI/SafeArea/MessageBox/Buttons/Ok/OkButton/Label"), "OK");
    EXPECT_EQ(coins(), 100) << "nothing was paid";
    EXPECT_EQ(energy()->amount, c.energyBefore);
    press(KeyCode::Escape);
    frames(30);
    EXPECT_FALSE(MessageBox::i()->isOpen());
    EXPECT_TRUE(active(kStore)) << "still in the store";
  }
}

// Every commodity of the main scene has the messages it can open, each with a title and a
// text, on a row of buttons the message box has.
TEST_F(StoreSession, EveryCommodityHasTheMessagesItCanOpen) {
  start();
  ASSERT_TRUE(toMenu());
  GameObject* all = findObject("Commodities");
  ASSERT_TRUE(all);
  MessageBox* box = MessageBox::i();
  auto rowOf = [box](MessageBox::Type type) -> GameObject* {
    switch (type) {
      case MessageBox::Type::OK: return box->okRoot.get();
      case MessageBox::Type::OK_CANCEL: return box->okCancelRoot.get();
      case MessageBox::Type::YES_NO: return box->yesNoRoot.get();
      case MessageBox::Type::YES_LATER: return box->yesLaterRoot.get();
      default: return nullptr;
    }
  };
  int checked = 0;
  for (size_t i = 0; i < all->childCount(); ++i) {
    auto* c = all->child(i)->getComponent<Commodity>();
    if (!c) continue;
    std::vector<std::pair<const char*, const MessageBoxView*>> opened;
    if (c->_store() && !c->notEnoughGoDirectlyToStore) opened.emplace_back("not enough", &c->notEnoughtMessage);
    if (!c->_store()) opened.emplace_back("not enough, no store", &c->notEnoughtMessageNoStore);
    if (c->hasMaxLimit) {
      opened.emplace_back("already full", &c->allreadyFullMessage);
      opened.emplace_back("does not fit", &c->storageTooSmallMessage);
    }
    for (auto [what, view] : opened) {
      SCOPED_TRACE(testing::Message() << c->_id() << ": " << what);
      ++checked;
      EXPECT_FALSE(view->title.empty());
      EXPECT_FALSE(view->content.empty());
      EXPECT_TRUE(rowOf(view->boxType)) << "a row the message box has";
    }
  }
  EXPECT_GE(checked, 3) << "the coins' question and the energy's two";
}

// Real money: with a purchase service in the program, its price texts show on the cash tiles,
// a buy button starts the purchase there, and the completed purchase is delivered: coins, the
// remove-ads switch, the starter bundle's contents. A refill short of coins is bought by itself
// once the coins arrive, once. All of it is kept after a restart.
TEST_F(StoreSession, RealMoneyPurchasesAreDeliveredAndKept) {
  start();
  FakePurchases purchases;
  purchases.list = {{"coins_small", "Pouch", "0,99 €", 0.99},    {"coins_medium", "Bag", "4,99 €", 4.99},
                    {"coins_large", "Chest", "9,99 €", 9.99},    {"remove_ads", "No ads", "2,99 €", 2.99, false},
                    {"starter_bundle", "Starter", "5,99 €", 5.99, false}};
  ServiceSet services = Services::installed();
  services.purchases = &purchases;
  Services::install(services);
  ASSERT_TRUE(toMenu());
  ASSERT_TRUE(purchases.handler) << "the store's delivery handler is on the service";
  openStoreFromMenu();
  EXPECT_EQ(text(kCash + "/coins_small/Buy/Price/Amount"), "0,99 €") << "the service's own price text";
  scrollStoreToCashSection();

  // Bought in the welcome sale: twice the coins, and the sale ends with it.
  tap(kCash + "/coins_small/Buy");
  ASSERT_EQ(purchases.started, std::vector<std::string>{"coins_small"});
  ASSERT_TRUE(purchases.complete("coins_small", "T1"));
  EXPECT_EQ(coins(), 300);
  EXPECT_TRUE(purchases.complete("coins_small", "T1")) << "handed over again: delivered already";
  EXPECT_EQ(coins(), 300) << "a transaction is delivered once";
  frames(30);
  ASSERT_TRUE(MessageBox::i()->isOpen());
  EXPECT_EQ(MessageBox::i()->title->text(), "200 coins");
  press(KeyCode::Escape);
  frames(30);

  ASSERT_TRUE(purchases.complete("starter_bundle", "T2"));
  EXPECT_EQ(coins(), 850) << "the bundle's coins, plain after the sale";
  auto* settings = component<PrefsBundle>("Store");
  ASSERT_TRUE(settings);
  EXPECT_TRUE(PrefsId(settings, "RemoveAds").getBool(false)) << "and its ad removal";
  EXPECT_FALSE(active((kCash + "/remove_ads/Buy").c_str()));
  EXPECT_TRUE(active((kCash + "/remove_ads/Owned").c_str()));

  // Short of coins for a refill: the coins' question, its OK to the coins in the store, and the
  // refill bought by itself, once, when the coins arrive.
  while (MessageBox::i()->isOpen()) {
    press(KeyCode::Escape);
    frames(30);
  }
  auto* wallet = component<Commodity>("Commodities/Coins");
  wallet->amount = 10;
  wallet->amountChanged();
  setEnergy(1);
  scrollStoreToTop();
  tap(kGoods + "/StoreCommodity_0/Buy");
  frames(30);
  ASSERT_TRUE(MessageBox::i()->isOpen());
  ASSERT_EQ(MessageBox::i()->title->text(), "Not enough coins");
  MessageBox::i()->OnOkPressed();
  frames(30);
  EXPECT_TRUE(active(kStore));
  ASSERT_TRUE(purchases.complete("coins_small", "T3"));
  EXPECT_EQ(energy()->amount, energy()->_maxAmount()) << "the refill was tried again";
  EXPECT_EQ(coins(), 50);
  setEnergy(1);
  ASSERT_TRUE(purchases.complete("coins_small", "T4"));
  EXPECT_EQ(energy()->amount, 1) << "once only";
  EXPECT_EQ(coins(), 150);

  frames(30);
  restart();
  ASSERT_TRUE(untilActive(kMenu, 15));
  EXPECT_EQ(coins(), 150);
  settings = component<PrefsBundle>("Store");
  ASSERT_TRUE(settings);
  EXPECT_TRUE(PrefsId(settings, "RemoveAds").getBool(false));
}

// The shipped purchase backend in its test mode: a coin pack bought from the store's cash tile
// is recorded, delivered once and kept; the energy refill bought with those coins is kept too.
TEST_F(StoreSession, ACoinPackFromTheShippedBackendAndARefillAreKeptAfterARestart) {
  start(R"({"answer": "success"})");
  ASSERT_TRUE(toMenu());
  ASSERT_TRUE(Services::purchases());
  const float before = coins();
  openStoreFromMenu();
  EXPECT_EQ(text(kCash + "/coins_small/Buy/Price/Amount"), "0,99 €") << "the product list's price text";
  scrollStoreToCashSection();
  tap(kCash + "/coins_small/Buy");
  frames(10);
  EXPECT_EQ(coins(), before + 200) << "twice the coins in the welcome sale";
  std::ifstream in(data / "purchases.json");
  std::string ledger{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_NE(ledger.find("\"delivered\": true"), std::string::npos) << ledger;
  while (MessageBox::i()->isOpen()) {
    press(KeyCode::Escape);
    frames(30);
  }
  setEnergy(1);
  scrollStoreToTop();
  tap(kGoods + "/StoreCommodity_0/Buy");
  frames(10);
  ASSERT_EQ(energy()->amount, energy()->_maxAmount());
  const float after = coins();
  EXPECT_LT(after, before + 200) << "the refill was paid in coins";

  frames(30);
  restart();
  ASSERT_TRUE(untilActive(kMenu, 15));
  frames(5);
  EXPECT_EQ(coins(), after) << "nothing delivered twice at the next start";
  EXPECT_EQ(energy()->amount, energy()->_maxAmount());
}

}  // namespace
