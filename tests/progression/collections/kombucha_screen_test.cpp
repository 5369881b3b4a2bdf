// The collection screen built from the shipped row and cell templates: the rows in reading or
// level order with their titles, reward and how-to parts; each cell's look (worn, new, faded,
// locked, above the player's level, shadow, daily spin); the taps that put on and take off
// items, redress the pet and tell how a locked reward is got; and the scroll to the set of
// the item unlocked last.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CollectionsFixture.h"
#include "economy/companions/ItemSelectionButton.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/core/SpriteTools.h"
#include "progression/collections/KombuchaItem.h"
#include "progression/collections/KombuchaScreen.h"
#include "progression/collections/KombuchaSet.h"
#include "progression/currency/XP.h"

using namespace engine;

namespace collectionstest {

namespace {

const char* const kScreen = R"({"objects": [
 {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
  {"name": "Screen", "active": false, "components": [
    {"type": "RectTransform", "sizeDelta": [1080, 1920]},
    {"type": "KombuchaScreen", "listRoot": "Canvas/Screen/Scroll/Viewport/Content", "setTemplate": "Canvas/Screen/Templates/Set",
     "characterDecorator": "Canvas/Screen/Pet"}],
   "children": [
    {"name": "Pet", "components": [{"type": "RectTransform"}], "children": [
     {"name": "Hat", "components": [{"type": "RectTransform"}, {"type": "Image"},
       {"type": "ItemSelectionButton", "rememberSelection": true, "rememberSelectionKey": "TopInventory_SELECTION",
        "fromInventory": "/TopInventory", "failbackItemId": "top_none", "itemIcon": "Canvas/Screen/Pet/Hat"}]}]},
    {"name": "Scroll", "components": [{"type": "RectTransform", "sizeDelta": [960, 700]},
      {"type": "ScrollRect", "content": "Canvas/Screen/Scroll/Viewport/Content", "viewport": "Canvas/Screen/Scroll/Viewport",
       "horizontal": false, "vertical": true, "movementType": 2},
      {"type": "ScrollSnapper", "snapSpeed": 12}],
     "children": [{"name": "Viewport", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                                        "sizeDelta": [0, 0]}],
       "children": [{"name": "Content", "components": [
         {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [0, 0]},
         {"type": "GridLayoutGroup", "cellSize": [920, 330], "spacing": [0, 24], "constraint": 1, "constraintCount": 1},
         {"type": "ContentSizeFitter", "verticalFit": 2}]}]}]},
    {"name": "Templates", "active": false, "components": [{"type": "RectTransform"}],
     "children": [{"name": "Set", "template": "templates/collection_set"}]}]}]}]})";

class ScreenTest : public CollectionsTest {
protected:
  void SetUp() override {
    CollectionsTest::SetUp();
    previousRoot = SceneBuilder::contentRoot();
    SceneBuilder::setContentRoot((std::filesystem::path(TW_SOURCE_DIR) / "game" / "content").string());
  }
  void TearDown() override {
    CollectionsTest::TearDown();
    SceneBuilder::setContentRoot(previousRoot);
  }
  // The manager's start and first scan, then the screen built hidden; `show` opens it.
  void buildScreen(bool orderByLevel = false) {
    frames(2);
    xp = make<XP>("XP");
    std::string err;
    auto doc = JSONNode::parse(kScreen, &err);
    ASSERT_TRUE(doc) << err;
    auto built = SceneBuilder::build(*doc, "collections.json", err);
    ASSERT_TRUE(built) << err;
    SceneBuilder::attach(SceneManager::activeScene(), std::move(*built));
    screenObject = SceneManager::activeScene()->find("Canvas/Screen");
    ASSERT_TRUE(screenObject);
    screen = screenObject->getComponent<KombuchaScreen>();
    screen->orderSetsBasedOnLevel = orderByLevel;
  }
  void show() {
    screenObject->setActive(true);
    frames(1);
  }
  void atLevel(int level) {
    xp->currentLevel = level;
    screen->UpdateSets();
  }
  KombuchaSet* row(const std::string& id) const {
    for (auto& r : screen->sets)
      if (r.get() && r->id == id) return r.get();
    return nullptr;
  }
  KombuchaItem* cell(const std::string& set, const std::string& id) const {
    KombuchaSet* r = row(set);
    if (!r) return nullptr;
    for (const auto* list : {&r->requiredItems, &r->rewardItems})
      for (const auto& c : *list)
        if (c.get() && c->gameObject()->name() == id) return c.get();
    return nullptr;
  }
  // What a cell shows: its marks in a fixed order, and "faded" for the 40% picture.
  static std::string look(KombuchaItem* c) {
    std::string out;
    auto mark = [&out](bool on, const char* name) {
      if (on) out += (out.empty() ? "" : " ") + std::string(name);
    };
    mark(c->checkbox->gameObject()->activeSelf(), "worn");
    mark(c->newFlag->gameObject()->activeSelf(), "new");
    mark(c->images->images[0]->color().a < 1, "faded");
    mark(c->lockImage->gameObject()->activeSelf(), "lock");
    mark(c->levelInfo->activeSelf(), "level");
    mark(c->shadow && c->shadow->enabled(), "shadow");
    mark(c->dailySpinIndicator->activeSelf(), "spin");
    return out;
  }
  static std::vector<std::string> names(GameObject* root) {
    std::vector<std::string> out;
    for (size_t i = 0; i < root->childCount(); ++i) out.push_back(root->child(i)->name());
    return out;
  }

