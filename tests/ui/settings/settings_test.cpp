/*
 * Checks how settings travel from the preferences to the engine. A toggle stores its state as 1 or
 * 0 under its key, and the settings manager reads such keys in computeSettings and turns them into
 * quality level, frame rate, physics iterations, mixer volumes and static switches. Components are
 * built inactive, given their fields and then activated, since they read both fields and
 * preferences at that point. Preferences, mixer, quality level and content root are global, so the
 * tests clear or restore them between cases. The manager writes some preferences itself when
 * created, which decides whether a test has to store its values before or after making one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/render/QualitySettings.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/ui/Button.h"
#include "ui/PrefsModifier.h"
#include "ui/SettingsButton.h"
#include "ui/SettingsManager.h"
#include "ui/ToggleButton.h"
#include "framework/core/Version.h"
#include "ui/settings/SettingsFixture.h"

using engine::AudioMixer;
using engine::Prefs;
using settingstest::SettingsTest;

namespace {

// The default counts only when nothing is stored. Any stored number except 1 is off, so a stored 2
// or -1 gives false even with a default of true.
TEST(SettingsToggleStatic, ReadsExactlyOneAsOn) {
  struct Case {
    bool stored;
    int value;
    bool def;
    bool expected;
  };
  const Case cases[] = {
      {false, 0, true, true}, {false, 0, false, false}, {true, 1, false, true}, {true, 1, true, true},
      {true, 0, true, false}, {true, 2, true, false},   {true, -1, true, false}, {true, 2, false, false},
  };
  for (const Case& c : cases) {
    Prefs::deleteAll();
    if (c.stored) Prefs::setInt("SETTING_X", c.value);
    EXPECT_EQ(ToggleButton::isToggled("SETTING_X", c.def), c.expected)
        << "stored " << c.stored << " value " << c.value << " default " << c.def;
  }
  // These tests run without the fixture, so they clean up the preferences themselves.
  Prefs::deleteAll();
}

// The fallback -5 is neither 1 nor 0, so a missing write shows up. The later isToggled call passes
// true as the default, so its false can come only from the stored 0.
TEST(SettingsToggleStatic, WritesOneOrZero) {
  Prefs::deleteAll();
  ToggleButton::setValue("SETTING_X", true);
  EXPECT_EQ(Prefs::getInt("SETTING_X", -5), 1);
  EXPECT_TRUE(SettingsButton::hasValue("SETTING_X"));
  ToggleButton::setValue("SETTING_X", false);
  EXPECT_EQ(Prefs::getInt("SETTING_X", -5), 0);
  EXPECT_FALSE(ToggleButton::isToggled("SETTING_X", true));
  Prefs::deleteAll();
}

// Holds the parts of the toggle made last. The pointers dangle once that toggle's object is
// destroyed, and the callback list keeps growing over several toggles until a test clears it.
class SettingsToggleTest : public SettingsTest {
protected:
  // Sets everything before the activation, at which the toggle chooses between the scene state and
  // the stored value. The listener is in place by then too, so a callback raised during the start
  // would be recorded.
  ToggleButton* makeToggle(bool sceneState, bool remember) {
    engine::GameObject* o = makeInactive("Toggle");
    onRoot = engine::GameObject::create("On", o);
    offRoot = engine::GameObject::create("Off", o);
    button = o->addComponent<engine::Button>();
    auto* t = o->addComponent<ToggleButton>();
    t->onRoot = onRoot;
    t->offRoot = offRoot;
    t->state = sceneState;
    t->rememberSelection = remember;
    t->rememberSelectionKey = "SETTING_MUSIC";
    t->stateChangeCallback.addPermanentListener([this](bool s) { callbacks.push_back(s); });
    o->setActive(true);
    frames(1);
    return t;
  }
  engine::GameObject* onRoot = nullptr;
  engine::GameObject* offRoot = nullptr;
  engine::Button* button = nullptr;
  // The state passed with each callback, in order. Its length tells how often the toggle changed,
  // which the final state alone would not.
  std::vector<bool> callbacks;
};

// Starting must not write the scene state back, or a later change of the default would not reach
// players who never pressed. A toggle that starts on is turned off by the press and stores 0, one
// that starts off stores 1.
TEST_F(SettingsToggleTest, StartsInSceneStateWhenNothingStoredThenStoresThePress) {
  for (bool sceneState : {true, false}) {
    Prefs::deleteAll();
    callbacks.clear();
    ToggleButton* t = makeToggle(sceneState, true);
    EXPECT_EQ(t->state, sceneState);
    EXPECT_EQ(onRoot->activeSelf(), sceneState);
    EXPECT_EQ(offRoot->activeSelf(), !sceneState);
    EXPECT_FALSE(Prefs::hasKey("SETTING_MUSIC"));
    button->press();
    EXPECT_EQ(t->state, !sceneState);
    EXPECT_EQ(Prefs::getInt("SETTING_MUSIC", -1), sceneState ? 0 : 1);
    EXPECT_EQ(onRoot->activeSelf(), !sceneState);
    // Exactly one entry: the press raised the callback and the start did not.
    EXPECT_EQ(callbacks, std::vector<bool>{!sceneState});
    engine::Object::destroyImmediate(t->gameObject());
  }
}

TEST_F(SettingsToggleTest, StoredValueWinsOverSceneState) {
  struct Case {
    int stored;
    bool sceneState;
    bool expected;
  };
  // The last row stores 2 with the scene state on. The value counts as stored and off, so the
  // toggle does not fall back to the scene.
  const Case cases[] = {{1, false, true}, {0, true, false}, {2, true, false}};
  for (const Case& c : cases) {
    Prefs::setInt("SETTING_MUSIC", c.stored);
    ToggleButton* t = makeToggle(c.sceneState, true);
    EXPECT_EQ(t->state, c.expected) << c.stored;
    // The scene state is kept as the default even when a stored value replaces the current state.
    EXPECT_EQ(t->defaultValue, c.sceneState);
    EXPECT_EQ(onRoot->activeSelf(), c.expected);
    engine::Object::destroyImmediate(t->gameObject());
  }
}

// The stored 0 would turn the toggle off if it were read, so staying on shows that it is ignored.
TEST_F(SettingsToggleTest, WithoutRememberNothingIsReadOrStored) {
  Prefs::setInt("SETTING_MUSIC", 0);
  ToggleButton* t = makeToggle(true, false);
  EXPECT_TRUE(t->state);
  t->changeStateTo(false, false);
  EXPECT_EQ(Prefs::getInt("SETTING_MUSIC", -1), 0);
  // This is the call that tells: a write would change the stored 0 to 1, while the change to false
  // before it would have left 0 either way. Neither call, with false as its second argument,
  // raises the callback.
  t->changeStateTo(true, false);
  EXPECT_EQ(Prefs::getInt("SETTING_MUSIC", -1), 0);
  EXPECT_TRUE(callbacks.empty());
}

// The key is changed after the start, and refreshState picks up the value under the new key and
// switches the roots to match.
TEST_F(SettingsToggleTest, RefreshStateReadsTheCurrentKey) {
  ToggleButton* t = makeToggle(false, true);
  Prefs::setInt("SETTING_MUSIC_item7", 1);
  t->rememberSelectionKey = "SETTING_MUSIC_item7";
  t->refreshState();
  EXPECT_TRUE(t->state);
  EXPECT_TRUE(onRoot->activeSelf());
  EXPECT_FALSE(offRoot->activeSelf());
}

// A scene that also binds the button to the toggle (as the settings screen does) gets one
// change per press, not two that cancel out.
TEST_F(SettingsToggleTest, ASceneBoundButtonStillFlipsOncePerPress) {
  ToggleButton* t = makeToggle(true, true);
  engine::PersistentCall call;
  call.target = engine::Ref<engine::Object>(t);
  call.method = "changeState";
  // Added after the toggle was activated, so the toggle has to notice the binding at the press and
  // not just when it starts.
  button->onClick.persistent.push_back(call);
  button->press();
  EXPECT_FALSE(t->state);
  EXPECT_EQ(Prefs::getInt("SETTING_MUSIC", -1), 0);
  // A double change would end in the starting state with two callbacks, so the state, the stored
  // value and the single entry are all checked.
  EXPECT_EQ(callbacks, std::vector<bool>{false});
  button->press();
  EXPECT_TRUE(t->state);
  EXPECT_EQ(callbacks, (std::vector<bool>{false, true}));
  // A binding to another method leaves the toggle's own listener at work.
  button->onClick.persistent.back().method = "refreshState";
  // The state is on and 1 is stored. Whether refreshState runs before or after the toggle's own
  // listener, one flip leaves it off.
  button->press();
  EXPECT_FALSE(t->state);
}

TEST_F(SettingsToggleTest, ARemovedToggleNoLongerHearsItsButton) {
  ToggleButton* t = makeToggle(false, true);
  // The one listener is the toggle's own, which makes the count of zero further down meaningful.
  ASSERT_EQ(button->onClick.listenerCount(), 1u);
  engine::Object::destroyImmediate(t);  // the component only; the button stays
  button->press();  // the same frame: dead, its memory not yet freed
  EXPECT_FALSE(Prefs::hasKey("SETTING_MUSIC"));
  EXPECT_TRUE(callbacks.empty());
  frames(1);
  EXPECT_EQ(button->onClick.listenerCount(), 0u);
  button->press();
  EXPECT_FALSE(Prefs::hasKey("SETTING_MUSIC"));
  EXPECT_TRUE(callbacks.empty());
}

// Gives the main mixer five groups with five different start volumes, so a manager that mixed up
// two groups would be caught by the numbers.
class SettingsManagerTest : public SettingsTest {
protected:
  // The base fixture is set up first. The mixer is reset before the groups are added, since it is
  // global and may still hold those of another test.
  void SetUp() override {
    SettingsTest::SetUp();
    AudioMixer& m = AudioMixer::main();
    m.reset();
    const std::pair<const char*, float> params[] = {{"AnnouncerVolume", -2}, {"MenuMusicVolume", -4},
                                                    {"GameMusicVolume", -6}, {"GameFXVolume", -1},
                                                    {"MenuFXVolume", -3}};
    for (auto& [name, db] : params) {
      ASSERT_TRUE(m.addGroup(name, "Master", db));
      // The volume is exposed under the name of its group, so the same text serves for both the
      // group and the parameter.
      ASSERT_TRUE(m.exposeVolume(name, name));
    }
    engine::QualitySettings::reset();
  }
  void TearDown() override {
    AudioMixer::main().reset();
    engine::QualitySettings::reset();
    SettingsTest::TearDown();
  }
  // Activates the manager but runs no frame, so callers see just what its creation did. With an
  // empty path the groups from SetUp stay in use. The camera is an object of its own and is not
  // destroyed together with the manager.
  SettingsManager* makeManager(std::string mixerPath = {}) {
    engine::GameObject* o = makeInactive("Settings");
    camera = engine::GameObject::create("UICamera")->addComponent<engine::Camera>();
    auto* s = o->addComponent<SettingsManager>();
    s->uiCamera = camera;
    s->audioMixer = std::move(mixerPath);
    o->setActive(true);
    return s;
  }
  static float volume(const char* name) {
    // A value no group has, so a failed lookup is also visible in the caller's comparison. EXPECT
    // is used because an ASSERT cannot stand in a function that returns a value.
    float v = 1234;
    EXPECT_TRUE(AudioMixer::main().getFloat(name, v));
    return v;
  }
  engine::Camera* camera = nullptr;
};

TEST_F(SettingsManagerTest, AppliesStoredSwitches) {
  struct Case {
    int high, announcer, fx, music;  // -1: not stored
    int quality;
    int fps;
    float announcerDb, gameFxDb, menuFxDb, menuMusicDb, gameMusicDb;
  };
  const int last = engine::QualitySettings::levelCount() - 1;
  // Columns follow the struct. Unstored switches count as on, as the first two rows show. In the
  // third, detail 0 gives level 0 and 120 frames, and sound effects 0 silence both effect groups
  // while announcer and music keep their volumes. The last row stores 2 throughout, which is off
  // for each switch.
  const Case cases[] = {
      {-1, -1, -1, -1, last, 60, -2, -1, -3, -4, -6},
      {1, 1, 1, 1, last, 60, -2, -1, -3, -4, -6},
      {0, 1, 0, 1, 0, 120, -2, -800, -800, -4, -6},
      {1, 0, 1, 0, last, 60, -800, -1, -3, -800, -800},
      {2, 2, 2, 2, 0, 120, -800, -800, -800, -800, -800},
  };
  for (const Case& c : cases) {
    Prefs::deleteAll();
    // Made before the switches are stored, because the creation writes the high detail switch
    // itself when it is missing. Stored earlier, the row with -1 would meet that value instead of
    // an absent key.
    SettingsManager* s = makeManager();
    auto store = [](const char* key, int v) {
      if (v >= 0) Prefs::setInt(key, v);
      else Prefs::deleteKey(key);
    };
    store("SETTING_HIGHDETAIL", c.high);
    store("SETTING_ANNOUNCER", c.announcer);
    store("SETTING_SOUNDFX", c.fx);
    store("SETTING_MUSIC", c.music);
    // Start values other than 32 and 16, so the checks below show that computeSettings set them.
    engine::Physics2D::setVelocityIterations(3);
    engine::Physics2D::setPositionIterations(2);
    s->computeSettings();
    SCOPED_TRACE(testing::Message() << "high " << c.high << " fx " << c.fx << " music " << c.music);
    EXPECT_EQ(engine::QualitySettings::getQualityLevel(), c.quality);
    EXPECT_EQ(engine::Time::targetFrameRate(), c.fps);
    EXPECT_EQ(engine::Physics2D::velocityIterations(), 32);
    EXPECT_EQ(engine::Physics2D::positionIterations(), 16);
    // The camera goes to vertex lighting at the lowest quality level and otherwise follows the
    // player settings.
    EXPECT_EQ(camera->renderingPath, c.quality == 0 ? engine::RenderingPath::VertexLit
                                                    : engine::RenderingPath::UsePlayerSettings);
    EXPECT_FLOAT_EQ(volume("AnnouncerVolume"), c.announcerDb);
    EXPECT_FLOAT_EQ(volume("GameFXVolume"), c.gameFxDb);
    EXPECT_FLOAT_EQ(volume("MenuFXVolume"), c.menuFxDb);
    EXPECT_FLOAT_EQ(volume("MenuMusicVolume"), c.menuMusicDb);
    EXPECT_FLOAT_EQ(volume("GameMusicVolume"), c.gameMusicDb);
    EXPECT_EQ(SettingsManager::DISABLE_TEXTURE_SHEETS, c.quality == 0);
    // The creation wrote recording off; the recorder's switches follow it.
    EXPECT_TRUE(SettingsManager::disableRecording);
    EXPECT_TRUE(SettingsManager::disableUserActions);
    // Switching back on restores the start value, not the -800.
    Prefs::setInt("SETTING_SOUNDFX", 1);
    s->computeSettings();
    // In rows with the effects off the group stood at -800 just before, so reading the start
    // volume back from the mixer at this point would give the wrong value.
    EXPECT_FLOAT_EQ(volume("GameFXVolume"), -1);
    engine::Object::destroyImmediate(s->gameObject());
    engine::Object::destroyImmediate(camera->gameObject());
  }
}

// The game's mixer comes from its content file when the manager is created, and afresh at each
// creation: a main scene loaded again with the sound switched off must not take the -800 of the
// switched-off groups for their volumes.
TEST_F(SettingsManagerTest, LoadsTheGameMixerAtEachCreation) {
  // The content root is global. It is kept here and put back at the end, since later tests would
  // otherwise look for their files in the temporary folder.
  const std::string previousRoot = engine::SceneBuilder::contentRoot();
  const std::filesystem::path root = std::filesystem::temp_directory_path() / "tw_settings_mixer";
  std::filesystem::create_directories(root / "audio");
  // The volumes -5 and -7 differ from the -1 and -3 of SetUp, so each check can tell the loaded
  // groups from the earlier ones.
  std::ofstream(root / "audio/mixer.json") << R"({"name": "Master", "children": [
    {"name": "GameFX", "volume": -5, "parameter": "GameFXVolume"},
    {"name": "MenuFX", "volume": -7, "parameter": "MenuFXVolume"}]})";
  engine::SceneBuilder::setContentRoot(root.string());

  Prefs::setInt("SETTING_SOUNDFX", 0);
  SettingsManager* s = makeManager("audio/mixer.json");
  // The start volume is taken at the creation, before computeSettings lowers the group.
  EXPECT_FLOAT_EQ(s->gameSoundFXDefaultVolume, -5);
  s->computeSettings();
  EXPECT_FLOAT_EQ(volume("GameFXVolume"), SettingsManager::offVolume);
  engine::Object::destroyImmediate(s->gameObject());
  engine::Object::destroyImmediate(camera->gameObject());

  Prefs::setInt("SETTING_SOUNDFX", 1);
  // The mixer still has the effects at the off value here. The new manager loads the file again
  // and so remembers -5, and computeSettings brings that back.
  s = makeManager("audio/mixer.json");
  s->computeSettings();
  EXPECT_FLOAT_EQ(volume("GameFXVolume"), -5);
  EXPECT_FLOAT_EQ(volume("MenuFXVolume"), -7);
  engine::Object::destroyImmediate(s->gameObject());
  engine::Object::destroyImmediate(camera->gameObject());

  // A missing file is reported and leaves the groups as they were.
  engine::LogCapture log;
  s = makeManager("audio/none.json");
  EXPECT_TRUE(log.contains(engine::LogLevel::Error, "SettingsManager: cannot load the mixer audio/none.json"));
  // The -7 comes from the last successful load, so the failed one neither emptied the mixer nor
  // returned it to the -3 of SetUp.
  EXPECT_FLOAT_EQ(volume("MenuFXVolume"), -7);
  engine::SceneBuilder::setContentRoot(previousRoot);
  std::filesystem::remove_all(root);
}

TEST_F(SettingsManagerTest, SeedsHighDetailFromTheDeviceOnlyOnce) {
  struct Case {
    int cores, memoryMB;
    int expected;
  };
  // Both conditions must hold. Six cores pass and five do not, even with 8000 MB, and the memory
  // limit lies above 2000 and not above 2500 MB.
  const Case cases[] = {{8, 3000, 1}, {6, 2500, 1}, {4, 3000, 0}, {8, 2000, 0}, {5, 8000, 0}};
  for (const Case& c : cases) {
    // The switch is written only when it is missing, so each device needs empty preferences.
    Prefs::deleteAll();
    device.cores = c.cores;
    device.memoryMB = c.memoryMB;
    SettingsManager* s = makeManager();
    EXPECT_EQ(Prefs::getInt("SETTING_HIGHDETAIL", -1), c.expected) << c.cores << " cores " << c.memoryMB;
    engine::Object::destroyImmediate(s->gameObject());
  }
  // A player's choice is never overwritten.
  Prefs::setInt("SETTING_HIGHDETAIL", 0);
  // A device that would get 1 if the switch were missing, so the 0 that stays is the stored
  // choice.
  device.cores = 8;
  device.memoryMB = 8000;
  makeManager();
  EXPECT_EQ(Prefs::getInt("SETTING_HIGHDETAIL", -1), 0);
}

// The 1 stored beforehand is overwritten with 0 by the creation alone. The same step takes the
// start volumes from the mixer, -6 and -3 here, without computeSettings being called.
TEST_F(SettingsManagerTest, RecordingIsOffAfterEveryCreation) {
  Prefs::setInt("SETTING_RECORD", 1);
  SettingsManager* s = makeManager();
  EXPECT_EQ(Prefs::getInt("SETTING_RECORD", -1), 0);
  EXPECT_FLOAT_EQ(s->gameMusicDefaultVolume, -6);
  EXPECT_FLOAT_EQ(s->menuSoundFXDefaultVolume, -3);
}

TEST_F(SettingsManagerTest, RecorderSwitchesFollowTheRecordingSwitch) {
  SettingsManager* s = makeManager();
  struct Case {
    int stored;  // -1: not stored (on by default)
    bool disabled;
  };
  // Creation stores 0, so an absent key has to be made by deleting it afterwards. Recording is on
  // for 1 and for an absent key, and off for 0 and 2. Both switches are the inverse of that.
  for (const Case c : {Case{1, false}, Case{0, true}, Case{-1, false}, Case{2, true}}) {
    if (c.stored < 0) Prefs::deleteKey("SETTING_RECORD");
    else Prefs::setInt("SETTING_RECORD", c.stored);
    s->computeSettings();
    EXPECT_EQ(SettingsManager::disableRecording, c.disabled) << c.stored;
    EXPECT_EQ(SettingsManager::disableUserActions, c.disabled) << c.stored;
  }
}

// Built by hand because the flag must be set before the activation, which stores the 1 that marks
// the switch-off as done.
TEST_F(SettingsManagerTest, OneTimeRecordingSwitchOffIsRemembered) {
  engine::GameObject* o = makeInactive("Settings");
  auto* s = o->addComponent<SettingsManager>();
  s->autoToggleRecordingOnceOffWithAndroid = true;
  o->setActive(true);
  EXPECT_EQ(Prefs::getInt("AutoToggleRecordingOnceOffWithAndroid", 0), 1);
}

// The creation has left recording at 0, so the first setSafeMode changes nothing and does not set
// safeModeSet. With 1 stored, the second call switches recording off and sets it.
TEST_F(SettingsManagerTest, SafeModeAndLowQuality) {
  SettingsManager* s = makeManager();
  s->setSafeMode();  // recording already off: nothing to tell
  EXPECT_FALSE(s->safeModeSet);
  Prefs::setInt("SETTING_RECORD", 1);
  s->setSafeMode();
  EXPECT_TRUE(s->safeModeSet);
  EXPECT_EQ(Prefs::getInt("SETTING_RECORD", -1), 0);

  Prefs::setInt("SETTING_HIGHDETAIL", 1);
  s->computeSettings();
  EXPECT_EQ(engine::QualitySettings::getQualityLevel(), engine::QualitySettings::levelCount() - 1);
  s->changeToLowQuality();
  EXPECT_EQ(Prefs::getInt("SETTING_HIGHDETAIL", -1), 0);
  // No computeSettings call stands between, so changeToLowQuality both stores the switch and
  // applies it.
  EXPECT_EQ(engine::QualitySettings::getQualityLevel(), 0);
}

// With low detail the UI camera is forced to vertex lights, and with high detail it returns to
// Auto. The camera has to be moved back explicitly, as it keeps its mode from the call before.
TEST_F(SettingsManagerTest, AfterLoadingLevelSetsTheUILightMode) {
  SettingsManager* s = makeManager();
  engine::LogCapture log;
  Prefs::setInt("SETTING_HIGHDETAIL", 0);
  s->setAfterLoadingLevel();
  EXPECT_EQ(camera->lightRenderMode, engine::LightRenderMode::ForceVertex);
  EXPECT_EQ(log.count(engine::LogLevel::Warning), 0) << "low detail is a setting, not a fault";
  Prefs::setInt("SETTING_HIGHDETAIL", 1);
  s->setAfterLoadingLevel();
  EXPECT_EQ(camera->lightRenderMode, engine::LightRenderMode::Auto);
  // With this flag off, low detail no longer changes the light mode. The camera stands at Auto
  // from the step before, so a forced mode would show.
  s->vertexLitUIOnLQ = false;
  Prefs::setInt("SETTING_HIGHDETAIL", 0);
  s->setAfterLoadingLevel();
  EXPECT_EQ(camera->lightRenderMode, engine::LightRenderMode::Auto);
}

TEST_F(SettingsManagerTest, PrefsWipeOnlyInDebugAndAlphaBuilds) {
  struct Case {
    bool hasVersion;
    Version::Mode mode;
    bool wiped;
  };
  // The first row has no Version object at all, so its mode is used just for the failure message.
  // Without a version to ask, nothing is wiped.
  const Case cases[] = {{false, Version::Mode::DEBUG, false},
                        {true, Version::Mode::DEBUG, true},
                        {true, Version::Mode::ALPHA, true},
                        {true, Version::Mode::BETA, false},
                        {true, Version::Mode::PRODUCTION, false}};
  for (const Case& c : cases) {
    // Written again in each round, because the round before may have wiped it.
    Prefs::setInt("Keep", 5);
    engine::GameObject* vo = nullptr;
    if (c.hasVersion) {
      // Made before the wiper is activated, since the wiper decides during its awake and would
      // otherwise find no version.
      vo = engine::GameObject::create("Version");
      vo->addComponent<Version>()->mode = c.mode;
    }
    engine::GameObject* o = makeInactive("Wiper");
    o->addComponent<PrefsModifier>()->deleteAllOnAwake = true;
    o->setActive(true);
    EXPECT_EQ(Prefs::hasKey("Keep"), !c.wiped) << c.hasVersion << " " << static_cast<int>(c.mode);
    engine::Object::destroyImmediate(o);
    // Removed so that the next round meets its own mode, or none, and not the one left over from
    // this round.
    if (vo) engine::Object::destroyImmediate(vo);
  }
}

}  // namespace
