// The boot splash starts on its third frame and loads the next scene after its length, once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/scene/SceneBuilder.h"
#include "ui/LogoSplash.h"
#include "ui/anim/UIAnimationScale.h"
#include "ui/support/UiWorld.h"

using namespace engine;

namespace {

// Each test runs against a content directory of its own holding one small scene, "next", which the
// splash is set to load. SetUp leaves the splash on an inactive object, so a test first sets its
// fields, then activates it and steps frames. A scene-loaded listener counts arrivals of "next",
// which lets the tests tell one load from none or two.
class LogoSplashTest : public uitest::UiWorld {
protected:
  void SetUp() override {
    UiWorld::SetUp();
    // The process id and this counter keep directories apart between parallel runs and between
    // repeated SetUp calls in one test.
    static int n = 0;
    content = std::filesystem::temp_directory_path() / ("tw-splash-" + std::to_string(getpid()) + "-" + std::to_string(n++));
    std::filesystem::create_directories(content / "scenes");
    std::ofstream(content / "scenes" / "next.json") << R"({"objects": [{"name": "Menu"}]})";
    SceneBuilder::setContentRoot(content.string());
    SceneBuilder::clearCache();
    SceneManager::setBuildScenes({"boot", "next"});
    nextLoads = 0;
    loads = SceneManager::sceneLoaded().addListener([this](Scene* s) {
      if (s && s->name() == "next") ++nextLoads;
    });
    GameObject* o = GameObject::create("Boot");
    o->setActive(false);
    splash = o->addComponent<LogoSplash>();
    splash->nextSceneName = "next";
  }
  void TearDown() override {
    // The world goes down first, while the scene files it was given still exist.
    UiWorld::TearDown();
    SceneManager::setBuildScenes({});
    std::filesystem::remove_all(content);
  }
  bool nextIsActive() const {
    Scene* s = SceneManager::activeScene();
    return s && s->name() == "next";
  }

  std::filesystem::path content;
  LogoSplash* splash = nullptr;
  Subscription loads;
  int nextLoads = 0;
};

}  // namespace

// The animation starts on the third frame (t = 3/60); the scene follows splashLength later.
TEST_F(LogoSplashTest, LoadsTheNextSceneAfterItsLength) {
  struct Case {
    float length;
  };
  for (Case c : {Case{2.5f}, Case{0.5f}}) {
    SCOPED_TRACE(c.length);
    // The fixture is already set up here, so each length closes that world and opens a fresh one
    // with zero loads.
    TearDown();
    SetUp();
    splash->splashLength = c.length;
    GameObject* logo = GameObject::create("Logo");
    logo->setActive(false);
    auto* zoom = logo->addComponent<UIAnimationScale>();
    // With its own start off, started can only turn true through the splash.
    zoom->autoStart = false;
    splash->zoom = Ref<UIAnimation>(zoom);
    logo->setActive(true);
    splash->gameObject()->setActive(true);
    frames(2);
    EXPECT_FALSE(zoom->started) << "not before the third frame";
    frames(1);
    EXPECT_TRUE(zoom->started);
    const double started = Time::time();
    // The reference reads null once the splash is destroyed, where the plain pointer would dangle.
    Ref<LogoSplash> alive(splash);
    // For a length of 2.5 the checks fall 2.4 and 2.6 seconds after the start, six frames either
    // side of the load.
    until(started + c.length - 0.1);
    EXPECT_FALSE(splash->ready);
    EXPECT_EQ(nextLoads, 0);
    until(started + c.length + 0.1);
    EXPECT_EQ(nextLoads, 1);
    EXPECT_TRUE(nextIsActive());
    EXPECT_EQ(alive.get(), nullptr) << "the splash scene was replaced";
  }
}

TEST_F(LogoSplashTest, ATapSkipsAndTheLaterScheduledLoadDoesNothing) {
  splash->gameObject()->setActive(true);
  frames(4);
  LogCapture log;
  splash->tap();
  EXPECT_TRUE(splash->ready);
  splash->tap();  // the load happens at the next frame start: the splash is still there
  EXPECT_TRUE(log.contains("Skip"));
  // Running on well after the taps gives a second load time to show in the count.
  until(4.0);
  EXPECT_EQ(nextLoads, 1) << "tapped twice, loaded once";
}

TEST_F(LogoSplashTest, SkipOffIgnoresTaps) {
  splash->skip = false;
  splash->gameObject()->setActive(true);
  frames(4);
  splash->tap();
  frames(2);
  EXPECT_EQ(nextLoads, 0);
  EXPECT_FALSE(splash->ready);
}

TEST_F(LogoSplashTest, TestModeRepeatsAndAnEmptyNameOnlyMarksReady) {
  splash->test = true;
  splash->splashLength = 0.5f;
  splash->gameObject()->setActive(true);
  // The first round is due at about 0.55 s, so 3 s leaves room for repeats.
  until(3.0);
  EXPECT_EQ(nextLoads, 0) << "the test splash never leaves";
  EXPECT_FALSE(splash->ready);
  EXPECT_TRUE(splash->isInvoking("loadGame")) << "it scheduled itself again";

  splash->test = false;
  splash->nextSceneName.clear();
  splash->loadGame();
  EXPECT_TRUE(splash->ready);
  // A requested load would happen at the next frame start, so two frames would reveal it.
  frames(2);
  EXPECT_EQ(nextLoads, 0);
}
