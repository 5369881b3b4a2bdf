// Screen captures: each goes to the next slot of the ring at the end of its frame, opaque, and
// into the data folder; a screen that cannot be read keeps the ring as it was.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/DataFolder.h"
#include "engine/render/Texture.h"
#include "engine/services/Services.h"
#include "engine/services/SystemInfo.h"
#include "services/Screenshots.h"

using namespace engine;

namespace {

// Runs the Screenshots component through engine frames on a stub device whose screen reader
// returns a tiny generated picture. The fixture points the data folder at a fresh temporary
// directory and installs the stub before it builds the engine; a test then places a component with
// a ring size, asks for captures and steps a frame after each. A running counter sets the shade of
// the pictures, so the first byte of a slot tells which capture it holds.
class Screen : public SystemInfo {
public:
  std::string deviceId() override { return "test"; }
  std::string operatingSystem() const override { return "TestOS"; }
  int processorCount() const override { return 4; }
  int systemMemoryMB() const override { return 4000; }
  bool internetReachable() const override { return false; }
  int androidSdkLevel() const override { return 0; }
  bool openURL(std::string_view) override { return false; }
  void moveTaskToBack() override {}
};

class ScreenshotsTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "tw-screenshots-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    ASSERT_TRUE(DataFolder::setRoot(dir.string()));
    // Each read shows the next shade, half transparent.
    screen.setScreenReader([this]() -> std::shared_ptr<ScreenPixels> {
      // Returns before the counter moves, so a failed read uses up no shade.
      if (broken) return nullptr;
      auto px = std::make_shared<ScreenPixels>();
      px->width = 4;
      px->height = 2;
      // The increment comes first: the reads give 10, 20, 30, and 0 stays free for shade() to
      // report an empty slot. The byte would wrap at the 26th read (260 becomes 4).
      px->rgba.assign(4 * 2 * 4, uint8_t(++reads * 10));
      for (size_t i = 3; i < px->rgba.size(); i += 4) px->rgba[i] = 128;
      return px;
    });
    ServiceSet set;
    set.systemInfo = &screen;
    Services::install(set);
    engine_ = std::make_unique<Engine>();
    SceneManager::createScene("Screenshots");
  }
  void TearDown() override {
    engine_.reset();
    Services::install({});
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  Screenshots* place(int amount) {
    GameObject* g = GameObject::create("Screenshots");
    // Kept inactive until the amount is set, so activation never sees the default.
    g->setActive(false);
    auto* s = g->addComponent<Screenshots>();
    s->screenshotAmount = amount;
    g->setActive(true);
    engine_->step();
    return s;
  }
  void captureOnce(Screenshots* s) {
    s->capture();
    engine_->step();
  }
  static uint8_t shade(const std::shared_ptr<Texture>& t) { return t ? t->pixels()[0] : 0; }

  std::filesystem::path dir;
  Screen screen;
  std::unique_ptr<Engine> engine_;
  int reads = 0;
  bool broken = false;
};

TEST_F(ScreenshotsTest, CapturesFillTheRingInTurnAndReachTheDataFolder) {
  Screenshots* s = place(2);
  ASSERT_EQ(s->screenshots.size(), 2u);
  EXPECT_FALSE(s->get(0));
  // Shades 10 and 20 fill slots 0 and 1; 30 wraps round to slot 0 and leaves the next index at 1.
  for (int i = 0; i < 3; ++i) captureOnce(s);
  EXPECT_EQ(shade(s->get(0)), 30) << "the third capture replaced the first";
  EXPECT_EQ(shade(s->get(1)), 20);
  EXPECT_EQ(s->nextScreenshotIndex, 1);
  EXPECT_EQ(s->get(0)->pixels()[3], 255) << "captures are opaque";
  EXPECT_FALSE(s->get(2));
  EXPECT_FALSE(s->get(-1));
  for (int i : {0, 1}) {
    EXPECT_TRUE(std::filesystem::exists(dir / Screenshots::fileName(i))) << i;
  }

  // Slot 1 is next in turn, so a failed capture that still wrote or advanced would show in its
  // shade or in the index.
  broken = true;
  captureOnce(s);
  EXPECT_EQ(shade(s->get(1)), 20) << "an unreadable screen changes nothing";
  EXPECT_EQ(s->nextScreenshotIndex, 1);
}

TEST_F(ScreenshotsTest, TheRingHasAtLeastOneSlot) {
  Screenshots* s = place(0);
  EXPECT_EQ(s->screenshotAmount, 1);
  captureOnce(s);
  captureOnce(s);
  EXPECT_EQ(shade(s->get(0)), 20);
  EXPECT_EQ(s->nextScreenshotIndex, 0);
}

}  // namespace
