// The level list and the level-state views: activators by a level's state, by the last
// unlocked level and by all levels; the info texts; the star total; the list's four placement
// modes, which keep their slots across rebuilds; the entries' faces and their selection.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "LevelFixture.h"
#include "economy/tiles/InventoryItemListing.h"
#include "engine/core/Text.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "gameplay/levels/LastUnlockedLevelActivator.h"
#include "gameplay/levels/LevelInfoDisplay.h"
#include "gameplay/levels/LevelInfoToHudGameplayComponent.h"
#include "gameplay/levels/LevelSelectionItem.h"
#include "gameplay/levels/LevelSelectionView.h"
#include "gameplay/levels/LevelStarsView.h"
#include "gameplay/levels/LevelStateActivator.h"
#include "gameplay/levels/LevelsStateActivator.h"
#include "gameplay/records/RecordViewers.h"
#include "gameplay/startup/GameHud.h"
#include "gameplay/startup/InitialAction.h"
#include "ui/parallax/PlacementReference.h"

namespace leveltest {
namespace {

using Placement = LevelSelectionView::PlacementType;

// An entry: its tile, its number and a mark shown while its level is passed.
const char* const kEntryTemplate = R"({"objects": [{"name": "Entry", "components": [
  {"type": "InventoryItemListing"},
  {"type": "LevelSelectionItem", "inventoryItem": "Entry:InventoryItemListing", "levelIndexText": "Entry/Number"}],
 "children": [
  {"name": "Number", "components": [{"type": "Text"}]},
  {"name": "Passed", "active": false, "components": [{"type": "LevelStateActivator", "levelSelectionItem": "Entry:LevelSelectionItem",
                                     "target": "Entry/Passed", "activeWhenStateIs": 8}]}]}]})";

class LevelViews : public LevelTest {
protected:
  // Levels l1 ... ln, each with the entry template unless listed in `noTemplate`.
  void build(int n, std::vector<int> noTemplate = {}, const std::string& more = "") {
    std::vector<LevelRecord> records;
    for (int i = 1; i <= n; ++i) {
      std::string extra = "\"title\": \"T" + std::to_string(i) + "\"";
      if (std::find(noTemplate.begin(), noTemplate.end(), i) == noTemplate.end()) extra += ", \"inventoryPrefab\": \"entry\"";
      if (i == 1 && !more.empty()) extra += ", " + more;
      records.push_back({"l" + std::to_string(i), extra});
      writeLevelScene("l" + std::to_string(i) + "Scene");
    }
    writeCatalog(records);
    writeContent("templates/entry.json", kEntryTemplate);
    makeManager([](LevelManager& m) {
      m.loadFirstLevelOnStart = false;
      m.defaultOwningCondition = "0";
    });
    frames(1);
  }
  void hold(const std::string& id, LevelState state, int stars = 0) {
    ItemPtr item = inventory->add(catalog->getItemWithId(id));
    ASSERT_TRUE(item);
    item->_state()->setInt(Level::STATE_KEY, int(state));
    manager->BuildLevels();
    if (stars) level(id)->Stars(stars);
  }
  Level* level(const std::string& id) { return manager->GetLevelForId(id); }
  void activate(const std::string& id) {
    manager->SetAsManuallyLoaded(level(id));
    ASSERT_EQ(manager->ActiveLevel(), level(id));
  }
  engine::GameObject* target() {
    engine::GameObject* t = engine::GameObject::create("Target");
    t->setActive(false);
    return t;
  }

  // A list view over a grid with `slots` empty children, built when it wakes.
  LevelSelectionView* makeList(Placement placement, int slots, const std::function<void(LevelSelectionView&)>& more = {}) {
    grid = engine::GameObject::create("Grid");
    for (int i = 0; i < slots; ++i) engine::GameObject::create("Slot" + std::to_string(i), grid);
    return make<LevelSelectionView>("List", [&](LevelSelectionView& v) {
      v.itemGrid = engine::Ref<engine::GameObject>(grid);
      v.placementType = placement;
      v.autoGeneratePlacementRandom = 0;
      if (more) more(v);
    });
  }
  // The entries below the grid (on it or inside a slot), in hierarchy order.
  std::vector<LevelSelectionItem*> entries() const {
    std::vector<LevelSelectionItem*> out;
    for (LevelSelectionItem* e : grid->getComponentsInChildren<LevelSelectionItem>(false))
      if (!e->gameObject()->isDestroyPending()) out.push_back(e);
    return out;
  }
  static std::string number(LevelSelectionItem* e) { return e->levelIndexText->text(); }

