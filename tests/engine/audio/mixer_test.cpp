/*
 * Drives the mixer group tree behind `AudioMixer::main()`, from loading and refusing trees to the
 * gain that reaches a playing source. A tree comes from JSON or from `addGroup` and
 * `exposeVolume`; exposed parameters then change decibel values, and a group's gain combines its
 * own value with those of its ancestors. Some tests query these gains directly, while the routing
 * test reads the last captured sample of a constant clip, whose level shows the gain. The tests
 * act on one shared mixer, so steps inside a test build on the state left by earlier ones.
 */
#include "AudioFixture.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"
#include "engine/json/JSON.h"

#include <functional>
#include <vector>

using namespace engine;
using audiotest::AudioTest;

class AudioMixerTest : public AudioTest {};

namespace {
// Decibels add up along the path to the root: GameMusic has -2 under Music's -3 and Master's 0, so
// its total is -5 dB. A group without "volume" sits at 0 dB, and one without "parameter" can't be
// read or set by name.
const char* gameMixer = R"({"name": "Master", "parameter": "MasterVolume", "children": [
  {"name": "Music", "volume": -3, "children": [
    {"name": "MenuMusic", "parameter": "MenuMusicVolume"},
    {"name": "GameMusic", "volume": -2, "parameter": "GameMusicVolume"}]},
  {"name": "SFX", "children": [{"name": "GameFX", "volume": -10, "parameter": "GameFXVolume"}]},
  {"name": "Announcer", "volume": 2, "parameter": "AnnouncerVolume"}]})";
}  // namespace

TEST_F(AudioMixerTest, LoadsGroupsAndParameters) {
  writeContent("audio/mixer.json", std::string(gameMixer));
  AudioMixer& m = AudioMixer::main();
  ASSERT_TRUE(m.load("audio/mixer.json"));
  // Starts away from 0, so the later 0.0 for MenuMusicVolume must have been written by a call.
  float v = 1;
  EXPECT_TRUE(m.getFloat("GameMusicVolume", v));
  EXPECT_EQ(v, -2.0f);
  EXPECT_TRUE(m.getFloat("MenuMusicVolume", v));
  EXPECT_EQ(v, 0.0f);
  EXPECT_FALSE(m.getFloat("MusicVolume", v));  // Music is not exposed
  EXPECT_FALSE(m.setFloat("Nope", 0));
  EXPECT_FALSE(m.clearFloat("Nope"));
  EXPECT_NEAR(m.groupGain("GameMusic"), AudioMixer::decibelsToGain(-5), 1e-6);
  EXPECT_NEAR(m.groupGain("GameFX"), AudioMixer::decibelsToGain(-10), 1e-6);
  EXPECT_EQ(m.groupGain("Unknown"), 1.0f);

  // The settings' switch pattern: off is -800, on restores the value read at start.
  float start = 0;
  ASSERT_TRUE(m.getFloat("AnnouncerVolume", start));
  ASSERT_TRUE(m.setFloat("AnnouncerVolume", -800));
  EXPECT_TRUE(m.getFloat("AnnouncerVolume", v));
  // The parameter reads back exactly as set, with no clamp to a floor, while the gain below is
  // exactly 0.
  EXPECT_EQ(v, -800.0f);
  EXPECT_EQ(m.groupGain("Announcer"), 0.0f);
  ASSERT_TRUE(m.setFloat("AnnouncerVolume", start));
  EXPECT_NEAR(m.groupGain("Announcer"), AudioMixer::decibelsToGain(2), 1e-6);
  m.setFloat("MasterVolume", -800);
  EXPECT_EQ(m.groupGain("GameMusic"), 0.0f);  // a silent parent silences the tree
  m.clearFloat("MasterVolume");
  EXPECT_NEAR(m.groupGain("Music"), AudioMixer::decibelsToGain(-3), 1e-6);

  // Loading the same file again keeps the values; a different tree replaces them.
  m.setFloat("GameFXVolume", -20);
  ASSERT_TRUE(m.load("audio/mixer.json"));
  EXPECT_TRUE(m.getFloat("GameFXVolume", v));
  EXPECT_EQ(v, -20.0f);
  // Clearing goes back to the file's -10, not to 0: the loaded volume is kept apart from the value
  // set over it.
  EXPECT_TRUE(m.clearFloat("GameFXVolume"));
  EXPECT_TRUE(m.getFloat("GameFXVolume", v));
  EXPECT_EQ(v, -10.0f);
}

