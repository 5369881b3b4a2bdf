#include <cmath>
#include <cstring>

#include "AudioFixture.h"
#include "OggEncoder.h"
#include "engine/audio/AudioDecoding.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Find.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/scene/Instantiate.h"

using namespace engine;
using audiotest::AudioTest;

class AudioClipTest : public AudioTest {};

namespace {
// Interleaved test signal: a different sine per channel.
std::vector<float> signal(int rate, int channels, int64_t frames) {
  std::vector<float> s;
  for (int64_t i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c) s.push_back(0.5f * float(std::sin(2 * M_PI * (300 + 200 * c) * double(i) / rate)));
  return s;
}
}  // namespace

TEST_F(AudioClipTest, LoadsWavFormats) {
  struct Case {
    int rate, channels, bits;
    int64_t frames;
    float tolerance;
  };
  const Case cases[] = {
      {22050, 1, 16, 11025, 1.0f / 16000},
      {11025, 2, 8, 5000, 1.0f / 60},
      {48000, 2, 32, 4800, 1e-7f},
      {44100, 1, 16, 1, 1.0f / 16000},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bits << "-bit, " << c.channels << " channels, " << c.rate << " Hz");
    std::vector<float> s = signal(c.rate, c.channels, c.frames);
    std::string name = "sfx/tone" + std::to_string(n++);
    writeContent(name + ".wav", audiotest::wavFile(c.rate, c.channels, c.bits, s));
    auto clip = AudioClip::load(name);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), "tone" + std::to_string(n - 1));
    EXPECT_EQ(clip->path(), name);
    EXPECT_EQ(clip->frequency(), c.rate);
    EXPECT_EQ(clip->channels(), c.channels);
    EXPECT_EQ(clip->samples(), c.frames);
    EXPECT_FLOAT_EQ(clip->length(), float(double(c.frames) / c.rate));
    ASSERT_EQ(clip->data().size(), s.size());
    float worst = 0;
    for (size_t i = 0; i < s.size(); ++i) worst = std::max(worst, std::fabs(clip->data()[i] - s[i]));
    EXPECT_LE(worst, c.tolerance);
    EXPECT_EQ(AudioClip::load(name + ".wav"), clip);  // shared while alive
  }
}

TEST_F(AudioClipTest, MissingOrBadFilesGiveNull) {
  writeContent("sfx/garbage.wav", std::string("RIFF but not really a wave file"));
  writeContent("sfx/garbage2.ogg", std::string("OggS nonsense"));
  writeContent("sfx/empty.wav", std::vector<uint8_t>{});
  writeContent("sfx/void.ogg", std::vector<uint8_t>{});
  struct Case {
    const char* path;
    bool warns;
  };
  const Case cases[] = {
      {"sfx/nothing", false}, {"sfx/nothing.wav", false}, {"../outside", false}, {"/etc/passwd", false},
      {"sfx/garbage", true},  {"sfx/garbage2", true},     {"sfx/empty", true},  {"sfx/void", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    LogCapture log;
    std::string error;
    EXPECT_EQ(AudioClip::load(c.path, &error), nullptr);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(log.contains(LogLevel::Warning, "AudioClip: "), c.warns);
  }
  EXPECT_EQ(AudioClip::fromSamples("odd", 48000, 2, {0.1f, 0.2f, 0.3f}), nullptr);
  EXPECT_EQ(AudioClip::fromSamples("norate", 0, 1, {0.1f}), nullptr);
}

// Plain 16-bit files are converted off the loading thread: their layout is known at once, their
// samples are those SDL's path gives (the one every other file and the previous loading take),
// and a clip dropped before its conversion ran is simply gone.
TEST_F(AudioClipTest, PlainWavsConvertElsewhereToTheSameSamples) {
  struct Case {
    int rate, channels, bits;
    int64_t frames;
  };
  const Case cases[] = {{44100, 1, 16, 30000}, {22050, 2, 16, 7001}, {11025, 2, 8, 500}, {8000, 1, 16, 0}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bits << "-bit, " << c.channels << " channels");
    std::vector<float> s = signal(c.rate, c.channels, c.frames);
    for (size_t i = 0; i < s.size(); i += 97) s[i] = i % 2 ? -1.0f : 0.999f;  // the ends of the range
    std::vector<uint8_t> bytes = audiotest::wavFile(c.rate, c.channels, c.bits, s);
    std::string name = "sfx/plain" + std::to_string(n++);
    writeContent(name + ".wav", bytes);
    std::string error;
    auto expected = decodeWav(bytes, error);
    ASSERT_TRUE(expected) << error;
    for (bool background : {true, false}) {
      SCOPED_TRACE(background ? "converted elsewhere" : "decoded in the load");
      AudioClip::setBackgroundDecoding(background);
      auto clip = AudioClip::load(name);
      AudioClip::setBackgroundDecoding(true);
      ASSERT_NE(clip, nullptr);
      EXPECT_EQ(clip->samples(), c.frames);
      EXPECT_EQ(clip->frequency(), c.rate);
      EXPECT_EQ(clip->channels(), c.channels);
      EXPECT_EQ(clip->data(), expected->samples);
    }
    AudioClip::load(name).reset();  // dropped at once
  }
}

