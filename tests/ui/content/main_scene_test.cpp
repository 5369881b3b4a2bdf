// The game's main scene: the main menu is the screen shown at start and the banner view
// slides a notification in and out.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/core/Find.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/ui/Text.h"
#include "ui/InGameNotificator.h"
#include "ui/UIScreen.h"
#include "ui/UIScreenSystem.h"
#include "ui/support/UiWorld.h"

using namespace engine;

namespace {
class MainSceneTest : public uitest::UiWorld {
protected:
  void SetUp() override {
    UiWorld::SetUp();
    SceneBuilder::setContentRoot((std::filesystem::path(TW_SOURCE_DIR) / "game" / "content").string());
    std::string error;
    auto built = SceneBuilder::buildFile("scenes/main.json", error);
    ASSERT_TRUE(built) << error;
    SceneBuilder::attach(scene, std::move(*built));
  }
};
}  // namespace

TEST_F(MainSceneTest, ShowsTheMainMenuAndSlidesBannersThrough) {
  frames(2);
  ASSERT_TRUE(UIScreenSystem::hasInstance());
  UIScreen* menu = UIScreenSystem::i()->getActiveScreen();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->gameObject()->name(), "MainMenu");
  EXPECT_TRUE(menu->gameObject()->activeInHierarchy());
  GameObject* title = findObject("/UI/SafeArea/MainMenu/Title");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->getComponent<Text>()->text(), "Tumblewisp");
  EXPECT_NE(findObject("/UI/SafeArea/MainMenu/Play"), nullptr);

  ASSERT_TRUE(InGameNotificator::hasInstance());
  InGameNotificator* banner = InGameNotificator::i();
  EXPECT_FALSE(banner->gameObject()->activeSelf()) << "idle: hidden";
  const float rest = banner->animRoot->anchoredPosition().y;
  const float out = banner->outScreenPosition->anchoredPosition().y;
  ASSERT_GT(out, rest) << "the banner comes down from above";
  // The scene loads its first level at start, and a level load holds banners back until it ends.
  for (int i = 0; i < 300 && !banner->okToShowNow; ++i) frames(1);
  ASSERT_TRUE(banner->okToShowNow);
  banner->show(std::make_shared<NotificationContent>("", "Daily reward ready"));
  EXPECT_TRUE(banner->gameObject()->activeSelf());
  EXPECT_EQ(banner->notifyText->text(), "Daily reward ready");
  const double t0 = Time::time();
  until(t0 + banner->animDuration * 0.2);  // early in the slide, before any overshoot
  EXPECT_GT(banner->animRoot->anchoredPosition().y, rest);
  until(t0 + banner->animDuration + banner->displayDuration * 0.5);
  EXPECT_NEAR(banner->animRoot->anchoredPosition().y, rest, 1e-3);
  until(t0 + banner->displayDuration + 2 * banner->animDuration + 0.2);
  EXPECT_FALSE(banner->gameObject()->activeSelf());
}
