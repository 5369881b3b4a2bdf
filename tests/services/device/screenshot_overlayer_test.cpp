// The store-screenshot overlay is a debug tool: only where debug tools are allowed does the
// game's scene load beside the overlay's, which stays.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/scene/SceneBuilder.h"
#include "framework/core/Version.h"
#include "services/ScreenshotOverlayer.h"

using namespace engine;

namespace {

// Gives the scene loader a temporary content folder with one small scene, and starts in a scene
// named "Overlay".
class OverlayerTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "tw-overlayer-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    std::filesystem::create_directories(dir / "scenes");
    // The file name is the scene name that nextScene asks for below.
    std::ofstream(dir / "scenes" / "game.json") << R"({"objects": [{"name": "GameThing"}]})";
    SceneBuilder::setContentRoot(dir.string());
    engine_ = std::make_unique<Engine>();
    SceneManager::createScene("Overlay");
  }
  void TearDown() override {
    engine_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::filesystem::path dir;
  std::unique_ptr<Engine> engine_;
};

TEST_F(OverlayerTest, TheGameLoadsUnderTheOverlayOnlyWhereDebugToolsAreAllowed) {
  // DEBUG has to come last: it loads the "game" scene, and the other two modes expect that scene
  // to be absent.
  for (auto mode : {Version::Mode::PRODUCTION, Version::Mode::BETA, Version::Mode::DEBUG}) {
    SCOPED_TRACE(int(mode));
    GameObject::create("Version")->addComponent<Version>()->mode = mode;
    GameObject* root = GameObject::create("Overlay");
    // Kept inactive until its fields are set, so that the component does not wake without its root
    // and scene name.
    root->setActive(false);
    auto* overlayer = root->addComponent<ScreenshotOverlayer>();
    overlayer->overlayRoot = Ref<GameObject>(root);
    overlayer->nextScene = "game";
    root->setActive(true);
    // One frame lets the overlayer act on the mode before the checks.
    engine_->step();
    bool on = mode == Version::Mode::DEBUG;
    EXPECT_EQ(overlayer->_loaded(), on);
    EXPECT_EQ(SceneManager::getSceneByName("game") != nullptr, on);
    EXPECT_TRUE(SceneManager::getSceneByName("Overlay")) << "the overlay's scene stays";
    // Removes this round's overlayer, and the step after it lets the destruction take effect
    // before the next mode is tried.
    Object::destroy(root);
    engine_->step();
  }
}

}  // namespace
