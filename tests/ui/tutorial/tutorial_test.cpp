#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/json/JSON.h"
#include "engine/platform/Prefs.h"
#include "framework/data/JSONParamizerStatic.h"
#include "ui/MessageBox.h"
#include "ui/MessageBoxView.h"
#include "ui/support/UiWorld.h"
#include "ui/tutorial/HideTutorials.h"
#include "ui/tutorial/ShowOnlyOnce.h"
#include "ui/tutorial/TutorialPage.h"
#include "ui/tutorial/Tutorials.h"
#include "ui/tutorial/TutorialsMarkShown.h"

using namespace engine;

namespace uitest {
namespace {

struct PageSetup {
  std::string name;
  int timesToShow = 1;
  bool mustView = true;
  std::string tag = "Untagged";
};

// A tutorial set built like the scene's: a root of pages per platform under one registry. A
// relaunch builds it again on a new engine over the same stored preferences.
class TutorialsTest : public UiWorld {
protected:
  void SetUp() override {
    Prefs::deleteAll();
    UiWorld::SetUp();
  }
  void TearDown() override {
    Time::setTimeScale(1);
    UiWorld::TearDown();
    Prefs::deleteAll();
  }
  void build(const std::vector<PageSetup>& setups) {
    GameObject* desktop = GameObject::create("Desktop");
    GameObject* phone = GameObject::create("Phone");
    GameObject::create("DesktopOnly", desktop)->addComponent<TutorialPage>();
    for (const PageSetup& s : setups) {
      GameObject* o = GameObject::create(s.name, phone);
      o->setTag(s.tag);
      TutorialPage* p = o->addComponent<TutorialPage>();
      p->timesToShow = s.timesToShow;
      p->mustView = s.mustView;
    }
    GameObject* registry = GameObject::create("Tutorials");
    registry->setActive(false);
    tutorials = registry->addComponent<Tutorials>();
    tutorials->versions = {Ref<GameObject>(desktop), Ref<GameObject>(phone)};
    tutorials->versionIndexForMobiles = 1;
    registry->setActive(true);
    frames(1);
  }
  void relaunch(const std::vector<PageSetup>& setups) {
    UiWorld::TearDown();
    UiWorld::SetUp();
    build(setups);
  }
  TutorialPage* page(const std::string& name) { return tutorials->getPage(name); }
  // One showing that the player saw to its end: shown, then counted and hidden.
  bool showAndCount(const std::string& name) {
    if (!tutorials->showPage(name)) return false;
    tutorials->markPageShown(name, true);
    return true;
  }

