// Video: the decoder over FFmpeg (frames, times, rewinding, damaged files) and the player
// (prepared event, frames advancing on time, the end of a pass, errors).
#include <gtest/gtest.h>

#include "../ui/UIFixture.h"
#include "MediaFiles.h"
#include "engine/core/Log.h"
#include "engine/media/VideoDecoder.h"
#include "engine/media/VideoPlayer.h"
#include "engine/render/Texture.h"

namespace mediatest {
namespace {

using namespace engine;

// Tests compare frame i with COLOURS[i]. The four are far enough apart that a frame shown out of
// turn misses by 255 in some channel. At 10 frames a second they make a clip of 0.4 s, and the
// counts and times below rest on that.
const std::vector<Rgb> COLOURS = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};

// Raw frames come through the conversion exactly, give or take rounding.
void expectNear(Color32 got, Rgb want, const std::string& where) {
  EXPECT_NEAR(got.r, want.r, 3) << where;
  EXPECT_NEAR(got.g, want.g, 3) << where;
  EXPECT_NEAR(got.b, want.b, 3) << where;
  // Rgb has no alpha to compare with, so the converted pixel must be fully opaque, with no
  // tolerance.
  EXPECT_EQ(got.a, 255) << where;
}

// The pixel at (x, y) from the top-left of RGBA rows top first.
Color32 pixelAt(const std::vector<uint8_t>& rgba, int width, int x, int y) {
  // Four bytes to a pixel and no padding between rows: (4, 3) at width 8 starts at byte (3 * 8 +
  // 4) * 4 = 112.
  const uint8_t* p = rgba.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
  return Color32(p[0], p[1], p[2], p[3]);
}

// Each test gets its own folder holding one good clip; a test may write further files beside it,
// since TearDown removes the folder whole.
class VideoFiles : public ::testing::Test {
protected:
  void SetUp() override {
    dir = scratchFolder("video");
    clip = (dir / "four.avi").string();
    writeBytes(clip, makeAvi(8, 6, 10, COLOURS));
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::filesystem::path dir;
  std::string clip;
};

TEST_F(VideoFiles, DecoderReadsEveryFrameInOrderAndRewinds) {
  VideoDecoder d;
  ASSERT_TRUE(d.open(clip)) << d.error();
  EXPECT_EQ(d.width(), 8);
  EXPECT_EQ(d.height(), 6);
  EXPECT_DOUBLE_EQ(d.frameRate(), 10.0);
  std::vector<uint8_t> rgba;
  // The second pass repeats every check after a rewind, so times, colours and the frame count must
  // all start over.
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < COLOURS.size(); ++i) {
      std::string where = "pass " + std::to_string(pass) + " frame " + std::to_string(i);
      ASSERT_TRUE(d.nextFrame()) << where << ": " << d.error();
      EXPECT_NEAR(d.frameTime(), 0.1 * double(i), 1e-6) << where;
      ASSERT_TRUE(d.convert(8, 6, rgba)) << d.error();
      // Row 3 lies below the white top row and shows the frame's own colour; row 0 must be white.
      // A picture delivered upside down would fail the second check.
      expectNear(pixelAt(rgba, 8, 4, 3), COLOURS[i], where);
      expectNear(pixelAt(rgba, 8, 4, 0), {255, 255, 255}, where + ", the top row on top");
    }
    // nextFrame() returns false both at the end and on a fault; only an empty error() tells the
    // two apart.
    EXPECT_FALSE(d.nextFrame());
    EXPECT_EQ(d.error(), "") << "the end is no error";
    EXPECT_EQ(d.framesDecoded(), 4);
    ASSERT_TRUE(d.rewind()) << d.error();
  }
  // Scaled on conversion.
  ASSERT_TRUE(d.nextFrame());
  ASSERT_TRUE(d.convert(16, 12, rgba));
  EXPECT_EQ(rgba.size(), 16u * 12u * 4u);
  // Doubled in size, the white row reaches down to about row 1 and may blend a little further; row
  // 8 is well clear of it.
  expectNear(pixelAt(rgba, 16, 8, 8), COLOURS[0], "scaled");
}

