#pragma once
// What shows LocalAds' pages: the full-screen ad with its countdown and close button, the banner
// strip, the offer wall and the network's test page. The engine knows no scenes, so a scene
// behaviour installs itself here; without one an ad cannot show and reports a show failure.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/services/AdService.h"

namespace engine {

struct AdPage {
  AdFormat format = AdFormat::Interstitial;
  std::string adUnitId;
  std::string title;    // the advertised thing
  std::string caption;  // a line under it
  std::string image;    // a sprite resource; empty for none
  // The countdown: a rewarded ad pays once it ran out; an interstitial can be closed after it.
  double seconds = 5;
  bool personalised = false;  // chosen from what is known of the player (only with consent)
};

struct AdOutcome {
  bool watchedToEnd = false;  // the countdown ran out before the page closed
  bool clicked = false;       // the player opened the advertised thing
};

struct AdOffer {
  std::string id;
  std::string title;
  double reward = 0;
  bool done = false;  // paid already; it pays once
};

class AdPresenter {
public:
  virtual ~AdPresenter() = default;

  // Shows the page; `answer` runs once, on the main thread, when it closes (also when it goes
  // away unanswered: not watched).
  using Answer = std::function<void(AdOutcome outcome)>;
  virtual void presentAd(const AdPage& page, Answer answer) = 0;
  virtual bool isPresentingAd() const = 0;
  virtual void showBanner(const AdPage& page) = 0;
  virtual void hideBanner() = 0;
  // The offers; `answer` runs once with the offer the player completed, or none when closed.
  using OfferAnswer = std::function<void(std::optional<std::string> offerId)>;
  virtual void presentOfferWall(const std::vector<AdOffer>& offers, OfferAnswer answer) = 0;
  virtual void presentTestSuite(const std::vector<std::string>& lines) = 0;

  // The presenter asked from now on (not owned); null uninstalls.
  static void install(AdPresenter* presenter);
  // Uninstalls it when it is the installed one.
  static void uninstall(AdPresenter* presenter);
  static AdPresenter* installed();
};

}  // namespace engine