  engine::GameObject* grid = nullptr;
};

TEST_F(LevelViews, StateActivatorsFollowTheWatchedLevel) {
  build(3);
  hold("l1", LevelState::PASSED);
  hold("l2", LevelState::OWNED);
  struct Case {
    const char* name;
    const char* active;  // the active level; null for none
    LevelStateActivator::TargetLevel which;
    int mask;
    bool always;
    bool shown;
  };
  using T = LevelStateActivator::TargetLevel;
  const Case cases[] = {
      {"current owned, mask passed", "l2", T::Current, 8, false, false},
      {"current owned, mask owned", "l2", T::Current, 4, false, true},
      {"current owned, mask unlocked or owned", "l2", T::Current, 6, false, true},
      {"next locked, mask locked", "l2", T::Next, 1, false, true},
      {"next locked, mask passed", "l2", T::Next, 8, false, false},
      {"next is the last, shown always", "l2", T::Next, 8, true, true},
      {"current not the last, always", "l2", T::Current, 8, true, false},
      {"current passed", "l1", T::Current, 8, false, true},
      {"no active level", nullptr, T::Current, 15, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.active) activate(c.active);
    else manager->UnloadLevel(nullptr);
    engine::GameObject* t = target();
    make<LevelStateActivator>("Activator", [&](LevelStateActivator& a) {
      a.target = engine::Ref<engine::GameObject>(t);
      a.targetLevel = c.which;
      a.activeWhenStateIs = LevelState(c.mask);
      a.activeAlwaysWhenLastLevel = c.always;
    });
    EXPECT_EQ(t->activeSelf(), c.shown);
  }
}

