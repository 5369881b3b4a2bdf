#pragma once
// Cross promotion: adverts for the maker's other apps, from the JSON bundle {"ads": [...]} that
// remote settings fill into `crossPromoBundle`. Once the country detection has answered (success
// or failure), the adverts are parsed, those not meant for the player's location dropped, their
// media downloaded through the web cache and filed by placement; placement views ask for one,
// picked at random under each advert's show rule. A click opens the advert's link in the
// external browser. Message-box adverts show when a view starts showing the advert they are
// linked to ("@" + its id) or through the universal placement.
//
// After a failed detection nothing is known of the location: an advert limited to some areas
// ("needLocales") is dropped, one only kept out of some ("skipLocales") stays.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
// The singleton slot names classes through the registry.
#include "engine/reflect/TypeInfo.h"
#include "framework/core/Singleton.h"
#include "progression/crosspromo/CrossPromoAd.h"
#include "ui/MessageBox.h"
#include "ui/MessageBoxView.h"

class CountryDetector;
class JSONComponent;
namespace engine {
class VideoPlayer;
}
class PrefsBundleStatic;

class CrossPromotionManager : public SingletonBehaviour<CrossPromotionManager> {
  TW_CLASS(CrossPromotionManager, engine::Behaviour)
public:
  static constexpr const char* UNIVERSAL_PLACEMENT = "%%universal%%";
  using OnPlacementReadyAction = engine::Event<std::string>;

  // Raised each time an advert of a placement is ready.
  OnPlacementReadyAction onPlacementReady;
  // Lent to video targets.
  engine::Ref<engine::VideoPlayer> videoPlayer;
  // The box of message-box adverts. The advert's detail labels the last custom button; a button
  // the scene puts before it ("Not now") takes the back key, so the back key never opens a link.
  MessageBoxView messageBox;
  // Wait for the country and filter by location.
  bool enableLocationChecking = true;
  bool debug = false;
  // The scene's detector, whose answer the manager waits for.
  engine::Ref<CountryDetector> countryDetector;
  // The bundle that remote settings fill; each successful load of it is handed over.
  engine::Ref<PrefsBundleStatic> crossPromoBundle;

  std::vector<std::shared_ptr<CrossPromoAd>> adList;
  std::map<std::string, std::vector<std::shared_ptr<CrossPromoAd>>, std::less<>> adHash;
  std::shared_ptr<CrossPromoAd> messageboxAd;
  engine::Ref<PrefsBundleStatic> crossPromoJSONData;
  bool isLoadingAds = false;
  bool receivedCountryCode = false;
  std::string cachedCountryCode;
  std::string cachedCountryRegion;
  std::shared_ptr<CrossPromoAd> pendingMessageboxAd;

  void LoadCrossPromoAdsFromPrefs(PrefsBundleStatic* bundle);
  void ReceiveCountryCode(const std::string& code, const std::string& region);
  void CountryDetectionFailed();
  static bool IsSupportedOnThisPlatform(std::string_view type);
  std::shared_ptr<CrossPromoAd> GetAdForPlacement(const std::string& placement);
  void CheckLinkedPlacements(const CrossPromoAd& parent);
  void ShowPendingMessageboxAd();
  void ShowMessageboxAd(const std::shared_ptr<CrossPromoAd>& ad);
  void OnMessageBoxResult(MessageBox::Result result);
  void ClickAd(const std::shared_ptr<CrossPromoAd>& ad);

  void awake() override;
  void update() override;

private:
  void loadAds();
  void adReady(const std::shared_ptr<CrossPromoAd>& ad);

  engine::Subscription _detected;
  engine::Subscription _detectionFailed;
  engine::Subscription _bundleLoaded;
  // The box's result that stands for a click on the advert's button.
  MessageBox::Result _clickResult = MessageBox::Result::CUSTOM1;
};
