// The economy's views where the running program places them: the wallet that the menu's coin
// counter opens, the wardrobe button's badge while an outfit is affordable, an outfit's
// description box and its own sound on the wardrobe's tiles, and the store's way from an owned
// outfit to the wardrobe. Each is read as a player sees it: shown, labelled, whole and clear of
// its neighbours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "audio/SoundFX.h"
#include "audio/SoundFXManager.h"
#include "economy/Commodity.h"
#include "economy/inventory/Inventory.h"
#include "engine/input/KeyCode.h"
#include "engine/services/LocalAnalytics.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/core/SpriteTools.h"
#include "support/ProgramSession.h"
#include "ui/MessageBox.h"

using namespace engine;

namespace {

const std::string kMenu = "UI/SafeArea/MainMenu";
const std::string kWallet = "UI/SafeArea/WalletScreen";
const std::string kWardrobe = "UI/SafeArea/WardrobeScreen";
const std::string kStore = "UI/SafeArea/StoreScreen";
const std::string kSections = "UI/SafeArea/WardrobeScreen/Panel/Scroll/Viewport/Content";
const std::string kGoods = "UI/SafeArea/StoreScreen/Panel/Scroll/Viewport/Content/Goods/Grid";
const std::string kBadge = "UI/SafeArea/MainMenu/WardrobeButton/CanBuy";

struct Box {
  float left, bottom, right, top;
};

class EconomyViews : public ProgramSession {
protected:
  // The menu after the splash, its entrance and the first start's sale announcement.
  bool toMenu() {
    Options options = sessionOptions();
    options.frames = 100000;
    startProgram(options);
    if (!untilActive(kMenu.c_str(), 15) || !closeSaleAnnouncement()) return false;
    frames(30);
    return true;
  }
  // Opens a screen by tapping its control, and waits for its entrance (at most 0.4 s).
  bool openBy(const std::string& control, const std::string& screen) {
    tap(control);
    if (!untilActive(screen.c_str(), 1)) return false;
    frames(30);
    return true;
  }
  void closeBoxes() {
    for (int i = 0; i < 5 && MessageBox::i()->isOpen(); ++i) {
      press(KeyCode::Escape);
      frames(30);
    }
  }
  static Commodity* coins() { return component<Commodity>("Commodities/Coins"); }
  static bool shown(const std::string& path) { return active(path.c_str()); }
  static Box box(const std::string& path) { return box(findObject(path)); }
  static Box box(GameObject* g) {
    auto* r = g ? g->getComponent<RectTransform>() : nullptr;
    EXPECT_TRUE(r);
    if (!r) return {0, 0, 0, 0};
    Vector3 c[4];
    r->getWorldCorners(c);
    return {std::min(c[0].x, c[2].x), std::min(c[0].y, c[2].y), std::max(c[0].x, c[2].x), std::max(c[0].y, c[2].y)};
  }
  static bool overlap(const Box& x, const Box& y) {
    return x.left < y.right && y.left < x.right && x.bottom < y.top && y.bottom < x.top;
  }
  static bool overlap(const std::string& a, const std::string& b) { return overlap(box(a), box(b)); }
  static bool inside(const Box& i, const Box& o) {
    return i.left >= o.left && i.right <= o.right && i.bottom >= o.bottom && i.top <= o.top;
  }
  static bool inside(const std::string& inner, const std::string& outer) { return inside(box(inner), box(outer)); }
  // Every letter of the text is drawn: none cut by the rectangle.
  static bool whole(const std::string& path) { return whole(component<Text>(path.c_str())); }
  static bool whole(const Text* t) {
    if (!t) return false;
    auto letters = [](const std::string& s) {
      std::string out;
      for (char ch : s)
        if (!std::isspace(static_cast<unsigned char>(ch))) out += ch;
      return out;
    };
    std::string drawn;
    for (const std::string& line : t->lines()) drawn += line;
    return !letters(t->text()).empty() && letters(drawn) == letters(t->text());
  }
  static std::shared_ptr<Sprite> imageSprite(const std::string& path) {
    auto* image = component<Image>(path.c_str());
    return image ? image->sprite : nullptr;
  }
  static double playedAt(const char* sound) {
    SoundFX* s = SoundFXManager::i()->getSoundFX(sound);
    EXPECT_TRUE(s) << sound;
    return s ? s->lastPlayTime() : -1;
  }
};

// The coin counter opens the wallet, one row per commodity with its icon and amount in its unit;
// back on the menu and in again it shows the amounts as they are now.
TEST_F(EconomyViews, TheCoinCounterOpensTheWalletOfEveryCommodity) {
  ASSERT_TRUE(toMenu());
  ASSERT_TRUE(openBy(kMenu + "/CoinCounter", kWallet));
  EXPECT_FALSE(shown(kMenu)) << "one screen at a time";
  EXPECT_EQ(text(kWallet + "/Heading"), "Wallet");

  GameObject* rows = findObject(kWallet + "/Rows");
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->childCount(), 3u) << "coins, energy and XP";
  auto* energy = component<Commodity>("Commodities/Energy");
  auto* xp = component<Commodity>("Commodities/XP");
  ASSERT_TRUE(energy && xp);
  const std::string energyText = std::to_string(int(energy->_amount())) + " energy";
  const struct {
    Commodity* commodity;
    std::string amount;
  } expected[] = {{coins(), "100 coins"}, {energy, energyText}, {xp, "0 XP"}};
  std::vector<Box> taken = {box(kWallet + "/Heading"), box(kWallet + "/Back")};
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].amount);
    GameObject* row = rows->child(i);
    ASSERT_TRUE(row->activeInHierarchy());
    auto* amount = row->findChild("Amount")->getComponent<Text>();
    ASSERT_TRUE(amount);
    EXPECT_EQ(amount->text(), expected[i].amount);
    EXPECT_TRUE(whole(amount));
    EXPECT_EQ(row->findChild("Icon")->getComponent<Image>()->sprite, expected[i].commodity->getIconSprite());
    EXPECT_TRUE(inside(box(row), box(kWallet + "/Panel")));
    for (const Box& other : taken) EXPECT_FALSE(overlap(box(row), other));
    taken.push_back(box(row));
  }

  press(KeyCode::Escape);
  ASSERT_TRUE(untilActive(kMenu.c_str(), 1)) << "the back key returns to the menu";
  EXPECT_FALSE(shown(kWallet));
  coins()->add(50, false, false);
  ASSERT_TRUE(openBy(kMenu + "/CoinCounter", kWallet));
  EXPECT_EQ(rows->child(0)->findChild("Amount")->getComponent<Text>()->text(), "150 coins");
  tap(kWallet + "/Back");
  EXPECT_TRUE(untilActive(kMenu.c_str(), 1));
}

