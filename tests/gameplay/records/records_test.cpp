// Records: better, worse and equal values for both compare modes, integer and float tokens,
// per level and for the whole game; the result view's duplicate guard by "uniqueId" and its
// sounds; and the continue offer's status line against the record.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/json/JSON.h"
#include "engine/ui/Text.h"
#include "framework/data/JSONParamizer.h"
#include "framework/data/PrefsBundle.h"
#include "engine/platform/Prefs.h"
#include "gameplay/arcade/ArcadeScore.h"
#include "gameplay/continue/AddContinueInfoFromArcadeScoreAndRecord.h"
#include "gameplay/continue/ContinueDialog.h"
#include "gameplay/records/GameplayRecords.h"
#include "gameplay/records/RecordViewers.h"
#include "ui/ValueFormatter.h"

using namespace engine;
using Mode = GameplayRecords::CompareMode;

namespace {

// Every test works on a store of its own in the preferences, which are wiped before and after so
// that no record passes from one test to another.
class RecordsTest : public ::testing::Test {
protected:
  void SetUp() override {
    Prefs::deleteAll();
    engine_ = std::make_unique<Engine>();
    SceneManager::createScene("RecordsTest");
    GameObject* b = GameObject::create("Records");
    // Inactive while storageName is set, so the bundle already knows which store is its own when
    // it wakes.
    b->setActive(false);
    bundle = b->addComponent<PrefsBundle>();
    bundle->storageName = "RecordsTestStore";
    b->setActive(true);
    records = GameObject::create("GameplayRecords")->addComponent<GameplayRecords>();
    records->recordPrefsId = PrefsId(bundle, "records");
  }
  void TearDown() override {
    // The engine goes first, so that anything still written while it shuts down is wiped as well.
    engine_.reset();
    Prefs::deleteAll();
  }
  // The stored object as it would be written.
  JSONNode stored() const { return records->recordPrefsId.getJSONObject(); }
  // Replaces the whole stored object, so level records are lost along with the general ones. The
  // text must be valid JSON, as the parse result is used without a check.
  void storeGeneral(const char* json) {
    JSONNode o = JSONNode::object();
    o.set(GameplayRecords::GENERAL_RECORD_ROOT, *JSONNode::parse(json));
    records->recordPrefsId.setJSONObject(o);
  }

