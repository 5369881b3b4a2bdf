/*
 * Checks how an amount of XP turns into a level, when a gain raises the level event, and what the
 * dialog and the bar show for it. XPTest builds a bundle and an XP with thresholds 10, 30 and 60
 * in a scene, and counts the level events. XPDialogTest adds a catalog of items bound to levels
 * and a dialog linked to that XP in both directions. Tests that assign the amount directly must
 * also recompute the level, while those that call add check that the XP does so itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "contracts/Levels.h"
#include "economy/inventory/Catalog.h"
#include "economy/inventory/Inventory.h"
#include "economy/inventory/InventorySet.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/data/JSONIO.h"
#include "framework/data/PrefsBundle.h"
#include "progression/currency/XP.h"
#include "progression/currency/XPDialog.h"
#include "progression/currency/XPDisplay.h"
#include "progression/rewards/ContainerDisplay.h"
#include "support/ScopedContract.h"

using namespace engine;

namespace {

// The engine is a member, so it exists before SetUp creates the scene and outlives TearDown. The
// counter runs on through a whole test, so a test with several cases has to set it back itself.
class XPTest : public ::testing::Test {
protected:
  void SetUp() override {
    Prefs::deleteAll();
    SceneManager::createScene("XPTest");
    GameObject* b = GameObject::create("Commodities");
    b->setActive(false);
    bundle = b->addComponent<PrefsBundle>();
    bundle->storageName = "XPTestCommodities";
    b->setActive(true);
    xp = makeXP({10, 30, 60});
  }
  // The limits and the amount are set while the object is inactive, because the thresholds are
  // sorted out by the time the caller gets the XP back. The listener is added after waking, so
  // only later level changes are counted. Each XP made here uses the same key in the bundle and
  // adds to the same counter.
  XP* makeXP(std::vector<float> limits, float stored = 0) {
    GameObject* g = GameObject::create("XP", bundle->gameObject());
    g->setActive(false);
    XP* made = g->addComponent<XP>();
    made->prefsId = PrefsId(bundle, "XP");
    made->levelLimits = std::move(limits);
    made->amount = stored;
    g->setActive(true);
    made->levelAdvanceNotification.addPermanentListener([this](XP*) { ++advances; });
    return made;
  }
  static Text* textOn(const char* name, GameObject* parent) {
    return GameObject::create(name, parent)->addComponent<Text>();
  }
  void TearDown() override { Prefs::deleteAll(); }
  Engine engine;
  PrefsBundle* bundle = nullptr;
  XP* xp = nullptr;
  int advances = 0;
};

TEST_F(XPTest, LevelsFollowTheThresholds) {
  // The level is one more than the number of thresholds reached, and reaching one exactly counts:
  // 10 gives level 2. The fraction runs between two thresholds, so 29 gives (29 - 10) / (30 - 10)
  // = 0.95 with 1 XP to go. From level 3 on it stays at 1, although 45 still has 15 XP to go to
  // 60.
  struct Case {
    float amount;
    int level;
    float fraction, toNext;
  } cases[] = {{0, 1, 0, 10},    {9.5f, 1, 0.95f, 0.5f}, {10, 2, 0, 20},   {29, 2, 0.95f, 1},
               {30, 3, 1, 30},   {45, 3, 1, 15},         {59, 3, 1, 1},    {60, 4, 1, 0},
               {1000, 4, 1, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.amount);
    xp->amount = k.amount;
    // Assigning the amount does not go through add, so the level is worked out here before the
    // getters are read.
    xp->currentLevel = xp->calculateCurrentLevel();
    EXPECT_EQ(xp->_currentLevel(), k.level);
    EXPECT_FLOAT_EQ(xp->_fractionToNextLevel(), k.fraction);
    EXPECT_FLOAT_EQ(xp->_xpToNextLevel(), k.toNext);
  }
  EXPECT_EQ(xp->getLevelString(true), "Level 4");
  EXPECT_EQ(xp->getLevelString(false), "4");
}

// The cap of 5 is far below the gain of 35, yet the full 35 arrives. It passes both 10 and 30,
// which takes the level from 1 to 3 with a single event.
TEST_F(XPTest, AddingRaisesOneLevelAdvanceAndIgnoresTheCap) {
  xp->hasMaxLimit = true;
  xp->maxAmount = 5;
  EXPECT_TRUE(xp->add(35, true, true));
  EXPECT_EQ(xp->amount, 35);
  EXPECT_EQ(xp->_currentLevel(), 3);
  EXPECT_EQ(advances, 1) << "two levels in one gain raise the event once";
  EXPECT_TRUE(xp->add(1, false, false));
  EXPECT_EQ(advances, 1);
  // From 36 XP at level 3 the next level lies at 60, the last threshold, so nothing is left to go
  // afterwards.
  xp->CheatNextLevel();
  EXPECT_EQ(xp->_currentLevel(), 4);
  EXPECT_EQ(advances, 2);
  EXPECT_EQ(xp->_xpToNextLevel(), 0);
}

// Thresholds as the scene gives them: one that is not a finite number, or not above the one
// before, is left out; the levels follow the rest.
TEST_F(XPTest, DamagedThresholdsAreLeftOut) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  // A threshold is measured against the last one kept, not the last one given. In {10, inf, 30}
  // the infinity is dropped and 30 is compared with 10, so it stays and 35 XP reach level 3. In
  // {10, 5, 30} the 5 is dropped, so 7 XP are still level 1. Negative infinity goes too, although
  // 10 lies above it.
  struct Case {
    std::vector<float> limits, kept;
    float amount;
    int level;
  } cases[] = {{{}, {}, 5, 1},
               {{nan, 10}, {10}, 5, 1},
               {{10, inf, 30}, {10, 30}, 35, 3},
               {{10, 5, 30}, {10, 30}, 7, 1},
               {{10, 10, 20}, {10, 20}, 15, 2},
               {{-inf, 10, nan}, {10}, 12, 2}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.limits.size() << " thresholds, amount " << k.amount);
    XP* made = makeXP(k.limits, k.amount);
    EXPECT_EQ(made->levelLimits, k.kept);
    EXPECT_EQ(made->_currentLevel(), k.level);
    // With no threshold kept there is no range to divide by, and the bar and the texts still need
    // ordinary numbers.
    EXPECT_TRUE(std::isfinite(made->_fractionToNextLevel()));
    EXPECT_TRUE(std::isfinite(made->_xpToNextLevel()));
  }
}

// Answers the levels contract with a star total the test chooses; an empty optional means that no
// total is known. The other answers are empty or false.
class StandInStars : public contracts::Levels {
public:
  engine::Camera* levelCamera() const override { return nullptr; }
  engine::Transform* goalLine() const override { return nullptr; }
  const JSONParamizerStatic* activeLevelData() const override { return nullptr; }
  std::optional<int> totalStars() const override { return stars; }
  bool itemLevelPassed(std::string_view) const override { return false; }
  std::optional<int> stars;
};

TEST_F(XPTest, LevelStarsTopTheAmountUp) {
  // The star total only lifts the amount: 12 stars raise 9 to 12, while 15 stays at 15. With
  // syncing off or no total known, 9 stays 9. Going from 0 to 40 passes two thresholds and still
  // counts as one advance.
  struct Case {
    bool sync;
    std::optional<int> stars;
    float before, after;
    int advances;
  } cases[] = {{true, 12, 9, 12, 1},  {true, 12, 15, 15, 0},          {true, 12, 12, 12, 0},
               {false, 12, 9, 9, 0},  {true, std::nullopt, 9, 9, 0},  {true, 40, 0, 40, 1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "sync " << k.sync << " stars " << k.stars.value_or(-1) << " amount " << k.before);
    StandInStars levels;
    levels.stars = k.stars;
    // Declared after the levels it points to, so it is destroyed before them at the end of each
    // case.
    ScopedContract<contracts::Levels> standIn(&levels);
    xp->syncXPToLevelStars = k.sync;
    xp->amount = k.before;
    xp->currentLevel = xp->calculateCurrentLevel();
    // The same XP and listener serve all the cases, so advances from the case before must not be
    // counted here.
    advances = 0;
    xp->levelStarsChanged();
    EXPECT_EQ(xp->amount, k.after);
    EXPECT_EQ(xp->_currentLevel(), xp->calculateCurrentLevel());
    EXPECT_EQ(advances, k.advances);
  }
}

// The dialog's three forms over a catalog whose items come at levels 2 and 3.
class XPDialogTest : public XPTest {
protected:
  void SetUp() override {
    // This has to run first: it clears the preferences, which would wipe the catalog written
    // below, and it makes the XP the dialog refers to.
    XPTest::SetUp();
    auto doc = JSONNode::parse(R"({"items": [{"id": "plain", "title": "Plain"},
      {"id": "cap", "title": "Cap", "availableFromLevel": 2},
      {"id": "crown", "title": "Crown", "availableFromLevel": 3},
      {"id": "sash", "title": "Sash", "availableFromLevel": 3}]})");
    ASSERT_TRUE(doc);
    ASSERT_TRUE(JSONIO::writeToPrefs(*doc, "XPHats", false));
    GameObject* c = GameObject::create("Hats");
    c->setActive(false);
    auto* catalog = c->addComponent<Catalog>();
    catalog->storageName = "XPHats";
    catalog->readOnAwake = true;
    catalog->readOnly = true;
    c->setActive(true);
    // No item is put into this inventory, so the titles the tests expect come from its reference
    // catalog.
    GameObject* i = GameObject::create("HatInventory");
    i->setActive(false);
    auto* inventory = i->addComponent<Inventory>();
    inventory->storageName = "XPHatInventory";
    inventory->referenceCatalog = Ref<Catalog>(catalog);
    i->setActive(true);

    // The dialog's root is left inactive at the end of the setup; the tests expect opening to
    // activate it and closing to deactivate it.
    GameObject* root = GameObject::create("XPDialog");
    root->setActive(false);
    dialog = root->addComponent<XPDialog>();
    auto* set = root->addComponent<InventorySet>();
    set->inventories = {Ref<Inventory>(inventory)};
    dialog->xp = Ref<XP>(xp);
    dialog->dialogRoot = Ref<GameObject>(root);
    dialog->titleText = Ref<Text>(textOn("Title", root));
    dialog->levelNumberText = Ref<Text>(textOn("Level", root));
    dialog->infoText = Ref<Text>(textOn("Info", root));
    effects = GameObject::create("Effects", root);
    effects->setActive(false);
    dialog->advanceEffectsRoot = Ref<GameObject>(effects);
    GameObject* rewardsObject = GameObject::create("Rewards", root);
    rewards = rewardsObject->addComponent<ContainersDisplay>();
    grid = GameObject::create("Grid", rewardsObject);
    rewards->itemGrid = Ref<Transform>(grid->transform());
    // The prototype tile is inactive and sits beside the grid, not in it, so it is not counted
    // among the tiles shown.
    GameObject* tile = GameObject::create("Tile", rewardsObject);
    tile->setActive(false);
    tile->addComponent<ContainerDisplay>()->productTitle = Ref<Text>(textOn("Title", tile));
    rewards->containerDisplayPrototype = Ref<GameObject>(tile);
    dialog->rewardsDisplay = Ref<ContainersDisplay>(rewards);
    dialog->showLevelItemsFrom = Ref<InventorySet>(set);
    // Each form has its own wording, so a text alone tells which form was opened and which values
    // were filled in.
    dialog->advanceTitleText = "Level up!";
    dialog->advanceTextTemplate = "Now level ${levelNumber} with ${xpAmount} XP";
    dialog->infoTitleText = "Your level";
    dialog->infoTextTemplate = "Level ${levelNumber}: ${xpAmount} XP, ${xpToNextLevel} to go";
    dialog->lastLevelTextTemplate = "Top level ${levelNumber}, ${xpAmount} XP";
    // The link back lets the XP open the dialog itself when a gain raises the level.
    xp->xpDialog = Ref<XPDialog>(dialog);
  }
  // Puts the XP at an amount and its matching level without a gain, so the test decides which form
  // opens.
  void setAmount(float a) {
    xp->amount = a;
    xp->currentLevel = xp->calculateCurrentLevel();
  }
  // Takes the children in grid order whether or not they are active, so a tile left from an
  // earlier opening would appear as an extra title.
  std::vector<std::string> tiles() const {
    std::vector<std::string> titles;
    for (int i = 0; i < grid->transform()->childCount(); ++i)
      titles.push_back(grid->transform()->getChild(i)->gameObject()->getComponent<ContainerDisplay>()->_title());
    return titles;
  }
  XPDialog* dialog = nullptr;
  GameObject* effects = nullptr;
  GameObject* grid = nullptr;
  ContainersDisplay* rewards = nullptr;
};

TEST_F(XPDialogTest, TheFormsShowTheirTextsAndTheItemsOfTheirLevel) {
  enum Open { ADVANCE, INFO };
  // The info form previews the next level's items, while the level-up form shows those of the
  // level just reached: at 12 XP, level 2, the info lists the level 3 items. The last-level text
  // belongs to level 3, as many as there are thresholds; at 60 XP the level is 4 and the ordinary
  // text returns with 0 to go. The debug flags force a form whatever the amount, so 0 XP can show
  // the last-level text.
  struct Case {
    const char* name;
    float amount;
    Open open;
    bool debugAdvance, debugLast;
    const char *title, *info;
    bool effects, rewards;
    std::vector<std::string> items;
  } cases[] = {
      {"info at level 1 shows level 2", 0, INFO, false, false, "Your level", "Level 1: 0 XP, 10 to go", false, true, {"Cap"}},
      {"info at level 2 shows level 3", 12, INFO, false, false, "Your level", "Level 2: 12 XP, 18 to go", false, true,
       {"Crown", "Sash"}},
      {"info at the last level", 45, INFO, false, false, "Your level", "Top level 3, 45 XP", false, false, {}},
      {"info past the last threshold", 60, INFO, false, false, "Your level", "Level 4: 60 XP, 0 to go", false, false, {}},
      {"level-up to 3", 30, ADVANCE, false, false, "Level up!", "Now level 3 with 30 XP", true, true, {"Crown", "Sash"}},
      {"level-up to 2", 10, ADVANCE, false, false, "Level up!", "Now level 2 with 10 XP", true, true, {"Cap"}},
      {"debug level-up form", 10, INFO, true, false, "Level up!", "Now level 2 with 10 XP", true, true, {"Cap"}},
      {"debug last-level form", 0, INFO, false, true, "Your level", "Top level 1, 0 XP", false, false, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    setAmount(k.amount);
    dialog->debugAdvanceDialog = k.debugAdvance;
    dialog->debugLastLevelDialog = k.debugLast;
    // The level-up form is opened through the XP, as a gain would do it, and the info form
    // directly on the dialog.
    if (k.open == ADVANCE) xp->openAdvanceLevelDialog();
    else dialog->openInfoDialog();
    EXPECT_TRUE(dialog->gameObject()->activeSelf());
    EXPECT_EQ(dialog->titleText->text(), k.title);
    EXPECT_EQ(dialog->levelNumberText->text(), xp->getLevelString(false));
    EXPECT_EQ(dialog->infoText->text(), k.info);
    EXPECT_EQ(effects->activeSelf(), k.effects);
    // The effects belong to the level-up form alone, so one expected value serves both checks.
    EXPECT_EQ(dialog->_advanceForm(), k.effects);
    EXPECT_EQ(rewards->gameObject()->activeSelf(), k.rewards);
    if (k.rewards) EXPECT_EQ(tiles(), k.items);
    // All the cases share one dialog. Closing must bring the rewards back, since the last-level
    // forms hide them, and switch the effects off, which the info form must not show.
    dialog->close();
    EXPECT_FALSE(dialog->gameObject()->activeSelf());
    EXPECT_FALSE(effects->activeSelf());
    EXPECT_TRUE(rewards->gameObject()->activeSelf()) << "ready for the next opening";
  }
}

TEST_F(XPDialogTest, AGainOverLevelsOpensTheLevelUpDialogOnce) {
  EXPECT_TRUE(xp->add(35, false, false));
  EXPECT_EQ(advances, 1);
  EXPECT_TRUE(dialog->gameObject()->activeSelf());
  EXPECT_TRUE(dialog->_advanceForm());
  EXPECT_EQ(dialog->infoText->text(), "Now level 3 with 35 XP");
  dialog->close();
  // 36 XP is still level 3, so the closed dialog has to stay closed.
  xp->add(1, true, false);
  EXPECT_FALSE(dialog->gameObject()->activeSelf()) << "no level changed";
}

TEST_F(XPDialogTest, TheDisplayShowsTheWayToTheNextLevelAndOpensTheInfo) {
  GameObject* g = GameObject::create("XPBar");
  g->setActive(false);
  auto* display = g->addComponent<XPDisplay>();
  GameObject* bar = GameObject::create("Bar", g);
  display->amountSlider = Ref<Slider>(bar->addComponent<Slider>());
  display->text = Ref<Text>(textOn("Level", g));
  display->xpAmount = Ref<Text>(textOn("Amount", g));
  g->setActive(true);
  // One frame runs before the display is expected to be known to the XP.
  engine.step();
  ASSERT_EQ(xp->_display(), display) << "registered with the XP";
  // The gains add up over the cases: 0, 5, 15, 35.4 and 65.4. At 15 the bar stands at (15 - 10) /
  // (30 - 10) = 0.25, and 35.4 is shown as 35, without its fraction.
  struct Case {
    float add;
    float fraction;
    const char *level, *amount;
  } cases[] = {{0, 0, "1", "0"}, {5, 0.5f, "1", "5"}, {10, 0.25f, "2", "15"}, {20.4f, 1, "3", "35"}, {30, 1, "4", "65"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.amount);
    if (k.add > 0) xp->add(k.add, false, false);
    // The gains that reach levels 2, 3 and 4 open the level-up dialog. It is closed each time, so
    // that at the end only the button can have opened it.
    dialog->close();
    EXPECT_FLOAT_EQ(display->amountSlider->value(), k.fraction);
    EXPECT_EQ(display->text->text(), k.level);
    EXPECT_EQ(display->xpAmount->text(), k.amount);
  }
  display->openInfoButtonPress();
  EXPECT_TRUE(dialog->gameObject()->activeSelf());
  EXPECT_EQ(dialog->titleText->text(), "Your level");
}

}  // namespace
