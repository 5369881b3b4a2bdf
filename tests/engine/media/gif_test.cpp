// Animated GIFs: decoding (frames, delays, loop counts, disposal, damaged files) and the
// player that draws them into a raw image.
#include <gtest/gtest.h>

#include "../ui/UIFixture.h"
#include "MediaFiles.h"
#include "engine/core/Log.h"
#include "engine/media/GifDecoder.h"
#include "engine/media/GifPlayer.h"
#include "engine/render/Texture.h"
#include "engine/ui/RawImage.h"

namespace mediatest {
namespace {

using namespace engine;

const std::vector<Rgb> PALETTE = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};

// The pixel at (x, y) from the top-left of a composed frame.
Color32 at(const GifAnimation& a, int frame, int x, int y) {
  // Each frame's rgba covers the whole canvas, not just the frame's own rectangle, so x and y are
  // canvas positions and must lie inside it. On a 3-wide canvas (2, 1) is pixel 5, byte 20.
  const uint8_t* p = a.frames[size_t(frame)].rgba.data() + (size_t(y) * size_t(a.width) + size_t(x)) * 4;
  return Color32(p[0], p[1], p[2], p[3]);
}

const Color32 RED(255, 0, 0, 255), GREEN(0, 255, 0, 255), BLUE(0, 0, 255, 255), CLEAR(0, 0, 0, 0);

TEST(GifDecoder, ReadsFramesDelaysAndLoopCount) {
  // The file counts repeats after the first showing, so 2 gives 3 passes. No loop block gives 1,
  // and 0, which means endless in the file, stays 0.
  struct Case {
    int fileLoop;
    int passes;
  } cases[] = {{-1, 1}, {0, 0}, {2, 3}};
  for (const Case& c : cases) {
    auto bytes = makeGif(3, 2, PALETTE,
                         {flatFrame(0, 0, 3, 2, 1, 25), flatFrame(0, 0, 3, 2, 2, 0), flatFrame(0, 0, 3, 2, 3, 150)},
                         c.fileLoop);
    std::string error;
    auto anim = GifDecoder::decode(bytes, &error);
    ASSERT_TRUE(anim) << error;
    EXPECT_EQ(anim->width, 3);
    EXPECT_EQ(anim->height, 2);
    ASSERT_EQ(anim->frames.size(), 3u);
    EXPECT_FLOAT_EQ(anim->frames[0].delay, 0.25f);
    EXPECT_FLOAT_EQ(anim->frames[1].delay, 0.1f) << "a zero delay shows as browsers show it";
    EXPECT_FLOAT_EQ(anim->frames[2].delay, 1.5f);
    EXPECT_EQ(anim->loopCount, c.passes) << "loop block " << c.fileLoop;
    EXPECT_EQ(at(*anim, 0, 2, 1), RED);
    EXPECT_EQ(at(*anim, 2, 0, 0), BLUE);
  }
}

// A 4x4 canvas: a red ground kept, a green corner cleared to the background, a blue dot put
// back to what was before it, then a frame with transparent pixels over what is left.
TEST(GifDecoder, ComposesFramesByTheirDisposal) {
  TestGifFrame holes = flatFrame(2, 2, 2, 2, 2, 10, 1, 0);
  // Green lands on (3, 2) and (2, 3), with holes at (2, 2) and (3, 3): one hole lies over plain
  // ground, the other where the dot was.
  holes.indices = {0, 2, 2, 0};  // index 0 is transparent here
  auto bytes = makeGif(4, 4, PALETTE,
                       {flatFrame(0, 0, 4, 4, 1, 10, 1), flatFrame(0, 0, 2, 2, 2, 10, 2), flatFrame(3, 3, 1, 1, 3, 10, 3),
                        holes});
  std::string error;
  auto anim = GifDecoder::decode(bytes, &error);
  ASSERT_TRUE(anim) << error;
  ASSERT_EQ(anim->frames.size(), 4u);
  EXPECT_EQ(anim->frames[1].disposal, GifDisposal::Background);
  EXPECT_EQ(anim->frames[2].disposal, GifDisposal::Previous);
  EXPECT_EQ(anim->frames[2].left, 3);
  // A disposal acts only when the next frame is composed: frame 1 still shows its green corner,
  // and frame 2 is the first to show it cleared.
  struct Look {
    int frame, x, y;
    Color32 colour;
    const char* why;
  } looks[] = {
      {0, 0, 0, RED, "the ground"},
      {1, 1, 1, GREEN, "the corner over the ground"},
      {1, 2, 2, RED, "the ground kept beside the corner"},
      {2, 0, 0, CLEAR, "the corner's area cleared by its disposal"},
      {2, 2, 0, RED, "the ground outside the cleared area"},
      {2, 3, 3, BLUE, "the dot"},
      {3, 3, 3, RED, "the dot's area restored, then left alone by a transparent pixel"},
      {3, 2, 2, RED, "a transparent pixel shows what is under it"},
      {3, 3, 2, GREEN, "an opaque pixel of the last frame"},
      {3, 1, 1, CLEAR, "still cleared"},
  };
  for (const Look& l : looks)
    EXPECT_EQ(at(*anim, l.frame, l.x, l.y), l.colour) << "frame " << l.frame << " at " << l.x << "," << l.y << ": " << l.why;
}

TEST(GifDecoder, PutsInterlacedRowsInTheirPlaces) {
  TestGifFrame f = flatFrame(0, 0, 2, 9, 0);
  f.interlaced = true;
  // Row y gets index 1 + y % 3. The file stores the rows as 0, 8, 4, 2, 6, 1, 3, 5, 7, so a
  // decoder that kept that order would show row 8's blue in row 1, where green belongs.
  for (int y = 0; y < 9; ++y) f.indices[size_t(y) * 2] = f.indices[size_t(y) * 2 + 1] = uint8_t(1 + y % 3);
  std::string error;
  auto anim = GifDecoder::decode(makeGif(2, 9, PALETTE, {f}), &error);
  ASSERT_TRUE(anim) << error;
  const Color32 byRow[] = {RED, GREEN, BLUE};
  for (int y = 0; y < 9; ++y) EXPECT_EQ(at(*anim, 0, 1, y), byRow[y % 3]) << "row " << y;
}

TEST(GifDecoder, RefusesDamagedFilesWithAReason) {
  auto good = makeGif(4, 4, PALETTE, {flatFrame(0, 0, 4, 4, 1), flatFrame(0, 0, 4, 4, 2)});
  auto cut = [&](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + long(n)); };
  auto scrambled = good;
  // The first 13 bytes are the header and screen descriptor and the next 12 the four-colour table.
  // They stay whole, so the damage starts at the first block after them. The filler depends only
  // on i, which makes every run see the same bytes.
  for (size_t i = 13 + 12; i < scrambled.size(); ++i) scrambled[i] = uint8_t(i * 37);
  auto huge = good;
  huge[6] = huge[7] = huge[8] = huge[9] = 0xff;  // a 65535 x 65535 canvas
  // Each composed frame holds the whole canvas: tiny frames on the largest canvas run over the
  // memory cap after a few.
  const int side = GifDecoder::MAX_SIDE;
  // Rounds down, so fit canvases are within the cap and fit + 1 are over it: room for 4.5 canvases
  // would give 4. One-pixel frames keep the file small while each decoded frame still takes a full
  // canvas.
  const size_t fit = GifDecoder::MAX_TOTAL_BYTES / (size_t(side) * size_t(side) * 4);
  auto many = makeGif(side, side, PALETTE, std::vector<TestGifFrame>(fit + 1, flatFrame(0, 0, 1, 1, 1)));
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {{"empty", {}},
               {"not a GIF", {'P', 'N', 'G', 0, 1, 2, 3, 4}},
               {"header only", cut(6)},
               {"cut inside the first frame", cut(good.size() / 2)},
               {"cut before the trailer", cut(good.size() - 1)},
               {"scrambled after the header", scrambled},
               {"canvas too large", huge},
               {"frames over the memory cap", many}};
  for (const Case& c : cases) {
    // A fresh string for each case, so that a reason left by an earlier one cannot satisfy the
    // check.
    std::string error;
    EXPECT_FALSE(GifDecoder::decode(c.bytes, &error)) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
  }
  std::string error;
  // The undamaged file must decode, or the refusals above would say nothing about the damage.
  EXPECT_TRUE(GifDecoder::decode(good, &error)) << error;
  auto atCap = GifDecoder::decode(makeGif(side, side, PALETTE, std::vector<TestGifFrame>(fit, flatFrame(0, 0, 1, 1, 1))), &error);
  ASSERT_TRUE(atCap) << "as many frames as the cap holds decode: " << error;
  EXPECT_EQ(atCap->frames.size(), fit);
}