  std::unique_ptr<Engine> engine_;
  PrefsBundle* bundle = nullptr;
  GameplayRecords* records = nullptr;
};

TEST_F(RecordsTest, ANewValueCompetesWithTheRecordByMode) {
  struct Case {
    Mode mode;
    float value;
    bool beats;
  };
  const Case cases[] = {{Mode::LARGER_IS_BETTER, 10, false}, {Mode::LARGER_IS_BETTER, 11, true},
                        {Mode::LARGER_IS_BETTER, 9, false},  {Mode::SMALLER_IS_BETTER, 9, true},
                        {Mode::SMALLER_IS_BETTER, 11, false}, {Mode::SMALLER_IS_BETTER, 10, false}};
  // The stored number may be written as an integer or with a decimal point, and both must read as
  // 10.
  for (const char* token : {"10", "10.0"}) {
    for (const Case& c : cases) {
      // Written anew for each case, because a value that beats the record also replaces it.
      storeGeneral((std::string(R"({"best": )") + token + "}").c_str());
      EXPECT_EQ(records->hasNewRecord("best", c.value, c.mode), c.beats) << token << " vs " << c.value;
      float now = 0;
      ASSERT_TRUE(records->getGeneralRecord("best", now));
      // A winning value becomes the record and a losing one leaves 10 in place. An equal value
      // does not win in either mode.
      EXPECT_EQ(now, c.beats ? c.value : 10.0f) << token << " vs " << c.value;
    }
  }
}

TEST_F(RecordsTest, FirstValueIsStoredAndCountsOnlyWhenAsked) {
  // The first value is stored but not reported as a record, since there was nothing to beat.
  EXPECT_FALSE(records->hasNewRecord("best", 5, Mode::LARGER_IS_BETTER));
  float v = 0;
  ASSERT_TRUE(records->getGeneralRecord("best", v));
  EXPECT_EQ(v, 5);
  // The value passed in is a whole number, yet it is stored as a float token.
  EXPECT_TRUE(stored().get(GameplayRecords::GENERAL_RECORD_ROOT).get("best").isFloat());
  records->firstResultIsRecord = true;
  // With firstResultIsRecord set, the first value of a new id is reported as well. Repeating it is
  // not, as it merely equals the record.
  EXPECT_TRUE(records->hasNewRecord("other", 1, Mode::LARGER_IS_BETTER));
  EXPECT_FALSE(records->hasNewRecord("other", 1, Mode::LARGER_IS_BETTER));
}

TEST_F(RecordsTest, LevelRecordsAreKeptApartFromEachOtherAndFromTheGeneralOnes) {
  EXPECT_FALSE(records->hasNewLevelRecord("level_1", "score", 100, Mode::LARGER_IS_BETTER));
  EXPECT_FALSE(records->hasNewLevelRecord("level_2", "score", 50, Mode::LARGER_IS_BETTER));
  EXPECT_TRUE(records->hasNewLevelRecord("level_2", "score", 60, Mode::LARGER_IS_BETTER));
  // 60 has just won on level_2 but stays below the 100 of level_1, so the two levels cannot share
  // an entry.
  EXPECT_FALSE(records->hasNewLevelRecord("level_1", "score", 60, Mode::LARGER_IS_BETTER));
  float v = 0;
  EXPECT_TRUE(records->getLevelRecord("level_1", "score", v));
  EXPECT_EQ(v, 100);
  EXPECT_TRUE(records->getLevelRecord("level_2", "score", v));
  EXPECT_EQ(v, 60);
  EXPECT_FALSE(records->getGeneralRecord("score", v));
  // v held 60 from the read before; a read that finds nothing sets it to 0 and does not leave the
  // old value.
  EXPECT_EQ(v, 0);
  EXPECT_FALSE(records->getLevelRecord("level_3", "score", v));
  EXPECT_FALSE(stored().get(GameplayRecords::LEVEL_RECORD_ROOT).has("level_3"));  // reads create nothing
  // 50 against a record of 100 gives 0.5. A level without a record answers 2.0, which is above 1
  // like a value that beats its record.
  EXPECT_FLOAT_EQ(records->getPercentageFromLevelRecord("level_1", "score", 50), 0.5f);
  EXPECT_FLOAT_EQ(records->getPercentageFromLevelRecord("level_3", "score", 50), 2.0f);
}

TEST_F(RecordsTest, RecordsSurviveAReloadOfTheStore) {
  records->hasNewLevelRecord("arcade", "score", 321, Mode::LARGER_IS_BETTER);
  bundle->writeToLocalStorage();
  GameObject* b = GameObject::create("Again");
  b->setActive(false);
  auto* again = b->addComponent<PrefsBundle>();
  again->storageName = "RecordsTestStore";
  b->setActive(true);
  // The records are pointed at a second bundle with the same storage name, so the value read below
  // comes from what was written and not from the first bundle's memory.
  records->recordPrefsId = PrefsId(again, "records");
  float v = 0;
  ASSERT_TRUE(records->getLevelRecord("arcade", "score", v));
  EXPECT_EQ(v, 321);
}

// Records read through the records' number format, and with their unit where they have one.
TEST_F(RecordsTest, RecordsShowInTheNumberFormatWithTheirUnit) {
  EXPECT_EQ(records->format(57.49f, "climb"), "57.49") << "no format: two decimals at most";
  auto* formatter = GameObject::create("Formatter")->addComponent<ValueFormatter>();
  records->formatter = Ref<ValueFormatter>(formatter);
  records->units.push_back(GameplayRecordUnit());
  records->units.back().recordId = "climb";
  records->units.back().unit = "m";
  // The formatter rounds 57.49 to a whole number, and the unit follows after a space.
  EXPECT_EQ(records->format(57.49f, "climb"), "57 m");
  EXPECT_EQ(records->format(1.0f, "climb"), "1 m");
  EXPECT_EQ(records->format(1234.0f, "score"), "1,234") << "a record without a unit";
  // Without a record id no unit can be looked up, so the number stands alone.
  EXPECT_EQ(records->format(57.49f), "57");
}

// The view's object stays inactive, so show() drives it by calling refresh() itself. The results
// are handed over once, and later changes to them reach the view.
class RecordViewTest : public RecordsTest {
protected:
  void SetUp() override {
    RecordsTest::SetUp();
    GameObject* g = GameObject::create("View");
    g->setActive(false);
    view = g->addComponent<PrefsRecordViewer>();
    view->key = "score";
    view->recordId = "score";
    view->levelBased = false;
    root = GameObject::create("Best");
    best = GameObject::create("Value", root)->addComponent<Text>();
    badge = GameObject::create("NewRecord");
    view->bestDisplayRoot = Ref<GameObject>(root);
    view->bestDisplay = Ref<Text>(best);
    view->recordDisplay = Ref<GameObject>(badge);
    results.setString("uniqueId", "run-1");
    view->setParamizer(results, nullptr);
  }
  void show(int score) {
    results.setInt("score", score);
    view->refresh();
  }

