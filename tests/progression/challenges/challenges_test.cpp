#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "ChallengesFixture.h"
#include "economy/containers/AutoCommodityValueContainer.h"
#include "engine/core/Time.h"
#include "framework/core/BundleVersion.h"
#include "framework/data/JSONParamizer.h"
#include "progression/rewards/ContainerOpener.h"

using namespace engine;

namespace challengestest {

using State = Mission::State;

// A new set is looked for on frames 10, 20, 30...: never before frame 10, and a cooldown that
// ends between two checks waits for the next one.
TEST_F(ChallengesTest, ANewSetIsDrawnOnTheTenthFramesOnly) {
  TimedChallenges* c = makeChallenges();
  std::vector<int64_t> drawnAt;
  c->challengesChangedEvent.addPermanentListener([&] { drawnAt.push_back(Time::frameCount()); });
  while (Time::frameCount() < 9) frames(1);
  EXPECT_TRUE(drawnAt.empty());
  EXPECT_FALSE(gate->isRunning());
  frames(1);
  ASSERT_EQ(Time::frameCount(), 10);
  EXPECT_EQ(drawnAt, std::vector<int64_t>{10});
  EXPECT_TRUE(gate->isRunning()) << "the set restarts the daily cooldown";
  EXPECT_EQ(stats.daysEnded, 1) << "the play statistics' day ends with the set";
  frames(3);
  gate->CheatSkipTimer();
  while (Time::frameCount() < 25) frames(1);
  EXPECT_EQ(drawnAt, (std::vector<int64_t>{10, 20}));
}

// Each template serves once in a set; the ids count the set's places from 1.
TEST_F(ChallengesTest, ASetTakesDistinctTemplatesUnderNumberedIds) {
  struct Case {
    int templates;
    int amount;
    std::vector<std::string> ids;
  };
  TimedChallenges* c = makeChallenges();
  const std::vector<MissionTemplate> five = fiveTemplates();
  for (const Case& k : std::vector<Case>{{5, 3, {"TIMED_CHALLENGE_1", "TIMED_CHALLENGE_2", "TIMED_CHALLENGE_3"}},
                                         {2, 3, {"TIMED_CHALLENGE_1", "TIMED_CHALLENGE_2"}},
                                         {0, 3, {}}}) {
    c->missionTemplates.assign(five.begin(), five.begin() + k.templates);
    c->amountOfChallenges = k.amount;
    for (int draw = 0; draw < 20; ++draw) {
      c->generateNewMissions();
      std::vector<std::string> ids;
      std::set<std::string> titles;
      for (const auto& m : c->getCurrentChallenges()) {
        ids.push_back(m->id);
        titles.insert(m->title);
      }
      ASSERT_EQ(ids, k.ids) << k.templates << " templates";
      EXPECT_EQ(titles.size(), ids.size()) << "no template twice";
    }
  }
}

// The targets grow with the total play time: half of the time gives half the difficulty, and
// none beyond it gives more than 1.
TEST_F(ChallengesTest, TheDifficultyFollowsThePlayTime) {
  struct Case {
    float played;
    float expected;
  };
  TimedChallenges* c = makeChallenges([](TimedChallenges& t) { t.maxDifficultyPlayingTime = 3600; });
  for (const Case& k : std::vector<Case>{{0, 0},
                                         {1800, 0.5f},
                                         {3600, 1},
                                         {7200, 1},
                                         {std::numeric_limits<float>::infinity(), 1},
                                         {std::nanf(""), 0}}) {
    stats.gameplayTime = k.played;
    EXPECT_FLOAT_EQ(c->currentDifficulty(), k.expected) << k.played;
  }
  // At the highest difficulty every target lies in the upper half of its range (below 11,
  // where no step cuts it down).
  for (MissionTemplate& t : c->missionTemplates) {
    t.conditionTemplates[0].minValue = 0;
    t.conditionTemplates[0].maxValue = 10;
  }
  stats.gameplayTime = 7200;
  for (int draw = 0; draw < 30; ++draw) {
    c->generateNewMissions();
    for (const auto& m : c->getCurrentChallenges()) {
      ASSERT_EQ(m->conditions.size(), 1u);
      EXPECT_GE(m->conditions[0].value, 5) << m->id;
      EXPECT_LE(m->conditions[0].value, 10) << m->id;
    }
  }
}

// A new set forgets the last one's skips, its seen and final-reward marks and its states.
TEST_F(ChallengesTest, ANewSetStartsClean) {
  TimedChallenges* c = makeChallenges([](TimedChallenges& t) { t.maxSkipsPerDay = 1; });
  frames(11);
  c->markSkip();
  c->setChallengesSeen();
  c->handOutFinalReward();
  c->getCurrentChallenges()[0]->setState(State::REWARDED);
  c->getCurrentChallenges()[1]->setState(State::COMPLETED);
  ASSERT_FALSE(c->hasSkipsLeft());
  ASSERT_TRUE(c->isChallengesSeen());
  ASSERT_TRUE(c->isFinalRewardClaimed());
  c->generateNewMissions();
  EXPECT_EQ(c->getUsedSkipAmount(), 0);
  EXPECT_TRUE(c->hasSkipsLeft());
  EXPECT_FALSE(c->isChallengesSeen());
  EXPECT_FALSE(c->isFinalRewardClaimed());
  EXPECT_EQ(states(*c), (std::vector<State>{State::OPEN, State::OPEN, State::OPEN}));
  EXPECT_EQ(stored(*c).get("version").stringValue(), BundleVersion::version);
  // The daily and the session statistics start again with the set.
  ASSERT_GE(stats.resets.size(), 2u);
  EXPECT_EQ(std::vector<int>(stats.resets.end() - 2, stats.resets.end()), (std::vector<int>{1, 2}));
}

// A stored skip count out of range (edited or damaged) reads as the nearest count there is, so
// it neither hands out skips nor wraps round to give them back.
TEST_F(ChallengesTest, AStoredSkipCountOutOfRangeReadsWithinIt) {
  struct Case {
    const char* skips;
    int used;
    bool left;
  };
  const int most = std::numeric_limits<int32_t>::max() - 1;
  const Case cases[] = {{"-5", 0, true}, {"1e12", most, false}, {"9223372036854775807", most, false},
                        {"\"two\"", 0, true}, {"1", 1, true}};
  TimedChallenges* c = makeChallenges([](TimedChallenges& t) { t.maxSkipsPerDay = 2; });
  frames(11);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.skips);
    engine::JSONNode object = stored(*c);
    object.set("skips", *engine::JSONNode::parse(k.skips));
    c->missionsPrefsId.setJSONObject(object);
    EXPECT_EQ(c->getUsedSkipAmount(), k.used);
    EXPECT_EQ(c->hasSkipsLeft(), k.left);
    c->markSkip();
    EXPECT_EQ(c->getUsedSkipAmount(), std::min(k.used + 1, most));
  }
}