// A plain file's load reads only its first bytes for the layout; the samples come from the whole
// file later. Chunks before the samples that reach past those first bytes (an editor's notes) or
// a data chunk longer than the file leave the file to the full read, with the same outcome.
TEST_F(AudioClipTest, APlainWavsLayoutComesFromItsFirstBytes) {
  std::vector<float> s = signal(22050, 2, 3000);
  const std::vector<uint8_t> plain = audiotest::wavFile(22050, 2, 16, s);
  ASSERT_EQ(std::memcmp(&plain[36], "data", 4), 0);
  auto withChunkBefore = [&](size_t length) {
    std::vector<uint8_t> b(plain.begin(), plain.begin() + 36);
    const uint8_t header[8] = {'L', 'I', 'S', 'T', uint8_t(length), uint8_t(length >> 8), 0, 0};
    b.insert(b.end(), header, header + 8);
    b.insert(b.end(), length, uint8_t('n'));
    b.insert(b.end(), plain.begin() + 36, plain.end());
    const uint32_t riff = uint32_t(b.size() - 8);
    for (int i = 0; i < 4; ++i) b[4 + size_t(i)] = uint8_t(riff >> (8 * i));
    return b;
  };
  std::vector<uint8_t> longData = plain;
  longData.resize(plain.size() - 100);  // the data chunk states 100 bytes more than there are
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool loads;
  };
  const Case cases[] = {
      {"plain", plain, true},
      {"notes in the first bytes", withChunkBefore(200), true},
      {"notes past the first bytes", withChunkBefore(9000), true},
      {"data longer than the file", longData, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = std::string("sfx/head_") + std::to_string(&c - cases);
    writeContent(name + ".wav", c.bytes);
    std::string error;
    auto expected = decodeWav(c.bytes, error);
    auto clip = AudioClip::load(name, &error);
    ASSERT_EQ(clip != nullptr, c.loads) << error;
    ASSERT_EQ(expected.has_value(), c.loads) << error;
    if (!clip) continue;
    EXPECT_EQ(clip->samples(), 3000);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->data(), expected->samples);
  }
}

TEST_F(AudioClipTest, DecodesOgg) {
  const int rate = 44100, frames = 22050;
  std::vector<float> s = signal(rate, 2, frames);
  auto ogg = audiotest::encodeOgg(rate, 2, s);
  if (!ogg) GTEST_SKIP() << "libvorbisenc is not available to make a test file";
  writeContent("music/theme.ogg", *ogg);
  auto clip = AudioClip::load("music/theme");  // no WAV of that name: the OGG is found
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->name(), "theme");
  EXPECT_EQ(clip->frequency(), rate);
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_EQ(clip->samples(), frames);
  // Lossy, but each channel keeps its own tone at its level.
  std::vector<float> left, right;
  for (int64_t i = 4410; i < 4410 + 8820; ++i) {
    left.push_back(clip->data()[size_t(2 * i)]);
    right.push_back(clip->data()[size_t(2 * i + 1)]);
  }
  EXPECT_NEAR(audiotest::toneAmplitude(left, 300, rate), 0.5, 0.03);
  EXPECT_NEAR(audiotest::toneAmplitude(left, 500, rate), 0.0, 0.03);
  EXPECT_NEAR(audiotest::toneAmplitude(right, 500, rate), 0.5, 0.03);

  // A truncated file is refused, not half-read into a crash.
  std::vector<uint8_t> cut(ogg->begin(), ogg->begin() + std::ptrdiff_t(ogg->size() / 3));
  writeContent("music/cut.ogg", cut);
  std::string error;
  auto partial = AudioClip::load("music/cut", &error);
  if (partial) {
    EXPECT_LT(partial->samples(), frames);
  }
}

namespace {
// The page checksum of OGG: CRC-32, polynomial 0x04c11db7, not reflected, over the page with
// its checksum field zeroed.
uint32_t oggCrc(const uint8_t* data, size_t size) {
  uint32_t crc = 0;
  for (size_t i = 0; i < size; ++i) {
    crc ^= uint32_t(data[i]) << 24;
    for (int b = 0; b < 8; ++b) crc = crc & 0x80000000u ? (crc << 1) ^ 0x04c11db7u : crc << 1;
  }
  return crc;
}

// The file with its last page stating `granule` as the end position: the length a reader sees.
std::vector<uint8_t> withStatedLength(std::vector<uint8_t> ogg, uint64_t granule) {
  size_t last = 0;
  for (size_t i = 0; i + 27 <= ogg.size(); ++i)
    if (std::memcmp(&ogg[i], "OggS", 4) == 0) last = i;
  uint8_t* page = &ogg[last];
  size_t size = 27 + page[26];
  for (int i = 0; i < page[26]; ++i) size += page[27 + i];
  for (int i = 0; i < 8; ++i) page[6 + i] = uint8_t(granule >> (8 * i));
  std::memset(page + 22, 0, 4);
  uint32_t crc = oggCrc(page, size);
  for (int i = 0; i < 4; ++i) page[22 + i] = uint8_t(crc >> (8 * i));
  return ogg;
}
}  // namespace

