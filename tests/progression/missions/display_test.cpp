// The mission row and the mission dialog: layouts by state, claiming, skipping (only an open
// mission, also when the skip is retried after a purchase), and the dialog's open variants.
#include <string>
#include <vector>

#include "MissionsFixture.h"
#include "contracts/Levels.h"
#include "economy/screens/ItemContainerBox.h"
#include "progression/currency/XP.h"
#include "progression/missions/MissionsDialog.h"

namespace missionstest {
namespace {

using namespace engine;
using State = Mission::State;

TEST_F(MissionsTest, RowLayoutFollowsTheState) {
  makeList({});
  Row row = makeRow();
  JSONParamizerStatic run = results(R"({"height": 40})");
  struct Case {
    const char* name;
    State state;
    float reward, skip;
    int conditions;
    const char* shown;
    const char* percent;  // the percentage text when its root is shown
  } cases[] = {
      {"open", State::OPEN, 5, 10, 1, "reward skip percent", "40%"},
      {"open, nothing to pay or skip, two conditions", State::OPEN, 0, 0, 2, "", ""},
      {"open with a negative skip price", State::OPEN, 5, -10, 2, "reward", ""},
      {"completed", State::COMPLETED, 5, 10, 2, "reward completed claim percent", "100%"},
      {"rewarded", State::REWARDED, 5, 10, 1, "completed", ""},
      {"open again", State::OPEN, 5, 10, 1, "reward skip percent", "40%"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::vector<MissionCondition> conditions(k.conditions, condition("height", ">=", 100));
    auto m = mission(k.name, conditions, k.reward, k.skip);
    m->hasNowBeenCompleted(&run);
    if (k.state != State::OPEN) m->setState(k.state);
    row.display->setTo(m);
    EXPECT_EQ(row.shown(), k.shown);
    EXPECT_EQ(row.title->text(), std::string("Title ") + k.name);
    if (row.percentRoot->activeSelf()) {
      EXPECT_EQ(row.percent->text(), k.percent);
    }
    if (row.skip->activeSelf()) {
      EXPECT_EQ(row.skipPriceText->text(), "10");
    }
  }
}

TEST_F(MissionsTest, ClaimingRewardsOnlyACompletedMission) {
  makeList({});
  Row row = makeRow();
  auto m = mission("Claim", {condition("height", ">=", 100)}, 5);
  row.display->setTo(m);
  row.display->userPressedClaimReward();
  EXPECT_EQ(m->getState(), State::OPEN);
  EXPECT_EQ(stars->amount, 0);
  EXPECT_FALSE(box->isOpen());

  m->setState(State::COMPLETED);
  row.display->setTo(m);
  ASSERT_EQ(row.shown(), "reward completed claim percent");
  row.display->userPressedClaimReward();
  EXPECT_EQ(m->getState(), State::REWARDED);
  EXPECT_EQ(stars->amount, 5);
  ASSERT_TRUE(box->isOpen());
  EXPECT_EQ(box->_shownView()->getFinalContent(), "Rewarded: Do Claim");
  EXPECT_EQ(row.shown(), "completed") << "the row is shown again";
  box->OnOkPressed();
  row.display->userPressedClaimReward();
  EXPECT_EQ(stars->amount, 5) << "claimed once";
}

TEST_F(MissionsTest, SkipPaysOnlyForAnOpenMission) {
  makeList({});
  struct Case {
    State state;
    float skip;
    float coinsAfter;
    State after;
  } cases[] = {
      {State::OPEN, 10, 20, State::REWARDED},
      {State::COMPLETED, 10, 30, State::COMPLETED},  // completed another way: nothing to pay for
      {State::REWARDED, 10, 30, State::REWARDED},
      {State::OPEN, 0, 30, State::OPEN},             // no skip price: no skip
  };
  int n = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "state " << int(k.state) << " skip " << k.skip);
    coins->amount = 30;
    Row row = makeRow();
    auto m = mission("Skip" + std::to_string(n++), {condition("height", ">=", 100)}, 5, k.skip);
    row.display->setTo(m);
    m->setState(k.state);  // after the row was shown, as when the run completed it meanwhile
    row.display->userPressedSkip();
    EXPECT_EQ(coins->amount, k.coinsAfter);
    EXPECT_EQ(m->getState(), k.after);
    EXPECT_EQ(stars->amount, 0) << "a skip gives no reward";
    EXPECT_FALSE(box->isOpen()) << "a skip tells nothing";
    if (k.state != k.after) {
      EXPECT_EQ(row.shown(), "completed") << "the skipped row is shown again";
    }
  }
}

TEST_F(MissionsTest, SkipRetriedAfterAPurchaseChecksTheMissionAgain) {
  makeList({});
  enum class Meanwhile { Nothing, CompletedElsewhere, RowShowsAnother };
  struct Case {
    const char* name;
    Meanwhile meanwhile;
    float coinsAfter;
    State after;
  } cases[] = {
      {"bought and skipped", Meanwhile::Nothing, 15, State::REWARDED},
      {"completed before the purchase", Meanwhile::CompletedElsewhere, 25, State::COMPLETED},
      {"the row moved on", Meanwhile::RowShowsAnother, 25, State::OPEN},
  };
  int n = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    coins->amount = 5;
    Row row = makeRow();
    auto m = mission("Short" + std::to_string(n++), {condition("height", ">=", 100)}, 5, 10);
    row.display->setTo(m);
    row.display->userPressedSkip();
    EXPECT_EQ(coins->amount, 5);
    EXPECT_EQ(m->getState(), State::OPEN) << "an unpaid skip changes nothing";
    ASSERT_TRUE(box->isOpen()) << "the coins' not-enough message";
    box->OnOkPressed();
    ASSERT_GT(store->timesOpened, 0);
    if (k.meanwhile == Meanwhile::CompletedElsewhere) m->setState(State::COMPLETED);
    if (k.meanwhile == Meanwhile::RowShowsAnother) row.display->setTo(mission("Other" + std::to_string(n), {}));
    purchase(20);
    EXPECT_EQ(coins->amount, k.coinsAfter);
    EXPECT_EQ(m->getState(), k.after);
    store->closeNotification.invoke();
  }
}

