// A screenshot of level 1 against a stored reference, and the comparison itself: it passes
// rasterization noise and fails on a missing sprite, a shifted view or a different size.
//
// The reference is frame 300 of the recorded level 1 session. To make it again (after a
// deliberate change of what level 1 looks like), from the source tree:
//   build/<dir>/game/tumblewisp --headless --replay tests/replays/level_1.replay --frames 301
//     --data-dir /tmp/tw-shot --screenshot tests/program/level_1_frame300.png@300
// (one command line) and look at the new image before committing it.
#include <gtest/gtest.h>

#include <algorithm>

#include "program/ImageDiff.h"
#include "program/ProgramRun.h"

namespace {

const char* referencePath = "tests/program/level_1_frame300.png";

uint8_t* pixel(RgbaImage& image, int x, int y) { return &image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4]; }

RgbaImage loadOrFail(const std::string& path) {
  std::string error;
  auto image = RgbaImage::load(path, error);
  EXPECT_TRUE(image) << error;
  return image ? *image : RgbaImage();
}

TEST(Screenshot, LevelOneAtFrame300MatchesTheReference) {
  std::string data = ProgramRun::freshFolder("screenshot");
  std::string shot = data + "/frame300.png";
  ProgramRun run = ProgramRun::run({"--headless", "--replay", ProgramRun::sourcePath("tests/replays/level_1.replay"),
                                    "--frames", "301", "--data-dir", data, "--screenshot", shot + "@300"});
  ASSERT_EQ(run.exitCode, 0) << ProgramRun::logOf(data);
  RgbaImage reference = loadOrFail(ProgramRun::sourcePath(referencePath));
  RgbaImage actual = loadOrFail(shot);
  ImageDifference d = compareImages(reference, actual, ImageTolerance().pixelNoise);
  EXPECT_TRUE(d.within(ImageTolerance())) << d.describe() << "; the frame is in " << shot;
}

// Alterations of the reference itself, each a fault the check must (or must not) catch.
class ScreenshotComparison : public testing::Test {
protected:
  void SetUp() override {
    reference = loadOrFail(ProgramRun::sourcePath(referencePath));
    ASSERT_GT(reference.width, 100);
    ASSERT_GT(reference.height, 100);
  }
  RgbaImage reference;
};

TEST_F(ScreenshotComparison, TellsFaultsFromNoise) {
  const ImageTolerance tolerance;
  struct Case {
    const char* what;
    bool passes;
    void (*alter)(RgbaImage&);
  };
  const Case cases[] = {
      {"unchanged", true, [](RgbaImage&) {}},
      {"every channel off by 2 (rounding)", true,
       [](RgbaImage& img) {
         for (uint8_t& c : img.rgba) c = uint8_t(c < 128 ? c + 2 : c - 2);
       }},
      {"a few edge pixels off by 60", true,
       [](RgbaImage& img) {
         for (int i = 0; i < 40; ++i) pixel(img, 10 + i * 7, 500)[0] ^= 0x3C;
       }},
      // A coin is about 32x32 pixels on this screen.
      {"a coin-sized sprite missing", false,
       [](RgbaImage& img) {
         const uint8_t* bg = pixel(img, 5, 5);
         uint8_t fill[4] = {bg[0], bg[1], bg[2], bg[3]};
         for (int y = 100; y < 132; ++y)
           for (int x = 275; x < 307; ++x) std::copy(fill, fill + 4, pixel(img, x, y));
       }},
      {"the view shifted by 3 pixels", false,
       [](RgbaImage& img) {
         const size_t row = size_t(img.width) * 4;
         std::rotate(img.rgba.begin(), img.rgba.begin() + long(3 * row), img.rgba.end());
       }},
      {"the view shifted sideways by 2 pixels", false,
       [](RgbaImage& img) {
         const size_t row = size_t(img.width) * 4;
         for (size_t y = 0; y < size_t(img.height); ++y)
           std::rotate(img.rgba.begin() + long(y * row), img.rgba.begin() + long(y * row + 8),
                       img.rgba.begin() + long((y + 1) * row));
       }},
      {"darker everywhere", false,
       [](RgbaImage& img) {
         for (size_t i = 0; i < img.rgba.size(); i += 4)
           for (size_t c = 0; c < 3; ++c) img.rgba[i + c] = uint8_t(img.rgba[i + c] * 3 / 4);
       }},
      {"one row shorter", false,
       [](RgbaImage& img) {
         img.height -= 1;
         img.rgba.resize(size_t(img.width) * size_t(img.height) * 4);
       }},
  };
  for (const Case& c : cases) {
    RgbaImage altered = reference;
    c.alter(altered);
    ImageDifference d = compareImages(reference, altered, tolerance.pixelNoise);
    EXPECT_EQ(d.within(tolerance), c.passes) << c.what << ": " << d.describe();
  }
}

TEST(ScreenshotFiles, NothingLoadedNeverMatches) {
  std::string dir = ProgramRun::freshFolder("screenshot-files");
  std::string error;
  EXPECT_FALSE(RgbaImage::load(dir + "/none.png", error));
  EXPECT_NE(error.find("none.png"), std::string::npos) << error;
  EXPECT_FALSE(compareImages(RgbaImage(), RgbaImage(), 0).within(ImageTolerance()));
}

}  // namespace
