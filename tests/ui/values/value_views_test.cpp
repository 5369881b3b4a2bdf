// Texts filled from stored preferences, and the video view.
#include <gtest/gtest.h>

#include <filesystem>

#include "../support/UiWorld.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "ui/FillTemplateFromPrefs.h"
#include "ui/UIVideo.h"
#include "engine/media/VideoPlayer.h"
#include "engine/render/RenderTexture.h"
#include "../../engine/media/MediaFiles.h"

namespace uitest {
namespace {

using namespace engine;

// One key is stored and one is not, so a single fill shows both the stored text and the default;
// ${left} has no binding at all.
TEST_F(UiWorld, FillTemplateFromPrefsTakesStoredTextsOrDefaults) {
  Prefs::deleteAll();
  Prefs::setString("player_name", "Ada");
  GameObject* g = GameObject::create("Greeting");
  // Kept inactive while the bindings are added, because fillOnEnable fills at the moment of
  // enabling.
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
  // The label now reads "Hi Ada of Wisps", with no ${name} left in it, so this fill can work only
  // from the template saved earlier.
  f->fill();
  EXPECT_EQ(t->text(), "Hi Bo of Wisps, ${left}");
  Prefs::deleteAll();
}

TEST_F(UiWorld, UIVideoPlaysIntoATextureOfItsSizeAndStartsAgainAfterTheEnd) {
  std::filesystem::path dir = mediatest::scratchFolder("uivideo");
  // Two frames at 10 per second make one pass of 0.2 s. Their colours differ so that a pixel tells
  // which frame is showing.
  const std::vector<mediatest::Rgb> colours = {{255, 0, 0}, {0, 0, 255}};
  mediatest::writeBytes(dir / "two.avi", mediatest::makeAvi(8, 6, 10, colours));
  const std::string path = (dir / "two.avi").string();
  engine::RectTransform* rt = makeRect("Video", nullptr);
  // Fractional on purpose: the texture size drops the fraction, giving 40 by 30, where rounding
  // would give 31 for the height.
  rt->setSizeDelta({40.3f, 30.9f});
  auto* raw = rt->gameObject()->addComponent<RawImage>();
  auto* player = rt->gameObject()->addComponent<VideoPlayer>();
  auto* video = rt->gameObject()->addComponent<UIVideo>();
  int ends = 0;
  Subscription s = player->loopPointReached.addListener([&] { ++ends; });

  struct Case {
    std::string path, url;
  } cases[] = {{path, "file://" + path}, {"file://" + path, "file://" + path}};
  // Weak, so that the test itself does not keep the old texture alive. It is empty in the first
  // pass, so the check bites in the second.
  std::weak_ptr<RenderTexture> earlier;
  for (const Case& c : cases) {
    int prepared = 0;
    video->SetToURL(c.path, [&] { ++prepared; });
    EXPECT_EQ(video->url(), c.url);
    // No frame has run since SetToURL, so the callback must have come before that call returned.
    EXPECT_EQ(prepared, 1);
    ASSERT_NE(video->renderTexture(), nullptr);
    EXPECT_TRUE(earlier.expired()) << "the texture of the earlier preparation goes";
    EXPECT_EQ(raw->texture, video->renderTexture());
    EXPECT_EQ(player->targetTexture, video->renderTexture());
    EXPECT_EQ(video->renderTexture()->width(), 40);
    EXPECT_EQ(video->renderTexture()->height(), 30);
    EXPECT_EQ(video->renderTexture()->getPixel(20, 15), Color32(255, 0, 0)) << "the first frame shows once prepared";
    earlier = video->renderTexture();
  }
  frames(1);
  EXPECT_TRUE(player->isPlaying()) << "a prepared video plays by itself";
  frames(60);  // a second: five passes of 0.2 s
  // Four and not five, which leaves room for a last pass that has not quite ended when the frames
  // run out.
  EXPECT_GE(ends, 4);
  EXPECT_TRUE(player->isPlaying()) << "and again after each end";
  video->Stop();
  const int stoppedAt = ends;
  // Half a second would hold two more ends if the video were still looping.
  frames(30);
  EXPECT_FALSE(player->isPlaying());
  EXPECT_EQ(ends, stoppedAt);

  // Init binds another player and gives it the view's texture.
  auto* other = GameObject::create("Manager's player")->addComponent<VideoPlayer>();
  video->Init(other);
  EXPECT_EQ(other->targetTexture, video->renderTexture());
  EXPECT_EQ(raw->texture, video->renderTexture());
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace uitest