  Tutorials* tutorials = nullptr;
};

TEST_F(TutorialsTest, AtCreationThePhonePagesAreCollectedAndHidden) {
  build({{"Steer"}, {"Energy"}});
  ASSERT_EQ(tutorials->pages.size(), 2u);
  EXPECT_EQ(tutorials->pages[0]->gameObject()->name(), "Steer");
  EXPECT_EQ(page("DesktopOnly"), nullptr) << "another platform's pages are not the set's";
  EXPECT_FALSE(tutorials->versions[0]->activeSelf());
  EXPECT_FALSE(page("Steer")->isActive());
  EXPECT_FALSE(tutorials->isAnyPagesActive());
}

struct ShowCountCase {
  int timesToShow;
  int countedShowings;  // showings counted before the relaunch
  bool showsAfterRelaunch;
};

TEST_F(TutorialsTest, APageShowsUntilItWasCountedTimesToShowTimesAcrossRelaunches) {
  const ShowCountCase cases[] = {{1, 0, true}, {1, 1, false}, {2, 1, true}, {2, 2, false}, {3, 2, true}};
  for (const ShowCountCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "timesToShow " << c.timesToShow << ", counted " << c.countedShowings);
    Prefs::deleteAll();
    // A second page that must be seen keeps the set from completing, so that the first
    // page's own count is what decides.
    const std::vector<PageSetup> setups = {{"Steer", c.timesToShow}, {"Later", 1, true}};
    relaunch(setups);
    for (int i = 0; i < c.countedShowings; ++i) ASSERT_TRUE(showAndCount("Steer"));
    EXPECT_EQ(page("Steer")->getShowTimes(), c.countedShowings);
    EXPECT_EQ(Prefs::getInt("TUTORIAL_SHOWTIMES_Steer"), c.countedShowings);
    relaunch(setups);
    EXPECT_EQ(tutorials->showPage("Steer"), c.showsAfterRelaunch);
    EXPECT_EQ(page("Steer")->isActive(), c.showsAfterRelaunch);
  }
}

TEST_F(TutorialsTest, APageShownButNeverCountedShowsAgain) {
  build({{"Steer"}});
  ASSERT_TRUE(tutorials->showPage("Steer"));
  page("Steer")->hide();
  EXPECT_FALSE(page("Steer")->isComplete());
  EXPECT_TRUE(tutorials->showPage("Steer"));
  // A count asked for a page that is not pending one changes nothing.
  tutorials->markPageShown("Steer", true);
  tutorials->markPageShown("Steer", true);
  EXPECT_EQ(page("Steer")->getShowTimes(), 1);
}

TEST_F(TutorialsTest, OnePageAtATime) {
  build({{"Steer", 1, true, "Run"}, {"Energy", 1, true, "Run"}, {"Coins"}});
  ASSERT_TRUE(tutorials->showPage("Steer"));
  EXPECT_FALSE(tutorials->showPage("Energy")) << "a page on screen blocks a plain request";
  EXPECT_TRUE(page("Steer")->isActive());
  EXPECT_FALSE(tutorials->showPage("Nobody"));

  // A request by tag hides the page on screen and shows the first incomplete page with the tag.
  tutorials->markPageShown("Steer", false);
  EXPECT_TRUE(tutorials->showFirstPageWithTag("Run"));
  EXPECT_FALSE(page("Steer")->isActive());
  EXPECT_TRUE(page("Energy")->isActive());
  EXPECT_EQ(tutorials->getActivePage(), page("Energy"));
  EXPECT_TRUE(tutorials->arePagesWithTagActive("Run"));
  EXPECT_FALSE(tutorials->arePagesWithTagComplete("Run"));

  // A delayed request hides the page on screen at once and shows its page when due.
  tutorials->showPageDelayed("Coins", 0.5f);
  EXPECT_FALSE(tutorials->isAnyPagesActive());
  until(Time::time() + 0.6);
  EXPECT_TRUE(page("Coins")->isActive());
}

TEST_F(TutorialsTest, ADelayedShowWhosePredicateSaysNoShowsNothingAndLeavesNothingPending) {
  build({{"Steer"}});
  int asked = 0;
  tutorials->showPageDelayed("Steer", 0.25f, [&] {
    ++asked;
    return false;
  });
  EXPECT_TRUE(page("Steer")->isInvoking("showDelayedInternal"));
  until(Time::time() + 0.5);
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(page("Steer")->isActive());
  EXPECT_FALSE(page("Steer")->isInvoking());
  EXPECT_FALSE(page("Steer")->shouldShowAsDelayed);
  // A cancelled delayed show never comes.
  tutorials->showPageDelayed("Steer", 0.25f);
  tutorials->cancelDelayedShows();
  until(Time::time() + 0.5);
  EXPECT_FALSE(page("Steer")->isActive());
}

TEST_F(TutorialsTest, TheSetCompletesWhenEveryPageThatMustBeSeenWasSeen) {
  const std::vector<PageSetup> setups = {{"Steer"}, {"Optional", 1, false}, {"Energy", 2}};
  build(setups);
  ASSERT_TRUE(showAndCount("Steer"));
  ASSERT_TRUE(showAndCount("Energy"));
  EXPECT_FALSE(tutorials->fullyComplete) << "Energy must be seen twice";
  ASSERT_TRUE(showAndCount("Energy"));
  EXPECT_TRUE(tutorials->fullyComplete) << "only a page that need not be seen is left";
  EXPECT_EQ(Prefs::getInt("TutorialsFullyComplete"), 1);

  // Complete, every request is ignored and every query answers complete and hidden.
  EXPECT_FALSE(tutorials->showPage("Optional"));
  EXPECT_FALSE(tutorials->showFirstPageWithTag("Untagged"));
  page("Optional")->show();
  EXPECT_FALSE(tutorials->isAnyPagesActive());
  EXPECT_FALSE(tutorials->isPageActive("Optional"));
  EXPECT_TRUE(tutorials->isPageComplete("Optional"));
  EXPECT_TRUE(tutorials->isPageComplete("Nobody"));
  page("Optional")->hide();

  relaunch(setups);
  EXPECT_TRUE(tutorials->fullyComplete) << "stored";
  tutorials->resetShownForAllGroups();
  EXPECT_FALSE(tutorials->fullyComplete);
  EXPECT_EQ(Prefs::getInt("TutorialsFullyComplete"), 0);
  EXPECT_EQ(page("Energy")->getShowTimes(), 0);
  EXPECT_TRUE(tutorials->showPage("Steer"));
}

TEST_F(TutorialsTest, CompletingPagesByHand) {
  build({{"Steer"}, {"Energy", 3}});
  ASSERT_TRUE(tutorials->showPage("Energy"));
  tutorials->setPageFullyComplete("Energy");
  EXPECT_FALSE(page("Energy")->isActive()) << "completing hides";
  EXPECT_EQ(page("Energy")->getShowTimes(), 3);
  EXPECT_FALSE(tutorials->fullyComplete);
  tutorials->setAllPagesFullyComplete();
  EXPECT_EQ(Prefs::getInt("TutorialsFullyComplete"), 1);
  EXPECT_FALSE(tutorials->showPage("Steer")) << "every page is complete";
}

TEST_F(TutorialsTest, ADisabledSetShowsNoPage) {
  build({{"Steer"}});
  tutorials->disabled = true;
  EXPECT_TRUE(tutorials->showPage("Steer")) << "the request is taken";
  EXPECT_FALSE(page("Steer")->isActive()) << "but nothing shows";
  EXPECT_EQ(page("Steer")->activations, 0);
}

TEST_F(TutorialsTest, AutoMarkShownCountsAtTheGivenShowAndHideAfterHides) {
  build({{"Steer", 5}});
  TutorialPage* p = page("Steer");
  p->autoMarkShown = true;
  p->autoMarkShownAfterActivations = 2;
  p->hideAfter = 1;
  int shows = 0, hides = 0;
  Subscription s1 = p->onShow.addListener([&] { ++shows; });
  Subscription s2 = p->onHide.addListener([&] { ++hides; });
  ASSERT_TRUE(tutorials->showPage("Steer"));
  EXPECT_EQ(p->getShowTimes(), 0);
  until(Time::time() + 1.1);
  EXPECT_FALSE(p->isActive());
  ASSERT_TRUE(tutorials->showPage("Steer"));
  EXPECT_EQ(p->getShowTimes(), 1);
  EXPECT_FALSE(p->wasActive());
  EXPECT_EQ(shows, 2);
  EXPECT_EQ(hides, 1);
}

// A page that stopped the game put the time scale back only through its own hide; switched off
// by other code (its screen closing), the game stayed stopped for good.
TEST_F(TutorialsTest, APageThatStoppedTheGamePutsTheTimeScaleBackHoweverItGoes) {
  build({{"Steer", 10}});
  TutorialPage* p = page("Steer");
  p->setTimeScaleOnShowTo = 0;
  Time::setTimeScale(0.5f);
  enum class Off { Hide, PageDeactivated, ParentDeactivated };
  for (Off off : {Off::Hide, Off::PageDeactivated, Off::ParentDeactivated}) {
    SCOPED_TRACE(int(off));
    p->show();
    ASSERT_EQ(Time::timeScale(), 0);
    if (off == Off::Hide) p->hide();
    if (off == Off::PageDeactivated) p->gameObject()->setActive(false);
    if (off == Off::ParentDeactivated) {
      p->gameObject()->parent()->setActive(false);
      EXPECT_EQ(Time::timeScale(), 0.5f);
      p->gameObject()->parent()->setActive(true);
      p->hide();
    }
    EXPECT_EQ(Time::timeScale(), 0.5f);
    EXPECT_FALSE(p->isActive());
  }
  // The page changes the scale again for its next showing, and a second show while it is on
  // screen keeps the scale from before it.
  p->show();
  p->show();
  p->hide();
  EXPECT_EQ(Time::timeScale(), 0.5f);
}

TEST_F(TutorialsTest, SceneHelpersCountHideAndShowOnce) {
  build({{"Steer"}, {"Energy"}});
  // Reaching the object the hint points to counts the page and hides it.
  GameObject* reached = GameObject::create("Reached");
  reached->setActive(false);
  auto* marker = reached->addComponent<TutorialsMarkShown>();
  marker->logPage = "Steer";
  marker->delay = 0.5f;
  ASSERT_TRUE(tutorials->showPage("Steer"));
  reached->setActive(true);
  EXPECT_EQ(page("Steer")->getShowTimes(), 0) << "after its delay";
  until(Time::time() + 0.6);
  EXPECT_EQ(page("Steer")->getShowTimes(), 1);
  EXPECT_FALSE(page("Steer")->isActive());

  // A screen that covers the hints hides them when it shows.
  GameObject* cover = GameObject::create("Cover");
  cover->setActive(false);
  cover->addComponent<HideTutorials>()->onEnable_ = true;
  ASSERT_TRUE(tutorials->showPage("Energy"));
  cover->setActive(true);
  EXPECT_FALSE(tutorials->isAnyPagesActive());

  // Shown the first time it is enabled, never again.
  for (int launch = 0; launch < 2; ++launch) {
    GameObject* once = GameObject::create("Once");
    once->setActive(false);
    auto* only = once->addComponent<ShowOnlyOnce>();
    only->showId = "SeenTheWardrobe";
    only->autoMarkViewed = true;
    once->setActive(true);
    EXPECT_EQ(once->activeSelf(), launch == 0);
    EXPECT_TRUE(only->isViewed());
  }
}

// An item's hint: the registry's box takes the item record's title, description and help for
// its "name", "description" and "tutorial", and the record's icon as its picture.
TEST_F(TutorialsTest, AnItemHintFillsTheItemBoxFromTheItemsRecord) {
  build({{"Intro"}});
  GameObject* boxObject = GameObject::create("MessageBox");
  boxObject->setActive(false);
  MessageBox* box = boxObject->addComponent<MessageBox>();
  tutorials->itemTutorial.title = "${name}";
  tutorials->itemTutorial.content = "${description}: ${tutorial}";
  struct Case {
    const char* record;
    std::string title, content, image;
  } cases[] = {
      {R"({"title":"Spring","description":"Throws you high","help":"land on it","icon":"sprites/spring_ready"})", "Spring",
       "Throws you high: land on it", "sprites/spring_ready"},
      {R"({"title":"Plain"})", "Plain", ": ", ""},
  };
  for (const Case& c : cases) {
    tutorials->openItemTutorial(JSONParamizerStatic(*JSONNode::parse(c.record)));
    ASSERT_TRUE(box->isOpen()) << c.record;
    const std::shared_ptr<MessageBoxView>& shown = box->_shownView();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->finalTitle, c.title);
    EXPECT_EQ(shown->finalContent, c.content);
    EXPECT_EQ(shown->dynamicImage, c.image) << "a record without an icon shows no picture";
    EXPECT_FALSE(shown->image);
    box->OnOkPressed();
  }
  EXPECT_FALSE(tutorials->isAnyPagesActive()) << "an item hint is no page";
}

}  // namespace
}  // namespace uitest
