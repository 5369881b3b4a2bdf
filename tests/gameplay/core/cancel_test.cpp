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

// A scene control may cancel while the offer is open: the offer's later answer is ignored.
TEST_F(RunTest, OfferAnsweredAfterACancelLeavesTheCancelledRunAlone) {
  Participant* p = addParticipant("P");
  collect();
  ASSERT_TRUE(manager->startGameplay());
  p->ready = true;
  frames(1);
  p->ready = false;
  ASSERT_TRUE(dialog->_isOpen());
  manager->startCancelGameplay();
  manager->userAcceptedCancelGameplay(MessageBox::Result::CANCEL);
  dialog->exitButtonPressed();
  EXPECT_EQ(stepsOf("P"), (std::vector<std::string>{"started", "ended", "cancelled"}));
  EXPECT_FALSE(manager->inGame);
}

}  // namespace runtest