// The wardrobe button wears a badge while some outfit is affordable, read afresh each time the
// menu shows.
TEST_F(EconomyViews, TheWardrobeButtonSaysWhenAnOutfitCanBeBought) {
  ASSERT_TRUE(toMenu());
  ASSERT_TRUE(shown(kBadge)) << "100 coins buy the gold pogo (80)";
  EXPECT_EQ(text(kBadge + "/Label"), "Can buy!");
  EXPECT_TRUE(whole(kBadge + "/Label"));
  for (const char* other : {"StoreButton", "StoreButton/CampaignBanner", "LevelsButton", "ArcadeButton", "Play",
                            "StarterPromo", "CoinOffer"})
    EXPECT_FALSE(overlap(kBadge, kMenu + "/" + other)) << other;

  ASSERT_TRUE(openBy(kMenu + "/WardrobeButton", kWardrobe));
  tap(kSections + "/Pogo/Grid/pogo_gold/Get");
  ASSERT_EQ(coins()->_amount(), 20);
  // The cashier's confirmation first, then the wardrobe: the back key closes each.
  for (int i = 0; i < 60 && !MessageBox::i()->isOpen(); ++i) frames(1);
  ASSERT_TRUE(MessageBox::i()->isOpen()) << "the purchase is confirmed";
  press(KeyCode::Escape);
  for (int i = 0; i < 60 && MessageBox::i()->isOpen(); ++i) frames(1);
  press(KeyCode::Escape);
  ASSERT_TRUE(untilActive(kMenu.c_str(), 1));
  EXPECT_FALSE(shown(kBadge)) << "20 coins buy no outfit";

  coins()->add(130, false, false);  // the red cap's 150
  ASSERT_TRUE(openBy(kMenu + "/SettingsButton", "UI/SafeArea/SettingsScreen"));
  press(KeyCode::Escape);
  ASSERT_TRUE(untilActive(kMenu.c_str(), 1));
  EXPECT_TRUE(shown(kBadge));
}

