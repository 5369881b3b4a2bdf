// The shipped program's music, settings, variant, attribution and notification status: what
// the main scene configures happens in the running game. Headless audio is mixed offline on
// the frame clock, so a playing track's source moves on from frame to frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio/Music.h"
#include "audio/MusicManager.h"
#include "economy/items/LeveledValue.h"
#include "economy/Commodity.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Find.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/render/QualitySettings.h"
#include "engine/services/LocalAnalytics.h"
#include "engine/services/LocalAttribution.h"
#include "engine/services/Services.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/core/Version.h"
#include "gameplay/core/GameManagerBase.h"
#include "gameplay/levels/Level.h"
#include "gameplay/levels/LevelManager.h"
#include "services/Attribution.h"
#include "ui/NotificationDelivery.h"
#include "ui/MessageBox.h"
#include "ui/SettingsManager.h"
#include "ui/UIScreenSystem.h"
#include "support/ProgramSession.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

class ShippedGame : public ProgramSession {
protected:
  // Starts the program; `beforeMain` runs once its preferences are open, before the splash
  // leads into the main scene.
  void start(const std::string& level = {}, const std::function<void()>& beforeMain = {}) {
    Options options = sessionOptions();
    options.level = level;
    startProgram(options);
    if (beforeMain) beforeMain();
    frames(240);
    ASSERT_TRUE(GameManagerBase::hasInstance()) << "the main scene is loaded";
  }
  static Button* button(const char* path) {
    GameObject* g = findObject(path);
    return g ? g->getComponent<Button>() : nullptr;
  }
  // The tracks that sound now: playing, and their source moved on over a few frames.
  std::string sounding() {
    std::vector<std::pair<std::string, int64_t>> before;
    for (const char* id : {"LoadingMusic", "MenuMusic", "LevelMusic1", "LevelMusic2"})
      if (Music* m = MusicManager::i()->getMusic(id)) before.emplace_back(id, m->audioSource->timeSamples());
    frames(3);
    std::string out;
    for (auto& [id, samples] : before) {
      Music* m = MusicManager::i()->getMusic(id);
      if (m->isPlaying() && m->audioSource->timeSamples() > samples) out += (out.empty() ? "" : " ") + id;
    }
    return out;
  }
  static size_t events(const std::string& name) {
    auto log = LocalAnalytics::readLog();
    if (!log) return 0;
    return size_t(std::count_if(log->begin(), log->end(), [&](const AnalyticsEvent& e) { return e.name == name; }));
  }
  static std::string param(const std::string& name, const std::string& key) {
    auto log = LocalAnalytics::readLog();
    if (!log) return {};
    for (auto it = log->rbegin(); it != log->rend(); ++it)
      if (it->name == name)
        for (auto& [k, v] : it->params)
          if (k == key) return v;
    return {};
  }

};

// The log tells each change of track, so that a session can be checked without ears.
TEST_F(ShippedGame, TheMenuAndEachRunPlayTheirOwnTrack) {
  LogCapture log;
  auto music = [&log] {
    std::vector<std::string> out;
    for (const LogCapture::Line& line : log.lines())
      if (line.text.starts_with("Music: ")) out.push_back(line.text);
    log.clear();
    return out;
  };
  start();
  ASSERT_TRUE(closeSaleAnnouncement());
  ASSERT_TRUE(active("UI/SafeArea/MainMenu"));
  EXPECT_EQ(sounding(), "MenuMusic");
  EXPECT_EQ(music(), (std::vector<std::string>{"Music: LoadingMusic plays", "Music: MenuMusic plays"}));
  const int64_t menuAt = MusicManager::i()->getMusic("MenuMusic")->audioSource->timeSamples();

  ASSERT_TRUE(GameManagerBase::i()->startGameplay());
  frames(2);
  EXPECT_EQ(sounding(), "LevelMusic1") << "level_1's \"levelMusic\"";
  EXPECT_EQ(music(), std::vector<std::string>{"Music: LevelMusic1 plays"});

  // Leaving the run through the cancel question: the menu's track goes on where it stopped.
  GameManagerBase::i()->startCancelGameplay();
  frames(1);
  ASSERT_TRUE(MessageBox::i()->isOpen());
  MessageBox::i()->OnCancelPressed();
  frames(5);
  ASSERT_TRUE(active("UI/SafeArea/MainMenu"));
  EXPECT_EQ(sounding(), "MenuMusic");
  EXPECT_GE(MusicManager::i()->getMusic("MenuMusic")->audioSource->timeSamples(), menuAt);
  EXPECT_EQ(music(), std::vector<std::string>{"Music: MenuMusic resumes"});
  frames(60);
  EXPECT_TRUE(music().empty()) << "a track that plays on is not logged again";
}

