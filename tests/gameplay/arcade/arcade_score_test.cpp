// Arcade score: points, popups and streaks of the reported events, the score triggers, and the
// flip counter's quarter-turn counting.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/ui/Text.h"
#include "gameplay/arcade/ArcadeScore.h"
#include "gameplay/arcade/ArcadeScoreTrigger.h"
#include "gameplay/arcade/FlipCounter2D.h"

using namespace engine;

namespace {

// Each test builds a fresh scene with one ArcadeScore wired to text objects, reports events by id,
// and then checks the counters together with the texts and the visibility of the display objects.
// Nothing steps the engine: awake(), the trigger callbacks and countTo() are called by hand, so
// the results depend only on the order of calls. With streaks on, the points of an event are
// multiplied by the factor for the current length of the streak. The trigger reaches the same
// score through an event id, while the flip counter works alone on its own object.
class ArcadeScoreTest : public ::testing::Test {
protected:
  void SetUp() override {
    engine_ = std::make_unique<Engine>();
    SceneManager::createScene("ArcadeScoreTest");
    GameObject* g = GameObject::create("Score");
    popup = GameObject::create("Popup");
    amount = GameObject::create("Amount", popup)->addComponent<Text>();
    message = GameObject::create("Message", popup)->addComponent<Text>();
    streak = GameObject::create("Streak", popup)->addComponent<Text>();
    // The advice has its own root instead of sitting under the popup, so a test can tell a
    // declined streak from an ordinary score display.
    decline = GameObject::create("Decline");
    declineText = GameObject::create("Text", decline)->addComponent<Text>();
    score = g->addComponent<ArcadeScore>();
    score->scoreDisplayRoot = Ref<GameObject>(popup);
    score->streakDeclineInfoRoot = Ref<GameObject>(decline);
    score->streakDeclineInfo = Ref<Text>(declineText);
    score->scoreAmountText = Ref<Text>(amount);
    score->scoreMessageText = Ref<Text>(message);
    score->scoreStreakText = Ref<Text>(streak);
    // All four events are worth 10 points, so lastPoints() shows the applied factor directly: 15
    // points mean a factor of 1.5.
    for (const char* id : {"A", "B", "C", "D"}) {
      ArcadeScoreEvent e;
      e.id = id;
      e.points = 10;
      e.message = std::string("trick ") + id;
      score->events.push_back(e);
    }
    // Called by hand only after the references and the events are set, so that it meets a fully
    // configured component.
    score->awake();
  }
  void TearDown() override { engine_.reset(); }

  // Tests that skip this call score without streaks. The first entry applies to a streak of one
  // event, the second to a streak of two, and so on; a streak longer than the list stays on the
  // last entry.
  void streaksOn(std::vector<float> multipliers) {
    score->useStreaks = true;
    score->streakMultipliers = std::move(multipliers);
  }