// The info button of an outfit's tile opens its description box without choosing it; the tile
// of "No hat" has nothing to describe and shows none.
TEST_F(EconomyViews, AnOutfitsInfoButtonShowsItsDescription) {
  ASSERT_TRUE(toMenu());
  ASSERT_TRUE(openBy(kMenu + "/WardrobeButton", kWardrobe));
  const std::string cap = kSections + "/Top/Grid/top_cap";
  EXPECT_FALSE(shown(kSections + "/Top/Grid/top_none/Info"));
  ASSERT_TRUE(shown(cap + "/Info"));
  EXPECT_EQ(text(cap + "/Info/Label"), "?");
  EXPECT_TRUE(inside(cap + "/Info", cap)) << "within its tile";
  for (const char* part : {"/Icon", "/Title", "/Get", "/Selected", "/Tag"})
    EXPECT_FALSE(overlap(cap + "/Info", cap + part)) << part;
  auto* tops = component<Inventory>("Items/TopInventory");
  ASSERT_TRUE(tops);
  const std::string worn = tops->_activeItem()->_idOrEmpty();

  tap(cap + "/Info");
  frames(30);
  ASSERT_TRUE(MessageBox::i()->isOpen());
  EXPECT_EQ(MessageBox::i()->title->text(), "Red cap");
  EXPECT_EQ(MessageBox::i()->content->text(), "A red cap for sunny climbs.\nOutfits change how your wisp looks; a tuned pogo also bounces higher.");
  EXPECT_TRUE(whole("UI/SafeArea/MessageBox/Content"));
  EXPECT_EQ(imageSprite("UI/SafeArea/MessageBox/ImageArea/Images/Image"),
            SpriteTools::getSpriteFromResources("sprites/hat_cap"));
  EXPECT_EQ(lastAnalyticsParam("ViewItemDescription", "item"), "top_cap");
  closeBoxes();
  EXPECT_FALSE(MessageBox::i()->isOpen());
  EXPECT_EQ(tops->_activeItem()->_idOrEmpty(), worn) << "looking is not choosing";
  EXPECT_EQ(coins()->_amount(), 100) << "nor buying";

  // An owned outfit's tile describes it too.
  tap(kSections + "/Pogo/Grid/pogo_classic/Info");
  frames(30);
  ASSERT_TRUE(MessageBox::i()->isOpen());
  EXPECT_EQ(MessageBox::i()->title->text(), "Classic pogo");
  closeBoxes();
}

// Choosing an outfit plays the sound its record names: a pogo its jump, a hat its bump.
TEST_F(EconomyViews, ChoosingAnOutfitPlaysItsOwnSound) {
  ASSERT_TRUE(toMenu());
  ASSERT_TRUE(openBy(kMenu + "/WardrobeButton", kWardrobe));
  const double pogo = playedAt("PogoJump"), hat = playedAt("Headbutt");
  tap(kSections + "/Pogo/Grid/pogo_classic/Select");
  EXPECT_GT(playedAt("PogoJump"), pogo);
  EXPECT_EQ(playedAt("Headbutt"), hat);

  const double pogoAfter = playedAt("PogoJump");
  tap(kSections + "/Top/Grid/top_none/Select");
  EXPECT_GT(playedAt("Headbutt"), hat);
  EXPECT_EQ(playedAt("PogoJump"), pogoAfter);
}

// An outfit bought in the store shows it is owned and offers the way to the wardrobe, where it
// can be worn.
TEST_F(EconomyViews, AnOwnedOutfitInTheStoreLeadsToTheWardrobe) {
  ASSERT_TRUE(toMenu());
  coins()->add(100, false, false);
  openStoreFromMenu();
  const std::string cap = kGoods + "/top_cap";
  ASSERT_TRUE(shown(cap + "/Buy"));
  EXPECT_FALSE(shown(cap + "/Owned/Wardrobe")) << "not before it is owned";
  tap(cap + "/Buy");
  ASSERT_EQ(coins()->_amount(), 50);
  frames(30);
  closeBoxes();

  ASSERT_TRUE(shown(cap + "/Owned/Wardrobe"));
  EXPECT_EQ(text(cap + "/Owned/Wardrobe/Label"), "Wardrobe");
  EXPECT_TRUE(whole(cap + "/Owned/Wardrobe/Label"));
  EXPECT_TRUE(inside(cap + "/Owned/Wardrobe", cap));
  for (const char* part : {"/Title", "/Icon", "/Owned/Label", "/Owned/Check"})
    EXPECT_FALSE(overlap(cap + "/Owned/Wardrobe", cap + part)) << part;

  tap(cap + "/Owned/Wardrobe");
  ASSERT_TRUE(untilActive(kWardrobe.c_str(), 1));
  EXPECT_FALSE(shown(kStore)) << "one screen at a time";
  frames(30);
  const std::string tile = kSections + "/Top/Grid/top_cap";
  EXPECT_FALSE(shown(tile + "/Get")) << "owned";
  tap(tile + "/Select");
  EXPECT_EQ(component<Inventory>("Items/TopInventory")->_activeItem()->_idOrEmpty(), "top_cap");
  EXPECT_EQ(coins()->_amount(), 50);
}

}  // namespace