// Low detail is a setting like any other: a level loads with it without a warning (a
// developer's note was logged at every load).
TEST_F(ShippedGame, ALevelLoadsWithLowDetailWithoutAWarning) {
  LogCapture log;
  start("level_2", [] { Prefs::setInt("SETTING_HIGHDETAIL", 0); });
  frames(30);
  ASSERT_TRUE(GameManagerBase::i()->inGame);
  EXPECT_EQ(QualitySettings::getQualityLevel(), 0) << "low detail";
  for (const LogCapture::Line& line : log.lines()) EXPECT_NE(line.level, LogLevel::Warning) << line.text;
}

TEST_F(ShippedGame, TheSecondLevelPlaysTheOtherTrack) {
  start("level_2");
  frames(30);
  ASSERT_TRUE(GameManagerBase::i()->inGame);
  EXPECT_EQ(sounding(), "LevelMusic2");
}

TEST_F(ShippedGame, TheSettingsScreenSwitchesSoundMusicAndDetail) {
  start();
  ASSERT_TRUE(button("UI/SafeArea/MainMenu/SettingsButton"));
  button("UI/SafeArea/MainMenu/SettingsButton")->press();
  frames(1);
  ASSERT_TRUE(active("UI/SafeArea/SettingsScreen"));
  EXPECT_FALSE(active("UI/SafeArea/MainMenu"));

  struct Case {
    const char* row;
    const char* key;
    const char* mixerParameter;  // a group the switch silences; empty for none
  };
  const Case cases[] = {{"Sound", "SETTING_SOUNDFX", "GameFXVolume"},
                        {"Music", "SETTING_MUSIC", "MenuMusicVolume"},
                        {"Detail", "SETTING_HIGHDETAIL", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    const std::string path = std::string("UI/SafeArea/SettingsScreen/") + c.row + "/Switch";
    Button* sw = button(path.c_str());
    ASSERT_TRUE(sw);
    const bool was = Prefs::getInt(c.key, 1) == 1;
    // The scene binds the switch's button to its toggle, which also hears its own button:
    // one press is still one change.
    sw->press();
    frames(1);
    EXPECT_EQ(Prefs::getInt(c.key, -1), was ? 0 : 1);
    EXPECT_EQ(active((path + "/On").c_str()), !was);
    float v = 0;
    if (*c.mixerParameter) {
      ASSERT_TRUE(AudioMixer::main().getFloat(c.mixerParameter, v));
      EXPECT_EQ(v == SettingsManager::offVolume, was);
    } else {
      EXPECT_EQ(QualitySettings::getQualityLevel() == 0, was);
      EXPECT_EQ(SettingsManager::DISABLE_TEXTURE_SHEETS, was);
    }
    sw->press();
    frames(1);
    EXPECT_EQ(Prefs::getInt(c.key, -1), was ? 1 : 0);
  }
  // The music switch only turns the music groups down: the menu's track keeps playing.
  EXPECT_EQ(sounding(), "MenuMusic");

  // The back key leaves the screen for the menu.
  button("UI/SafeArea/SettingsScreen/Back")->press();
  frames(1);
  EXPECT_TRUE(active("UI/SafeArea/MainMenu"));
  EXPECT_FALSE(active("UI/SafeArea/SettingsScreen"));
}

TEST_F(ShippedGame, DebugActionsOnlyInADebugVariant) {
  start();
  ASSERT_TRUE(Version::hasInstance());
  EXPECT_EQ(Version::i()->mode, Version::Mode::PRODUCTION) << "the shipped variant";
  auto* coins = findObject("Commodities/Coins")->getComponent<Commodity>();
  const float amount = coins->amount;
  SettingsManager::i()->debugAddCoins();  // a binding in a player's build does nothing
  EXPECT_EQ(coins->amount, amount);
  SettingsManager::i()->debugSetMaxLeveledValues();
  EXPECT_FALSE(LeveledValue::ALWAYS_RETURN_MAX);

  button("UI/SafeArea/MainMenu/SettingsButton")->press();
  frames(1);
  EXPECT_FALSE(active("UI/SafeArea/SettingsScreen/Debug"));
  button("UI/SafeArea/SettingsScreen/Back")->press();
  frames(1);

  // The same scene as a debug build: the screen shows its debug actions when it opens.
  Version::i()->mode = Version::Mode::DEBUG;
  button("UI/SafeArea/MainMenu/SettingsButton")->press();
  frames(1);
  ASSERT_TRUE(active("UI/SafeArea/SettingsScreen/Debug"));
  button("UI/SafeArea/SettingsScreen/Debug/AddCoins")->press();
  EXPECT_EQ(coins->amount, amount + 100);
  Level* first = LevelManager::i()->GetLevelsForDefaultGroup().front();
  const int stars = first->Stars();
  button("UI/SafeArea/SettingsScreen/Debug/AddStar")->press();
  EXPECT_EQ(first->Stars(), stars + 1);
  // The upgrade switches: each forced answer clears the other two; free upgrades stay on.
  struct Switch {
    const char* button;
    bool normal, max, min;
  };
  const Switch switches[] = {{"TuneMax", false, true, false}, {"TuneMin", false, false, true},
                             {"TuneNormal", true, false, false}};
  for (const Switch& s : switches) {
    button((std::string("UI/SafeArea/SettingsScreen/Debug/") + s.button).c_str())->press();
    EXPECT_EQ(LeveledValue::ALWAYS_RETURN_NORMAL, s.normal) << s.button;
    EXPECT_EQ(LeveledValue::ALWAYS_RETURN_MAX, s.max) << s.button;
    EXPECT_EQ(LeveledValue::ALWAYS_RETURN_MIN, s.min) << s.button;
  }
  EXPECT_FALSE(LeveledValue::FREE_IMMEDIATE_UPGRADES);
  button("UI/SafeArea/SettingsScreen/Debug/TuneFree")->press();
  EXPECT_TRUE(LeveledValue::FREE_IMMEDIATE_UPGRADES);
  LeveledValue::ALWAYS_RETURN_NORMAL = LeveledValue::FREE_IMMEDIATE_UPGRADES = false;
}

TEST_F(ShippedGame, RecordingLeftOnIsToldAtTheNextStart) {
  start({}, [] { Prefs::setInt("SETTING_RECORD", 1); });
  frames(2);
  ASSERT_TRUE(MessageBox::i()->isOpen());
  EXPECT_EQ(MessageBox::i()->title->text(), "Safe mode");
  EXPECT_EQ(Prefs::getInt("SETTING_RECORD", -1), 0);
  EXPECT_TRUE(SettingsManager::disableRecording);
  MessageBox::i()->OnOkPressed();
  EXPECT_TRUE(closeSaleAnnouncement()) << "the first start's sale waited its turn";
  EXPECT_FALSE(MessageBox::i()->isOpen());
}

TEST_F(ShippedGame, NoSafeModeMessageWhenRecordingWasOff) {
  start();
  ASSERT_TRUE(closeSaleAnnouncement()) << "the first start's sale is the only message";
  frames(2);
  EXPECT_FALSE(MessageBox::i()->isOpen());
}

TEST_F(ShippedGame, TheLowDetailQuestionYesLowersTheDetailAndTheBackKeyKeepsIt) {
  start();
  ASSERT_TRUE(closeSaleAnnouncement());
  struct Case {
    bool yes;
    int storedAfter;
  };
  for (const Case c : {Case{false, 1}, Case{true, 0}}) {
    Prefs::setInt("SETTING_HIGHDETAIL", 1);
    SettingsManager::i()->computeSettings();
    SettingsManager::i()->askToChangeToLowQualityIfNeeded();
    frames(1);
    ASSERT_TRUE(MessageBox::i()->isOpen());
    EXPECT_EQ(MessageBox::i()->title->text(), "Lower the detail?");
    ASSERT_TRUE(active("UI/SafeArea/MessageBox/Buttons/YesNo"));
    button(c.yes ? "UI/SafeArea/MessageBox/Buttons/YesNo/YesButton" : "UI/SafeArea/MessageBox/Buttons/YesNo/NoButton")
        ->press();
    frames(2);
    EXPECT_EQ(Prefs::getInt("SETTING_HIGHDETAIL", -1), c.storedAfter);
    EXPECT_EQ(QualitySettings::getQualityLevel() == 0, c.yes);
  }
  // With low detail there is nothing to ask.
  SettingsManager::i()->askToChangeToLowQualityIfNeeded();
  frames(1);
  EXPECT_FALSE(MessageBox::i()->isOpen());
}

// The frame-rate monitor watches each run: a run on a slow device's frames ends with the
// low-detail question (once a session), a run at full speed asks nothing.
TEST_F(ShippedGame, ASlowRunEndsWithTheLowDetailQuestion) {
  struct Case {
    double frameSeconds;
    bool asked;
  };
  for (const Case c : {Case{1.0 / 60, false}, Case{0.05, true}}) {
    SCOPED_TRACE(c.frameSeconds);
    Options options = sessionOptions();
    options.level = "level_1";
    options.autoplay = true;
    options.seed = 7;
    options.frameSeconds = c.frameSeconds;
    LogCapture log;
    startProgram(options);
    Prefs::setInt("SETTING_HIGHDETAIL", 1);
    for (int i = 0; i < 2000 && reports.empty(); ++i) frames(1);
    ASSERT_EQ(reports.size(), 1u) << "the run ended";
    frames(5);
    EXPECT_EQ(log.contains("FrameRateMonitor: the frame rate stayed below 30"), c.asked);
    ASSERT_EQ(MessageBox::i()->isOpen(), c.asked);
    if (c.asked) {
      EXPECT_EQ(MessageBox::i()->title->text(), "Lower the detail?");
    }
    program->finish();
    program.reset();
    reports.clear();
  }
}

TEST_F(ShippedGame, TheTenthRunSendsTheFirstGameplayMilestone) {
  start();
  ASSERT_TRUE(Attribution::hasInstance());
  auto* attribution = dynamic_cast<LocalAttribution*>(Services::attribution());
  ASSERT_TRUE(attribution);
  EXPECT_TRUE(attribution->started()) << "the initializer started it";
  Prefs::setInt("ATTRIBUTION_GAMEPLAYS", 8);
  auto milestones = [&] {
    auto r = attribution->recent();
    return std::count_if(r.begin(), r.end(), [](const AttributionRecord& a) { return a.name == "Gameplay_0"; });
  };
  for (int run = 9; run <= 11; ++run) {
    ASSERT_TRUE(GameManagerBase::i()->startGameplay());
    frames(2);
    EXPECT_EQ(Prefs::getInt("ATTRIBUTION_GAMEPLAYS", 0), run);
    EXPECT_EQ(milestones(), run >= 10 ? 1 : 0) << run;
    GameManagerBase::i()->startCancelGameplay();
    frames(1);
    MessageBox::i()->OnCancelPressed();
    frames(30);
  }
}

TEST_F(ShippedGame, AcceptedNotificationsReportTheDeviceStatusTwoSecondsLater) {
  start();
  ASSERT_TRUE(NotificationDelivery::hasInstance());
  NotificationDelivery::i()->userGavePermission(MessageBox::Result::OK);
  frames(60);
  EXPECT_EQ(events("NotificationsNativeStatus"), 0u) << "not before 2 s";
  frames(90);
  EXPECT_EQ(events("NotificationsNativeStatus"), 1u);
  EXPECT_EQ(param("NotificationsNativeStatus", "Accepted"), "True");
  // A decline reports nothing.
  NotificationDelivery::i()->userGavePermission(MessageBox::Result::CANCEL);
  frames(150);
  EXPECT_EQ(events("NotificationsNativeStatus"), 1u);
}

}  // namespace
