// Texts filled from stored preferences, and the video view's still.
#include <gtest/gtest.h>

#include <filesystem>

#include "../support/UiWorld.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "ui/FillTemplateFromPrefs.h"
#include "ui/UIVideo.h"

namespace uitest {
namespace {

using namespace engine;

TEST_F(UiWorld, FillTemplateFromPrefsTakesStoredTextsOrDefaults) {
  Prefs::deleteAll();
  Prefs::setString("player_name", "Ada");
  GameObject* g = GameObject::create("Greeting");
  g->setActive(false);
  Text* t = g->addComponent<Text>();
  t->setText("Hi ${name} of ${team}, ${left}");
  auto* f = g->addComponent<FillTemplateFromPrefs>();
  f->fillOnEnable = true;
  f->bindings.push_back({});
  f->bindings.back().templateKey = "name";
  f->bindings.back().prefsKey = "player_name";
  f->bindings.back().defValue = "you";
  f->bindings.push_back({});
  f->bindings.back().templateKey = "team";
  f->bindings.back().prefsKey = "player_team";
  f->bindings.back().defValue = "Wisps";
  g->setActive(true);
  EXPECT_EQ(t->text(), "Hi Ada of Wisps, ${left}") << "a placeholder without a binding stays";
  // The template is kept: a later fill sees a changed preference.
  Prefs::setString("player_name", "Bo");
  f->fill();
  EXPECT_EQ(t->text(), "Hi Bo of Wisps, ${left}");
  Prefs::deleteAll();
}

TEST_F(UiWorld, UIVideoShowsTheStillBesideTheFileOrNothing) {
  struct Case {
    std::string path;
    std::string url;
    std::string still;
  } cases[] = {{"/tmp/a/intro.webm", "file:///tmp/a/intro.webm", "/tmp/a/intro.png"},
               {"file:///tmp/b/clip.mp4", "file:///tmp/b/clip.mp4", "/tmp/b/clip.png"}};
  GameObject* g = GameObject::create("Video");
  auto* raw = g->addComponent<RawImage>();
  auto* video = g->addComponent<UIVideo>();
  for (const Case& c : cases) {
    int prepared = 0;
    video->SetToURL(c.path, [&] { ++prepared; });
    EXPECT_EQ(video->url, c.url);
    EXPECT_EQ(UIVideo::stillPathFor(c.url), c.still);
    EXPECT_EQ(prepared, 1);
    EXPECT_EQ(raw->texture, nullptr) << "no still beside it: nothing shows";
    EXPECT_FALSE(raw->enabled());
  }
  // A PNG beside the file is shown, and the prepared video plays by itself.
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "tw_uivideo";
  std::filesystem::create_directories(dir);
  std::filesystem::copy_file(std::filesystem::path(TW_SOURCE_DIR) / "game/content/sprites/coin.png", dir / "intro.png",
                             std::filesystem::copy_options::overwrite_existing);
  video->SetToURL((dir / "intro.webm").string());
  ASSERT_NE(raw->texture, nullptr);
  EXPECT_TRUE(raw->enabled());
  frames(1);
  EXPECT_TRUE(video->playing);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace uitest