class GifPlayerTest : public uitest::UITest {
protected:
  // Nothing here links the image to the player: being on the same object is enough for the tests
  // to expect the player's texture in raw. The base set-up runs first and its tear-down last,
  // around everything this class does.
  void SetUp() override {
    UITest::SetUp();
    dir = scratchFolder("gif");
    GameObject* g = GameObject::create("Gif");
    raw = g->addComponent<RawImage>();
    player = g->addComponent<GifPlayer>();
  }
  void TearDown() override {
    std::filesystem::remove_all(dir);
    UITest::TearDown();
  }
  std::string put(const std::string& name, const std::vector<uint8_t>& bytes) {
    writeBytes(dir / name, bytes);
    return "file://" + (dir / name).string();
  }
  std::filesystem::path dir;
  RawImage* raw = nullptr;
  GifPlayer* player = nullptr;
};

TEST_F(GifPlayerTest, ShowsEachFrameForItsDelayAndStopsAfterItsPasses) {
  player->fileName = put("three.gif", makeGif(2, 2, PALETTE,
                                              {flatFrame(0, 0, 2, 2, 1, 10), flatFrame(0, 0, 2, 2, 2, 30),
                                               flatFrame(0, 0, 2, 2, 3, 20)},
                                              1));  // two passes
  int ready = 0;
  // The listener goes on before initialize(), which is expected to raise onReady before it
  // returns; added later it would miss the call.
  Subscription s = player->onReady.addListener([&] { ++ready; });
  player->autoPlay = true;
  ASSERT_TRUE(player->initialize()) << player->error();
  EXPECT_EQ(ready, 1);
  ASSERT_EQ(raw->texture, player->texture()) << "the frames draw into the image's texture";
  EXPECT_TRUE(player->isPlaying());
  // The delays are 0.1, 0.3 and 0.2 seconds, 0.6 a pass. The running totals are 0.05, 0.11, 0.39,
  // 0.41, 0.61, 0.71 and 1.21, kept clear of the changes of frame so that float rounding cannot
  // decide a result. The last step crosses two boundaries at once: 1.0, where blue begins, and the
  // end at 1.2.
  struct Step {
    float seconds;
    int frame;
    Color32 top;
  } steps[] = {{0.05f, 0, RED}, {0.06f, 1, GREEN}, {0.28f, 1, GREEN}, {0.02f, 2, BLUE},
               {0.2f, 0, RED},  {0.1f, 1, GREEN},  {0.5f, 2, BLUE}};
  for (const Step& st : steps) {
    player->advance(st.seconds);
    EXPECT_EQ(player->frameIndex(), st.frame);
    EXPECT_EQ(raw->texture->getPixel(0, 1), st.top);
  }
  EXPECT_FALSE(player->isPlaying()) << "the second pass ends on its last frame";
  EXPECT_EQ(player->loopsDone(), 2);
  player->advance(1.0f);
  EXPECT_EQ(player->frameIndex(), 2);
}

