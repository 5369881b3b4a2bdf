// The collection sets in the running program: the screen opened from the menu's button, a
// locked reward telling how it is got, a set completed by giving its parts and its reward
// granted with the result box, the reward worn with a tap (the pet redressed, the sound
// played), everything kept after a restart without a second reward and never listed in the
// wardrobe, and the next opening scrolled to the set of the item unlocked last.
#include <gtest/gtest.h>

#include <string>

#include "audio/SoundFX.h"
#include "audio/SoundFXManager.h"
#include "economy/containers/ItemContainer.h"
#include "economy/inventory/Inventory.h"
#include "engine/core/Find.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/SpriteTools.h"
#include "progression/lootbox/LootboxManager.h"
#include "progression/rewards/RandomContainerSelector.h"
#include "progression/sweepstakes/Sweepstake.h"
#include "support/ProgramSession.h"
#include "ui/MessageBox.h"

using namespace engine;

namespace {

const std::string kMenu = "UI/SafeArea/MainMenu";
const std::string kScreen = "UI/SafeArea/CollectionScreen";
const std::string kList = kScreen + "/Panel/Scroll/Viewport/Content";
const std::string kMeadow = kList + "/set_meadow";

class CollectionsSession : public ProgramSession {
protected:
  void openCollections() {
    tap(kMenu + "/CollectionsButton");
    ASSERT_TRUE(untilActive(kScreen.c_str(), 1));
    frames(30);  // its parts slide in
  }
  bool boxShows(const std::string& title) {
    return MessageBox::i() && MessageBox::i()->isOpen() && MessageBox::i()->title->text() == title;
  }
  bool untilBox(const std::string& title, double seconds) {
    for (int i = 0; i < int(seconds * 60) && !boxShows(title); ++i) frames(1);
    return boxShows(title);
  }
  // The open box closed with the back key, as a player would.
  void closeBox() {
    press(KeyCode::Escape);
    for (int i = 0; i < 60 && MessageBox::i()->isOpen(); ++i) frames(1);
    ASSERT_FALSE(MessageBox::i()->isOpen());
  }
  static Inventory* inventory(const char* name) { return component<Inventory>((std::string("Items/") + name).c_str()); }
  static void give(const char* inventoryName, const char* id) {
    Inventory* inv = inventory(inventoryName);
    ASSERT_TRUE(inv);
    ASSERT_TRUE(inv->add(inv->_referenceCatalog()->getItemWithId(id))) << id;
  }
  static std::string worn(const char* inventoryName) {
    ItemPtr item = inventory(inventoryName)->_activeItem();
    return item ? item->_idOrEmpty() : "";
  }
  static std::shared_ptr<Sprite> shown(const std::string& path) {
    auto* image = component<Image>(path.c_str());
    return image ? image->sprite : nullptr;
  }
  static double lastPlayed(const char* sound) {
    SoundFX* fx = SoundFXManager::i() ? SoundFXManager::i()->getSoundFX(sound) : nullptr;
    return fx ? fx->lastPlayTime() : -1;
  }
  // The row lies wholly inside the list's view.
  static bool rowInView(const std::string& row) {
    auto* r = component<RectTransform>(row.c_str());
    auto* view = component<RectTransform>((kScreen + "/Panel/Scroll/Viewport").c_str());
    if (!r || !view) return false;
    Vector3 rc[4], vc[4];
    r->getWorldCorners(rc);
    view->getWorldCorners(vc);
    return rc[0].y >= vc[0].y - 0.01f && rc[1].y <= vc[1].y + 0.01f;
  }
};

TEST_F(CollectionsSession, CompleteASetWearItsRewardAndKeepIt) {
  // The player's input: the first start's sale announcement closed with the back key, then a
  // tap on the menu's collections button (bottom right).
  Options options = sessionOptions();
  options.frames = 100000;
  options.replay = script("@screen 540x960\n3.5 key Escape down\n3.6 key Escape up\n4.5 485 55 down\n4.6 485 55 up\n");
  startProgram(options);
  until(5);
  ASSERT_TRUE(untilActive(kScreen.c_str(), 1)) << "the collections button opened the screen";
  frames(30);
  EXPECT_FALSE(active(kMenu.c_str()));
  for (const char* row : {"set_meadow", "set_sunny", "set_royal"}) EXPECT_TRUE(active((kList + "/" + row).c_str())) << row;
  EXPECT_TRUE(active((kMeadow + "/Required/body_cyan/Worn").c_str())) << "the first glow is worn";
  const std::string twig = kMeadow + "/RewardInfo/Rewards/reward_pogo_twig";
  EXPECT_TRUE(active((twig + "/Lock").c_str()));

  // A tap on the locked reward tells how it is got.
  tap(twig);
  ASSERT_TRUE(untilBox("Twig pogo", 1));
  EXPECT_EQ(MessageBox::i()->content->text(), "Collect every part of the Meadow set to unlock it.");
  closeBox();
  EXPECT_NE(worn("PogoInventory"), "reward_pogo_twig");

  // The meadow's parts given: the set is complete and its reward comes with its box.
  give("TopInventory", "top_leaf");
  give("BodyInventory", "body_lime");
  ASSERT_TRUE(untilBox("Set complete!", 2));
  EXPECT_EQ(MessageBox::i()->content->text(), "The Twig pogo is yours. Wear it in the collections.");
  closeBox();
  EXPECT_EQ(inventory("PogoInventory")->getAmountOfItemsWithId("reward_pogo_twig"), 1);
  EXPECT_FALSE(active((twig + "/Lock").c_str()));
  EXPECT_TRUE(active((twig + "/New").c_str()));

  // Worn with a tap: the screen's pet and the menu's change at once.
  const double soundBefore = lastPlayed("StarPickup");
  tap(twig);
  EXPECT_EQ(worn("PogoInventory"), "reward_pogo_twig");
  EXPECT_GT(lastPlayed("StarPickup"), soundBefore) << "the select sound";
  EXPECT_TRUE(active((twig + "/Worn").c_str()));
  EXPECT_FALSE(active((twig + "/New").c_str()));
  const auto twigSprite = SpriteTools::getSpriteFromResources("sprites/pogo_stick_twig");
  EXPECT_EQ(shown(kScreen + "/Preview/Stick"), twigSprite);
  press(KeyCode::Escape);
  ASSERT_TRUE(untilActive(kMenu.c_str(), 2));
  EXPECT_EQ(shown(kMenu + "/Wisp/Stick"), twigSprite);

  // The next launch: the reward is still there and worn, and it is not given a second time.
  restart();
  ASSERT_TRUE(untilActive(kMenu.c_str(), 15));
  frames(180);
  EXPECT_FALSE(boxShows("Set complete!"));
  EXPECT_EQ(inventory("PogoInventory")->getAmountOfItemsWithId("reward_pogo_twig"), 1);
  EXPECT_EQ(worn("PogoInventory"), "reward_pogo_twig");
  while (MessageBox::i()->isOpen()) closeBox();

  // The wardrobe never sells a set's reward: it lists no tile of one, owned or not.
  tap(kMenu + "/WardrobeButton");
  ASSERT_TRUE(untilActive("UI/SafeArea/WardrobeScreen", 1));
  frames(30);
  const std::string pogos = "UI/SafeArea/WardrobeScreen/Panel/Scroll/Viewport/Content/Pogo/Grid/";
  EXPECT_TRUE(active((pogos + "pogo_gold").c_str()));
  EXPECT_FALSE(findObject(pogos + "reward_pogo_twig"));
  EXPECT_FALSE(findObject(pogos + "reward_pogo_scepter"));
  EXPECT_EQ(shown("UI/SafeArea/WardrobeScreen/Preview/Stick"), SpriteTools::getSpriteFromResources("sprites/pogo_stick_twig"));
  press(KeyCode::Escape);
  ASSERT_TRUE(untilActive(kMenu.c_str(), 2));
  frames(30);

  // The royal set completed on the menu: the next opening shows its row.
  openCollections();
  const std::string royal = kList + "/set_royal";
  EXPECT_FALSE(rowInView(royal)) << "the last row starts below the view";
  press(KeyCode::Escape);
  ASSERT_TRUE(untilActive(kMenu.c_str(), 2));
  give("TopInventory", "top_crown");
  give("BodyInventory", "body_amber");
  ASSERT_TRUE(untilBox("Set complete!", 2));
  closeBox();
  openCollections();
  frames(60);
  EXPECT_TRUE(rowInView(royal)) << "scrolled to the royal set";
  EXPECT_TRUE(active((royal + "/RewardInfo/Rewards/reward_pogo_scepter/New").c_str()));
}

}  // namespace

