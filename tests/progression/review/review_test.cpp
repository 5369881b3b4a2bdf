// Review requests: the star dialog offered once when the limiter allows, its three paths (few
// stars, store with the reward half a second later, a second tap), the plain request message
// at the limiter's pace with its decline, the store page address, the trigger after a run and
// the objects shown before or after rating.
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "contracts/Run.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Prefs.h"
#include "engine/services/Services.h"
#include "engine/services/SystemInfo.h"
#include "framework/data/JSONComponent.h"
#include "framework/data/JSONParamizer.h"
#include "framework/data/PrefsBundle.h"
#include "framework/data/PrefsId.h"
#include "gameplay/stats/GameplayStats.h"
#include "progression/review/ActivateBasedOnRating.h"
#include "progression/review/RatingStarsDialog.h"
#include "progression/review/RequestReviewOnEnable.h"
#include "progression/review/ReviewRequestManager.h"
#include "progression/timed/TimedFixture.h"
#include "support/ScopedContract.h"

using namespace engine;

namespace timedtest {

namespace {

// Records the addresses the game opens.
class Browser : public SystemInfo {
public:
  std::string deviceId() override { return "test"; }
  std::string operatingSystem() const override { return "test"; }
  int processorCount() const override { return 1; }
  int systemMemoryMB() const override { return 0; }
  bool internetReachable() const override { return true; }
  int androidSdkLevel() const override { return 34; }
  bool openURL(std::string_view url) override {
    // Copied into a string of its own, since a view may not outlive the call. It is recorded even
    // if opens is false, so a test can tell a failed attempt from no attempt.
    opened.emplace_back(url);
    return opens;
  }
  void moveTaskToBack() override {}
  std::vector<std::string> opened;
  bool opens = true;
};

// The run as the trigger sees it.
class TestRun : public contracts::Run {
public:
  bool inGame() const override { return false; }
  // Hands out the address of a member, so a test must keep this object alive for as long as it is
  // installed as the run.
  const JSONParamizer* gameplayResults() const override { return &results; }
  bool runFailed() const override { return failed; }
  void requestAutoContinue() override {}
  void shieldOnNextGameplayStart() override {}
  void showHudDisplay(std::string_view) override {}
  Commodity* primaryCurrency(bool) const override { return nullptr; }
  JSONParamizer results;
  bool failed = false;
};

}  // namespace

// Adds the review objects to the launch that TimedTest prepares, which also supplies the coins,
// the bundle, the message box and the helpers that pass time. A test sets the number of runs, asks
// the manager for a request, and then looks at the star dialog, the message box, the stored count
// and the addresses given to the browser.
class ReviewTest : public TimedTest {
protected:
  void SetUp() override {
    TimedTest::SetUp();
    // Starts from the set the base class installed and swaps only the system info, so its other
    // services stay in use.
    ServiceSet services = Services::installed();
    services.systemInfo = &browser;
    Services::install(services);
    stats = make<GameplayStats>("Stats", [](GameplayStats& s) {
      s.storageName = "ReviewTestStats";
      s.localStorageType = JSONComponent::LocalStorageType::PREFS;
    });
    GameObject* d = GameObject::create("Stars");
    // Inactive while it is put together, so the components are fully set up before they can act.
    // Its active state is also what dialogShown() reads, so it must start hidden.
    d->setActive(false);
    initial = GameObject::create("Initial", d);
    store = GameObject::create("Store", d);
    for (int i = 0; i < 5; ++i) GameObject::create("Lit" + std::to_string(i), d);
    starDisplay = d->addComponent<SceneObjectSetValueDisplay>();
    // Initial and Store are children 0 and 1, so the five stars are children 2 to 6. A child
    // created before the stars would shift these indexes.
    for (int i = 0; i < 5; ++i) starDisplay->objects.push_back(Ref<GameObject>(d->transform()->getChild(2 + i)->gameObject()));
    dialog = d->addComponent<RatingStarsDialog>();
    dialog->starDisplay = Ref<SceneObjectSetValueDisplay>(starDisplay);
    dialog->initialQuestionRoot = Ref<GameObject>(initial);
    dialog->storeQuestionRoot = Ref<GameObject>(store);
    dialog->ratingReward = CurrencyValue(coins, 50);
    dialog->ratingRewardView.title = "Thank you";
    manager = make<ReviewRequestManager>("Reviews", [&](ReviewRequestManager& m) {
      m.ratingStarsDialog = Ref<RatingStarsDialog>(dialog);
      m.secondaryNoMessage.title = "Tell us more";
      m.ratingMessage.title = "Rate us?";
      m.askLimit.limitId = "ReviewTestAsk";
      m.askLimit.limitType = GameplayStatLimitter::LimitType::GAMEPLAYS;
      // The first request is allowed from the third run on; later ones need two more runs since
      // the last.
      m.askLimit.firstTimeLimit = 3;
      m.askLimit.againLimit = 2;
    });
  }
  void TearDown() override {
    // The engine goes before the base class cleans up, while browser is still installed for its
    // components.
    engine_.reset();
    TimedTest::TearDown();
  }
  // Sets the total and does not add to it: played(3) after played(2) means three runs in all.
  void played(int runs) { stats->totalGameplays = runs; }
  bool dialogShown() const { return dialog->gameObject()->activeSelf(); }
  // The package id is the manager's default, since the fixture sets none.
  std::string storePage() const { return "https://play.google.com/store/apps/details?id=com.tumblewisp.game"; }