TEST_F(AudioMixerTest, RejectsBadTreesAndKeepsTheOldOne) {
  struct Case {
    const char* json;
    const char* error;
  };
  const Case cases[] = {
      {R"({"name": "Music"})", "root group must be Master"},
      {R"({"volume": 0})", "needs a name"},
      {R"({"name": "Master", "children": [{"name": "A"}, {"name": "A"}]})", "appears twice"},
      {R"({"name": "Master", "children": [{"name": "Master"}]})", "appears twice"},
      {R"({"name": "Master", "parameter": "V", "children": [{"name": "A", "parameter": "V"}]})", "exposed twice"},
      {R"({"name": "Master", "volume": "loud"})", "volume must be a number"},
      {R"({"name": "Master", "children": {"name": "A"}})", "children must be an array"},
      {R"({"name": "Master", "children": [3]})", "must be an object"},
      {R"({"name": "Master", "parameter": ""})", "parameter must be a name"},
  };
  AudioMixer& m = AudioMixer::main();
  // Serves as the witness: it must outlive every refused load, so a tree has to be checked whole
  // before it replaces the current one.
  ASSERT_TRUE(m.addGroup("Keep", "Master", -6));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    std::string error;
    // The parse result is dereferenced unchecked, so each case must be well-formed JSON whose
    // fault lies only in the tree it describes.
    EXPECT_FALSE(m.loadJSON(*JSONNode::parse(c.json), error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_TRUE(m.hasGroup("Keep"));
  }
  LogCapture log;
  EXPECT_FALSE(m.load("audio/none.json"));
  EXPECT_TRUE(log.contains(LogLevel::Error, "AudioMixer: "));
  // Code-built trees refuse the same mistakes.
  EXPECT_FALSE(m.addGroup("Keep"));
  EXPECT_FALSE(m.addGroup("Orphan", "Nowhere"));
  EXPECT_TRUE(m.exposeVolume("KeepVolume", "Keep"));
  // A group takes one parameter and a parameter names one group; this call breaks the first rule,
  // the next one the second.
  EXPECT_FALSE(m.exposeVolume("Other", "Keep"));
  EXPECT_FALSE(m.exposeVolume("KeepVolume", "Master"));
}

// Sources follow their group even when the tree is replaced while they play.
TEST_F(AudioMixerTest, RoutesSourcesAcrossReloads) {
  // Ten seconds of a constant 0.5 outlast all the frames here, so a level change can only come
  // from gain, not from the clip.
  AudioSource* s = source("Song", audiotest::constant(audiotest::kRate, 10 * audiotest::kRate, 0.5f));
  s->setOutputAudioMixerGroup("GameMusic");  // unknown yet: plays at Master's level
  s->play();
  frames(1);
  EXPECT_FLOAT_EQ(channel(0, captured() - 1, 1)[0], 0.5f);
  writeContent("audio/mixer.json", std::string(gameMixer));
  ASSERT_TRUE(AudioMixer::main().load("audio/mixer.json"));
  // Gain changes glide in, so the last sample is read after two frames, once settled: 0.5 ×
  // 10^(-5/20) ≈ 0.281.
  frames(2);
  EXPECT_NEAR(channel(0, captured() - 1, 1)[0], 0.5 * AudioMixer::decibelsToGain(-5), 1e-5);
  AudioMixer::main().setFloat("GameMusicVolume", -800);
  frames(2);
  EXPECT_EQ(channel(0, captured() - 1, 1)[0], 0.0f);
  EXPECT_TRUE(s->isPlaying());  // silenced, not stopped

  // Master volume of the listener, as the ad managers use it.
  AudioMixer::main().clearFloat("GameMusicVolume");
  AudioListener::setVolume(0);
  frames(2);
  EXPECT_EQ(channel(0, captured() - 1, 1)[0], 0.0f);
  AudioListener::setVolume(7);
  EXPECT_EQ(AudioListener::volume(), 1.0f);
  AudioListener::setVolume(-1);
  EXPECT_EQ(AudioListener::volume(), 0.0f);
}

// The gains the mixing engine reads every frame are kept between volume changes: after each
// kind of change they must be what each group's own gain says.
TEST_F(AudioMixerTest, FrameGainsFollowEveryVolumeChange) {
  writeContent("audio/mixer.json", std::string(gameMixer));
  AudioMixer& m = AudioMixer::main();
  ASSERT_TRUE(m.load("audio/mixer.json"));
  const char* names[] = {"Master", "Music", "MenuMusic", "GameMusic", "SFX", "GameFX", "Announcer", "Extra"};
  auto expectCurrent = [&] {
    std::vector<float> gains;
    m.groupGains(gains);
    for (const char* name : names) {
      if (!m.hasGroup(name)) continue;
      // Looked up anew on each call because the tree changes between cases. A negative index would
      // become huge in the cast and fail the bound check.
      size_t i = size_t(m.groupIndex(name));
      ASSERT_LT(i, gains.size()) << name;
      EXPECT_EQ(gains[i], m.groupGain(name)) << name;
    }
  };
  auto tree = JSONNode::parse(R"({"name": "Master", "volume": -1, "children": [{"name": "SFX", "volume": -7}]})");
  ASSERT_TRUE(tree);
  struct Case {
    const char* change;
    std::function<void()> apply;
  };
  // The cases run in order on the same mixer. GameMusic goes from -5 dB to -15, then to -21 with
  // the master at -6, and to -11 once its own value is cleared.
  const Case cases[] = {
      {"a group's volume set", [&] { EXPECT_TRUE(m.setFloat("GameMusicVolume", -12)); }},
      {"the master's volume set", [&] { EXPECT_TRUE(m.setFloat("MasterVolume", -6)); }},
      {"a volume set back", [&] { EXPECT_TRUE(m.clearFloat("GameMusicVolume")); }},
      {"a group added", [&] { EXPECT_TRUE(m.addGroup("Extra", "SFX", -4)); }},
      {"another tree loaded", [&] {
         std::string error;
         EXPECT_TRUE(m.loadJSON(*tree, error)) << error;
       }},
      {"reset to a lone master", [&] { m.reset(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    // Reading before the change fills the kept gains; without it, a change that failed to refresh
    // them could go unnoticed.
    expectCurrent();
    c.apply();
    expectCurrent();
  }
}