TEST_F(VideoFiles, DecoderRefusesWhatIsNoPlayableVideo) {
  std::vector<uint8_t> good = makeAvi(8, 6, 10, COLOURS);
  auto text = [](std::string_view t) { return std::vector<uint8_t>(t.begin(), t.end()); };
  auto put = [&](const char* name, std::vector<uint8_t> bytes) {
    writeBytes(dir / name, bytes);
    return (dir / name).string();
  };
  struct Case {
    const char* name;
    std::string path;
  } cases[] = {{"missing", (dir / "none.avi").string()},
               {"empty", put("empty.avi", {})},
               {"text", put("text.avi", std::vector<uint8_t>(200, 'x'))},
               {"header cut", put("cut.avi", std::vector<uint8_t>(good.begin(), good.begin() + 60))},
               // Lists that name other files (here a playable one beside it) are no video:
               // a downloaded advert cannot make the player read other files.
               {"a concat list", put("list.mp4", text("ffconcat version 1.0\nfile 'four.avi'\n"))},
               {"a playlist", put("list.m3u8", text("#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:0.4,\nfour.avi\n"
                                                     "#EXT-X-ENDLIST\n"))}};
  for (const Case& c : cases) {
    VideoDecoder d;
    EXPECT_FALSE(d.open(c.path)) << c.name;
    EXPECT_FALSE(d.error().empty()) << c.name;
    EXPECT_FALSE(d.isOpen()) << c.name;
    // A decoder whose open() failed must still answer nextFrame() with false.
    EXPECT_FALSE(d.nextFrame()) << c.name;
  }
  // Cut after its second frame: the frames before the cut still play, then it ends.
  std::vector<uint8_t> cut(good.begin(), good.begin() + long(good.size() * 6 / 10));
  VideoDecoder d;
  ASSERT_TRUE(d.open(put("half.avi", cut))) << d.error();
  int frames = 0;
  while (d.nextFrame()) ++frames;
  // The cut is made at a share of the bytes, not at a frame boundary, so the test asks for a
  // range: something played, but not all four.
  EXPECT_GE(frames, 1);
  EXPECT_LT(frames, 4);
}


// Scalers outlive their decoder for the next one on the thread; each conversion must still get
// a scaler of its own source and target size, whichever decoder or size came before.
TEST_F(VideoFiles, EachConversionScalesFromItsOwnFrameToItsOwnSize) {
  const std::string other = (dir / "other.avi").string();
  writeBytes(other, makeAvi(6, 4, 10, {{0, 0, 255}, {255, 0, 0}}));
  // The order matters, as each step inherits what the last one left. Steps 3 and 4, counted from
  // 0, both ask for 16x12 but from 8x6 and then 6x4 frames, so a scaler matched by target size
  // alone would be caught. The last two repeat the same sizes on one decoder.
  struct Step {
    bool first;   // the 8x6 red clip, else the 6x4 blue one
    bool reopen;  // a decoder of its own, else the last one again
    int width, height;
  } steps[] = {{true, true, 8, 6},    {true, false, 16, 12}, {false, true, 6, 4},  {true, true, 16, 12},
               {false, true, 16, 12}, {false, false, 6, 4},  {true, true, 6, 4},   {false, true, 18, 12},
               {true, true, 16, 12},  {true, false, 16, 12}};
  std::unique_ptr<VideoDecoder> d;
  std::vector<uint8_t> rgba;
  int n = 0;
  for (const Step& s : steps) {
    std::string where = "step " + std::to_string(n++);
    if (s.reopen || !d) {
      d.reset();  // closed first: its scaler is left for the next decoder
      d = std::make_unique<VideoDecoder>();
      ASSERT_TRUE(d->open(s.first ? clip : other)) << where << ": " << d->error();
    } else {
      // The clip is not chosen again here, so a step with reopen false must name the same clip as
      // the step before it.
      ASSERT_TRUE(d->rewind()) << where << ": " << d->error();
    }
    ASSERT_TRUE(d->nextFrame()) << where << ": " << d->error();
    ASSERT_TRUE(d->convert(s.width, s.height, rgba)) << where << ": " << d->error();
    ASSERT_EQ(rgba.size(), size_t(s.width) * size_t(s.height) * 4) << where;
    // Whether opened or rewound, the decoder stands before its first frame, so the first colour is
    // the one expected.
    const Rgb want = s.first ? COLOURS[0] : Rgb{0, 0, 255};
    // The lower half keeps clear of the white row at any of these scales, and checking all its
    // pixels shows up a wrong row length too.
    for (int y = s.height / 2; y < s.height; ++y)
      for (int x = 0; x < s.width; ++x)
        expectNear(pixelAt(rgba, s.width, x, y), want, where + " at " + std::to_string(x) + "," + std::to_string(y));
    // Only steps that keep the clip's own size have a pure white top row; scaling may mix it with
    // the row below.
    if (s.width == (s.first ? 8 : 6))
      expectNear(pixelAt(rgba, s.width, s.width - 1, 0), {255, 255, 255}, where + ", the top row");
  }
}
class VideoPlayerTest : public uitest::UITest {
protected:
  void SetUp() override {
    // The base fixture comes up before the GameObject is made and goes down last in TearDown.
    UITest::SetUp();
    dir = scratchFolder("player");
    writeBytes(dir / "four.avi", makeAvi(8, 6, 10, COLOURS));
    player = GameObject::create("Video")->addComponent<VideoPlayer>();
    player->url = "file://" + (dir / "four.avi").string();
  }
  void TearDown() override {
    std::filesystem::remove_all(dir);
    UITest::TearDown();
  }
  // Row 1 rather than the middle: in a texture of 6 rows the white one is row 0 or row 5, so this
  // misses it whichever end rows count from.
  Color32 centre() const { return player->texture()->getPixel(player->texture()->width() / 2, 1); }
  std::filesystem::path dir;
  VideoPlayer* player = nullptr;
};

