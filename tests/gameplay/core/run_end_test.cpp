/*
 * Drives runs through the fixture's manager and checks how they end: what triggers the end,
 * whether a continue is offered, and in which order the steps reach the participants. A test
 * raises a participant's ready flag, steps frames, then compares the journal, the continue dialog
 * and the manager's state. The table-driven tests rebuild the whole scene for each row, so
 * pointers to scene objects must be fetched after the rebuild. Later tests hook the exit broadcast
 * and the exit actions to sample state in the middle of an end.
 */
#include <gtest/gtest.h>

#include "RunFixture.h"
#include "engine/core/Time.h"
#include "engine/platform/Prefs.h"
#include "gameplay/core/GameplayResults.h"
#include "engine/core/Log.h"
#include "progression/achievements/AchievementManager.h"
#include "progression/challenges/TimedChallenges.h"
#include "progression/hourly/HourlyCoinsManagerSpecialFeature.h"
#include "progression/timed/TimedAccess.h"
#include "ui/ToggleButton.h"

namespace runtest {

using namespace engine;

// A is ready from the start while B is not, so five frames pass without an end. Disabling B leaves
// only ready components among the enabled ones, and the next frame ends the run. With offers off,
// the exit follows the end within that same frame.
TEST_F(RunTest, RunEndsOnlyWhenEveryEnabledComponentIsReady) {
  Participant* a = addParticipant("A");
  Participant* b = addParticipant("B");
  collect();
  manager->askToContinue = false;
  a->ready = true;
  ASSERT_TRUE(manager->startGameplay());
  frames(5);
  EXPECT_TRUE(manager->inGame);
  b->setEnabled(false);  // a disabled component does not hold the end
  frames(1);
  EXPECT_FALSE(manager->inGame);
  EXPECT_EQ(stepsOf("A"), (std::vector<std::string>{"started", "ended", "exit"}));
}

// Nothing is collected here, so no component can hold the run and one frame is enough to end it.
// While the offer is open the run is both in game and exiting, because the player's answer still
// decides which way it goes.
TEST_F(RunTest, EmptyRegistryEndsTheRunOnTheNextFrameWithAnOffer) {
  ASSERT_TRUE(manager->startGameplay());
  frames(1);
  EXPECT_TRUE(dialog->_isOpen());
  EXPECT_TRUE(manager->inGame && manager->isExiting());
}

// End decisions besides the offer count: restart, refusal by a component or a setting.
TEST_F(RunTest, EndDecision) {
  struct Case {
    const char* name;
    bool autoContinue;
    float energyAtEnd;
    bool allowContinue, askToContinue, settingOff;
    bool offerOpen, inGameAfter;
    std::vector<std::string> steps;
  } cases[] = {
      {"black hole restarts at once, no exit", true, 5, true, true, false, false, true,
       {"started", "ended", "started"}},
      {"unpayable restart leaves the run", true, 0, true, true, false, false, false, {"started", "ended", "exit"}},
      {"continue offer", false, 5, true, true, false, true, true, {"started", "ended"}},
      {"component refuses a continue", false, 5, false, true, false, false, false, {"started", "ended", "exit"}},
      {"offers switched off", false, 5, true, false, false, false, false, {"started", "ended", "exit"}},
      {"stored setting off", false, 5, true, true, true, false, false, {"started", "ended", "exit"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // The framework has already called SetUp for this test and will call TearDown after it, so
    // tearing down first and setting up again keeps the calls paired and gives each row a fresh
    // scene.
    TearDown();
    SetUp();
    Participant* p = addParticipant("P");
    collect();
    if (k.settingOff) ToggleButton::setValue("SETTING_CONTINUE", false);
    manager->askToContinue = k.askToContinue;
    manager->autoDecCostOfGameplay = true;
    p->allowContinue = k.allowContinue;
    ASSERT_TRUE(manager->startGameplay());
    // These are changed after the start so that the first run is paid from the fixture's own
    // energy. Only the restart at the end meets energyAtEnd: with 5 it can be paid and the run
    // goes on, with 0 it is refused and the run exits.
    manager->autoContinue = k.autoContinue;
    energy->amount = k.energyAtEnd;
    p->ready = true;
    frames(1);
    p->ready = false;
    EXPECT_EQ(stepsOf("P"), k.steps);
    EXPECT_EQ(dialog->_isOpen(), k.offerOpen);
    EXPECT_EQ(manager->inGame, k.inGameAfter);
    // Ending only while the offer is open.
    EXPECT_EQ(manager->isExiting(), k.offerOpen);
    // The end uses up the request for an automatic restart, even in the row where the restart
    // could not be paid.
    EXPECT_FALSE(manager->autoContinue);
    // The count is 1 in the restarted row too, although its second started step is already in the
    // journal.
    EXPECT_EQ(stats->_totalGameplays(), 1);
    if (k.settingOff) {
      // Seen off once, offers stay off while the manager lives, even with the setting back on.
      ToggleButton::setValue("SETTING_CONTINUE", true);
      p->ready = true;
      ASSERT_TRUE(manager->startGameplay());
      frames(1);
      EXPECT_FALSE(dialog->_isOpen());
    }
  }
}

// maxContinueTimes counts bought continues per run: -1 unlimited, 0 never, 2 at most two.
TEST_F(RunTest, ContinueOffersPerRun) {
  struct Case {
    int maxTimes;
    std::vector<int> offersPerRun;  // offers seen in each of two runs of three ends each
  } cases[] = {{-1, {3, 3}}, {0, {0, 0}}, {2, {2, 2}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.maxTimes);
    TearDown();
    SetUp();
    Participant* p = addParticipant("P");
    collect();
    manager->maxContinueTimes = k.maxTimes;
    // A large balance, so that maxContinueTimes decides how many offers appear and not the price
    // of a continue.
    coins->amount = 1000;
    std::vector<int> offers;
    for (int run = 0; run < 2; ++run) {
      ASSERT_TRUE(manager->startGameplay());
      int seen = 0;
      // With a limit of 2, ends one and two open the dialog and are continued; the third opens
      // nothing and breaks out with seen at 2. With 0 the first end already breaks out. With -1
      // all three ends are continued and the run is still going after the loop.
      for (int end = 0; end < 3 && manager->inGame; ++end) {
        p->ready = true;
        frames(1);
        p->ready = false;
        if (!dialog->_isOpen()) break;
        ++seen;
        dialog->continueButtonPressed();
        EXPECT_FALSE(dialog->_isOpen());
        EXPECT_TRUE(manager->inGame);
      }
      offers.push_back(seen);
      if (manager->inGame) {  // the third continue was bought: let it end without an offer
        manager->askToContinue = false;
        p->ready = true;
        frames(1);
        p->ready = false;
        // Switched back on for the second run, which must see the same number of offers as the
        // first: bought continues do not carry over from run to run.
        manager->askToContinue = true;
      }
      EXPECT_FALSE(manager->inGame);
    }
    EXPECT_EQ(offers, k.offersPerRun);
  }
}

// Two probes split the end into phases. The onExit hook looks while the exit is being broadcast,
// when the end actions must not have run; the exitGameplayActions listener looks afterwards, when
// their effects must all be there.
TEST_F(RunTest, EndActionsRunAfterTheExitBroadcastAndBeforeTheExitActions) {
  auto* challenges = GameObject::create("Challenges")->addComponent<TimedChallenges>();
  // One challenge that any record with an id meets; without a state store it stays OPEN.
  auto challenge = std::make_shared<Mission>();
  challenge->id = "TIMED_CHALLENGE_1";
  challenge->conditions.push_back(MissionCondition{});
  challenge->conditions[0].key = "uniqueId";
  challenge->conditions[0].condition = "!=null";
  challenges->currentMissions = TimedChallenges::MissionList{challenge};
  challenges->completedMessageType = Missions::CompletedMessageType::SILENT;
  int completions = 0;
  challenges->challengeCompleteEvent.addPermanentListener([&](std::shared_ptr<Mission>) { ++completions; });
  GameObject* hourlyObject = GameObject::create("Hourly");
  auto* hourly = hourlyObject->addComponent<HourlyCoinsManagerSpecialFeature>();
  hourly->access = hourlyObject->addComponent<TimedAccess>();
  hourly->minimumActiveTime = -1;
  ASSERT_TRUE(hourly->shouldStartSpecialFeature());
  Participant* p = addParticipant("P");
  collect();
  manager->askToContinue = false;
  // Set by hand so that its reset by the end actions can be observed.
  dialog->wasContinued = true;
  bool seenAtExit = false, seenAtActions = false;
  p->onExit = [&] {
    // Inside the exit broadcast nothing of the end actions has run yet.
    seenAtExit = !banners->okToShowNow && dialog->_wasContinued() && hourly->started;
    // Written from inside the exit broadcast because each start puts a fresh id into the results,
    // which would replace one set earlier. The challenge check that follows then records run-1 as
    // the last id it tested.
    manager->gameplayResults.setString("uniqueId", std::string("run-1"));
  };
  manager->exitGameplayActions.addPermanentListener([&] {
    seenAtActions = banners->okToShowNow && !dialog->_wasContinued() && !hourly->started &&
                    challenges->lastCompletionCheckGuid == "run-1" && completions == 1 && Prefs::getInt("EnergyTutorialDialogShown", 0) == 1 &&
                    manager->isExiting();
    // Goes into the same journal as the broadcasts, so the comparison below also proves that the
    // challenge completes before the exit actions run.
    journal().push_back("exitActions");
  });
  endRun(p);
  EXPECT_TRUE(seenAtExit);
  EXPECT_TRUE(seenAtActions);
  EXPECT_FALSE(manager->isExiting());
  EXPECT_EQ(journal(),
            (std::vector<std::string>{"P:started", "#Gameplay_Started", "P:ended", "P:exit", "#TimedChallengeComplete",
                                      "exitActions"}));
  // The daily challenges do not test the same record twice.
  challenges->checkAllCompletions(&manager->gameplayResults, true);
  EXPECT_EQ(completions, 1);
}

// The end of each run makes the achievements evaluate; a run-count one holds from that run on.
TEST_F(RunTest, RunEndEvaluatesAchievements) {
  auto* achievements = GameObject::create("Achievements")->addComponent<AchievementManager>();
  achievements->debug = true;
  AchievementManager::Achievement three;
  three.googlePlayId = "three_runs";
  three.achivementType = AchievementManager::Achievement::AchivementType::GAMEPLAY_AMOUNT;
  three.gameplayAmount = 3;
  achievements->achievements = {three};
  Participant* p = addParticipant("P");
  collect();
  manager->askToContinue = false;
  std::vector<bool> completed;
  for (int run = 0; run < 4; ++run) {
    // A new capture for each run keeps the line logged by run three from being counted again for
    // run four.
    LogCapture log;
    endRun(p);
    completed.push_back(log.contains("AchivementManager: Achievement completed: three_runs"));
  }
  // With a threshold of 3, the counts 1 and 2 fall short, 3 meets it and 4 still does, so the
  // condition is at least, not equal.
  EXPECT_EQ(completed, (std::vector<bool>{false, false, true, true}));
}

// The end is scheduled 0.1 seconds ahead and the run is cancelled before any frame passes. The 30
// frames outlast that delay, and the journal must then hold no ended or exit step after cancelled.
TEST_F(RunTest, DelayedEndAfterALeftRunDoesNothing) {
  addParticipant("P");
  collect();
  ASSERT_TRUE(manager->startGameplay());
  manager->endGameplayAfter(0.1f);
  manager->startCancelGameplay();
  manager->userAcceptedCancelGameplay(MessageBox::Result::CANCEL);
  frames(30);
  EXPECT_EQ(stepsOf("P"), (std::vector<std::string>{"started", "cancelled"}));
}

}  // namespace runtest
