// The challenges screen, its rows and the badges that show by the challenges' state.
#include <string>
#include <vector>

#include "ChallengesFixture.h"
#include "economy/displays/CommodityValueDisplay.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "framework/data/JSONParamizer.h"
#include "progression/challenges/TimedChallengeBadges.h"
#include "progression/challenges/TimedChallengeDisplay.h"
#include "progression/challenges/TimedChallengesDialog.h"

using namespace engine;

namespace challengestest {

using State = Mission::State;

class ChallengesScreenTest : public ChallengesTest {
protected:
  // A row template as the screen's: texts, the skip button with its price, claim, done mark,
  // progress and reward; inactive until the screen copies it.
  GameObject* rowTemplate() {
    GameObject* row = GameObject::create("Row");
    row->setActive(false);
    auto* display = row->addComponent<TimedChallengeDisplay>();
    auto child = [&](const char* name) { return GameObject::create(name, row); };
    display->title = Ref<Text>(child("Title")->addComponent<Text>());
    display->description = Ref<Text>(child("Description")->addComponent<Text>());
    display->completedInfo = Ref<GameObject>(child("Done"));
    GameObject* skip = child("Skip");
    display->skipRoot = Ref<GameObject>(skip);
    GameObject* price = GameObject::create("Price", skip);
    auto* priceDisplay = price->addComponent<CurrencyValueDisplay>();
    priceDisplay->text = Ref<Text>(price->addComponent<Text>());
    display->skipPrice = Ref<CurrencyValueDisplay>(priceDisplay);
    display->claimRoot = Ref<GameObject>(child("Claim"));
    GameObject* progress = child("Progress");
    display->completionPercentageRoot = Ref<GameObject>(progress);
    display->completionPercentage = Ref<Text>(GameObject::create("Percent", progress)->addComponent<Text>());
    GameObject* reward = child("Reward");
    auto* rewardDisplay = reward->addComponent<CommodityValueDisplay>();
    rewardDisplay->text = Ref<Text>(reward->addComponent<Text>());
    display->rewardDisplay = Ref<CommodityValueDisplay>(rewardDisplay);
    return row;
  }
  // The screen over the challenges, hidden until shown.
  TimedChallengesDialog* screen(TimedChallenges* c) {
    GameObject* root = GameObject::create("Screen");
    root->setActive(false);
    auto* d = root->addComponent<TimedChallengesDialog>();
    d->challenges = Ref<TimedChallenges>(c);
    d->itemGrid = Ref<GameObject>(GameObject::create("Rows", root));
    d->challengeDisplayTemplate = Ref<GameObject>(rowTemplate());
    for (auto [field, name] : {std::pair{&d->notAvailableRoot, "NotAvailable"}, {&d->allCompletedRoot, "AllDone"},
                               {&d->allNotCompletedRoot, "NotYet"}, {&d->finalRewardRoot, "FinalReward"}}) {
      *field = Ref<GameObject>(GameObject::create(name, root));
    }
    d->finalRewardClaimRoot = Ref<GameObject>(GameObject::create("Open", d->finalRewardRoot.get()));
    d->nextChallengeNumberText = Ref<Text>(GameObject::create("Counter", root)->addComponent<Text>());
    d->finalRewardInfo.title = "Final reward";
    return d;
  }
  static std::vector<TimedChallengeDisplay*> rows(TimedChallengesDialog* d) {
    std::vector<TimedChallengeDisplay*> all;
    Transform* grid = d->itemGrid->transform();
    for (int i = 0; i < grid->childCount(); ++i)
      if (auto* r = grid->getChild(i)->gameObject()->getComponent<TimedChallengeDisplay>()) all.push_back(r);
    return all;
  }
  static bool shows(const Ref<GameObject>& o) { return o.get() && o->activeSelf(); }
  // A purchase in the money's store: coins bought, then the waiting retries run.
  void purchase(float amount) {
    money->add(amount, false, false);
    store->purchaseCompletedNotification.invoke();
  }
};

// The screen: rows, the counter of the challenge being played, the final reward's roots, and
// the not-available root without a set.
TEST_F(ChallengesScreenTest, TheScreenShowsTheSetAndWhatIsLeft) {
  TimedChallenges* c = makeChallenges();
  frames(11);
  TimedChallengesDialog* d = screen(c);
  d->gameObject()->setActive(true);
  EXPECT_EQ(rows(d).size(), 3u);
  EXPECT_EQ(d->nextChallengeNumberText->text(), "1/3");
  EXPECT_TRUE(c->isChallengesSeen()) << "opening marks the list seen";
  EXPECT_FALSE(shows(d->notAvailableRoot));
  EXPECT_TRUE(shows(d->allNotCompletedRoot));
  EXPECT_FALSE(shows(d->allCompletedRoot));
  EXPECT_TRUE(shows(d->finalRewardRoot));
  EXPECT_FALSE(shows(d->finalRewardClaimRoot));

  const auto set = c->getCurrentChallenges();
  set[1]->setState(State::REWARDED);
  d->rebuild();
  EXPECT_EQ(d->nextChallengeNumberText->text(), "2/3");
  EXPECT_EQ(rows(d).size(), 3u) << "a rebuild replaces the rows";

  set[0]->setState(State::REWARDED);
  set[2]->setState(State::REWARDED);
  d->rebuild();
  EXPECT_EQ(d->nextChallengeNumberText->text(), "3/3");
  EXPECT_TRUE(shows(d->allCompletedRoot));
  EXPECT_FALSE(shows(d->allNotCompletedRoot));
  EXPECT_TRUE(shows(d->finalRewardClaimRoot));
  // The info button opens the final reward once all are done, else it explains it.
  c->handOutFinalReward();
  d->rebuild();
  EXPECT_FALSE(shows(d->finalRewardRoot));
  d->userPressedRewardInfoButton();
  frames(2);
  ASSERT_TRUE(box->_shownView());
  EXPECT_EQ(box->_shownView()->getFinalTitle(), "Final reward");

  c->currentMissions.reset();
  d->rebuild();
  EXPECT_TRUE(rows(d).empty());
  EXPECT_TRUE(shows(d->notAvailableRoot));
  for (const auto* root : {&d->allCompletedRoot, &d->allNotCompletedRoot, &d->finalRewardRoot, &d->finalRewardClaimRoot})
    EXPECT_FALSE(shows(*root));
}

// One at a time the screen shows only the next challenge not yet rewarded.
TEST_F(ChallengesScreenTest, OneAtATimeShowsTheNextChallengeOnly) {
  TimedChallenges* c = makeChallenges([](TimedChallenges& t) { t.completeOneAtAtime = true; });
  frames(11);
  TimedChallengesDialog* d = screen(c);
  d->gameObject()->setActive(true);
  ASSERT_EQ(rows(d).size(), 1u);
  EXPECT_EQ(rows(d)[0]->mission->id, "TIMED_CHALLENGE_1");
  c->getCurrentChallenges()[0]->setState(State::REWARDED);
  d->rebuild();
  ASSERT_EQ(rows(d).size(), 1u);
  EXPECT_EQ(rows(d)[0]->mission->id, "TIMED_CHALLENGE_2");
}

// Skips are counted per set: with a limit of two the rows hide their skip buttons after two
// skips; without a limit they never do.
TEST_F(ChallengesScreenTest, TheSkipButtonsHideWhenTheSkipsAreUsedUp) {
  struct Case {
    int maxSkips;
    std::vector<bool> skipShownAfterEachSkip;
  };
  for (const Case& k : std::vector<Case>{{2, {true, false}}, {-1, {true, true}}, {0, {true, true}}}) {
    TimedChallenges* c = makeChallenges([&](TimedChallenges& t) { t.maxSkipsPerDay = k.maxSkips; });
    frames(11);
    c->generateNewMissions();
    money->add(100, false, false);
    TimedChallengesDialog* d = screen(c);
    d->gameObject()->setActive(true);
    std::vector<bool> shown;
    for (int skip = 0; skip < 2; ++skip) {
      rows(d)[size_t(skip)]->userPressedSkip();
      d->rebuild();
      shown.push_back(shows(rows(d)[2]->skipRoot));
    }
    EXPECT_EQ(shown, k.skipShownAfterEachSkip) << "limit " << k.maxSkips;
    EXPECT_EQ(c->getUsedSkipAmount(), 2);
    Object::destroy(d->gameObject());
    Object::destroy(c->gameObject());
    frames(1);
  }
}

// A skip pays only for an open challenge of the current set while skips are left; the retry
// that a short payment leaves for after a purchase tests all of it again.
TEST_F(ChallengesScreenTest, ASkipPaysOnlyForAnOpenChallengeWithSkipsLeft) {
  TimedChallenges* c = makeChallenges([](TimedChallenges& t) { t.maxSkipsPerDay = 1; });
  frames(11);
  TimedChallengesDialog* d = screen(c);
  d->gameObject()->setActive(true);
  const auto set = c->getCurrentChallenges();
  TimedChallengeDisplay* first = rows(d)[0];
  TimedChallengeDisplay* second = rows(d)[1];
  TimedChallengeDisplay* third = rows(d)[2];
  std::vector<std::string> banners;

  // Short of money: nothing is paid; the challenge completes in a run meanwhile, and the
  // purchase's retry charges nothing.
  first->userPressedSkip();
  EXPECT_EQ(set[0]->getState(), State::OPEN);
  c->checkAllCompletions(meeting(*set[0], "run-1").get(), false);
  ASSERT_EQ(set[0]->getState(), State::REWARDED);
  purchase(20);
  EXPECT_FLOAT_EQ(money->_amount(), 20 + 10) << "the reward came, no skip was paid";
  EXPECT_EQ(c->getUsedSkipAmount(), 0);

  // Two skips asked while short; the purchase pays the first and the second finds no skip left.
  money->dec(money->_amount(), false);
  second->userPressedSkip();
  third->userPressedSkip();
  purchase(12);
  EXPECT_EQ(c->getUsedSkipAmount(), 1);
  EXPECT_FLOAT_EQ(money->_amount(), 12 - 5);
  EXPECT_EQ(set[1]->getState(), State::REWARDED);
  EXPECT_EQ(set[2]->getState(), State::OPEN);

  // A skip of a completed challenge, and one with no skips left, pay nothing.
  third->userPressedSkip();
  EXPECT_FLOAT_EQ(money->_amount(), 7);
  EXPECT_EQ(set[2]->getState(), State::OPEN);
}

// A retry that outlives its set skips nothing of the new one.
TEST_F(ChallengesScreenTest, ARetryFromAnOldSetSkipsNothing) {
  TimedChallenges* c = makeChallenges();
  frames(11);
  TimedChallengesDialog* d = screen(c);
  d->gameObject()->setActive(true);
  rows(d)[0]->userPressedSkip();
  c->generateNewMissions();
  purchase(20);
  EXPECT_FLOAT_EQ(money->_amount(), 20);
  EXPECT_EQ(states(*c), (std::vector<State>{State::OPEN, State::OPEN, State::OPEN}));
}

// The claim of a row pays a completed challenge once.
TEST_F(ChallengesScreenTest, AClaimPaysACompletedChallengeOnce) {
  TimedChallenges* c = makeChallenges([](TimedChallenges& t) { t.autoClaimRewards = false; });
  frames(11);
  TimedChallengesDialog* d = screen(c);
  d->gameObject()->setActive(true);
  const auto first = c->getCurrentChallenges()[0];
  c->checkAllCompletions(meeting(*first, "run-1").get(), false);
  d->rebuild();
  TimedChallengeDisplay* row = rows(d)[0];
  EXPECT_TRUE(shows(row->claimRoot));
  row->userPressedClaimReward();
  row->userPressedClaimReward();
  EXPECT_FLOAT_EQ(money->_amount(), 10);
  EXPECT_EQ(first->getState(), State::REWARDED);
  EXPECT_FALSE(shows(row->claimRoot));
}

// The badges by the state of the set.
TEST_F(ChallengesScreenTest, TheBadgesFollowTheSet) {
  enum Setup { NO_SET, EMPTY_SET, FRESH, SEEN, ONE_COMPLETED, ONE_REWARDED, ALL_REWARDED, ALL_CLAIMED };
  struct Case {
    Setup setup;
    bool available, actionNeeded, unfinished, unrewarded, open;
  };
  const std::vector<Case> table{
      // setup           available action unfinished(final) unrewarded open
      {NO_SET, false, false, false, false, false},
      {EMPTY_SET, false, false, true, false, false},
      {FRESH, true, true, true, true, true},
      {SEEN, true, false, true, true, true},
      {ONE_COMPLETED, true, true, true, true, true},
      {ONE_REWARDED, true, false, true, true, true},
      {ALL_REWARDED, true, true, true, false, false},
      {ALL_CLAIMED, true, false, false, false, false},
  };
  TimedChallenges* c = makeChallenges();
  frames(11);
  auto badge = [](auto* b, const char* name) {
    b->target = Ref<GameObject>(GameObject::create(name, b->gameObject()));
    return b;
  };
  auto* available = badge(GameObject::create("A")->addComponent<ActivateIfTimedChallengesAvailable>(), "T");
  auto* action = badge(GameObject::create("B")->addComponent<ActivateIfChallengeActionNeeded>(), "T");
  auto* unfinished = badge(GameObject::create("C")->addComponent<ActivateIfUncompletedTimedChallengesAvailable>(), "T");
  auto* unrewarded = badge(GameObject::create("D")->addComponent<ActivateIfUncompletedTimedChallengesAvailable>(), "T");
  unrewarded->finalRewardMustBeClaimed = false;
  auto* open = badge(GameObject::create("E")->addComponent<ActivateIfUncompletedTimedChallengesAvailable>(), "T");
  open->finalRewardMustBeClaimed = false;
  open->mustBeRewarded = false;
  for (const Case& k : table) {
    c->generateNewMissions();
    const auto set = c->getCurrentChallenges();
    switch (k.setup) {
      case NO_SET: c->currentMissions.reset(); break;
      case EMPTY_SET: c->currentMissions.emplace(); break;
      case FRESH: break;
      case SEEN: c->setChallengesSeen(); break;
      case ONE_COMPLETED: c->setChallengesSeen(); set[0]->setState(State::COMPLETED); break;
      case ONE_REWARDED: c->setChallengesSeen(); set[0]->setState(State::REWARDED); break;
      case ALL_REWARDED:
      case ALL_CLAIMED:
        c->setChallengesSeen();
        for (const auto& m : set) m->setState(State::REWARDED);
        if (k.setup == ALL_CLAIMED) c->handOutFinalReward();
        break;
    }
    std::vector<bool> shown;
    for (Behaviour* b : std::vector<Behaviour*>{available, action, unfinished, unrewarded, open}) {
      b->gameObject()->setActive(false);
      b->gameObject()->setActive(true);
    }
    shown = {available->target->activeSelf(), action->target->activeSelf(), unfinished->target->activeSelf(),
             unrewarded->target->activeSelf(), open->target->activeSelf()};
    EXPECT_EQ(shown, (std::vector<bool>{k.available, k.actionNeeded, k.unfinished, k.unrewarded, k.open}))
        << "setup " << int(k.setup);
  }
  // A set drawn while a badge shows updates it at once.
  c->setChallengesSeen();
  action->gameObject()->setActive(false);
  action->gameObject()->setActive(true);
  ASSERT_FALSE(action->target->activeSelf());
  c->generateNewMissions();
  EXPECT_TRUE(action->target->activeSelf()) << "a new set is not seen yet";
}

}  // namespace challengestest