// One run's results are tested once: the same "uniqueId" again completes nothing, even when
// its numbers would now meet a challenge; the next run's id is tested again.
TEST_F(ChallengesTest, TheSameResultsAreNotTestedTwice) {
  TimedChallenges* c = makeChallenges();
  frames(11);
  const auto first = c->getCurrentChallenges()[0];
  EXPECT_EQ(c->lastCompletionCheckGuid, "-");
  c->checkAllCompletions(results("run-1", {}).get(), false);
  EXPECT_EQ(c->lastCompletionCheckGuid, "run-1");
  c->checkAllCompletions(meeting(*first, "run-1").get(), false);
  EXPECT_EQ(first->getState(), State::OPEN);
  c->checkAllCompletions(meeting(*first, "run-2").get(), false);
  EXPECT_EQ(first->getState(), State::REWARDED);
  // Results without an id are always tested.
  const auto second = c->getCurrentChallenges()[1];
  c->checkAllCompletions(meeting(*second, "").get(), false);
  EXPECT_EQ(second->getState(), State::REWARDED);
}

// One at a time: only the first open challenge can be completed, and completing it starts the
// daily and session statistics again.
TEST_F(ChallengesTest, OneAtATimeCompletesOnlyTheFirstOpenChallenge) {
  TimedChallenges* c = makeChallenges([](TimedChallenges& t) { t.completeOneAtAtime = true; });
  frames(11);
  const auto set = c->getCurrentChallenges();
  const size_t resetsBefore = stats.resets.size();
  c->checkAllCompletions(meeting(*set[1], "run-1").get(), false);
  EXPECT_EQ(states(*c), (std::vector<State>{State::OPEN, State::OPEN, State::OPEN}));
  EXPECT_EQ(stats.resets.size(), resetsBefore);
  auto both = meeting(*set[0], "run-2");
  both->setFloat(set[1]->conditions[0].key, set[1]->conditions[0].value);
  c->checkAllCompletions(both.get(), false);
  EXPECT_EQ(states(*c), (std::vector<State>{State::REWARDED, State::OPEN, State::OPEN}));
  EXPECT_EQ(std::vector<int>(stats.resets.begin() + long(resetsBefore), stats.resets.end()), (std::vector<int>{1, 2}));
}

