// The wardrobe in the running program: opened from the menu's button, an outfit bought with
// coins (the Cashier confirms it) and another chosen on its tiles, the menu's pet and the next
// run's pet dressed at once, the choice still there after a restart on the same data folder, and
// an outfit bought for real money from its tile.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "economy/Commodity.h"
#include "economy/inventory/Inventory.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/RectTransform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/services/Services.h"
#include "framework/core/SpriteTools.h"
#include "physics/character/CharacterManager.h"
#include "support/ProgramSession.h"
#include "ui/MessageBox.h"

using namespace engine;

namespace {

const char* const kMenu = "UI/SafeArea/MainMenu";
const char* const kWardrobe = "UI/SafeArea/WardrobeScreen";
const char* const kPogos = "UI/SafeArea/WardrobeScreen/Panel/Scroll/Viewport/Content/Pogo/Grid";
const char* const kTops = "UI/SafeArea/WardrobeScreen/Panel/Scroll/Viewport/Content/Top/Grid";
const std::string kQuick = "UI/SafeArea/QuickCashStore";

class WardrobeSession : public ProgramSession {
protected:
  // `purchaseTest`: the purchase backend's test mode file, written into the data folder first.
  void start(const char* purchaseTest = nullptr) {
    Options options = sessionOptions();
    options.frames = 100000;
    if (purchaseTest) answerPurchasesWith(purchaseTest);
    startProgram(options);
  }
  // Starts the program and opens the wardrobe from the menu, after the menu's entrance and the
  // first start's sale announcement, and waits for the wardrobe's own entrance (its parts slide
  // in for at most 0.4 s).
  bool openWardrobe(const char* purchaseTest = nullptr) {
    start(purchaseTest);
    if (!untilActive(kMenu, 15) || !closeSaleAnnouncement()) return false;
    frames(30);
    tap(std::string(kMenu) + "/WardrobeButton");
    if (!untilActive(kWardrobe, 1)) return false;
    frames(30);
    return true;
  }
  static std::shared_ptr<Sprite> sprite(const char* name) { return SpriteTools::getSpriteFromResources(name); }
  static std::shared_ptr<Sprite> imageSprite(const std::string& path) {
    auto* image = component<Image>(path.c_str());
    return image ? image->sprite : nullptr;
  }
  static float coins() {
    auto* c = component<Commodity>("Commodities/Coins");
    return c ? c->_amount() : -1;
  }
  // The confirmation box open with that title, closed again with the back key.
  bool confirmedAndClosed(const std::string& title) {
    for (int i = 0; i < 60 && !MessageBox::i()->isOpen(); ++i) frames(1);
    if (!MessageBox::i()->isOpen() || MessageBox::i()->title->text() != title) return false;
    press(KeyCode::Escape);
    for (int i = 0; i < 60 && MessageBox::i()->isOpen(); ++i) frames(1);
    return !MessageBox::i()->isOpen();
  }
  static bool holds(const char* inventory, const char* id) {
    auto* inv = component<Inventory>(inventory);
    return inv && inv->hasItemWithId(id);
  }
  static std::string activePogo() {
    auto* inv = component<Inventory>("Items/PogoInventory");
    ItemPtr item = inv ? inv->_activeItem() : nullptr;
    return item ? item->_idOrEmpty() : "";
  }
};

TEST_F(WardrobeSession, BuyAndChooseOutfitsDressThePetAndAreKept) {
  start();
  ASSERT_TRUE(untilActive(kMenu, 15)) << "the menu shows after the splash";
  const std::string menuStick = std::string(kMenu) + "/Wisp/Stick";
  EXPECT_EQ(imageSprite(menuStick), sprite("sprites/pogo_stick")) << "the menu's pet wears the classic pogo";
  EXPECT_EQ(coins(), 100);
  ASSERT_TRUE(closeSaleAnnouncement()) << "after the menu's entrance";
  frames(30);

  tap(std::string(kMenu) + "/WardrobeButton");
  ASSERT_TRUE(untilActive(kWardrobe, 1));
  EXPECT_FALSE(active(kMenu));
  frames(30);  // the wardrobe's entrance

  // Buy the gold pogo: 80 of the 100 coins; it becomes the worn one at once, and the Cashier
  // confirms it at the tile's price.
  const std::string gold = std::string(kPogos) + "/pogo_gold";
  ASSERT_TRUE(active((gold + "/Get").c_str())) << "a pogo not owned yet shows its price button";
  const std::string tilePrice = text(gold + "/Get/Price/Amount");
  EXPECT_EQ(tilePrice, "80");
  EXPECT_FALSE(active((gold + "/GetWithCash").c_str())) << "the gold pogo is not sold for real money";
  tap(gold + "/Get");
  EXPECT_EQ(coins(), 20);
  frames(30);
  ASSERT_TRUE(MessageBox::i()->isOpen()) << "the Cashier's confirmation";
  EXPECT_EQ(MessageBox::i()->title->text(), "Gold pogo");
  EXPECT_EQ(MessageBox::i()->content->text(), "Yours, for " + tilePrice + " coins.");
  ASSERT_TRUE(confirmedAndClosed("Gold pogo"));
  EXPECT_EQ(activePogo(), "pogo_gold");
  EXPECT_EQ(imageSprite(std::string(kWardrobe) + "/Preview/Stick"), sprite("sprites/pogo_stick_gold"));
  EXPECT_EQ(imageSprite(menuStick), sprite("sprites/pogo_stick_gold"));
  EXPECT_TRUE(active((gold + "/Selected").c_str()));
  EXPECT_FALSE(active((gold + "/Get").c_str()));

  // A locked or too dear outfit takes nothing.
  const std::string candy = std::string(kPogos) + "/pogo_candy";
  EXPECT_TRUE(active((candy + "/Locked").c_str())) << "the candy pogo waits for level 4";
  EXPECT_FALSE(active((candy + "/Get").c_str()));

  // Choose the classic one again, then the gold one: no coins change hands.
  tap(std::string(kPogos) + "/pogo_classic/Select");
  EXPECT_EQ(activePogo(), "pogo_classic");
  EXPECT_EQ(imageSprite(std::string(kWardrobe) + "/Preview/Stick"), sprite("sprites/pogo_stick"));
  tap(gold + "/Select");
  EXPECT_EQ(activePogo(), "pogo_gold");
  EXPECT_EQ(coins(), 20);

  // The back key leaves the wardrobe; the menu's pet wears the choice.
  press(KeyCode::Escape);
  ASSERT_TRUE(untilActive(kMenu, 1));
  EXPECT_FALSE(active(kWardrobe));
  EXPECT_EQ(imageSprite(menuStick), sprite("sprites/pogo_stick_gold"));

  // The next run's pet wears it too.
  tap(std::string(kMenu) + "/Play");
  for (int i = 0; i < 120 && !(CharacterManager::i() && CharacterManager::i()->getCharacter(0)); ++i) frames(1);
  ASSERT_TRUE(CharacterManager::i() && CharacterManager::i()->getCharacter(0)) << "Play started a run";
  auto* stick = CharacterManager::i()->getCharacter(0)->gameObject()->findChild("Stick");
  ASSERT_TRUE(stick);
  EXPECT_EQ(stick->getComponent<SpriteRenderer>()->sprite, sprite("sprites/pogo_stick_gold"));

  // After a restart on the same data folder the choice and the coins are as they were.
  frames(30);
  restart();
  ASSERT_TRUE(untilActive(kMenu, 15));
  EXPECT_EQ(activePogo(), "pogo_gold");
  EXPECT_EQ(imageSprite(menuStick), sprite("sprites/pogo_stick_gold"));
  EXPECT_EQ(coins(), 20);
}

// Each tile shows its outfit data's tag, before and after it is bought.
TEST_F(WardrobeSession, TilesShowTheTagOfTheirOutfitsData) {
  ASSERT_TRUE(openWardrobe());
  auto tag = [](const std::string& tile) {
    std::string path = tile + "/Tag";
    auto* text = component<Text>(path.c_str());
    return active(path.c_str()) && text ? text->text() : std::string("(hidden)");
  };
  const std::string gold = std::string(kPogos) + "/pogo_gold";
  EXPECT_EQ(tag(gold), "Shiny");
  EXPECT_EQ(tag(std::string(kTops) + "/top_crown"), "Rare");
  EXPECT_EQ(tag(std::string(kPogos) + "/pogo_classic"), "(hidden)") << "an outfit without a tag shows none";
  // Bought, the tile holds the owned item and still shows its catalog tag.
  tap(gold + "/Get");
  ASSERT_TRUE(active((gold + "/Selected").c_str()));
  EXPECT_EQ(tag(gold), "Shiny");
}

// A flick up the wardrobe's list comes to rest on a section (hats, pogos, glows) and the list
// remembers it; the list stands still once it has arrived.
TEST_F(WardrobeSession, AFlickComesToRestOnASectionAndIsRemembered) {
  ASSERT_TRUE(openWardrobe());
  EXPECT_EQ(Prefs::getInt("Panel_selection", 0), 0) << "the list opens on its first section";
  GameObject* scroll = findObject("UI/SafeArea/WardrobeScreen/Panel/Scroll");
  ASSERT_TRUE(scroll);
  const Vector2 from = Canvas::findFor(scroll)->worldToScreen(scroll->transform()->position());
  Input::queuePointer(0, true, from);
  frames(2);
  for (int step = 1; step <= 6; ++step) {
    Input::queuePointer(0, true, from + Vector2(0, 50.0f * float(step)));
    frames(1);
  }
  Input::queuePointer(0, false, from + Vector2(0, 300));
  frames(120);
  auto* content = component<RectTransform>("UI/SafeArea/WardrobeScreen/Panel/Scroll/Viewport/Content");
  ASSERT_TRUE(content);
  const Vector2 rest = content->anchoredPosition();
  EXPECT_GT(rest.y, 0) << "the list moved up";
  EXPECT_GT(Prefs::getInt("Panel_selection", -1), 0) << "a later section is the stored one";
  frames(30);
  EXPECT_EQ(content->anchoredPosition().y, rest.y) << "at rest";
}

// Under the list the wardrobe tells what the next outfit still needs: enough coins while one is
// affordable, and after a purchase the coins still missing for the cheapest one left.
TEST_F(WardrobeSession, TheWardrobeTellsWhatTheNextOutfitNeeds) {
  ASSERT_TRUE(openWardrobe());
  const std::string next = std::string(kWardrobe) + "/NextOutfit";
  auto* text = component<Text>(next.c_str());
  ASSERT_TRUE(text && active(next.c_str()));
  EXPECT_EQ(text->text(), "Enough coins for a new outfit") << "the gold pogo (80) is within the 100 coins";
  EXPECT_EQ(text->color(), *Color::fromHex("#8EF29BFF"));

  tap(std::string(kPogos) + "/pogo_gold/Get");
  ASSERT_EQ(coins(), 20);
  // Left: the red cap (150), the pink and lime glows (200), the crown (600), the candy pogo (350).
  EXPECT_EQ(text->text(), "130 coins more for the next outfit");
  EXPECT_EQ(text->color(), *Color::fromHex("#F2A541FF"));
  ASSERT_TRUE(confirmedAndClosed("Gold pogo"));

  // Choosing an outfit already owned changes nothing in what is missing.
  tap(std::string(kPogos) + "/pogo_classic/Select");
  EXPECT_EQ(text->text(), "130 coins more for the next outfit");

  // Shown again after leaving, it reads the sinks afresh.
  press(KeyCode::Escape);
  ASSERT_TRUE(untilActive(kMenu, 1));
  component<Commodity>("Commodities/Coins")->add(140, false, false);
  tap(std::string(kMenu) + "/WardrobeButton");
  ASSERT_TRUE(untilActive(kWardrobe, 1));
  EXPECT_EQ(text->text(), "Enough coins for a new outfit");
}

// The leaf can also be had for real money: its tile shows the product's price beside the coin
// price, and that button starts the product's purchase. The purchase backend's test mode pays,
// the leaf is handed out with the Cashier's confirmation, no coins are paid, and the leaf is kept.
TEST_F(WardrobeSession, AnOutfitForRealMoneyIsBoughtFromItsTile) {
  ASSERT_TRUE(openWardrobe(R"({"answer": "success"})"));
  ASSERT_NE(Services::purchases(), nullptr);
  const std::string leaf = std::string(kTops) + "/top_leaf";
  ASSERT_TRUE(active((leaf + "/GetWithCash").c_str())) << "the leaf is sold for real money";
  EXPECT_EQ(text(leaf + "/GetWithCash/Price/Amount"), "0,99 €");
  EXPECT_TRUE(active((leaf + "/Get").c_str())) << "and for coins";
  for (const char* other : {"/top_cap", "/top_crown"})
    EXPECT_FALSE(active((std::string(kTops) + other + "/GetWithCash").c_str())) << other;

  // The tile's real-money button starts the purchase of its product at once; the test mode
  // answers for the player, and the quick store's tile delivers the leaf.
  tap(leaf + "/GetWithCash");
  for (int i = 0; i < 60 && !holds("Items/TopInventory", "top_leaf"); ++i) frames(1);
  EXPECT_TRUE(holds("Items/TopInventory", "top_leaf"));
  EXPECT_FALSE(active(kQuick.c_str())) << "no store in between";
  EXPECT_EQ(coins(), 100) << "no coins paid";
  for (int i = 0; i < 60 && !MessageBox::i()->isOpen(); ++i) frames(1);
  EXPECT_EQ(MessageBox::i()->content->text(), "Yours, for 0,99 €.");
  ASSERT_TRUE(confirmedAndClosed("Leaf"));
  EXPECT_TRUE(active(kWardrobe));
  EXPECT_TRUE(active((leaf + "/Select").c_str())) << "the tile shows the owned leaf";
  EXPECT_FALSE(active((leaf + "/Get").c_str()));
  EXPECT_FALSE(active((leaf + "/GetWithCash").c_str()));

  frames(30);
  restart();
  ASSERT_TRUE(untilActive(kMenu, 15));
  EXPECT_TRUE(holds("Items/TopInventory", "top_leaf")) << "kept after a restart";
}

// Short of coins for an outfit, the coins ask whether to get more in the store: its buttons
// answer the question ("Yes", "Later"), and the back key is "Later". They said "Stay" and
// "Leave", Stay went to the store, and so did the back key.
TEST_F(WardrobeSession, ShortOfCoinsTheStoreIsOfferedAndTheBackKeyStaysInTheWardrobe) {
  ASSERT_TRUE(openWardrobe());
  const std::string cap = std::string(kTops) + "/top_cap";
  ASSERT_TRUE(active((cap + "/Get").c_str()));
  ASSERT_EQ(coins(), 100) << "the red cap costs 150";
  const std::string row = "UI/SafeArea/MessageBox/Buttons/YesLater";
  enum class Answer { BackKey, Later, Store };
  for (Answer answer : {Answer::BackKey, Answer::Later, Answer::Store}) {
    SCOPED_TRACE(int(answer));
    tap(cap + "/Get");
    frames(30);  // the box's entrance
    ASSERT_TRUE(MessageBox::i()->isOpen());
    EXPECT_EQ(MessageBox::i()->title->text(), "Not enough coins");
    EXPECT_EQ(MessageBox::i()->content->text(), "Get more coins in the store?");
    // One row of buttons, labelled with what each does, each label whole on its button.
    for (const char* other : {"Ok", "OkCancel", "YesNo"})
      EXPECT_FALSE(active((std::string("UI/SafeArea/MessageBox/Buttons/") + other).c_str())) << other;
    ASSERT_TRUE(active(row.c_str()));
    for (auto [button, label] : {std::pair{"/YesButton/Label", "Yes"}, {"/LaterButton/Label", "Later"}}) {
      auto* t = component<Text>((row + button).c_str());
      ASSERT_TRUE(t) << button;
      EXPECT_EQ(t->text(), label);
      EXPECT_EQ(t->lines(), std::vector<std::string>{label}) << "on one line, nothing cut";
    }
    if (answer == Answer::BackKey) press(KeyCode::Escape);
    else tap(row + (answer == Answer::Store ? "/YesButton" : "/LaterButton"));
    frames(30);
    EXPECT_FALSE(MessageBox::i()->isOpen());
    EXPECT_EQ(coins(), 100) << "nothing was paid";
    const bool toStore = answer == Answer::Store;
    EXPECT_EQ(active("UI/SafeArea/StoreScreen"), toStore);
    EXPECT_EQ(active(kWardrobe), !toStore);
  }
  // From the store the back key leads back to the wardrobe.
  press(KeyCode::Escape);
  EXPECT_TRUE(untilActive(kWardrobe, 1));
}

}  // namespace