// The active level as the dialog sees it.
class ActiveLevel : public contracts::Levels {
public:
  engine::Camera* levelCamera() const override { return nullptr; }
  engine::Transform* goalLine() const override { return nullptr; }
  const JSONParamizerStatic* activeLevelData() const override { return active ? &data : nullptr; }
  std::optional<int> totalStars() const override { return std::nullopt; }
  bool itemLevelPassed(std::string_view) const override { return false; }
  bool active = true;
  JSONParamizerStatic data{*JSONNode::parse(R"({"id": "forest"})")};
};

class MissionsDialogTest : public MissionsTest {
protected:
  void SetUp() override {
    MissionsTest::SetUp();
    levelsContract = std::make_unique<ScopedContract<contracts::Levels>>(&level);
    auto at = [this](const char* id, int xpLevel, const char* scene) {
      auto m = mission(id, {condition("height", ">=", 100)});
      m->level = xpLevel;
      m->scene = scene;
      return m;
    };
    list = makeList({at("Forest2", 2, "forest"), at("Any", -1, ""), at("Desert3", 3, "desert")});
    rowTemplate = makeRow().display->gameObject();
    rowTemplate->setActive(false);
    GameObject* g = GameObject::create("MissionsDialog");
    g->setActive(false);
    GameObject* grid = GameObject::create("Rows");
    grid->setParent(g, false);
    auto* rows = grid->addComponent<ItemContainerBox>();
    rows->itemProto = Ref<GameObject>(rowTemplate);
    hasMissions = GameObject::create("List");
    hasMissions->setParent(g, false);
    noMissions = GameObject::create("NoMissions");
    noMissions->setParent(g, false);
    dialog = g->addComponent<MissionsDialog>();
    dialog->missions = Ref<Missions>(list);
    dialog->itemsDisplay = Ref<ItemContainerBox>(rows);
    dialog->hideIfNoMissions = Ref<GameObject>(hasMissions);
    dialog->showIfNoMissions = Ref<GameObject>(noMissions);
    this->rows = grid;
  }
  void TearDown() override {
    levelsContract.reset();
    MissionsTest::TearDown();
  }
  // The titles of the rows shown, in order.
  std::string rowTitles() const {
    std::string out;
    for (size_t i = 0; i < rows->childCount(); ++i) {
      GameObject* c = rows->child(i);
      if (!c || c->isDestroyPending()) continue;
      auto* d = c->getComponent<MissionDisplay>();
      out += (out.empty() ? "" : ", ") + (d && d->title.get() ? d->title->text() : std::string("?"));
    }
    return out;
  }

