// What the player sees on screens of other shapes: the splash shows the logo from the content
// and plays its video,
// and on a tall phone (1080x2340) the level's background reaches every edge of the screen.
#include <gtest/gtest.h>

#include <fstream>

#include "program/ImageDiff.h"
#include "program/ProgramRun.h"

namespace {

// The cameras' clear colour (#1B2A4A): what shows where nothing is drawn.
bool isClearColour(const uint8_t* p) {
  auto near = [](int a, int b) { return std::abs(a - b) <= 4; };
  return near(p[0], 0x1B) && near(p[1], 0x2A) && near(p[2], 0x4A);
}

const uint8_t* pixel(const RgbaImage& image, int x, int y) {
  return &image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
}

// Share of the pixels of a box (rows top first) in the clear colour.
double clearShare(const RgbaImage& image, int x0, int y0, int x1, int y1) {
  int clear = 0, all = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x, ++all)
      clear += isClearColour(pixel(image, x, y));
  return all ? double(clear) / all : 0;
}

RgbaImage shotOf(const std::string& name, const std::string& screen, std::vector<std::string> args, int frame) {
  const std::string data = ProgramRun::freshFolder(name);
  const std::string input = data + "-screen.input";
  std::ofstream(input) << "@screen " << screen << "\n";
  const std::string shot = data + "/shot.png";
  args.insert(args.end(), {"--headless", "--replay", input, "--data-dir", data, "--frames", std::to_string(frame),
                           "--screenshot", shot});
  ProgramRun run = ProgramRun::run(args);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  std::string error;
  auto image = RgbaImage::load(shot, error);
  EXPECT_TRUE(image) << error;
  return image ? *image : RgbaImage();
}

TEST(ScreenShapes, TheSplashShowsTheLogo) {
  RgbaImage splash = shotOf("splash-logo", "540x960", {}, 60);
  ASSERT_EQ(splash.width, 540);
  // The logo stands in the upper part of the splash, above the wisp in the middle; without it
  // the splash is the clear colour there.
  EXPECT_LT(clearShare(splash, 100, 220, 440, 330), 0.6);
  EXPECT_GT(clearShare(splash, 0, 0, 540, 120), 0.99) << "the splash's top stays plain";
}

// The video under the logo (192 x 128 px, its lower edge 86 px above the bottom) shows its
// frames and moves on: half a second apart the bouncing wisp stands elsewhere.
TEST(ScreenShapes, TheSplashPlaysItsVideo) {
  RgbaImage early = shotOf("splash-video-early", "540x960", {}, 30);
  RgbaImage late = shotOf("splash-video-late", "540x960", {}, 55);
  ASSERT_EQ(early.width, 540);
  ASSERT_EQ(late.width, 540);
  const int x0 = 174, y0 = 746, x1 = 366, y1 = 874;
  EXPECT_LT(clearShare(early, x0, y0, x1, y1), 0.05) << "the video covers its place";
  int changed = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const uint8_t *a = pixel(early, x, y), *b = pixel(late, x, y);
      changed += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 60;
    }
  EXPECT_GT(changed, 300) << "the wisp has moved";
  EXPECT_GT(clearShare(early, 0, 880, 540, 960), 0.99) << "nothing below the video";
}

TEST(ScreenShapes, ATallPhoneShowsNoStripsAroundTheLevel) {
  RgbaImage level = shotOf("tall-level", "1080x2340", {"--level", "level_1"}, 400);
  ASSERT_EQ(level.width, 1080);
  ASSERT_EQ(level.height, 2340);
  const int strip = 117;  // 5 % of the height
  EXPECT_LT(clearShare(level, 0, 0, 1080, strip), 0.01) << "top";
  EXPECT_LT(clearShare(level, 0, 2340 - strip, 1080, 2340), 0.01) << "bottom";
  // The sky itself passes through the clear colour halfway up, so a side strip shows as rows
  // whose edge pixel is the clear colour while the pixel a little further in is not (a few
  // rows do so where a platform or a star sits further in; a strip makes nearly all of them).
  for (int edge : {2, 1077}) {
    const int inside = edge < 540 ? edge + 40 : edge - 40;
    int strips = 0;
    for (int y = 0; y < 2340; ++y)
      strips += isClearColour(pixel(level, edge, y)) && !isClearColour(pixel(level, inside, y));
    EXPECT_LT(strips, 117) << "rows with a strip at x " << edge;
  }
}

}  // namespace
