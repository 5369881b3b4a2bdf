/*
 * Checks how AdPages shows timed ad pages, an offer wall and a banner, and what it answers to
 * whoever asked for them. The fixture builds a bare object tree, hands its parts to the component
 * and runs one frame; each test then calls the component directly and moves time on by frames.
 * Answers arrive through callbacks that write into the test's locals, so a missing, early or
 * repeated answer shows up there. Ad pages and the wall answer their callback, while the banner is
 * judged only by the positions of the rectangles around it.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/services/AdPresenter.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/AdPages.h"
#include "ui/support/UiWorld.h"

using namespace engine;

namespace {

class AdPagesTest : public uitest::UiWorld {
protected:
  // The references are filled in before the first frame runs, so the component's work on that
  // frame sees them. The child names under the row prototype matter: the wall test looks up
  // "Complete" and "Complete/Label" in the rows made from it.
  void SetUp() override {
    UiWorld::SetUp();
    GameObject* root = GameObject::create("Ads");
    GameObject* ad = GameObject::create("Ad", root);
    GameObject* wall = GameObject::create("Wall", root);
    GameObject* rows = GameObject::create("Rows", wall);
    GameObject* proto = GameObject::create("Row", rows);
    GameObject::create("Title", proto)->addComponent<Text>();
    GameObject::create("Reward", proto)->addComponent<Text>();
    GameObject* complete = GameObject::create("Complete", proto);
    complete->addComponent<Button>();
    GameObject::create("Label", complete)->addComponent<Text>();
    pages = root->addComponent<AdPages>();
    pages->adPanel = Ref<GameObject>(ad);
    pages->adTitle = Ref<Text>(GameObject::create("Title", ad)->addComponent<Text>());
    pages->adCountdown = Ref<Text>(GameObject::create("Countdown", ad)->addComponent<Text>());
    pages->adCloseLabel = Ref<Text>(GameObject::create("CloseLabel", ad)->addComponent<Text>());
    pages->adNote = Ref<Text>(GameObject::create("Note", ad)->addComponent<Text>());
    pages->wallPanel = Ref<GameObject>(wall);
    pages->wallRows = Ref<GameObject>(rows);
    pages->wallRowPrototype = Ref<GameObject>(proto);
    pages->wallEmpty = Ref<Text>(GameObject::create("Empty", wall)->addComponent<Text>());
    frames(1);
  }
  AdPage page(AdFormat format, double seconds) {
    AdPage p;
    p.format = format;
    p.adUnitId = "unit";
    p.title = "Crown";
    p.seconds = seconds;
    return p;
  }
  // Runs frames for this many unscaled seconds.
  void wait(double seconds) {
    // Unscaled time keeps this loop finite while a test holds the time scale at 0. The 1e-9 slack
    // stops a rounding error in the summed frame times from costing one more frame.
    double end = Time::unscaledTime() + seconds;
    while (Time::unscaledTime() < end - 1e-9) frames(1);
  }
  std::string text(const Ref<Text>& t) { return t->text(); }

  // Belongs to the "Ads" object, so it must not be used once a test has destroyed that object.
  AdPages* pages = nullptr;
};

TEST_F(AdPagesTest, ARewardedPagePaysOnlyAfterItsCountdownAndSaysSoOnItsButton) {
  EXPECT_EQ(AdPresenter::installed(), pages);
  EXPECT_FALSE(pages->adPanel->activeSelf());
  // One close before the 3 s are over and one after. The second pass reuses the same component, so
  // it also shows that the countdown and label begin afresh on each page.
  for (double closeAfter : {2.0, 3.1}) {
    SCOPED_TRACE(closeAfter);
    std::optional<AdOutcome> got;
    pages->presentAd(page(AdFormat::Rewarded, 3), [&](AdOutcome o) { got = o; });
    EXPECT_TRUE(pages->adPanel->activeSelf());
    EXPECT_EQ(text(pages->adCountdown), "Reward in 3 s");
    EXPECT_EQ(text(pages->adCloseLabel), "Skip, no reward");
    EXPECT_EQ(text(pages->adNote), "Ad · not personalised");
    Time::setTimeScale(0);  // the game stands still; the countdown does not
    wait(closeAfter);
    // Restored before the checks, because a failing ASSERT leaves the test at once and would
    // otherwise leave time stopped.
    Time::setTimeScale(1);
    const bool ended = closeAfter > 3;
    EXPECT_EQ(text(pages->adCloseLabel), ended ? "Close" : "Skip, no reward");
    EXPECT_EQ(text(pages->adCountdown), ended ? "Reward earned" : "Reward in 1 s");
    pages->closeAd();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->watchedToEnd, ended);
    EXPECT_FALSE(pages->adPanel->activeSelf());
    pages->closeAd();  // no second answer
  }
}

TEST_F(AdPagesTest, ASecondPageWhileOneShowsIsClosedUnwatchedAndAPageGoneUnansweredPaysNothing) {
  std::vector<bool> answers;
  pages->presentAd(page(AdFormat::Interstitial, 1), [&](AdOutcome o) { answers.push_back(o.watchedToEnd); });
  pages->presentAd(page(AdFormat::Rewarded, 1), [&](AdOutcome o) { answers.push_back(o.watchedToEnd); });
  // The refusal comes inside the second call, before any frame runs; the first page has not
  // answered yet.
  EXPECT_EQ(answers, (std::vector<bool>{false}));
  // A rewarded page would read "Skip, no reward" here, so this shows the interstitial is still the
  // one on screen.
  EXPECT_EQ(text(pages->adCloseLabel), "Close");
  wait(2);
  Object::destroyImmediate(pages->gameObject());
  EXPECT_EQ(answers, (std::vector<bool>{false, false}));  // unanswered: not watched, even after the end
  EXPECT_EQ(AdPresenter::installed(), nullptr);
}

TEST_F(AdPagesTest, TheOfferWallListsOffersAndAnswersTheOneCompleted) {
  std::vector<std::optional<std::string>> answers;
  std::vector<AdOffer> offers{{"o1", "Offer one", 25, false}, {"o2", "Offer two", 40, true}};
  pages->presentOfferWall(offers, [&](std::optional<std::string> id) { answers.push_back(id); });
  Transform* rows = pages->wallRows->transform();
  ASSERT_EQ(rows->childCount(), 3);  // the hidden prototype and two rows
  // A row is named "Offer " followed by the offer's id. The true flag on o2 marks it as already
  // completed, hence "Done" and a dead button.
  Transform* second = rows->find("Offer o2");
  ASSERT_TRUE(second);
  EXPECT_EQ(second->find("Complete/Label")->gameObject()->getComponent<Text>()->text(), "Done");
  EXPECT_FALSE(second->find("Complete")->gameObject()->getComponent<Button>()->interactable());
  EXPECT_FALSE(pages->wallEmpty->gameObject()->activeSelf());
  rows->find("Offer o1")->find("Complete")->gameObject()->getComponent<Button>()->onClick.invoke();
  EXPECT_EQ(answers, (std::vector<std::optional<std::string>>{std::string("o1")}));
  EXPECT_FALSE(pages->wallPanel->activeSelf());

  // Opened again the rows are made anew; closing answers none.
  pages->presentOfferWall({}, [&](std::optional<std::string> id) { answers.push_back(id); });
  // Checked with no frame in between: the two old rows must be gone by the time the call returns,
  // leaving just the prototype.
  EXPECT_EQ(rows->childCount(), 1);
  EXPECT_TRUE(pages->wallEmpty->gameObject()->activeSelf());
  pages->closeWall();
  EXPECT_EQ(answers.size(), 2u);
  EXPECT_FALSE(answers.back());
}

TEST_F(AdPagesTest, TheBannerLiftsWhatSitsAtTheScreensBottomOnceAndPutsItBack) {
  RectTransform* menu = makeRect("Menu", nullptr);
  RectTransform* bottom = makeRect("BottomRow", menu->gameObject(), {0, 80});
  bottom->setAnchorMin({0.5f, 0});
  bottom->setAnchorMax({0.5f, 0});
  RectTransform* middle = makeRect("Play", menu->gameObject(), {0, -200});
  RectTransform* listed = makeRect("Arcade", menu->gameObject(), {0, -400});
  RectTransform* banner = makeRect("Banner", menu->gameObject(), {0, 50});
  banner->setAnchorMin({0, 0});
  banner->setAnchorMax({1, 0});
  // With both vertical anchors at 0, the height is exactly 100, and that is the lift expected
  // below: 80 becomes 180 and -400 becomes -300. "Play" is neither anchored at the bottom nor
  // listed, so it stays, and the banner does not lift itself.
  banner->setSizeDelta({0, 100});
  pages->bannerPanel = Ref<GameObject>(banner->gameObject());
  pages->bannerRoom = Ref<RectTransform>(menu);
  pages->bannerAlsoRaises = {Ref<GameObject>(listed->gameObject())};
  AdPage page;
  page.title = "Arcade";
  pages->showBanner(page);
  pages->showBanner(page);  // once
  EXPECT_TRUE(pages->isShowingBanner());
  EXPECT_EQ(bottom->anchoredPosition().y, 180);
  EXPECT_EQ(listed->anchoredPosition().y, -300);
  EXPECT_EQ(middle->anchoredPosition().y, -200);
  EXPECT_EQ(banner->anchoredPosition().y, 50);
  pages->hideBanner();
  // A repeated hide must not lower things again, which would put the bottom row at -20 instead of
  // 80.
  pages->hideBanner();
  EXPECT_FALSE(pages->isShowingBanner());
  EXPECT_EQ(bottom->anchoredPosition().y, 80);
  EXPECT_EQ(listed->anchoredPosition().y, -400);
}

}  // namespace