// A completed challenge pays at once with auto-claim, telling its completion and then its
// reward exactly once each; without it, it waits completed and unpaid.
TEST_F(ChallengesTest, CompletingTellsCompletedThenRewardedOnce) {
  for (bool autoClaim : {true, false}) {
    TimedChallenges* c = makeChallenges([&](TimedChallenges& t) { t.autoClaimRewards = autoClaim; });
    frames(11);
    c->generateNewMissions();
    std::vector<std::string> told;
    c->challengeCompleteEvent.addPermanentListener([&](std::shared_ptr<Mission> m) { told.push_back("completed " + m->id); });
    c->challengeRewardedEvent.addPermanentListener([&](std::shared_ptr<Mission> m) { told.push_back("rewarded " + m->id); });
    const float before = money->_amount();
    const auto first = c->getCurrentChallenges()[0];
    c->checkAllCompletions(meeting(*first, "run-" + std::to_string(autoClaim)).get(), true);
    c->checkAllCompletions(meeting(*first, "run-again").get(), true);
    if (autoClaim) {
      EXPECT_EQ(told, (std::vector<std::string>{"completed TIMED_CHALLENGE_1", "rewarded TIMED_CHALLENGE_1"}));
      EXPECT_EQ(first->getState(), State::REWARDED);
      EXPECT_FLOAT_EQ(money->_amount(), before + 10);
    } else {
      EXPECT_EQ(told, (std::vector<std::string>{"completed TIMED_CHALLENGE_1"}));
      EXPECT_EQ(first->getState(), State::COMPLETED);
      EXPECT_FLOAT_EQ(money->_amount(), before);
      EXPECT_TRUE(c->hasCompletedButUnrewardedChallenges());
    }
    Object::destroy(c->gameObject());
    frames(1);
  }
}

// The completed message names the challenge and its reward.
TEST_F(ChallengesTest, TheCompletedMessageTellsTheChallengeAndItsReward) {
  TimedChallenges* c = makeChallenges([](TimedChallenges& t) {
    t.completedMessageType = Missions::CompletedMessageType::MESSAGEBOX;
    t.completedMessage.title = "Done: ${title}";
    t.completedMessage.content = "${description}, you earned ${price}";
  });
  frames(11);
  const auto first = c->getCurrentChallenges()[0];
  c->checkAllCompletions(meeting(*first, "run-1").get(), true);
  frames(2);
  ASSERT_TRUE(box->_shownView());
  EXPECT_EQ(box->_shownView()->getFinalTitle(), "Done: " + first->title);
  EXPECT_EQ(box->_shownView()->getFinalContent(), first->description + ", you earned 10 coins");
}