TEST_F(LevelViews, LastUnlockedAndAllLevelsActivators) {
  build(3);
  hold("l1", LevelState::PASSED);
  hold("l2", LevelState::UNLOCKED);
  using T = LastUnlockedLevelActivator::TargetLevel;
  struct Case {
    const char* name;
    const char* active;
    T which;
    bool invert;
    int shown;  // 1 shown, 0 hidden, -1 left as it was (hidden before)
  };
  const Case cases[] = {
      {"current is the last unlocked", "l2", T::Current, false, 1},
      {"inverted", "l2", T::Current, true, 0},
      {"current passed, not the last unlocked", "l1", T::Current, false, 0},
      {"next of l1 is the last unlocked", "l1", T::Next, false, 1},
      {"next of l2 is locked", "l2", T::Next, false, 0},
      {"no next level leaves the target", "l3", T::Next, true, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    activate(c.active);
    engine::GameObject* t = target();
    make<LastUnlockedLevelActivator>("Activator", [&](LastUnlockedLevelActivator& a) {
      a.target = engine::Ref<engine::GameObject>(t);
      a.targetLevel = c.which;
      a.not_ = c.invert;
    });
    EXPECT_EQ(t->activeSelf(), c.shown == 1);
  }

  // Every level at least owned / passed, with and without `not`.
  auto all = [&](LevelsStateActivator::Mode mode, bool invert) {
    engine::GameObject* t = target();
    make<LevelsStateActivator>("All", [&](LevelsStateActivator& a) {
      a.target = engine::Ref<engine::GameObject>(t);
      a.mode = mode;
      a.not_ = invert;
    });
    return t->activeSelf();
  };
  EXPECT_FALSE(all(LevelsStateActivator::Mode::AllOwned, false));
  EXPECT_TRUE(all(LevelsStateActivator::Mode::AllOwned, true));
  level("l2")->State(LevelState::OWNED);
  hold("l3", LevelState::OWNED);
  EXPECT_TRUE(all(LevelsStateActivator::Mode::AllOwned, false));
  EXPECT_FALSE(all(LevelsStateActivator::Mode::AllPassed, false));
  manager->SetAllLevelsPassed(false);
  EXPECT_TRUE(all(LevelsStateActivator::Mode::AllPassed, false));
}

// A level's record view shows 0 for a passed level and the no-record text otherwise; in a
// level-list entry, when asked, it speaks of the entry's level instead of the active one.
TEST_F(LevelViews, LevelRecordViewerTakesTheEntrysLevelWhenAsked) {
  build(2);
  hold("l1", LevelState::PASSED);
  hold("l2", LevelState::UNLOCKED);
  struct Case {
    const char* name;
    const char* active;
    const char* entry;  // the entry's level; null: the view sits in no entry
    bool fromEntry;
    const char* shown;
  };
  const Case cases[] = {
      {"entry passed, active not", "l2", "l1", true, "0"},
      {"entry not passed, active passed", "l1", "l2", true, "-"},
      {"entry ignored unless asked", "l2", "l1", false, "-"},
      {"active passed, entry ignored", "l1", "l2", false, "0"},
      {"asked but in no entry", "l1", nullptr, true, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    activate(c.active);
    engine::GameObject* holder = engine::GameObject::create("Entry");
    if (c.entry) holder->addComponent<LevelSelectionItem>()->Init(nullptr, level(c.entry));
    engine::GameObject* best = engine::GameObject::create("Best", holder);
    auto* label = best->addComponent<engine::Text>();
    best->setActive(false);
    auto* view = best->addComponent<LevelRecordViewer>();
    view->bestDisplayRoot = engine::Ref<engine::GameObject>(best);
    view->bestDisplay = engine::Ref<engine::Text>(label);
    view->getLevelFromLevelSelectionItem = c.fromEntry;
    best->setActive(true);
    frames(1);
    EXPECT_EQ(label->text(), c.shown);
  }
}

TEST_F(LevelViews, InfoTextsFillTitleDescriptionAndNumber) {
  build(3, {}, "\"description\": \"Wide.\"");
  using T = LevelInfoDisplay::TargetLevel;
  struct Case {
    const char* name;
    const char* active;
    T which;
    const char* tmpl;
    const char* expected;
  };
  const Case cases[] = {
      {"current", "l1", T::Current, "${title} ${description} ${index}", "T1 Wide. 1"},
      {"next, no description", "l1", T::Next, "${title} ${description} ${index}", "T2  2"},
      {"previous", "l2", T::Previous, "${title}:${index}", "T1:1"},
      {"no previous", "l1", T::Previous, "${title}", ""},
      {"no next", "l3", T::Next, "${title}", ""},
      {"line breaks", "l3", T::Current, "Level ${index}\\n${title}", "Level 3\nT3"},
      {"no active level", nullptr, T::Current, "${title}", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.active) activate(c.active);
    else manager->UnloadLevel(nullptr);
    engine::GameObject* o = engine::GameObject::create("Info");
    o->setActive(false);
    auto* text = o->addComponent<engine::Text>();
    text->setText("old");
    auto* display = o->addComponent<LevelInfoDisplay>();
    display->text = engine::Ref<engine::Text>(text);
    display->infoTemplate = c.tmpl;
    display->targetLevel = c.which;
    o->setActive(true);
    EXPECT_EQ(text->text(), c.expected);
  }
}

TEST_F(LevelViews, HudLevelTitleAtRunStart) {
  build(2);
  engine::GameObject* hudObject = engine::GameObject::create("Hud");
  hudObject->setActive(false);
  auto* hud = hudObject->addComponent<GameHud>();
  engine::GameObject* info = engine::GameObject::create("LevelInfo", hudObject);
  hud->displays.push_back(engine::Ref<engine::GameObject>(info));
  auto* text = engine::GameObject::create("LevelInfoText", info)->addComponent<engine::Text>();
  hud->texts.push_back(engine::Ref<engine::Text>(text));
  hudObject->setActive(true);
  ASSERT_FALSE(info->activeSelf());
  auto* toHud = make<LevelInfoToHudGameplayComponent>("Game", [](LevelInfoToHudGameplayComponent& c) {
    c.infoTemplate = "Level ${index}: ${title}";
  });

  // Without an active level nothing is written or shown.
  toHud->gameplayStarted();
  EXPECT_EQ(text->text(), "");
  EXPECT_FALSE(info->activeSelf());
  activate("l2");
  toHud->gameplayStarted();
  EXPECT_EQ(text->text(), "Level 2: T2");
  EXPECT_TRUE(info->activeSelf());
  EXPECT_TRUE(toHud->isReadyToExit());
}

TEST_F(LevelViews, StarTotalOfAllLevelsOrOneGroup) {
  std::vector<LevelRecord> records = {{"a"}, {"b", "\"group\": \"hills\""}, {"c", "\"group\": \"hills\""}};
  writeCatalog(records);
  makeManager([](LevelManager& m) {
    m.loadFirstLevelOnStart = false;
    m.defaultOwningCondition = "0";
  });
  frames(1);
  hold("a", LevelState::PASSED, 3);
  hold("b", LevelState::PASSED, 2);
  hold("c", LevelState::OWNED, 0);
  auto stars = [&](const std::string& group) {
    auto* view = make<LevelStarsView>("Stars", [&](LevelStarsView& v) {
      v.textField = engine::Ref<engine::Text>(v.gameObject()->addComponent<engine::Text>());
      v.group = group;
    });
    return view->textField->text();
  };
  EXPECT_EQ(stars(""), "5");
  EXPECT_EQ(stars("hills"), "2");
  EXPECT_EQ(stars("default"), "3");
}

// Every placement mode makes the entries it can; a rebuild gives the same list again and never
// removes a slot or a placement box (destruction takes effect at the end of the frame).
TEST_F(LevelViews, PlacementModesAndRebuildsKeepTheSlots) {
  struct Case {
    const char* name;
    Placement placement;
    int slots;
    int entries;       // entries made for the 7 levels
    int activeSlots;   // grid children active after the build
    int gridChildren;  // grid children after the build (slots, boxes, entries on the grid)
  };
  const Case cases[] = {
      {"plain grid, empty", Placement::Normal, 0, 7, 7, 7},
      {"placement boxes, empty grid", Placement::PlacementReferences, 0, 7, 7, 7},
      {"10 slots for 7 levels", Placement::OrderedChildPositions, 10, 7, 7, 10},
      {"5 slots for 7 levels", Placement::OrderedChildPositions, 5, 5, 5, 5},
      {"generated path", Placement::AutoGenerated, 2, 7, 7, 7},
      {"generated path without its mark", Placement::AutoGenerated, 1, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    build(7);
    LevelSelectionView* view = makeList(c.placement, c.slots);
    for (int pass = 0; pass < 3; ++pass) {
      SCOPED_TRACE(pass == 0 ? "first build" : "rebuild");
      if (pass) view->RebuildLevelList();
      frames(1);
      std::vector<LevelSelectionItem*> made = entries();
      ASSERT_EQ(int(made.size()), c.entries);
      for (int i = 0; i < c.entries; ++i) {
        EXPECT_EQ(made[size_t(i)]->level(), level(engine::cat("l", i + 1)));
        EXPECT_EQ(number(made[size_t(i)]), std::to_string(i + 1));
        EXPECT_EQ(made[size_t(i)]->gameObject()->name(), engine::cat("l", i + 1));
      }
      EXPECT_EQ(int(grid->childCount()), c.gridChildren);
      int active = 0;
      for (size_t i = 0; i < grid->childCount(); ++i) active += grid->child(i)->activeSelf();
      EXPECT_EQ(active, c.activeSlots);
    }
  }
}

TEST_F(LevelViews, EntriesGoOntoTheirPlacementBoxes) {
  build(3);
  grid = engine::GameObject::create("Grid");
  engine::GameObject* box = engine::GameObject::create("l2", grid);
  box->transform()->setPosition(engine::Vector3(5, 7, 0));
  box->addComponent<PlacementReference>()->applyScale = false;
  auto* view = make<LevelSelectionView>("List", [&](LevelSelectionView& v) {
    v.itemGrid = engine::Ref<engine::GameObject>(grid);
    v.placementType = Placement::PlacementReferences;
  });
  for (int pass = 0; pass < 2; ++pass) {
    if (pass) view->RebuildLevelList();
    frames(1);
    std::vector<LevelSelectionItem*> made = entries();
    ASSERT_EQ(made.size(), 3u);
    LevelSelectionItem* second = nullptr;
    for (LevelSelectionItem* e : made)
      if (e->level() == level("l2")) second = e;
    ASSERT_TRUE(second);
    EXPECT_EQ(second->gameObject()->parent(), box);
    EXPECT_NEAR(second->transform()->position().x, 5, 1e-4);
    EXPECT_NEAR(second->transform()->position().y, 7, 1e-4);
    EXPECT_FALSE(box->isDestroyPending());
  }
}

// A level whose record names no template gets no entry; the later levels keep their slots
// and numbers.
TEST_F(LevelViews, ALevelWithoutTemplateLeavesItsSlotEmpty) {
  build(4, {2});
  makeList(Placement::OrderedChildPositions, 4);
  frames(1);
  EXPECT_EQ(grid->child(1)->childCount(), 0u);
  ASSERT_EQ(grid->child(2)->childCount(), 1u);
  auto* third = grid->child(2)->child(0)->getComponent<LevelSelectionItem>();
  ASSERT_TRUE(third);
  EXPECT_EQ(third->level(), level("l3"));
  EXPECT_EQ(number(third), "3");
  EXPECT_TRUE(grid->child(1)->activeSelf());
}

// The generated slots wind left and right of the first one, each rising by dy times the
// path's sideways swing; the mark that gave the offsets is gone.
TEST_F(LevelViews, GeneratedSlotsFollowTheWindingPath) {
  build(5);
  grid = engine::GameObject::create("Grid");
  engine::GameObject* prototype = engine::GameObject::create("Slot", grid);
  prototype->transform()->setLocalPosition(engine::Vector3(1, 2, 3));
  engine::GameObject* mark = engine::GameObject::create("Mark", grid);
  mark->transform()->setLocalPosition(engine::Vector3(5, 12, 0));  // dx 4, dy 10
  make<LevelSelectionView>("List", [&](LevelSelectionView& v) {
    v.itemGrid = engine::Ref<engine::GameObject>(grid);
    v.placementType = Placement::AutoGenerated;
    v.autoGeneratePlacementRandom = 0;
  });
  frames(1);
  ASSERT_EQ(grid->childCount(), 5u);
  const float pi = 3.14159265f, d = 0.25f;
  float y = 2;
  for (int k = 1; k < 5; ++k) {
    SCOPED_TRACE(k);
    y += 10 * std::fabs(std::cos(k * pi * d + pi / 2));
    engine::Vector3 p = grid->child(size_t(k))->transform()->localPosition();
    EXPECT_NEAR(p.x, 1 + 4 * std::sin(k * pi * d), 1e-4);
    EXPECT_NEAR(p.y, y, 1e-4);
    EXPECT_NEAR(p.z, 3, 1e-4);
  }
}

// A locked level's tile shows its get face, any other its select face; the list follows a
// state change reported by the level manager. Selecting loads the entry's level and, when set,
// asks for a run at the next start-up call.
TEST_F(LevelViews, EntryFacesFollowStatesAndSelectionLoadsTheLevel) {
  build(3);
  hold("l1", LevelState::PASSED);
  hold("l2", LevelState::UNLOCKED);
  auto* action = make<InitialAction>("InitialAction");
  makeList(Placement::Normal, 0);
  frames(1);
  auto face = [&](int i) { return entries()[size_t(i)]->inventoryItem->mode; };
  using Mode = InventoryItemListing::Mode;
  ASSERT_EQ(entries().size(), 3u);
  EXPECT_EQ(face(0), Mode::SELECT);
  EXPECT_EQ(face(1), Mode::SELECT);
  EXPECT_EQ(face(2), Mode::GET);
  EXPECT_TRUE(entries()[0]->gameObject()->findChild("Passed")->activeSelf());
  EXPECT_FALSE(entries()[1]->gameObject()->findChild("Passed")->activeSelf());

  // l3 opens: the manager's refresh after the inventory change rebuilds the list.
  hold("l3", LevelState::OWNED);
  frames(2);
  ASSERT_EQ(entries().size(), 3u);
  EXPECT_EQ(face(2), Mode::SELECT);

  LevelSelectionItem* second = entries()[1];
  second->SelectThis();
  settle();
  EXPECT_EQ(manager->ActiveLevel(), level("l2"));
  EXPECT_FALSE(action->startGameplayOnNextCall);
  LevelSelectionItem* third = entries()[2];
  third->playAfterSelect = true;
  third->SelectThis();
  settle();
  EXPECT_EQ(manager->ActiveLevel(), level("l3"));
  EXPECT_TRUE(action->startGameplayOnNextCall);
}

// With onlyOneRebuild the entries are made once and later only redrawn.
TEST_F(LevelViews, OnlyOneRebuildRefreshesInPlace) {
  build(2);
  LevelSelectionView* view = makeList(Placement::Normal, 0, [](LevelSelectionView& v) { v.onlyOneRebuild = true; });
  frames(1);
  std::vector<LevelSelectionItem*> first = entries();
  ASSERT_EQ(first.size(), 2u);
  hold("l2", LevelState::PASSED);
  view->RebuildLevelList();
  frames(1);
  EXPECT_EQ(entries(), first);
  EXPECT_TRUE(first[1]->gameObject()->findChild("Passed")->activeSelf());
  // Hidden, a rebuild waits for the next enabling.
  view->gameObject()->setActive(false);
  view->RebuildLevelList();
  EXPECT_TRUE(view->rebuildOnNextEnable);
}

}  // namespace
}  // namespace leveltest
