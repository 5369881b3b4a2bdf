// The level's props in the running game: the scarecrow ragdoll stands on its muscles beside
// the start, and the goal rope is drawn as a strip between its posts.
#include <gtest/gtest.h>

#include <string>

#include "ImageDiff.h"
#include "ProgramRun.h"

namespace {

// Pixels of a colour family inside a box of the image.
int countPixels(const RgbaImage& image, int x0, int y0, int x1, int y1, bool (*match)(int r, int g, int b)) {
  int n = 0;
  for (int y = y0; y < y1 && y < image.height; ++y)
    for (int x = x0; x < x1 && x < image.width; ++x) {
      const uint8_t* p = &image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
      if (match(p[0], p[1], p[2])) ++n;
    }
  return n;
}

RgbaImage frameOf(const std::string& name, int frame, std::string& data, std::string& log) {
  data = ProgramRun::freshFolder(name);
  std::string shot = data + "/shot.png";
  ProgramRun run = ProgramRun::run({"--headless", "--replay", ProgramRun::sourcePath("tests/replays/level_1.replay"),
                                    "--frames", std::to_string(frame + 1), "--data-dir", data, "--screenshot",
                                    shot + "@" + std::to_string(frame)});
  EXPECT_EQ(run.exitCode, 0) << ProgramRun::logOf(data);
  log = ProgramRun::logOf(data);
  std::string error;
  auto image = RgbaImage::load(shot, error);
  EXPECT_TRUE(image) << error;
  return image ? *image : RgbaImage();
}

TEST(LevelProps, TheScarecrowStandsOnItsMusclesBesideTheStart) {
  std::string data, log;
  // Three seconds into the run the camera still shows the ground.
  RgbaImage frame = frameOf("props-scarecrow", 190, data, log);
  EXPECT_NE(log.find("MuscleRoot2D: Scarecrow follows its target tree with 5 muscles and 2 pins on 6 bodies"),
            std::string::npos)
      << log;
  ASSERT_GT(frame.width, 0);
  // Its orange head is up at its height (not lying on the ground): in the lower right of the
  // screen, well above the ground line.
  auto orange = [](int r, int g, int b) { return r > 200 && g > 100 && g < 190 && b < 100; };
  int head = countPixels(frame, 420, 640, 540, 720, orange);
  int fallen = countPixels(frame, 380, 760, 540, 840, orange);
  EXPECT_GT(head, 60) << "the frame is in " << data;
  EXPECT_LT(fallen, 20) << "the frame is in " << data;
}

TEST(LevelProps, TheGoalRopeIsDrawnAsAStripBetweenItsPosts) {
  std::string data, log;
  // Near the goal: the rope hangs across the top of the screen.
  RgbaImage frame = frameOf("props-rope", 520, data, log);
  EXPECT_NE(log.find("RopeMesh2D: Rope drawn as a strip of"), std::string::npos) << log;
  ASSERT_GT(frame.width, 0);
  auto tan = [](int r, int g, int b) { return r > 140 && r > b + 50 && g > 90 && g < r; };
  // Across the middle of the span the strip passes every column.
  int columns = 0;
  for (int x = 100; x < 440; x += 10)
    if (countPixels(frame, x, 150, x + 1, 260, tan) > 0) ++columns;
  EXPECT_GE(columns, 32) << "the frame is in " << data;
}

}  // namespace

namespace {

RgbaImage frameWithInput(const std::string& name, const std::string& input, int frame, std::string& data) {
  data = ProgramRun::freshFolder(name);
  std::string shot = data + "/shot.png";
  ProgramRun run = ProgramRun::run({"--headless", "--level", "level_1", "--input", ProgramRun::sourcePath(input),
                                    "--frames", std::to_string(frame + 1), "--data-dir", data, "--screenshot",
                                    shot + "@" + std::to_string(frame)});
  EXPECT_EQ(run.exitCode, 0) << ProgramRun::logOf(data);
  std::string error;
  auto image = RgbaImage::load(shot, error);
  EXPECT_TRUE(image) << error;
  return image ? *image : RgbaImage();
}

TEST(LevelProps, TheFingerCarriesTheScarecrowOffItsFeet) {
  std::string data;
  RgbaImage frame = frameWithInput("props-drag", "tests/program/drag_scarecrow.input", 275, data);
  ASSERT_GT(frame.width, 0);
  // Its sack body hangs under the finger, held at (300, 450) from the bottom; nothing of that
  // colour is there otherwise (the sky).
  auto sack = [](int r, int g, int b) { return r > 140 && r > b + 60 && g > 90 && g < r - 20; };
  EXPECT_GT(countPixels(frame, 285, 490, 320, 535, sack), 200) << "the frame is in " << data;
  // And no longer by the right wall.
  EXPECT_LT(countPixels(frame, 470, 780, 540, 870, sack), 30) << "the frame is in " << data;
}

}  // namespace