// A set's reward comes only from its set: every random source of the shipped game (the wheel,
// the capsule machines, the chests) leaves the locked rewards out of what it can draw, also
// those that built their lists at start, before or after the sets were read.
TEST_F(CollectionsSession, NoRandomRewardDrawsASetsReward) {
  Options options = sessionOptions();
  options.frames = 100000;
  startProgram(options);
  until(5);  // past the splash, in the main scene
  int lists = 0;
  auto check = [&](RandomContainerSelector& selector, const std::string& owner) {
    ++lists;
    for (const auto& c : selector.getContainerList()) {
      if (auto* item = dynamic_cast<ItemContainer*>(c.get())) {
        EXPECT_NE(item->itemId.rfind("reward_", 0), 0u) << owner << " can draw " << item->itemId;
      }
    }
  };
  for (Sweepstake* s : findObjectsOfType<Sweepstake>(true)) check(s->winContainerSelector, s->gameObject()->name());
  for (LootboxManager* l : findObjectsOfType<LootboxManager>(true)) {
    for (RandomContainerSelector& selector : l->rewardSelectors) check(selector, l->gameObject()->name());
    check(l->multiRewardSelector, l->gameObject()->name());
  }
  // The wheel, the paid and the daily machine, three chests.
  EXPECT_GE(lists, 6);
}
