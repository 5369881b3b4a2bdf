#pragma once
// The pages of our own ad network (LocalAds): the full-screen ad with its countdown, the banner
// strip, the offer wall and the network's test page. It installs itself as the ad presenter
// while it exists. The ad page covers the screen on a canvas above the game's UI, so nothing
// under it takes taps or the back key; its countdown runs on unscaled time, since the game's
// time may stand still while an ad shows. Closing a rewarded ad before its countdown ends pays
// nothing, and its button says so. The back keys are bound in the scene to the close buttons.
#include <optional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/services/AdPresenter.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

class AdPages : public engine::Behaviour, public engine::AdPresenter {
  TW_CLASS(AdPages, engine::Behaviour)
public:
  engine::Ref<engine::GameObject> adPanel;
  engine::Ref<engine::Text> adTitle;
  engine::Ref<engine::Text> adCaption;
  engine::Ref<engine::Image> adImage;
  engine::Ref<engine::Text> adCountdown;   // what the countdown brings, and when
  engine::Ref<engine::Text> adCloseLabel;  // the close button's label
  engine::Ref<engine::Text> adNote;        // whether the ad was chosen from what is known of the player

  engine::Ref<engine::GameObject> bannerPanel;
  engine::Ref<engine::Text> bannerTitle;
  engine::Ref<engine::Text> bannerCaption;
  engine::Ref<engine::Image> bannerImage;
  // The screen that makes room for the banner: what it holds at its bottom edge rises by the
  // banner's height while the banner shows, so the banner covers none of its buttons.
  engine::Ref<engine::RectTransform> bannerRoom;
  // Children of bannerRoom that rise with the bottom edge though anchored elsewhere.
  std::vector<engine::Ref<engine::GameObject>> bannerAlsoRaises;

  engine::Ref<engine::GameObject> wallPanel;
  engine::Ref<engine::GameObject> wallRows;         // parent of the offer rows
  engine::Ref<engine::GameObject> wallRowPrototype;  // children "Title", "Reward", "Complete" (a button, its "Label")
  engine::Ref<engine::Text> wallEmpty;              // shown when there is no offer

  engine::Ref<engine::GameObject> suitePanel;
  engine::Ref<engine::Text> suiteText;

  void awake() override;
  void start() override;
  void update() override;
  void onDestroy() override;

  void presentAd(const engine::AdPage& page, Answer answer) override;
  bool isPresentingAd() const override { return _ad.has_value(); }
  void showBanner(const engine::AdPage& page) override;
  void hideBanner() override;
  bool isShowingBanner() const;
  void presentOfferWall(const std::vector<engine::AdOffer>& offers, OfferAnswer answer) override;
  void presentTestSuite(const std::vector<std::string>& lines) override;

  // Bound to the pages' close buttons.
  void closeAd();
  void closeWall();
  void closeSuite();
  // The player completes an offer of the open wall (its row's button).
  void completeOffer(const std::string& offerId);

  double secondsLeft() const { return _ad ? _ad->left : 0; }

private:
  struct OpenAd {
    engine::AdPage page;
    Answer answer;
    double left = 0;
  };
  void refreshAd();
  void hideAll();

  std::optional<OpenAd> _ad;
  // What rose for the banner, and by how much.
  std::vector<engine::Ref<engine::RectTransform>> _raised;
  float _raisedBy = 0;
  OfferAnswer _wallAnswer;
  std::vector<engine::Subscription> _rowClicks;
};
