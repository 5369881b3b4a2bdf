#include <gtest/gtest.h>

#include "RunFixture.h"
#include "engine/core/Time.h"

namespace runtest {

using namespace engine;

// CANCEL and CUSTOM2 abandon the run; every other answer resumes it. Either way the time scale
// returns to the one noted at the run's start, not the slow motion in force at the question.
TEST_F(RunTest, CancelQuestionAnswers) {
  struct Case {
    MessageBox::Result result;
    bool cancels;
  } cases[] = {{MessageBox::Result::OK, false},      {MessageBox::Result::CANCEL, true},
               {MessageBox::Result::CUSTOM1, false}, {MessageBox::Result::CUSTOM2, true},
               {MessageBox::Result::CUSTOM3, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(int(k.result));
    TearDown();
    SetUp();
    addParticipant("P");
    collect();
    int cancelActions = 0;
    manager->cancelGameplayActions.addPermanentListener([&] { ++cancelActions; });
    ASSERT_TRUE(manager->startGameplay());
    Time::setTimeScale(0.3f);  // slow motion
    manager->startCancelGameplay();
    EXPECT_TRUE(manager->inCancelGameplayDialog);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    manager->userAcceptedCancelGameplay(k.result);
    EXPECT_FALSE(manager->inCancelGameplayDialog);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(manager->inGame, !k.cancels);
    EXPECT_EQ(cancelActions, k.cancels ? 1 : 0);
    EXPECT_EQ(logged("#Gameplay_Cancelled"), k.cancels);
    EXPECT_EQ(banners->okToShowNow, k.cancels);
    EXPECT_EQ(stepsOf("P"), k.cancels ? (std::vector<std::string>{"started", "cancelled"})
                                      : (std::vector<std::string>{"started"}));
  }
}

// Going to the background opens the question only during a run and never a second time or
// over the continue offer; the question's own result event reaches the manager.
TEST_F(RunTest, BackgroundOpensTheCancelQuestion) {
  Participant* p = addParticipant("P");
  collect();
  manager->onApplicationPause(true);
  EXPECT_FALSE(manager->inCancelGameplayDialog);
  ASSERT_TRUE(manager->startGameplay());
  manager->onApplicationPause(false);
  EXPECT_FALSE(manager->inCancelGameplayDialog);
  manager->onApplicationPause(true);
  ASSERT_TRUE(manager->inCancelGameplayDialog);
  manager->cancelGameplayMessage.readyCallback->invoke(MessageBox::Result::OK);
  EXPECT_FALSE(manager->inCancelGameplayDialog);
  EXPECT_TRUE(manager->inGame);

  p->ready = true;
  frames(1);
  ASSERT_TRUE(dialog->_isOpen());
  manager->onApplicationPause(true);
  EXPECT_FALSE(manager->inCancelGameplayDialog);
}

}  // namespace runtest

namespace runtest {

// While the continue offer is open the run is already ending: the cancel question does not open
// over it (neither from the pause control nor from going to the background), a late answer to
// it changes nothing, and the offer's own answer leaves the run once.
TEST_F(RunTest, NoCancelQuestionOverTheContinueOffer) {
  Participant* p = addParticipant("P");
  collect();
  ASSERT_TRUE(manager->startGameplay());
  p->ready = true;
  frames(1);
  p->ready = false;
  ASSERT_TRUE(dialog->_isOpen());
  manager->startCancelGameplay();
  manager->onApplicationPause(true);
  EXPECT_FALSE(manager->inCancelGameplayDialog);
  EXPECT_NE(Time::timeScale(), 0.0f);
  manager->userAcceptedCancelGameplay(MessageBox::Result::CANCEL);
  EXPECT_TRUE(manager->inGame);
  dialog->exitButtonPressed();
  EXPECT_EQ(stepsOf("P"), (std::vector<std::string>{"started", "ended", "exit"}));
  EXPECT_FALSE(manager->inGame);
}

// One question at a time: asking again while it is open opens nothing more, and once the run
// has ended without an answer (here a scene control ends it) the question is taken back, time
// runs again and a late answer cancels nothing.
TEST_F(RunTest, OneCancelQuestionAndItEndsWithItsRun) {
  Participant* p = addParticipant("P");
  collect();
  manager->askToContinue = false;
  ASSERT_TRUE(manager->startGameplay());
  manager->startCancelGameplay();
  ASSERT_TRUE(manager->inCancelGameplayDialog);
  manager->startCancelGameplay();
  manager->onApplicationPause(true);
  EXPECT_EQ(Time::timeScale(), 0.0f);
  p->ready = true;
  manager->endGameplay();
  EXPECT_FALSE(manager->inGame);
  EXPECT_FALSE(manager->inCancelGameplayDialog);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  manager->userAcceptedCancelGameplay(MessageBox::Result::CANCEL);
  EXPECT_EQ(stepsOf("P"), (std::vector<std::string>{"started", "ended", "exit"}));
  EXPECT_FALSE(logged("#Gameplay_Cancelled"));
}

}  // namespace runtest