// A set stored by another version of the app is dropped at creation and a new one is drawn at
// once, while the daily cooldown goes on as it was.
TEST_F(ChallengesTest, ASetOfAnotherVersionIsReplacedWithoutRestartingTheGate) {
  TimedChallenges* c = makeChallenges();
  frames(12);
  ASSERT_TRUE(gate->isRunning());
  const std::string timerId = gate->_accessTimer()->_id();
  JSONNode old = stored(*c);
  old.set("version", JSONNode("0.9"));
  old.get("missions").at(0).set("title", JSONNode("From the old version"));
  c->missionsPrefsId.setJSONObject(old);
  c->missionsPrefsId.setAsChanged();
  relaunchWorld(600);
  c = makeChallenges();
  EXPECT_EQ(stored(*c).get("version").stringValue(), BundleVersion::version);
  ASSERT_EQ(c->getCurrentChallengeAmount(), 3);
  for (const auto& m : c->getCurrentChallenges()) EXPECT_NE(m->title, "From the old version");
  frames(12);
  ASSERT_TRUE(gate->isRunning());
  EXPECT_EQ(gate->_accessTimer()->_id(), timerId);
  EXPECT_NEAR(gate->_accessTimer()->_secsLeft(), 86400 - 600, 5);
}

// A set and its states survive a restart of the same version; a new set's emptied states are
// stored in the same frame's save as the set, so a kill right after it revives no state of the
// old set, even when the states live in another bundle.
TEST_F(ChallengesTest, TheSetAndItsStatesAreStoredTogether) {
  TimedChallenges* c = makeChallenges();
  frames(11);
  c->checkAllCompletions(meeting(*c->getCurrentChallenges()[0], "run-1").get(), false);
  relaunchWorld(10);
  c = makeChallenges();
  EXPECT_EQ(states(*c), (std::vector<State>{State::REWARDED, State::OPEN, State::OPEN}));

  c->generateNewMissions();
  std::vector<std::string> titles;
  for (const auto& m : c->getCurrentChallenges()) titles.push_back(m->title);
  // The frame's save, then a kill: nothing more is written on the way out.
  frames(1);
  engine_.reset();
  launch();
  launchWorld();
  c = makeChallenges();
  std::vector<std::string> reloaded;
  for (const auto& m : c->getCurrentChallenges()) reloaded.push_back(m->title);
  EXPECT_EQ(reloaded, titles);
  EXPECT_EQ(states(*c), (std::vector<State>{State::OPEN, State::OPEN, State::OPEN}));
}

// The final reward is drawn and handed out once per set.
TEST_F(ChallengesTest, TheFinalRewardIsHandedOutOnce) {
  make<ContainerOpener>("Opener");
  TimedChallenges* c = makeChallenges([this](TimedChallenges& t) {
    auto prize = std::make_shared<AutoCommodityValue>(money, 100);
    prize->autoAdjust = false;
    t.finalRewardSelector.addAutoValues.push_back(std::make_shared<AutoCommodityValueContainer>(prize));
  });
  frames(11);
  int delivered = 0;
  c->finalRewardDeliveredCallback.addPermanentListener([&](std::shared_ptr<CommonContainer> got) {
    EXPECT_TRUE(got);
    ++delivered;
  });
  const float before = money->_amount();
  c->handOutFinalReward();
  c->handOutFinalReward();
  EXPECT_FLOAT_EQ(money->_amount(), before + 100);
  EXPECT_EQ(delivered, 1);
  EXPECT_TRUE(c->isFinalRewardClaimed());
  relaunchWorld(10);
  make<ContainerOpener>("Opener");
  c = makeChallenges();
  c->handOutFinalReward();
  EXPECT_FLOAT_EQ(money->_amount(), before + 100) << "claimed for this set, after a restart too";
}

}  // namespace challengestest
