// The program in a window, where a display exists: started without --headless it opens its
// portrait window and shows the main menu, drawn by the window's renderer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "program/ImageDiff.h"
#include "program/ProgramRun.h"

namespace {

struct Rgb {
  int r, g, b;
};

Rgb at(const RgbaImage& image, double fx, double fy) {
  int x = int(fx * image.width), y = int(fy * image.height);
  const uint8_t* p = &image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
  return {p[0], p[1], p[2]};
}

bool near(Rgb a, Rgb b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

TEST(Window, OpensAndShowsTheMenu) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no display";
  std::string data = ProgramRun::freshFolder("window");
  std::string shot = data + "/window.png";
  // The back key closes the first start's sale announcement (half a second after the menu).
  std::string input = data + "-window.input";
  std::ofstream(input) << "4.000000 key Escape down\n4.100000 key Escape up\n";
  // Past the splash (about 2.5 s) and the announcement on the real clock.
  ProgramRun run = ProgramRun::run({"--frames", "360", "--data-dir", data, "--replay", input, "--screenshot", shot});
  ASSERT_EQ(run.exitCode, 0) << ProgramRun::logOf(data);
  std::string error;
  auto image = RgbaImage::load(shot, error);
  ASSERT_TRUE(image) << error;
  // Upright, about 9:16.
  EXPECT_NEAR(double(image->width) / image->height, 9.0 / 16.0, 0.02) << image->width << "x" << image->height;
  // The menu's orange Play button below the middle, on the night sky.
  EXPECT_TRUE(near(at(*image, 0.5, 660.0 / 960.0), {0xF2, 0xA5, 0x41}, 30));
  Rgb sky = at(*image, 0.05, 0.2);
  EXPECT_LT(sky.r + sky.g, sky.b * 2) << "not the sky: " << sky.r << "," << sky.g << "," << sky.b;
}

}  // namespace