  JSONParamizer results;
  PrefsRecordViewer* view = nullptr;
  GameObject *root = nullptr, *badge = nullptr;
  Text* best = nullptr;
};

TEST_F(RecordViewTest, TheSameResultsAreHandledOnce) {
  storeGeneral(R"({"score": 100})");
  show(150);
  EXPECT_TRUE(view->lastWasRecord());
  EXPECT_TRUE(badge->activeSelf());
  EXPECT_EQ(best->text(), "150");
  // Shown again (the panel enabled twice): not compared again, even with a changed value.
  show(200);
  float v = 0;
  records->getGeneralRecord("score", v);
  EXPECT_EQ(v, 150);
  // The next run's results have their own id.
  results.setString("uniqueId", "run-2");
  show(120);
  EXPECT_FALSE(view->lastWasRecord());
  EXPECT_FALSE(badge->activeSelf());
  // The new run lost, so the view shows the standing record of 150 and not the run's own 120.
  EXPECT_EQ(best->text(), "150");
}

TEST_F(RecordViewTest, ResultsWithoutAnIdAreHandledEachTime) {
  results.removeValue("uniqueId");
  show(10);  // the first value: stored, shown as the best, not as a new record
  EXPECT_FALSE(view->lastWasRecord());
  EXPECT_TRUE(root->activeSelf());
  EXPECT_EQ(best->text(), "10");
  // With no id nothing marks the results as already handled, so 20 is compared with the stored 10
  // and wins.
  show(20);
  EXPECT_TRUE(view->lastWasRecord());
}

TEST_F(RecordViewTest, ALevelViewWithoutALevelDoesNothing) {
  view->levelBased = true;
  show(99);
  // Nothing may be written under the level records, whether the store is still empty or has other
  // content.
  EXPECT_TRUE(stored().isNull() || !stored().has(GameplayRecords::LEVEL_RECORD_ROOT));
}

// The dialog stays inactive, but its status text is a separate active object, so its visibility
// can be read on its own.
class ContinueLineTest : public RecordsTest {
protected:
  void SetUp() override {
    RecordsTest::SetUp();
    GameObject* d = GameObject::create("Dialog");
    d->setActive(false);
    dialog = d->addComponent<ContinueDialog>();
    status = GameObject::create("Status")->addComponent<Text>();
    dialog->statusInfoText = Ref<Text>(status);
    score = GameObject::create("Score")->addComponent<ArcadeScore>();
    info = GameObject::create("Info")->addComponent<AddContinueInfoFromArcadeScoreAndRecord>();
    info->recordId = "score";
    info->leveled = false;
    info->underRecordTemplates = {"${missing} to go"};
    info->atRecordMessage = "at it";
    info->overRecordMessage = "over it";
  }
  std::string lineFor(int points) {
    score->currentTotalScore = points;
    // Shown and emptied before each call, so a hidden state or a text from the previous call
    // cannot pass for a new result.
    status->gameObject()->setActive(true);
    status->setText("");
    info->setContinueInfo();
    return status->gameObject()->activeSelf() ? status->text() : std::string("(hidden)");
  }

  ContinueDialog* dialog = nullptr;
  Text* status = nullptr;
  ArcadeScore* score = nullptr;
  AddContinueInfoFromArcadeScoreAndRecord* info = nullptr;
};

TEST_F(ContinueLineTest, TheLineTellsHowFarTheScoreIsFromTheRecord) {
  EXPECT_EQ(lineFor(100), "(hidden)");  // no record yet
  storeGeneral(R"({"score": 120})");
  struct Case {
    int limit;
    int score;
    const char* line;
  };
  // The record is 120, so a score of 100 misses 20. A limit of -1 means no limit; otherwise the
  // missing amount must be below it, so 20 hides the line and 21 shows it. With a limit of 5 and a
  // score of 0, 120 are missing and the line is hidden.
  const Case cases[] = {{-1, 100, "20 to go"}, {20, 100, "(hidden)"}, {21, 100, "20 to go"},
                        {-1, 120, "at it"},    {-1, 121, "over it"},  {5, 0, "(hidden)"}};
  for (const Case& c : cases) {
    info->underRecordShowLimitAmount = c.limit;
    EXPECT_EQ(lineFor(c.score), c.line) << c.limit << " / " << c.score;
  }
  // A record of 0 is a special case: a score of 0 equals it but gets the message for being over
  // the record.
  storeGeneral(R"({"score": 0})");
  EXPECT_EQ(lineFor(0), "over it");
}

TEST_F(ContinueLineTest, ALevelLineWithoutALevelOrScoreIsHidden) {
  storeGeneral(R"({"score": 120})");
  // A general record of 120 exists, so the line is hidden for want of a level and not for want of
  // a record.
  info->leveled = true;
  EXPECT_EQ(lineFor(100), "(hidden)");
  info->leveled = false;
  Object::destroyImmediate(score->gameObject());
  // Switched on by hand, because lineFor() would write to the score that has just been destroyed.
  status->gameObject()->setActive(true);
  info->setContinueInfo();
  EXPECT_FALSE(status->gameObject()->activeSelf());
}

}  // namespace