  std::string previousRoot;
  XP* xp = nullptr;
  GameObject* screenObject = nullptr;
  KombuchaScreen* screen = nullptr;
};

}  // namespace

TEST_F(ScreenTest, RowsFollowTheSets) {
  const std::vector<std::string> sets = {
      set("late", {part("top_crown", "Required"), part("pogo_twig", "Reward")}, 3),
      set("plain", {part("top_cap", "Required"), part("top_leaf", "Required")}),
      set("done", {part("top_none", "Required"), part("top_sunhat", "Reward")})};
  struct Case {
    bool byLevel;
    std::vector<std::string> order;
  };
  for (const Case& c : {Case{false, {"late", "plain", "done"}}, Case{true, {"plain", "done", "late"}}}) {
    SCOPED_TRACE(c.byLevel ? "by level" : "in reading order");
    launch(sets, {"top_none"});
    buildScreen(c.byLevel);
    show();
    GameObject* list = screen->listRoot.get();
    EXPECT_EQ(names(list), c.order) << "rows named after their sets";
    ASSERT_EQ(screen->sets.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(screen->sets[i]->id, c.order[i]);
    KombuchaSet* late = row("late");
    EXPECT_EQ(late->titleText->text(), "late set");
    EXPECT_EQ(names(late->requiredItemsRoot.get()), std::vector<std::string>{"top_crown"});
    EXPECT_EQ(names(late->rewardItemsRoot.get()), std::vector<std::string>{"pogo_twig"});
    EXPECT_TRUE(late->rewardInfoRoot->activeSelf());
    EXPECT_TRUE(late->rewardHowToGetRoot->activeSelf()) << "incomplete";
    EXPECT_FALSE(row("plain")->rewardInfoRoot->activeSelf()) << "no reward entries";
    EXPECT_FALSE(row("done")->rewardHowToGetRoot->activeSelf()) << "complete";
  }
}

TEST_F(ScreenTest, CellsShowTheItemsState) {
  launch({set("hats", {part("top_none", "Required"), part("top_cap", "Required"), part("top_leaf", "Required"),
                       part("top_crown", "Required"), part("top_sunhat", "Reward")}),
          set("pogos", {part("pogo_gold", "Required"), part("pogo_classic", "Required")})},
         {"top_none", "top_cap", "top_crown", "pogo_classic"});
  catalogItem("pogo_gold")->_data()._json().set("InDailySpin", JSONNode(true));
  buildScreen();
  show();
  struct Case {
    int level;
    const char* id;
    const char* look;
  };
  const Case cases[] = {
      {1, "top_none", "worn shadow"},              // the first item: worn, not new
      {1, "top_cap", "new shadow"},                // owned, never worn
      {1, "top_leaf", "faded lock level"},         // not owned, level 2 above the player's 1
      {2, "top_leaf", "faded"},                    // at its level: nothing to wait for
      {1, "top_crown", "new shadow"},              // owned above the player's level
      {1, "top_sunhat", "faded lock"},             // a reward only its set gives
      {1, "pogo_gold", "faded spin"},              // the daily spin may give it
      {1, "pogo_classic", "shadow"},              // owned first and not chosen: no default pogo
  };
  for (const Case& c : cases) {
    atLevel(c.level);
    KombuchaItem* it = cell(std::string(c.id).rfind("top_", 0) == 0 ? "hats" : "pogos", c.id);
    ASSERT_TRUE(it) << c.id;
    EXPECT_EQ(look(it), c.look) << c.id << " at level " << c.level;
  }
  EXPECT_EQ(cell("hats", "top_leaf")->levelInfoText->text(), "2");
  EXPECT_EQ(cell("hats", "top_cap")->images->images[0]->sprite, SpriteTools::getSpriteFromResources("sprites/hat_cap"));

  // Owned, the spin's note and the fading go.
  give("pogo_gold");
  EXPECT_EQ(look(cell("pogos", "pogo_gold")), "new shadow") << "the screen follows its inventories";
}

TEST_F(ScreenTest, TapsPutOnAndTakeOff) {
  launch({set("hats", {part("top_none", "Required"), part("top_cap", "Required"), part("top_leaf", "Required"),
                       part("top_sunhat", "Reward")}),
          set("pogos", {part("pogo_classic", "Required")})},
         {"top_none", "top_cap", "pogo_classic"});
  buildScreen();
  show();
  int selected = 0, removed = 0;
  Subscription s1 = manager->itemSelected.addListener([&selected] { ++selected; });
  Subscription s2 = manager->itemRemoved.addListener([&removed] { ++removed; });
  auto active = [](Inventory* inv) {
    ItemPtr a = inv->_activeItem();
    return a ? a->_idOrEmpty() : std::string("(none)");
  };
  auto* hat = SceneManager::activeScene()->find("Canvas/Screen/Pet/Hat")->getComponent<Image>();
  ASSERT_EQ(active(tops), "top_none") << "the default hat";
  ASSERT_EQ(active(pogoInventory), "(none)") << "no pogo chosen and no default";

  struct Case {
    const char* set;
    const char* id;
    const char* topAfter;
    const char* pogoAfter;
    int selected, removed;
    const char* box;  // the note opened, or null
  };
  const Case cases[] = {
      {"hats", "top_cap", "top_cap", "(none)", 1, 0, nullptr},                // put on
      {"hats", "top_cap", "top_none", "(none)", 1, 1, nullptr},               // off: the default hat
      {"pogos", "pogo_classic", "top_none", "pogo_classic", 2, 1, nullptr},   // put on
      {"pogos", "pogo_classic", "top_none", "(none)", 2, 2, nullptr},         // off: no default pogo
      {"hats", "top_sunhat", "top_none", "(none)", 2, 2, "Collect every part of the hats set to unlock it."},
      {"hats", "top_leaf", "top_none", "(none)", 2, 2, nullptr},              // neither owned nor locked
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("tap on ") + c.id);
    const bool wasOpen = box->isOpen();
    cell(c.set, c.id)->OnClick();
    frames(1);
    EXPECT_EQ(active(tops), c.topAfter);
    EXPECT_EQ(active(pogoInventory), c.pogoAfter);
    EXPECT_EQ(selected, c.selected);
    EXPECT_EQ(removed, c.removed);
    if (c.box) {
      ASSERT_TRUE(box->isOpen());
      EXPECT_EQ(box->_shownView()->getFinalTitle(), "Sun hat");
      EXPECT_EQ(box->_shownView()->getFinalContent(), c.box);
      box->dispose();
    } else {
      EXPECT_EQ(box->isOpen(), wasOpen);
    }
    // The worn tick and the pet follow at once.
    EXPECT_EQ(cell("hats", c.topAfter)->checkbox->gameObject()->activeSelf(), true);
    EXPECT_EQ(hat->sprite, SpriteTools::getSpriteFromResources(std::string(c.topAfter) == "top_cap" ? "sprites/hat_cap" : "sprites/hat_none"));
  }
  EXPECT_FALSE(manager->GetSetForID("hats")->requiredItems[1].IsNew()) << "wearing it cleared the new mark";
}