TEST_F(GifPlayerTest, PlaysOnTheFramesOfTheEngine) {
  player->fileName = put("two.gif", makeGif(2, 2, PALETTE, {flatFrame(0, 0, 2, 2, 1, 50), flatFrame(0, 0, 2, 2, 2, 50)}));
  player->autoPlay = true;
  ASSERT_TRUE(player->initialize());
  // The test never calls advance() itself, so the engine's own frames have to move the player.
  // After 20 of them 0.33 of the first 0.5 seconds has passed; after 40 it is 0.67, inside the
  // second GIF frame.
  frames(20);  // a third of a second at 60 frames a second
  EXPECT_EQ(player->frameIndex(), 0);
  frames(20);
  EXPECT_EQ(player->frameIndex(), 1);
  player->pause();
  frames(60);
  EXPECT_EQ(player->frameIndex(), 1) << "paused";
  // Unlike pause(), stop() goes back to the first frame and draws it again, which the pixel check
  // confirms.
  player->stop();
  EXPECT_EQ(player->frameIndex(), 0);
  EXPECT_EQ(raw->texture->getPixel(0, 0), RED);
}

TEST_F(GifPlayerTest, AFileThatDoesNotDecodeLeavesTheImageAndRaisesNothing) {
  auto good = makeGif(2, 2, PALETTE, {flatFrame(0, 0, 2, 2, 1), flatFrame(0, 0, 2, 2, 2)});
  // Holding this pointer keeps the texture alive, so the comparison at the end shows that the
  // image still has the very same one and not a blank or half-decoded replacement.
  auto kept = std::make_shared<Texture>(5, 5);
  raw->texture = kept;
  int ready = 0;
  Subscription s = player->onReady.addListener([&] { ++ready; });
  struct Case {
    const char* name;
    std::string file;
  } cases[] = {{"missing", "file://" + (dir / "none.gif").string()},
               {"truncated", put("cut.gif", std::vector<uint8_t>(good.begin(), good.begin() + long(good.size() / 2)))},
               {"missing content", "sprites/no_such.gif"}};
  LogCapture log;
  for (const Case& c : cases) {
    player->fileName = c.file;
    player->autoPlay = true;
    EXPECT_FALSE(player->initialize()) << c.name;
    EXPECT_FALSE(player->error().empty()) << c.name;
    EXPECT_FALSE(player->isReady()) << c.name;
    EXPECT_FALSE(player->isPlaying()) << c.name;
  }
  EXPECT_EQ(ready, 0);
  EXPECT_EQ(raw->texture, kept);
  // The engine runs on with a player that has nothing decoded, and its frames must cope with that.
  frames(3);
}

}  // namespace
}  // namespace mediatest