TEST_F(VideoPlayerTest, PreparesThenRunsTheFramesOnTimeAndStopsAtTheEnd) {
  int prepared = 0, ends = 0;
  Subscription a = player->prepareCompleted.addListener([&] { ++prepared; });
  Subscription b = player->loopPointReached.addListener([&] { ++ends; });
  ASSERT_TRUE(player->prepare()) << player->error();
  // The event has been raised by the time prepare() returns; no frame has to run first.
  EXPECT_EQ(prepared, 1);
  EXPECT_TRUE(player->isPrepared());
  EXPECT_FALSE(player->isPlaying());
  EXPECT_EQ(player->frame(), 0);
  ASSERT_NE(player->texture(), nullptr);
  EXPECT_EQ(player->texture()->width(), 8);
  expectNear(centre(), COLOURS[0], "the first frame shows once prepared");
  player->play();
  // The steps add up to 0.05, 0.11, 0.21 and 0.31 s. Each change of frame is passed by 0.01 s, so
  // float rounding cannot tip a step to the wrong side.
  struct Step {
    float seconds;
    int64_t frame;
  } steps[] = {{0.05f, 0}, {0.06f, 1}, {0.1f, 2}, {0.1f, 3}};
  for (const Step& s : steps) {
    player->advance(s.seconds);
    ASSERT_EQ(player->frame(), s.frame);
    expectNear(centre(), COLOURS[size_t(s.frame)], "frame " + std::to_string(s.frame));
  }
  EXPECT_EQ(ends, 0) << "the last frame shows its own time";
  // This brings the total to 0.41 s, just past the clip's 0.4 s.
  player->advance(0.1f);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(player->isPlaying());
  EXPECT_TRUE(player->isPrepared()) << "ready to play again";
  player->play();
  player->advance(0.01f);
  EXPECT_EQ(player->frame(), 0);
  expectNear(centre(), COLOURS[0], "again from the start");
  // Playing again after the end reuses the prepared clip, so the event is not raised a second
  // time.
  EXPECT_EQ(prepared, 1);
}

TEST_F(VideoPlayerTest, LoopsDrawsIntoItsTargetAndLetsGoOnStop) {
  auto target = std::make_shared<Texture>(32, 24);
  player->targetTexture = target;
  player->isLooping = true;
  int ends = 0;
  Subscription b = player->loopPointReached.addListener([&] { ++ends; });
  // No prepare() beforehand: play() has to prepare the clip itself.
  player->play();
  ASSERT_TRUE(player->isPlaying()) << player->error();
  EXPECT_EQ(player->texture(), target);
  frames(63);  // a little over a second: two passes of 0.4 s and a half
  EXPECT_EQ(ends, 2);
  EXPECT_TRUE(player->isPlaying());
  // Two passes take 0.8 s, and frame 2 shows from 0.2 to 0.3 s of the third. The 63 frames must
  // therefore add up to between 1.0 and 1.1 s.
  EXPECT_EQ(player->frame(), 2);
  expectNear(target->getPixel(16, 12), COLOURS[2], "scaled into the target");
  player->stop();
  // Unlike reaching the end, stop() gives up the prepared state, and frame() goes to -1.
  EXPECT_FALSE(player->isPrepared());
  EXPECT_EQ(player->frame(), -1);
  frames(10);
  EXPECT_EQ(ends, 2);
}

TEST_F(VideoPlayerTest, AFileThatDoesNotOpenRaisesAnErrorAndNoPreparedEvent) {
  writeBytes(dir / "bad.avi", std::vector<uint8_t>(100, 7));
  int prepared = 0;
  std::vector<std::string> errors;
  Subscription a = player->prepareCompleted.addListener([&] { ++prepared; });
  Subscription b = player->errorReceived.addListener([&](std::string e) { errors.push_back(e); });
  LogCapture log;
  // One file exists but holds no video, the other does not exist; the same player must report
  // both, the second after having failed once.
  for (const std::string& url : std::vector<std::string>{"file://" + (dir / "bad.avi").string(), "videos/no_such.avi"}) {
    player->url = url;
    player->play();
    EXPECT_FALSE(player->isPrepared()) << url;
    EXPECT_FALSE(player->isPlaying()) << url;
  }
  EXPECT_EQ(prepared, 0);
  // One error for each url, already raised inside play(), since no frame has run yet.
  EXPECT_EQ(errors.size(), 2u);
  frames(5);
}

}  // namespace
}  // namespace mediatest
