// Placement views over the manager with the game's own bouncing-wisp GIF and video served
// locally: a view made before any advert fills itself when its placement is ready and shows
// the picture only once decoded, hiding a view picks its next advert (counting a chance),
// a view without a target of the advert's type shows an empty frame, a click reaches the
// advert's link, and the video target plays when driven directly (no "mp4" advert is offered
// on this platform).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "CrossPromoFixture.h"
#include "engine/core/Transform.h"
#include "engine/media/GifPlayer.h"
#include "engine/media/VideoPlayer.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "progression/crosspromo/CrossPromoPlacementTargets.h"
#include "progression/crosspromo/CrossPromoPlacementView.h"
#include "ui/UIVideo.h"

namespace crosspromotest {
namespace {

// Binary mode keeps the media bytes unchanged. A file that cannot be opened gives an empty string,
// which would show up later as a picture or video that does not decode.
std::string contentFile(const char* name) {
  std::ifstream in(std::string(TW_SOURCE_DIR) + "/game/content/media/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class PlacementViewTest : public CrossPromoTest {
protected:
  // The choice goes by the path's ending alone, since the fixture labels each answer image/png. An
  // advert of type "gif" with a .png address therefore receives a real PNG, which the decoding
  // test uses.
  std::string body(const std::string& path) override {
    if (path.ends_with(".gif")) return contentFile("wisp_bounce.gif");
    if (path.ends_with(".avi")) return contentFile("wisp_bounce.avi");
    return tinyPng();
  }
  engine::GameObject* child(engine::GameObject* parent, const char* name) {
    engine::GameObject* g = engine::GameObject::create(name);
    g->addComponent<engine::RectTransform>()->setSizeDelta({150, 100});
    g->transform()->setParent(parent->transform(), false);
    return g;
  }
  // A view of the "menu" placement with a picture target and a video target, inactive until
  // `show`.
  void makeView(bool withGif = true) {
    viewObject = engine::GameObject::create("View");
    // The object is switched off before the view component is added, so the view does not wake up
    // while its placement, root and targets are still unset. show(true) activates it once the
    // wiring is complete.
    viewObject->setActive(false);
    viewObject->addComponent<engine::RectTransform>();
    root = child(viewObject, "Panel");
    detail = child(root, "Detail")->addComponent<engine::Text>();
    view = viewObject->addComponent<CrossPromoPlacementView>();
    view->placementId = "menu";
    view->placementRoot = engine::Ref<engine::GameObject>(root);
    view->detailText = engine::Ref<engine::Text>(detail);
    // Without the picture target, gif, gifImage and gifPlayer stay null, so a test that passes
    // false must not touch them.
    if (withGif) {
      engine::GameObject* g = child(root, "Gif");
      gifImage = g->addComponent<engine::RawImage>();
      gifPlayer = g->addComponent<engine::GifPlayer>();
      gif = g->addComponent<CrossPromoGifPlacementTarget>();
      gif->gifPlayer = engine::Ref<engine::GifPlayer>(gifPlayer);
      gif->image = engine::Ref<engine::RawImage>(gifImage);
      view->placementTarget.push_back(engine::Ref<CrossPromoPlacementTargetBase>(gif));
    }
    engine::GameObject* v = child(root, "Video");
    v->addComponent<engine::RawImage>();
    uiVideo = v->addComponent<UIVideo>();
    video = v->addComponent<CrossPromoVideoPlacementTarget>();
    video->videoPlayer = engine::Ref<UIVideo>(uiVideo);
    view->placementTarget.push_back(engine::Ref<CrossPromoPlacementTargetBase>(video));
  }
  void show(bool on) {
    // Activation is followed by two frames so that the view and its targets have had their updates
    // before a test looks at them.
    viewObject->setActive(on);
    frames(2);
  }
  std::string menuAd(const std::string& id, const std::string& more = "") {
    return ad(id, R"("detail": "Try )" + id + "!\"" + (more.empty() ? "" : ", " + more));
  }

  // These pointers are set by makeView() and own nothing: the objects belong to the scene, so they
  // must not be used after launch() builds a new one.
  engine::GameObject* viewObject = nullptr;
  engine::GameObject* root = nullptr;
  engine::Text* detail = nullptr;
  CrossPromoPlacementView* view = nullptr;
  engine::RawImage* gifImage = nullptr;
  engine::GifPlayer* gifPlayer = nullptr;
  CrossPromoGifPlacementTarget* gif = nullptr;
  UIVideo* uiVideo = nullptr;
  CrossPromoVideoPlacementTarget* video = nullptr;
};

TEST_F(PlacementViewTest, AViewShownBeforeItsAdvertFillsItselfAndShowsThePictureOnceDecoded) {
  makeView();
  show(true);
  // The view hides its panel, not its own object, so it stays active and can fill itself when the
  // advert arrives.
  EXPECT_FALSE(root->activeSelf()) << "nothing to show yet";
  load(ads({menuAd("bubblepop")}));
  ASSERT_TRUE(root->activeSelf());
  EXPECT_EQ(view->_activePlacementTarget.get(), gif);
  EXPECT_TRUE(gif->gameObject()->activeSelf());
  EXPECT_FALSE(video->gameObject()->activeSelf());
  EXPECT_EQ(detail->text(), "Try bubblepop!");
  // The player reads the cached copy on disk, not the server: the file name is the key made from
  // the address and the "gif" extension, inside the data folder's cache directory.
  EXPECT_EQ(gifPlayer->fileName, "file://" + (dir / "data" / "WWWCache" / WWWCache::URLToCacheKey(url("/bubblepop.gif"), "gif")).string());
  ASSERT_TRUE(gifPlayer->isReady()) << gifPlayer->error();
  EXPECT_GT(gifPlayer->frameCount(), 1);
  EXPECT_FLOAT_EQ(gifImage->color().a, 1) << "shown once decoded";
  EXPECT_TRUE(gifPlayer->isPlaying());
  // Opening the view with nothing to offer cost no chance; the fill after loading counts the first
  // one.
  EXPECT_EQ(engine::Prefs::getInt("CP_SHOWCOUNT_bubblepop"), 1);

  view->OnClick();
  EXPECT_EQ(opened, std::vector<std::string>{"https://games.example/bubblepop"});
  EXPECT_EQ(engine::Prefs::getInt("CP_CLICKCOUNT_bubblepop"), 1);
}

TEST_F(PlacementViewTest, APictureThatDoesNotDecodeStaysInvisible) {
  makeView();
  show(true);
  // The download succeeds, so the advert is offered and the panel opens, but the bytes are a PNG
  // and the GIF player cannot decode them. The image then keeps alpha 0 instead of showing a blank
  // rectangle.
  load(ads({ad("broken", R"("url": ")" + url("/broken.png") + "\"")}));
  ASSERT_TRUE(root->activeSelf());
  EXPECT_FALSE(gifPlayer->isReady());
  EXPECT_FLOAT_EQ(gifImage->color().a, 0);
}

TEST_F(PlacementViewTest, HidingTheViewPicksItsNextAdvert) {
  makeView();
  // Shown at every second chance: the pick when the advert becomes ready counts the first.
  load(ads({menuAd("second", R"("show": 2)")}));
  show(true);
  EXPECT_FALSE(root->activeSelf());
  // Loading and the first show together make one pick. Chance 1 of an interval of 2 is not due, so
  // the panel stays off.
  EXPECT_EQ(engine::Prefs::getInt("CP_SHOWCOUNT_second"), 1);
  show(false);
  // Hiding made the pick for chance 2, which is due. activeSelf() reads the panel's own flag, so
  // it can be true while the view above it is inactive.
  EXPECT_TRUE(root->activeSelf()) << "picked while hidden, for the next show";
  show(true);
  EXPECT_EQ(engine::Prefs::getInt("CP_SHOWCOUNT_second"), 2);
  EXPECT_TRUE(gifPlayer->isReady());
  show(false);
  // This hide makes chance 3, which is not a multiple of 2, so the panel is switched off again.
  EXPECT_FALSE(root->activeSelf()) << "its turn is over";
  EXPECT_EQ(engine::Prefs::getInt("CP_SHOWCOUNT_second"), 3);
}

TEST_F(PlacementViewTest, AViewWithoutATargetOfTheAdvertsTypeShowsAnEmptyFrame) {
  // Only the video target is present, so the gif advert finds nothing to display it.
  makeView(false);
  show(true);
  load(ads({menuAd("nogif")}));
  EXPECT_TRUE(root->activeSelf());
  EXPECT_EQ(detail->text(), "");
  EXPECT_EQ(view->_activePlacementTarget.get(), nullptr);
  EXPECT_FALSE(video->gameObject()->activeSelf());
  // Clicks go through the active target, and with none set the advert's link stays closed.
  view->OnClick();
  EXPECT_TRUE(opened.empty());
}

TEST_F(PlacementViewTest, TheVideoTargetPlaysWhenDrivenDirectly) {
  makeView();
  auto* player = engine::GameObject::create("Lent player")->addComponent<engine::VideoPlayer>();
  // The player is handed to the manager before the target is prepared, because preparing borrows
  // it from there.
  manager->videoPlayer = engine::Ref<engine::VideoPlayer>(player);
  show(true);
  load(ads({ad("clip", R"("type": "mp4", "url": ")" + url("/clip.avi") + R"(", "detail": "Watch")")}));
  EXPECT_FALSE(root->activeSelf()) << "no mp4 advert is offered here";
  // An unsupported advert is still listed in adList, which is how the test gets hold of it without
  // a pick.
  ASSERT_EQ(manager->adList.size(), 1u);
  std::shared_ptr<CrossPromoAd> clip = manager->adList[0];
  // The media of an unsupported advert are never fetched: fetched here as a view would need them.
  bool fetched = false;
  // The lambda captures nothing on purpose: it is a temporary that is gone once this statement
  // ends, while the coroutine runs on. The address and the pointer are parameters, which are
  // copied into the coroutine's frame; "fetched" itself lives until the test returns.
  manager->startCoroutine([](std::string u, bool* done) -> engine::Routine {
    co_await WWWCache::WaitForCache(u, "mp4");
    *done = true;
  }(clip->url, &fetched));
  settle();
  ASSERT_TRUE(fetched);
  ASSERT_TRUE(WWWCache::IsURLCached(clip->url));

  video->PrepareAdvertisement(clip);
  EXPECT_EQ(uiVideo->player.get(), player) << "the manager's player is lent";
  EXPECT_TRUE(player->isPrepared()) << player->error();
  // Preparing opens the clip but does not start it; playback and the show count wait for
  // ShowAdvertisement().
  EXPECT_FALSE(video->playStarted);
  video->ShowAdvertisement();
  EXPECT_TRUE(video->playStarted);
  EXPECT_TRUE(video->contentShown);
  EXPECT_EQ(engine::Prefs::getInt("CP_SHOWCOUNT_clip"), 1);
  frames(30);
  EXPECT_TRUE(player->isPlaying());
  // A frame number above 0 proves that the clip advances over the 30 frames, which isPlaying()
  // alone would not show.
  EXPECT_GT(player->frame(), 0);
}

}  // namespace
}  // namespace crosspromotest