// An item owned while the screen is hidden (bought, or a granted reward) scrolls the next
// opening to its set's row; one in no set, or the one seen before, does not.
TEST_F(ScreenTest, ScrollsToTheSetOfTheItemUnlockedLast) {
  launch({set("a", {part("top_none", "Required")}), set("b", {part("top_cap", "Required")}),
          set("c", {part("pogo_gold", "Required"), part("top_sunhat", "Reward")})},
         {"top_none"});
  buildScreen();
  show();
  ScrollSnapper* snapper = screen->scrollSnapper.get();
  ASSERT_TRUE(snapper) << "found among the screen's children";
  frames(2);
  EXPECT_EQ(snapper->startingIndex, 0);

  screenObject->setActive(false);
  give("pogo_gold");  // completes c: its reward comes a frame later
  frames(2);
  ASSERT_TRUE(owns("top_sunhat"));
  ASSERT_TRUE(manager->LastUnlockedItem());
  show();
  EXPECT_FALSE(manager->LastUnlockedItem()) << "taken by the screen";
  frames(2);
  EXPECT_EQ(snapper->startingIndex, 2) << "set c's row";

  screenObject->setActive(false);
  give("pogo_twig");  // in no set
  snapper->startingIndex = 1;
  show();
  frames(2);
  EXPECT_EQ(snapper->startingIndex, 1);
}

}  // namespace collectionstest