  ActiveLevel level;
  std::unique_ptr<ScopedContract<contracts::Levels>> levelsContract;
  Missions* list = nullptr;
  MissionsDialog* dialog = nullptr;
  GameObject *rowTemplate = nullptr, *rows = nullptr, *hasMissions = nullptr, *noMissions = nullptr;
};

TEST_F(MissionsDialogTest, OpensWithTheMissionsOfTheXPLevelOrOfTheActiveLevel) {
  XP* xp = make<XP>("XP", [](XP& x) { x.levelLimits = {10, 30}; });
  xp->add(15, false, false);
  ASSERT_EQ(xp->_currentLevel(), 2);
  struct Case {
    bool sceneBased, includeNonLevelSpecific, levelActive;
    const char* rows;
  } cases[] = {
      {false, true, true, "Title Forest2, Title Any"},
      {false, false, true, "Title Forest2"},
      {true, true, true, "Title Forest2, Title Any"},
      {true, false, true, "Title Forest2"},
      {true, true, false, "Title Any"},  // no level loaded: only missions of any level
      {true, false, false, ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << (k.sceneBased ? "scene" : "XP level") << " includeNonLevelSpecific "
                                    << k.includeNonLevelSpecific << " level active " << k.levelActive);
    level.active = k.levelActive;
    dialog->includeNonLevelSpecific = k.includeNonLevelSpecific;
    if (k.sceneBased) dialog->openSceneBased();
    else dialog->openXPLevelBased();
    EXPECT_TRUE(dialog->gameObject()->activeSelf());
    EXPECT_EQ(rowTitles(), k.rows) << "the earlier rows are gone";
    EXPECT_EQ(hasMissions->activeSelf(), *k.rows != 0);
    EXPECT_EQ(noMissions->activeSelf(), *k.rows == 0);
    dialog->close();
    EXPECT_FALSE(dialog->gameObject()->activeSelf());
  }
}

TEST_F(MissionsDialogTest, NextMissionShowsTheFirstOpenOneOrNothing) {
  EXPECT_TRUE(dialog->openNextMissionBased(false));
  EXPECT_EQ(rowTitles(), "Title Forest2");
  EXPECT_EQ(dialog->_nextMission(), list->missions[0]);
  dialog->close();

  list->missions[0]->setState(State::REWARDED);
  list->missions[1]->setState(State::COMPLETED);
  EXPECT_FALSE(dialog->openNextMissionBased(false));
  EXPECT_FALSE(dialog->gameObject()->activeSelf()) << "nothing shown";

  EXPECT_TRUE(dialog->openNextMissionBased(true));
  EXPECT_TRUE(dialog->gameObject()->activeSelf());
  EXPECT_EQ(rowTitles(), "");
  EXPECT_EQ(dialog->_nextMission(), nullptr);
  EXPECT_TRUE(noMissions->activeSelf());
  EXPECT_FALSE(hasMissions->activeSelf());
}

TEST_F(MissionsDialogTest, ClosesByItselfAfterItsTime) {
  dialog->autocloseAfter = 1;
  dialog->openAsNoMissions();
  EXPECT_TRUE(noMissions->activeSelf());
  EXPECT_EQ(rowTitles(), "");
  frames(30);
  EXPECT_TRUE(dialog->gameObject()->activeSelf());
  frames(40);
  EXPECT_FALSE(dialog->gameObject()->activeSelf()) << "closed after a second";

  // A close cancels the pending one.
  dialog->openXPLevelBased();
  dialog->close();
  dialog->gameObject()->setActive(true);
  frames(90);
  EXPECT_TRUE(dialog->gameObject()->activeSelf());
}

}  // namespace
}  // namespace missionstest
