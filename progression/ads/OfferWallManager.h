#pragma once
// The offer wall: its placements by name, opening the network's wall, and the currency an offer
// reports as earned, paid into the listed currency with a box that tells the amount. The
// network reports earnings on its thread; they are paid on the main loop.
#include <optional>
#include <string>
#include <vector>

#include "economy/Currency.h"
#include "economy/CommodityValue.h"
#include "engine/core/Ref.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/services/AdService.h"
#include "framework/core/Singleton.h"
#include "framework/core/VersionMask.h"
#include "ui/MessageBoxView.h"

class OfferWallManager : public SingletonBehaviour<OfferWallManager>, public engine::OfferWallListener {
  TW_CLASS(OfferWallManager, engine::Behaviour)
public:
  struct OfferwallSettings {
    TW_CLASS(OfferwallSettings, void)
  public:
    virtual ~OfferwallSettings() = default;
    std::string SDKKey;
    std::string debugSDKKey;
    const std::string& getSDKKey(bool debug) const { return debug ? debugSDKKey : SDKKey; }
  };
  struct PlacementSettings {
    TW_CLASS(PlacementSettings, void)
  public:
    virtual ~PlacementSettings() = default;
    std::string name;
    std::string id;
    std::string debugId;
    const std::string& getPlacementId(bool debug) const { return debug ? debugId : id; }
  };

  OfferwallSettings iOsSettings;
  OfferwallSettings androidSettings;
  std::vector<PlacementSettings> iOsPlacementSettings;
  std::vector<PlacementSettings> androidPlacementSettings;
  std::vector<engine::Ref<Currency>> awardCurrencies;
  // Template "amount".
  MessageBoxView currencyAwardMessage;
  MessageBoxView currencyAwardErrorMessage;
  MessageBoxView connectionErrorMessage;
  VersionMask testVersionMask;
  bool useNativeAwardDialog = false;
  bool debug = false;
  std::string requestPlacementId;
  float audioListenerVolume = 1;
  bool audioMuted = false;

  void start() override;
  void onDestroy() override;

  const OfferwallSettings& getSettings() const { return androidSettings; }
  // None when no placement of that name has an id.
  std::optional<std::string> getPlacementId(const std::string& name) const;
  // Opens the wall of the placement; without an id the connection error box.
  void startLoadingOfferwall(const std::string& name);
  void checkRewards() {}
  void giveEarnedCurrency(const std::string& currencyName, float amount);
  Currency* getAwardCurrency(const std::string& currencyName) const;
  void giveEarnedValue(CurrencyValue value);
  void muteAudio();
  void unMuteAudio();

  // The network's thread.
  void onOfferWallCurrencyEarned(const std::string& placementId, const std::string& offerId, double amount) override;

  // The currency the network's offers pay in: the first award currency.
  std::string _offerCurrencyName() const;

private:
  bool _listening = false;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

// On the wall's opener: looks the manager up when enabled (earnings arrive by themselves).
class OfferwallRewardChecker : public engine::Behaviour {
  TW_CLASS(OfferwallRewardChecker, engine::Behaviour)
public:
  bool checkOnEnable = true;
  void onEnable() override;
};