  // Created first in SetUp and reset in TearDown. The raw pointers below only observe objects of
  // the scene, and the fixture does not delete them.
  std::unique_ptr<Engine> engine_;
  ArcadeScore* score = nullptr;
  GameObject* popup = nullptr;
  GameObject* decline = nullptr;
  Text *amount = nullptr, *message = nullptr, *streak = nullptr, *declineText = nullptr;
};

TEST_F(ArcadeScoreTest, VariedTricksRaiseTheMultiplierAndShowTheBonus) {
  streaksOn({1, 1.5f, 2});
  struct Step {
    const char* id;
    int points;
    bool streakShown;
    const char* streakText;
  };
  // The streak text is the bonus over the plain points, (factor - 1) x 100, so 1.5 gives "50" and
  // 2 gives "100". At factor 1 there is no bonus and the text is hidden. D is the fourth event
  // with only three factors listed, so it keeps the last one, 2.
  const Step steps[] = {{"A", 10, false, ""}, {"B", 15, true, "50"}, {"C", 20, true, "100"}, {"D", 20, true, "100"}};
  int total = 0;
  for (const Step& s : steps) {
    score->reportScoreEvent(s.id);
    total += s.points;
    EXPECT_EQ(score->lastPoints(), s.points) << s.id;
    EXPECT_EQ(amount->text(), std::to_string(s.points)) << s.id;
    EXPECT_EQ(message->text(), std::string("trick ") + s.id);
    EXPECT_EQ(streak->gameObject()->activeSelf(), s.streakShown) << s.id;
    if (s.streakShown) {
      EXPECT_EQ(streak->text(), s.streakText) << s.id;
    }
    EXPECT_TRUE(popup->activeSelf());
  }
  // The total adds the multiplied points, 10 + 15 + 20 + 20 = 65, and the streak counts all four
  // events although the list of factors ends at three.
  EXPECT_EQ(score->currentTotalScore, total);
  EXPECT_EQ(score->getAmountOfEventsInStreak(), 4);
}

TEST_F(ArcadeScoreTest, RepeatingATrickShrinksTheStreakWithAdvice) {
  streaksOn({1, 1.5f, 2});
  score->reportScoreEvent("A");
  score->reportScoreEvent("A");  // once more: scores with the streak of 1 and keeps it
  EXPECT_EQ(score->getAmountOfEventsInStreak(), 1);
  EXPECT_FALSE(decline->activeSelf());
  score->reportScoreEvent("A");  // again: the advice, and A leaves the streak
  EXPECT_EQ(score->getAmountOfEventsInStreak(), 0);
  EXPECT_TRUE(decline->activeSelf());
  EXPECT_EQ(declineText->text(), "Change your tricks!");
  // The third report still scores its 10 points although it costs A its place in the streak.
  EXPECT_EQ(score->currentTotalScore, 30);
  score->reportScoreEvent("B");  // a new streak starts at the first multiplier
  EXPECT_EQ(score->lastPoints(), 10);
  EXPECT_TRUE(score->isEventInStreak("B"));
}

TEST_F(ArcadeScoreTest, TheQuietEventDeclinesWithoutAdvice) {
  streaksOn({1, 2});
  score->hideDeclineStreakInfoForEvent = "A";
  score->reportScoreEvent("B");
  // Three reports are needed: the first adds A to the streak, the second is tolerated, and only
  // the third removes it.
  for (int i = 0; i < 3; ++i) score->reportScoreEvent("A");
  EXPECT_FALSE(decline->activeSelf());
  EXPECT_EQ(score->getAmountOfEventsInStreak(), 1);  // B, A, then A removed
}

TEST_F(ArcadeScoreTest, CustomPointsAreFixedButTakeTheStreakFactor) {
  streaksOn({2});
  // The factor 3 shows up only as the "3x" prefix of the message, because points given by the
  // caller replace both the event's 10 and the scaling.
  score->reportScoreEvent("A", 3.0f, 50, "");
  EXPECT_EQ(score->lastPoints(), 100);  // 50 x the streak's 2, not x 3
  EXPECT_EQ(message->text(), "3xtrick A");
  // Points of -1 mean that none are given, so the event's own 10 are used and doubled by the
  // streak. A given message replaces the event's text, and a factor of 1 adds no prefix.
  score->reportScoreEvent("B", 1.0f, -1, "custom");
  EXPECT_EQ(score->lastPoints(), 20);
  EXPECT_EQ(message->text(), "custom");
}

TEST_F(ArcadeScoreTest, WithoutStreaksTheMultiplierScalesTheEventsPoints) {
  score->reportScoreEvent("A", 2.5f, -1, "");
  EXPECT_EQ(score->lastPoints(), 25);
  EXPECT_EQ(message->text(), "2.5xtrick A");
  score->reportScoreEvent("A");
  score->reportScoreEvent("A");
  EXPECT_EQ(score->getAmountOfEventsInStreak(), 0);
  // 25 + 10 + 10: without streaks a repeated event keeps its full points and there is nothing to
  // decline.
  EXPECT_EQ(score->currentTotalScore, 45);
}

// An id missing from the events list must leave the total alone and must not bring up an empty
// popup.
TEST_F(ArcadeScoreTest, UnknownEventScoresNothing) {
  score->reportScoreEvent("nope");
  EXPECT_EQ(score->currentTotalScore, 0);
  EXPECT_FALSE(popup->activeSelf());
}

TEST_F(ArcadeScoreTest, TemplatesFillThePopup) {
  streaksOn({1, 1.5f});
  score->scoreAmountTemplate = "+${amount}";
  score->scoreMessageTemplate = "<${message}>";
  score->streakTemplate = "Streak +${percent}%";
  // A only opens the streak at factor 1. The texts are checked after B, whose 1.5 gives 15 points
  // and a bonus of 50 percent.
  score->reportScoreEvent("A");
  score->reportScoreEvent("B");
  EXPECT_EQ(amount->text(), "+15");
  EXPECT_EQ(message->text(), "<trick B>");
  EXPECT_EQ(streak->text(), "Streak +50%");
}

TEST_F(ArcadeScoreTest, StreakEndKeepsTheLongestAndARunStartClearsTotals) {
  streaksOn({1, 2});
  GameObject* ended = GameObject::create("Ended");
  // Hidden beforehand, so that finding it active later proves that streakEnded() showed it.
  ended->setActive(false);
  score->streakEndedRoot = Ref<GameObject>(ended);
  int resets = 0;
  auto sub = score->streakResetedCallback.addListener([&] { ++resets; });
  score->reportScoreEvent("A");
  score->reportScoreEvent("B");
  score->reportScoreEvent("C");
  score->streakEnded();
  EXPECT_EQ(score->longestStreak, 3);
  EXPECT_EQ(score->getAmountOfEventsInStreak(), 0);
  EXPECT_TRUE(ended->activeSelf());
  EXPECT_FALSE(popup->activeSelf());
  EXPECT_EQ(resets, 1);
  score->streakEnded();  // an empty streak ends nothing
  EXPECT_EQ(resets, 1);
  score->reportScoreEvent("A");  // A again after the end: a new event, not a repeat
  EXPECT_EQ(score->getAmountOfEventsInStreak(), 1);
  score->startGameplay();
  EXPECT_EQ(score->currentTotalScore, 0);
  EXPECT_EQ(score->longestStreak, 0);
  EXPECT_EQ(score->getAmountOfEventsInStreak(), 1);  // the streak outlives the run start
}

TEST_F(ArcadeScoreTest, TriggerScoresOnceForItsLayersUntilReset) {
  GameObject* area = GameObject::create("Area");
  auto* trigger = area->addComponent<ArcadeScoreTrigger>();
  // hitLayers is a bit mask with one bit per layer, so this accepts layer 8 alone. The rock keeps
  // its default layer and is ignored without using up the trigger.
  trigger->hitLayers = 1u << 8;
  trigger->scoreEventId = "A";
  GameObject* pet = GameObject::create("Pet");
  pet->setLayer(8);
  auto* petCollider = pet->addComponent<BoxCollider2D>();
  GameObject* rock = GameObject::create("Rock");
  auto* rockCollider = rock->addComponent<BoxCollider2D>();
  trigger->onTriggerEnter2D(rockCollider);
  EXPECT_EQ(score->currentTotalScore, 0);
  EXPECT_FALSE(trigger->triggered);
  trigger->onTriggerEnter2D(petCollider);
  trigger->onTriggerEnter2D(petCollider);
  EXPECT_EQ(score->currentTotalScore, 10);
  auto* all = area->addComponent<ArcadeScoreTriggers>();
  all->awake();
  // Resetting the group re-arms the trigger, so the next entry adds 10 again; without it the total
  // would stay at 10, as after the second entry above.
  all->resetAll();
  trigger->onTriggerEnter2D(petCollider);
  EXPECT_EQ(score->currentTotalScore, 20);
  // With no event id there is nothing to report, so even a matching collider leaves the trigger
  // unused.
  trigger->scoreEventId.clear();
  trigger->reset();
  trigger->onTriggerEnter2D(petCollider);
  EXPECT_FALSE(trigger->triggered);
}

TEST_F(ArcadeScoreTest, FlipCounterCountsQuarterTurnsEitherWay) {
  GameObject* body = GameObject::create("Body");
  auto* counter = body->addComponent<FlipCounter2D>();
  counter->reset();
  std::vector<float> events;
  auto sub = counter->onFlipEvent.addListener([&](GameObject*, float total) { events.push_back(total); });
  counter->countTo(60);  // within the resolution: nothing
  EXPECT_EQ(counter->_angle(), 0);
  counter->countTo(100);
  EXPECT_EQ(counter->_angle(), 90);
  EXPECT_TRUE(events.empty());
  counter->countTo(0);  // back by 100: counted too, and the first flip event
  // Turning back does not cancel what was counted: the quarter turns of both directions add up, 90
  // + 90. The listener receives this total in degrees, and half a flip is the first amount that
  // raises the event.
  EXPECT_EQ(counter->_angle(), 180);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0], 180);
  EXPECT_FLOAT_EQ(counter->_flips(), 0.5f);
  counter->countTo(-100);
  EXPECT_FLOAT_EQ(counter->_ceiledFlips(), 1.0f);   // 270 -> two events' worth
  EXPECT_FLOAT_EQ(counter->_roundedFlips(), 1.0f);  // 1.5 events rounds to the even 2
  counter->reset();
  EXPECT_EQ(counter->_angle(), 0);
  EXPECT_EQ(counter->currentResolutionAngle, counter->startingAngle);
}

}  // namespace