// A file's stated length is no promise: a crafted one that claims terabytes decodes what it
// holds, and files that hold no whole frame decode to empty clips.
TEST_F(AudioClipTest, StatedLengthsAndEmptyFilesAreHandled) {
  auto ogg = audiotest::encodeOgg(22050, 1, signal(22050, 1, 4000));
  auto empty = audiotest::encodeOgg(22050, 2, {});
  if (!ogg || !empty) GTEST_SKIP() << "libvorbisenc is not available to make a test file";
  writeContent("music/liar.ogg", withStatedLength(*ogg, uint64_t(1) << 40));
  writeContent("music/empty.ogg", *empty);
  writeContent("sfx/half.wav", audiotest::wavFile(22050, 2, 16, {0.5f}));  // 2 bytes of a 4-byte frame
  writeContent("sfx/nodata.wav", audiotest::wavFile(22050, 1, 32, {}));
  std::vector<uint8_t> greedy = audiotest::wavFile(22050, 1, 16, std::vector<float>(100, 0.25f));
  for (int i = 0; i < 4; ++i) greedy[40 + size_t(i)] = i ? 0xFF : 0xA0;  // the data chunk states 4 GB
  writeContent("sfx/greedy.wav", greedy);
  writeContent("sfx/greedy_bare.wav", std::vector<uint8_t>(greedy.begin() + 8, greedy.end()));  // from "WAVE" on
  std::string error;
  auto liar = AudioClip::load("music/liar", &error);
  ASSERT_NE(liar, nullptr) << error;
  EXPECT_GE(liar->samples(), 3000);
  EXPECT_LE(liar->samples(), 8192);
  EXPECT_EQ(AudioClip::load("sfx/greedy", &error), nullptr);
  EXPECT_EQ(error, "sfx/greedy.wav: the 'data' chunk states more bytes than the file holds");
  EXPECT_EQ(AudioClip::load("sfx/greedy_bare", &error), nullptr);
  EXPECT_EQ(error, "sfx/greedy_bare.wav: the 'data' chunk states more bytes than the file holds");
  for (const char* path : {"music/empty", "sfx/half", "sfx/nodata"}) {
    SCOPED_TRACE(path);
    auto clip = AudioClip::load(path, &error);
    ASSERT_NE(clip, nullptr) << error;
    EXPECT_EQ(clip->samples(), 0);
    EXPECT_EQ(clip->length(), 0);
  }
}

// Scene files set clip fields from content paths, and a sound that does not load fails the file.
TEST_F(AudioClipTest, SceneFieldsAndSourceSettings) {
  writeContent("audio/loop.wav", audiotest::wavFile(48000, 1, 16, std::vector<float>(48000, 0.25f)));
  writeContent("scenes/level.json", std::string(R"({"objects": [{"name": "Radio", "components": [{"type": "AudioSource",
      "clip": "audio/loop", "volume": 0.5, "pitch": 1.5, "loop": true, "mute": false,
      "outputAudioMixerGroup": "Music", "playOnAwake": true}]}]})"));
  ASSERT_TRUE(AudioMixer::main().addGroup("Music", "Master", -6));
  ASSERT_TRUE(SceneManager::loadScene("level", LoadSceneMode::Additive));
  auto* radio = findObject("Radio")->getComponent<AudioSource>();
  ASSERT_NE(radio, nullptr);
  ASSERT_NE(radio->clip(), nullptr);
  EXPECT_EQ(radio->clip()->name(), "loop");
  EXPECT_EQ(radio->volume(), 0.5f);
  EXPECT_EQ(radio->pitch(), 1.5f);
  EXPECT_TRUE(radio->loop());
  EXPECT_EQ(radio->outputAudioMixerGroup(), "Music");
  EXPECT_TRUE(radio->isPlaying());  // played on enable
  frames(50);  // 40000 output frames at pitch 1.5 wrap the one-second loop
  EXPECT_EQ(radio->timeSamples(), 50 * audiotest::kFramesPerStep * 3 / 2 - 48000);
  std::vector<float> out = channel(0, captured() - 100, 100);
  EXPECT_NEAR(out[0], 0.25 * 0.5 * 0.50119, 1e-4);
  // Copies carry the settings and start on their own.
  auto* copy = instantiate(radio->gameObject())->getComponent<AudioSource>();
  EXPECT_EQ(copy->clip(), radio->clip());
  EXPECT_EQ(copy->pitch(), 1.5f);
  EXPECT_EQ(copy->outputAudioMixerGroup(), "Music");
  EXPECT_TRUE(copy->isPlaying());
  EXPECT_EQ(copy->timeSamples(), 0);

  writeContent("scenes/broken.json", std::string(R"({"objects": [{"name": "Bad", "components": [{"type": "AudioSource",
      "clip": "audio/missing"}]}]})"));
  LogCapture log;
  EXPECT_FALSE(SceneManager::loadScene("broken", LoadSceneMode::Additive));
  EXPECT_TRUE(log.contains("audio/missing"));
  EXPECT_EQ(findObject("Bad"), nullptr);
}
