#pragma once
// The ad network as the game sees it: what an ad-mediation SDK offers. Ads are asked for and
// shown by ad-unit id; every answer comes back through the listener of the unit's format, on a
// thread of the network's own (the listener marshals what it changes to the main loop). The
// program installs LocalAds, our own network, behind it.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class AdFormat { Rewarded, Interstitial, Banner };

const char* adFormatName(AdFormat format);

// What a callback is about. `impressionId` names one showing of an ad (empty for requests), so a
// listener can match the answers of one view and refuse a stray or repeated one.
struct AdInfo {
  std::string adUnitId;
  std::string impressionId;
};

struct AdError {
  std::string code;
  std::string message;
};

// The network's callbacks; each may run on the network's thread.
class AdListener {
public:
  virtual ~AdListener() = default;
  virtual void onAdRequestStarted(const AdInfo& /*ad*/) {}
  virtual void onAdAvailable(const AdInfo& /*ad*/) {}    // loaded: it can be shown
  virtual void onAdUnavailable(const AdInfo& /*ad*/) {}  // no fill, or nothing to load
  virtual void onAdShown(const AdInfo& /*ad*/) {}
  virtual void onAdClicked(const AdInfo& /*ad*/) {}
  virtual void onAdHidden(const AdInfo& /*ad*/) {}  // closed by the player
  virtual void onAdShowFailed(const AdInfo& /*ad*/, const std::string& /*impressionData*/) {}
  // Rewarded ads only, before hidden: whether it was watched to the end.
  virtual void onAdCompleted(const AdInfo& /*ad*/, bool /*userRewarded*/) {}
};

// Currency an offer of the offer wall reports as earned (on the network's thread).
class OfferWallListener {
public:
  virtual ~OfferWallListener() = default;
  virtual void onOfferWallCurrencyEarned(const std::string& placementId, const std::string& offerId, double amount) = 0;
};

class AdService {
public:
  virtual ~AdService() = default;

  // Start-up, in this order: configure, the switches and consents, start. An error answers
  // what went wrong; nothing is shown before start.
  virtual std::optional<AdError> configure(std::string_view appId) = 0;
  virtual void setAutomaticRequests(bool on) = 0;
  virtual void setLogging(bool on) = 0;
  virtual std::optional<AdError> start() = 0;
  virtual bool started() const = 0;
  // An id the network may tie the player's ads to; empty for none.
  virtual void setUserId(std::string_view id) = 0;
  virtual void setGdprConsent(bool granted) = 0;
  // The four-letter US privacy string ("1YNN"); empty for none.
  virtual void setUsPrivacyString(std::string_view value) = 0;
  // The network's own page listing its ad units and their state.
  virtual void showTestSuite() = 0;

  // The listener of one format (not owned); null removes it. Callbacks already on their way to
  // a listener that was removed are dropped.
  virtual void setListener(AdFormat format, AdListener* listener) = 0;
  virtual bool isAvailable(AdFormat format, std::string_view adUnitId) const = 0;
  virtual void request(AdFormat format, std::string_view adUnitId) = 0;
  // Shows a loaded ad; a banner stays until hideBanner.
  virtual void show(AdFormat format, std::string_view adUnitId) = 0;
  virtual void hideBanner() = 0;

  virtual void setOfferWallListener(OfferWallListener* listener) = 0;
  // Opens the offer wall; false when it cannot show.
  virtual bool showOfferWall(std::string_view placementId) = 0;
};

}  // namespace engine