  Browser browser;
  GameplayStats* stats = nullptr;
  GameObject* initial = nullptr;
  GameObject* store = nullptr;
  SceneObjectSetValueDisplay* starDisplay = nullptr;
  RatingStarsDialog* dialog = nullptr;
  ReviewRequestManager* manager = nullptr;
};

TEST_F(ReviewTest, TheStarDialogIsOfferedOnceWhenTheLimiterAllows) {
  played(2);
  manager->openRatingMessage();
  EXPECT_FALSE(dialogShown()) << "before the third run";
  played(3);
  manager->openRatingMessage();
  ASSERT_TRUE(dialogShown());
  EXPECT_EQ(Prefs::getInt(ReviewRequestManager::ASK_AGAIN_PREFSID), 1) << "never asked again";
  EXPECT_TRUE(initial->activeSelf());
  EXPECT_FALSE(store->activeSelf());
  // Looking at the third and the fourth star checks both sides of the edge between lit and unlit.
  EXPECT_EQ(starDisplay->objects[2]->activeSelf(), true);
  EXPECT_EQ(starDisplay->objects[3]->activeSelf(), false) << "three stars lit at first";
  dialog->hide();
  // Thirty runs are far past the limiter's spacing of two, so only the stored count can still hold
  // the dialog back.
  played(30);
  manager->openRatingMessage();
  EXPECT_FALSE(dialogShown());
  EXPECT_TRUE(browser.opened.empty());
}

TEST_F(ReviewTest, FewStarsOpenTheSecondaryMessageAndPayNothing) {
  played(3);
  manager->openRatingMessage();
  ASSERT_TRUE(dialogShown());
  const float before = coins->amount;
  dialog->starRatingGiven(3);
  frames(1);
  EXPECT_FALSE(dialogShown());
  EXPECT_EQ(boxTitles(), std::vector<std::string>{"Tell us more"});
  // A whole second is longer than the half second a reward takes to arrive, so one paid by mistake
  // would show up in the balance.
  play(1);
  EXPECT_EQ(coins->amount, before);
  EXPECT_FALSE(ReviewRequestManager::hasRated());
  EXPECT_TRUE(browser.opened.empty());
}

TEST_F(ReviewTest, FiveStarsLeadToTheStoreAndTheRewardHalfASecondLater) {
  played(3);
  manager->openRatingMessage();
  dialog->starRatingGiven(5);
  EXPECT_TRUE(store->activeSelf());
  EXPECT_FALSE(initial->activeSelf());
  // One star would close the dialog and open the secondary message if this tap still counted, so
  // the two checks below would notice it.
  dialog->starRatingGiven(1);
  frames(1);
  EXPECT_TRUE(boxTitles().empty()) << "a second tap in the same showing changes nothing";
  EXPECT_TRUE(store->activeSelf());

  const float before = coins->amount;
  dialog->continueToGooglePlay();
  EXPECT_EQ(browser.opened, std::vector<std::string>{storePage()});
  EXPECT_TRUE(ReviewRequestManager::hasRated());
  EXPECT_FALSE(dialogShown());
  // The dialog is already closed, so the payment must not depend on it staying active. After 0.3
  // seconds the half second is not over; the next step brings it to 0.6.
  play(0.3f);
  EXPECT_EQ(coins->amount, before) << "not before half a second";
  play(0.3f);
  EXPECT_EQ(coins->amount, before + 50);
  EXPECT_EQ(boxTitles(), std::vector<std::string>{"Thank you"});
  // Stops the test if there is no view or no value, because the next line reads through both.
  ASSERT_TRUE(box->_shownView() && box->_shownView()->commodityValue);
  EXPECT_EQ(box->_shownView()->commodityValue->getAmount(), 50) << "the message shows what was paid";
}

TEST_F(ReviewTest, AStorePageThatDoesNotOpenIsNotCountedAsRated) {
  browser.opens = false;
  manager->userWantsToOpenRatingDirectly();
  EXPECT_EQ(browser.opened.size(), 1u);
  EXPECT_FALSE(ReviewRequestManager::hasRated());
  // With the list emptied and opening allowed again, an empty list below can only mean that the
  // address was never handed to the browser.
  browser.opened.clear();
  browser.opens = true;
  manager->googlePlayPackageName = "com.example/../../evil?x=";
  manager->userWantsToOpenRatingDirectly();
  EXPECT_TRUE(browser.opened.empty()) << "no address from a package id no store holds";
}

TEST_F(ReviewTest, ThePlainMessageAsksAtTheLimitersPaceUntilDeclined) {
  // Without the star dialog openRatingMessage() uses the message box, which is the path under test
  // here.
  manager->ratingStarsDialogWithAndroid = false;
  manager->timesToAskAgain = 3;
  Ref<ReviewRequestManager> self(manager);
  // Ties the box's buttons to the manager, so pressing OK or Cancel below runs the same handling
  // as a player's answer.
  manager->ratingMessage.setCallback([self](MessageBox::Result r) { self->userPressedButton(r); });
  // Takes the total number of runs, not an increase, and returns how many boxes are open after one
  // frame.
  auto ask = [&](int runs) {
    played(runs);
    manager->openRatingMessage();
    frames(1);
    return boxTitles().size();
  };
  EXPECT_EQ(ask(2), 0u) << "before the third run";
  EXPECT_EQ(ask(3), 1u);
  box->OnOkPressed();
  frames(1);
  EXPECT_EQ(browser.opened.size(), 1u) << "OK goes to the store";
  // Only one request was made, yet the count stands at 3, the timesToAskAgain set above: the
  // answer fills it up at once instead of adding one.
  EXPECT_EQ(Prefs::getInt(ReviewRequestManager::ASK_AGAIN_PREFSID), 3) << "the store visit ends the asking";
  EXPECT_EQ(ask(40), 0u);

  // A fresh player who declines: the asking stops at once.
  Prefs::deleteKey(ReviewRequestManager::ASK_AGAIN_PREFSID);
  Prefs::deleteKey(ReviewRequestManager::HAS_RATED_PREFSID);
  // Puts the limiter back to a player who was never asked, so the first-time limit of 3 applies
  // again, and save() keeps that state.
  manager->askLimit.lastTime = -1;
  manager->askLimit.repeatedTimes = 0;
  manager->askLimit.save();
  EXPECT_EQ(ask(41), 1u);
  box->OnCancelPressed();
  frames(1);
  EXPECT_EQ(Prefs::getInt(ReviewRequestManager::ASK_AGAIN_PREFSID), 3);
  EXPECT_EQ(boxTitles(), std::vector<std::string>{"Tell us more"}) << "the secondary message by default";
  // Closes the secondary message, so the size returned by the last ask() counts only a new
  // request.
  answerBoxes(MessageBox::Result::OK);
  // At 80 runs the limiter has no reason to refuse, so the zero comes from the count that
  // declining filled.
  EXPECT_EQ(ask(80), 0u);
}

// Unanswered requests (the box closed by other means) count too: three, then only the player's
// own request, as a yes-no question.
TEST_F(ReviewTest, ThreePlainRequestsAndThenOnlyThePlayersOwnAsAYesNoQuestion) {
  manager->ratingStarsDialogWithAndroid = false;
  manager->timesToAskAgain = 3;
  // No callback is set in this test, so closing a box gives the manager no answer. The run count
  // stays at 3 for all five tries, and the requests end when the stored count reaches
  // timesToAskAgain.
  played(3);
  int shown = 0;
  for (int i = 0; i < 5; ++i) {
    manager->openRatingMessage();
    frames(1);
    if (box->_shownView()) {
      ++shown;
      EXPECT_EQ(box->_shownView()->boxType, MessageBox::Type::OK) << i;
    }
    // Closes the box, so the next try cannot find this one still open and count it again.
    answerBoxes(MessageBox::Result::OK);
  }
  EXPECT_EQ(shown, 3);
  // The player's own request is still shown although the count is used up, and it differs by its
  // YES_NO buttons.
  manager->userWantsToOpenRatingMessage();
  frames(1);
  ASSERT_TRUE(box->_shownView());
  EXPECT_EQ(box->_shownView()->boxType, MessageBox::Type::YES_NO);
}

// Remote settings may replace the first-time limit, the request's texts and the secondary
// message's switch; a stored limit that is no number of runs keeps the scene's.
TEST_F(ReviewTest, StoredRemoteValuesReplaceTheLimitAndTheTexts) {
  manager->ratingStarsDialogWithAndroid = false;
  manager->dynamicAskLimitTime = PrefsValueFloat();
  manager->dynamicAskLimitTime.bundle = Ref<PrefsBundle>(bundle);
  manager->dynamicAskLimitTime.key = "ReviewFirstAsk";
  // Title and content read from the same bundle and differ only in their keys.
  manager->dynamicAskTitle.bundle = manager->dynamicAskContent.bundle = Ref<PrefsBundle>(bundle);
  manager->dynamicAskTitle.key = "ReviewTitle";
  manager->dynamicAskContent.key = "ReviewContent";
  manager->dynamicSecondaryMessageToggle.bundle = Ref<PrefsBundle>(bundle);
  manager->dynamicSecondaryMessageToggle.key = "ReviewSecondary";
  Ref<ReviewRequestManager> self(manager);
  manager->ratingMessage.setCallback([self](MessageBox::Result r) { self->userPressedButton(r); });

  struct Case {
    float stored;
    int runs;
    bool asks;
  };
  // Two runs are below the scene's limit of 3, while a stored -4 taken as the limit would already
  // let them ask. Nine runs are above 3, so their refusal shows that the stored 10 has replaced
  // it, and ten runs show that the limit itself is enough.
  const Case cases[] = {{std::nanf(""), 2, false}, {-4, 2, false}, {std::numeric_limits<float>::infinity(), 2, false},
                        {10, 9, false}, {10, 10, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.stored) + " " + std::to_string(c.runs));
    // Set again for each case, because a stored value may have replaced it in the case before.
    manager->askLimit.firstTimeLimit = 3;
    PrefsId(bundle, "ReviewFirstAsk").setFloat(c.stored);
    played(c.runs);
    manager->openRatingMessage();
    frames(1);
    EXPECT_EQ(!boxTitles().empty(), c.asks);
    answerBoxes(MessageBox::Result::OK);
    // Comes after the answer, because an OK writes this count. If it stayed, the next request
    // would be refused for that reason and not by the limit.
    Prefs::deleteKey(ReviewRequestManager::ASK_AGAIN_PREFSID);
  }

