// The banner's timeline: slide in, rest, slide out, the pause before the next one, blocking
// and allowing, replacing and cancelling.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "audio/SoundFXManager.h"
#include "audio/SoundFXSingle.h"
#include "ui/support/UiWorld.h"
#include "ui/InGameNotificator.h"

using namespace engine;

namespace {

class BannerTest : public uitest::UiWorld {
protected:
  void SetUp() override {
    UiWorld::SetUp();
    GameObject* go = GameObject::create("Banner");
    go->addComponent<RectTransform>();
    banner = go->addComponent<InGameNotificator>();
    root = makeRect("Root", go, {0, 0});
    out = makeRect("Out", go, {0, 200});
    banner->animRoot = Ref<RectTransform>(root);
    banner->outScreenPosition = Ref<RectTransform>(out);
    banner->displayDuration = 1.0f;
    banner->animDuration = 0.5f;
    banner->timeBetweenNotifies = 0.5f;
    banner->easingIn = Ease::Linear;
    banner->easingOut = Ease::Linear;
    go->setActive(false);
  }
  static std::shared_ptr<NotificationContent> content(const std::string& text) {
    return std::make_shared<NotificationContent>("", text);
  }
  std::string shown() const {
    std::string s;
    for (auto& t : banner->shownTexts()) s += t;
    return s;
  }
  float y() const { return root->anchoredPosition().y; }

  InGameNotificator* banner = nullptr;
  RectTransform* root = nullptr;
  RectTransform* out = nullptr;
};

}  // namespace

// One banner: 0.5 s in, 1 s rest, 0.5 s out; three shown together follow each other with a
// 0.5 s pause between the end of one and the start of the next.
TEST_F(BannerTest, BannersQueueAndFollowTheirTimeline) {
  banner->show(content("A"));
  banner->show(content("B"));
  banner->show(content("C"));
  EXPECT_EQ(shown(), "A");
  EXPECT_TRUE(banner->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(y(), 200) << "a banner starts out of view";

  struct Step {
    double at;
    std::string shown;
    bool active;
    float yMin, yMax;  // where the root is
  };
  const Step steps[] = {
      {0.25, "A", true, 1, 199},     // sliding in
      {1.00, "A", true, 0, 0},       // resting
      {1.75, "A", true, 1, 199},     // sliding out
      {2.30, "A", false, 0, 0},      // ended, back at rest, next waits
      {2.60, "AB", true, 1, 199},    // B sliding in
      {4.90, "AB", false, 0, 0},     // B ended
      {5.30, "ABC", true, 1, 199},   // C
      {7.50, "ABC", false, 0, 0},
  };
  for (const Step& s : steps) {
    until(s.at);
    SCOPED_TRACE(s.at);
    EXPECT_EQ(shown(), s.shown);
    EXPECT_EQ(banner->gameObject()->activeSelf(), s.active);
    EXPECT_GE(y(), s.yMin);
    EXPECT_LE(y(), s.yMax);
  }
  EXPECT_EQ(banner->currentNotification, nullptr);
  EXPECT_TRUE(banner->queue.empty());
}

TEST_F(BannerTest, BlockedBannersWaitAndStartWhenAllowed) {
  banner->setOkToshow(false);
  banner->show(content("A"));
  until(1.0);
  EXPECT_EQ(shown(), "") << "blocked: queued only";
  EXPECT_FALSE(banner->gameObject()->activeSelf());
  banner->setOkToshow(true);
  EXPECT_EQ(shown(), "A") << "allowing starts it at once";
}

// A started chain runs to its end even when banners get blocked in between.
TEST_F(BannerTest, AStartedChainRunsOnWhileBlocked) {
  banner->show(content("A"));
  banner->show(content("B"));
  banner->setOkToshow(false);
  until(2.8);
  EXPECT_EQ(shown(), "AB");
  banner->show(content("C"));  // joins the running chain
  until(5.6);
  EXPECT_EQ(shown(), "ABC");
  until(8.0);
  EXPECT_EQ(banner->currentNotification, nullptr) << "the chain has ended";
  banner->show(content("D"));
  until(9.0);
  EXPECT_EQ(shown(), "ABC") << "from idle, a new banner waits while blocked";
  EXPECT_EQ(banner->queue.size(), 1u);
}

// Allowing while one shows and one waits replaces the one on screen without its ending step.
TEST_F(BannerTest, AllowingReplacesTheBannerOnScreen) {
  banner->show(content("A"));
  until(0.25);  // A is sliding in
  banner->setOkToshow(false);
  banner->show(content("B"));
  banner->setOkToshow(true);
  EXPECT_EQ(shown(), "AB");
  until(1.0);
  EXPECT_FLOAT_EQ(y(), 0) << "B rests where A would have, not where A was caught mid-slide";
  until(2.1);  // A's own ending would have fallen at 2.0
  EXPECT_TRUE(banner->gameObject()->activeSelf()) << "B is on screen";
  EXPECT_EQ(banner->currentNotification->text, "B");
  until(2.5);
  EXPECT_FALSE(banner->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(y(), 0) << "the rest position is the one before A, not a mid-slide one";
}

TEST_F(BannerTest, CancellingTheBannerOnScreenHidesItAndMovesOn) {
  auto a = content("A");
  banner->show(a);
  banner->show(content("B"));
  until(0.25);
  banner->cancel(a);
  EXPECT_FALSE(banner->gameObject()->activeSelf()) << "hidden at once";
  EXPECT_FLOAT_EQ(y(), 0) << "back at rest";
  until(0.6);
  EXPECT_EQ(shown(), "A");
  until(0.85);
  EXPECT_EQ(shown(), "AB") << "the next one starts after the pause";

  // Cancelling a queued content drops it; an unknown one changes nothing.
  auto c = content("C");
  banner->show(c);
  banner->cancel(c);
  banner->cancel(content("Z"));
  EXPECT_TRUE(banner->queue.empty());
  EXPECT_EQ(banner->currentNotification->text, "B");
}

TEST_F(BannerTest, EmptyContentsAreIgnored) {
  banner->show(nullptr);
  banner->show(content(""));
  EXPECT_EQ(shown(), "");
  EXPECT_TRUE(banner->queue.empty());
  EXPECT_EQ(banner->currentNotification, nullptr);
}

// Without a banner root (or tweens) a banner still ends after its full time.
TEST_F(BannerTest, WithoutARootTheBannerStillTimesOut) {
  banner->animRoot.reset();
  banner->show(content("A"));
  banner->show(content("B"));
  until(1.9);
  EXPECT_EQ(shown(), "A");
  until(2.6);
  EXPECT_EQ(shown(), "AB");
}

// The content's own sound, else the default one, starts soundFxDelay after the banner.
TEST_F(BannerTest, PlaysTheContentSoundOrTheDefault) {
  GameObject* sounds = GameObject::create("Sounds");
  sounds->setActive(false);
  auto* own = GameObject::create("Chime", sounds)->addComponent<SoundFXSingle>();
  auto* fallback = GameObject::create("Ping", sounds)->addComponent<SoundFXSingle>();
  sounds->addComponent<SoundFXManager>();
  sounds->setActive(true);
  banner->defaultSoundFxId = "Ping";
  banner->soundFxDelay = 0.2f;

  auto withSound = content("A");
  withSound->soundFxId = "Chime";
  banner->show(withSound);
  EXPECT_TRUE(own->isInvoking("play"));
  EXPECT_FALSE(fallback->isInvoking("play"));
  until(2.6);
  banner->show(content("B"));
  EXPECT_TRUE(fallback->isInvoking("play")) << "no sound of its own: the default";
}
