/*
 * Builds a HUD object by hand and checks how it shows displays, texts, sliders and the completion
 * bar by name, then checks how a game mode switches objects. The fixture wires the parts while the
 * HUD object is inactive, so each test chooses the moment of enabling, and enabling is what hides
 * the displays and resets the bar. Tests then call the HUD and read the result back from the child
 * objects. The last test leaves the HUD inactive and works on its own game mode object.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "gameplay/startup/GameHud.h"
#include "gameplay/startup/GameMode.h"
#include "gameplay/startup/GameModeActivator.h"
#include "gameplay/startup/GameModeMask.h"

namespace hudtest {

using namespace engine;

// The names serve as child object names, as lookup keys and as trace labels. Tests walk this one
// array, so an entry can be told from another by its pointer alone.
const char* const kDisplays[] = {"PrepareContinueInfo", "ContinuedInfo", "OutOfScreenInfo", "HighDropInfo", "LevelInfo"};

class GameHudTest : public ::testing::Test {
protected:
  void SetUp() override {
    engine_ = std::make_unique<Engine>();
    SceneManager::createScene("HudTest");
    hudObject = GameObject::create("Hud");
    // Everything below is filled in before the first enabling, because lookup by name does not
    // pick up entries that are added after it.
    hudObject->setActive(false);
    hud = hudObject->addComponent<GameHud>();
    for (const char* name : kDisplays) {
      GameObject* d = GameObject::create(name, hudObject);
      hud->displays.push_back(Ref<GameObject>(d));
    }
    GameObject* t = GameObject::create("LevelInfoText", hudObject);
    hud->texts.push_back(Ref<Text>(t->addComponent<Text>()));
    GameObject* s = GameObject::create("Progress", hudObject);
    hud->sliders.push_back(Ref<Slider>(s->addComponent<Slider>()));

    GameObject* bar = GameObject::create("Completion", hudObject);
    completion = bar->addComponent<GameHudLevelCompletionDisplay>();
    completion->slider = Ref<Slider>(GameObject::create("Bar", bar)->addComponent<Slider>());
    completion->percentageText = Ref<Text>(GameObject::create("Percent", bar)->addComponent<Text>());
    GameObject* start = GameObject::create("Start", bar);
    GameObject* end = GameObject::create("End", bar);
    GameObject* pointer = GameObject::create("Pointer", bar);
    start->transform()->setPosition(Vector3(0, 0, 0));
    // With the ends at y 0 and y 10 the pointer's expected height is simply ten times the shown
    // fraction, for example 5 for 0.5.
    end->transform()->setPosition(Vector3(0, 10, 0));
    completion->pointer = Ref<Transform>(pointer->transform());
    completion->pointerStart = Ref<Transform>(start->transform());
    completion->pointerEnd = Ref<Transform>(end->transform());
    hud->completionDisplay = Ref<GameHudLevelCompletionDisplay>(completion);
  }
  void TearDown() override { engine_.reset(); }

  GameObject* display(const char* name) { return hudObject->findChild(name); }

  std::unique_ptr<Engine> engine_;
  GameObject* hudObject = nullptr;
  GameHud* hud = nullptr;
  GameHudLevelCompletionDisplay* completion = nullptr;
};

TEST_F(GameHudTest, GameHudEnablingHidesEveryDisplayAndZeroesTheBar) {
  // A value other than zero goes in first, so the "0%" read after enabling proves a reset and not
  // just an untouched default.
  completion->setPercentage(0.7f);
  hudObject->setActive(true);
  EXPECT_EQ(GameHud::i(), hud);
  for (const char* name : kDisplays) EXPECT_FALSE(display(name)->activeSelf()) << name;
  EXPECT_EQ(completion->percentageText.get()->text(), "0%");
  EXPECT_TRUE(hudObject->findChild("LevelInfoText")->activeSelf());  // only displays are hidden
}

TEST_F(GameHudTest, GameHudDisplaysAreShownAndHiddenByName) {
  hudObject->setActive(true);
  for (const char* name : kDisplays) {
    SCOPED_TRACE(name);
    hud->showDisplay(name);
    EXPECT_TRUE(display(name)->activeSelf());
    for (const char* other : kDisplays) {
      // Compares pointers, not characters. That is enough here because both loops take their names
      // from the same array.
      if (other != name) {
        EXPECT_FALSE(display(other)->activeSelf()) << other;
      }
    }
    hud->hideDisplay(name);
    EXPECT_FALSE(display(name)->activeSelf());
  }
  // Two displays are made visible together, so hiding them all must reach more than the one shown
  // last.
  hud->showDisplay("LevelInfo");
  hud->showDisplay("ContinuedInfo");
  hud->hideAllDisplays();
  EXPECT_FALSE(display("LevelInfo")->activeSelf());
  EXPECT_FALSE(display("ContinuedInfo")->activeSelf());
}

TEST_F(GameHudTest, GameHudUnknownNamesLogOnlyWithDebug) {
  hudObject->setActive(true);
  struct Case {
    bool debug;
    const char* name;
    const char* line;  // expected log line, null for none
  };
  // The same unknown name is tried with debug off and on, so only the flag can explain the
  // difference in the log. The empty name stays silent even with debug on.
  const Case cases[] = {
      {false, "Missing", nullptr},
      {true, "Missing", "GameHud: HudDisplay Missing not found!"},
      {true, "", nullptr},  // an empty name is ignored silently
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hud->debug = c.debug;
    // A new capture for each case starts with no lines, so the count of two comes from exactly one
    // show and one hide.
    LogCapture log;
    hud->showDisplay(c.name);
    hud->hideDisplay(c.name);
    if (c.line) {
      EXPECT_EQ(log.lines().size(), 2u) << "one line per call";
      EXPECT_TRUE(log.contains(c.line));
    } else {
      EXPECT_TRUE(log.lines().empty());
    }
  }
  hud->debug = true;
  LogCapture log;
  hud->setText("Nope", "x");
  hud->setSlider("Nope", 1);
  EXPECT_TRUE(log.contains("GameHud: Text Nope not found!"));
  EXPECT_TRUE(log.contains("GameHud: Slider Nope not found!"));
}

TEST_F(GameHudTest, GameHudTextsAndSlidersByName) {
  hudObject->setActive(true);
  hud->setText("LevelInfoText", "Level 3");
  hud->setSlider("Progress", 0.25f);
  EXPECT_EQ(hudObject->findChild("LevelInfoText")->getComponent<Text>()->text(), "Level 3");
  EXPECT_FLOAT_EQ(hudObject->findChild("Progress")->getComponent<Slider>()->value(), 0.25f);
}

TEST_F(GameHudTest, GameHudEntriesAddedAfterCreationAreNotFound) {
  hudObject->setActive(true);
  GameObject* late = GameObject::create("Late", hudObject);
  hud->displays.push_back(Ref<GameObject>(late));
  // The new entry is in the public list, yet hiding it by name has no effect and it stays active.
  // Changing the list on an enabled HUD is therefore not enough to register a display.
  hud->hideDisplay("Late");
  EXPECT_TRUE(late->activeSelf());
}

TEST_F(GameHudTest, GameHudRecordingModeHidesEveryChildAtTheNextEnabling) {
  hudObject->setActive(true);
  hud->setRecordingMode(true);
  EXPECT_TRUE(hudObject->findChild("LevelInfoText")->activeSelf());
  // The recording flag alone changes nothing that is visible. The object has to go off and on
  // again, because the hiding is done while enabling.
  hudObject->setActive(false);
  hudObject->setActive(true);
  for (size_t i = 0; i < hudObject->childCount(); ++i) EXPECT_FALSE(hudObject->child(i)->activeSelf());
}

TEST_F(GameHudTest, GameHudCompletionBarClampsAndRoundsDown) {
  struct Case {
    float fraction;
    const char* text;
    float shown;
  };
  // The text drops the fraction of a percent while the slider and the pointer keep it: 0.999 gives
  // 99.9, shown as "99%", with the pointer at 9.99. Values outside 0 to 1 are clamped first, so
  // 1.2 reads "100%" and puts the pointer at 10, and -0.1 gives zero for all three.
  const Case cases[] = {{1.2f, "100%", 1.0f}, {0.999f, "99%", 0.999f}, {-0.1f, "0%", 0.0f}, {0.5f, "50%", 0.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fraction);
    completion->setPercentage(c.fraction);
    EXPECT_EQ(completion->percentageText.get()->text(), c.text);
    EXPECT_FLOAT_EQ(completion->slider.get()->value(), c.shown);
    EXPECT_NEAR(completion->pointer.get()->position().y, 10.0f * c.shown, 1e-4f);
  }
}

TEST_F(GameHudTest, GameModeSinglePlayerKeepsThePlayerAmount) {
  GameObject* o = GameObject::create("GameMode");
  auto* mode = o->addComponent<GameMode>();
  GameObject* shown = GameObject::create("MultiOnly");
  shown->setActive(false);
  auto* activator = shown->addComponent<GameModeActivator>();
  // With single player switched off in its mask, the object may stay on in the hot seat mode but
  // not in single player.
  activator->activeIn.singlePlayer = false;

  mode->setAsHotSeatMultiPlayer(3, false);
  shown->setActive(true);
  EXPECT_TRUE(shown->activeSelf());

  mode->setAsSinglePlayer(true);
  EXPECT_EQ(mode->mode, GameMode::Mode::SinglePlayer);
  // Going back to single player changes the mode and the networked flag but leaves the 3 set by
  // the hot seat call.
  EXPECT_EQ(mode->playerAmount, 3);
  EXPECT_TRUE(mode->networked);
  // The object is switched off and on because the activator acts on enabling. A mode change by
  // itself is not expected to hide an object that is already shown.
  shown->setActive(false);
  shown->setActive(true);  // the activator switches its own object off again
  EXPECT_FALSE(shown->activeSelf());

  // Destroyed at once, not at the end of a frame, so the mask check below really runs without a
  // game mode.
  Object::destroyImmediate(o);
  GameModeMask mask;
  mask.singlePlayer = false;
  EXPECT_TRUE(mask.isActive()) << "without a GameMode every mask is active";
}

}  // namespace hudtest