  // Written after the manager was set up, so the request has to pick the texts up when it opens.
  PrefsId(bundle, "ReviewTitle").setString("Like the wisp?");
  PrefsId(bundle, "ReviewContent").setString("Tell the store!");
  PrefsId(bundle, "ReviewSecondary").setBool(false);
  played(20);  // past the limiter's spacing after the last case's store visit
  manager->openRatingMessage();
  frames(1);
  ASSERT_TRUE(box->_shownView());
  EXPECT_EQ(box->_shownView()->getFinalTitle(), "Like the wisp?");
  EXPECT_EQ(box->_shownView()->getFinalContent(), "Tell the store!");
  box->OnCancelPressed();
  frames(1);
  EXPECT_TRUE(boxTitles().empty()) << "the secondary message switched off";
  // The count ends at 1 here and at 3 in the tests that set timesToAskAgain to 3, since this one
  // leaves the default.
  EXPECT_EQ(Prefs::getInt(ReviewRequestManager::ASK_AGAIN_PREFSID), 1) << "declined: never again";
}

TEST_F(ReviewTest, TheTriggerAsksAfterASuccessfulRunWithEnoughPickups) {
  TestRun run;
  // Declared after run, so it is destroyed first and the contract never points to a run that is
  // gone.
  ScopedContract<contracts::Run> installed(&run);
  struct Case {
    const char* name;
    bool failed, always;
    int minPickups, coins;
    bool asks;
  };
  // requestAlways lifts the need for a successful run. A minimum of 0 asks for no pickups, and the
  // minimum is inclusive: 7 of 10 is refused while 10 of 10 is enough.
  const Case cases[] = {
      {"success", false, false, 0, 0, true},
      {"failed", true, false, 0, 0, false},
      {"failed, always", true, true, 0, 0, true},
      {"7 of 10 coins", false, false, 10, 7, false},
      {"10 of 10 coins", false, false, 10, 10, true},
  };
  played(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The count and the dialog left by the last case are cleared, since a used-up count would
    // block this request and a dialog still open would look like a new one.
    Prefs::deleteKey(ReviewRequestManager::ASK_AGAIN_PREFSID);
    dialog->hide();
    run.failed = c.failed;
    // The results must be in place before the trigger is made, because it acts as soon as it is
    // enabled and the check follows directly.
    run.results.setInt("pickedUpCoins", c.coins);
    make<RequestReviewOnEnable>(std::string("Trigger ") + c.name, [&](RequestReviewOnEnable& t) {
      t.requestAlways = c.always;
      t.hasToHaveMinPickups = c.minPickups;
      t.pickupsKey = "pickedUpCoins";
    });
    EXPECT_EQ(dialogShown(), c.asks);
    // The limiter counts from the last request: put it back for the next case.
    manager->askLimit.lastTime = -1;
    manager->askLimit.repeatedTimes = 0;
    manager->askLimit.save();
  }
}

TEST_F(ReviewTest, ObjectsShowBeforeOrAfterRating) {
  // The unrated pass has to come first, because nothing here takes the rating back. Each pass
  // makes new objects and components, so they start from the state of that pass.
  for (bool rated : {false, true}) {
    SCOPED_TRACE(rated);
    if (rated) ReviewRequestManager::markRated();
    GameObject* before = GameObject::create("RateButton");
    GameObject* after = GameObject::create("Thanks");
    // Sets no showMode, so this one tests the default, which shows the target until the player has
    // rated.
    make<ActivateBasedOnRating>("Before", [&](ActivateBasedOnRating& a) { a.target = Ref<GameObject>(before); });
    make<ActivateBasedOnRating>("After", [&](ActivateBasedOnRating& a) {
      a.target = Ref<GameObject>(after);
      a.showMode = ActivateBasedOnRating::mode::ShowAfterRating;
    });
    EXPECT_EQ(before->activeSelf(), !rated);
    EXPECT_EQ(after->activeSelf(), rated);
  }
}

}  // namespace timedtest
