#pragma once
// Turns the game's placement names (a continue, a claim, the menu's banner) into the ad-unit ids
// the network knows, one list per ad kind. The last matching mapping wins; with none the kind's
// default is used, and an empty id means the placement has no ad unit.
#include <string>
#include <string_view>
#include <vector>

#include "engine/reflect/Class.h"
#include "engine/reflect/TypeInfo.h"
#include "framework/core/Singleton.h"

class AdPlacementIdMappings : public SingletonBehaviour<AdPlacementIdMappings> {
  TW_CLASS(AdPlacementIdMappings, engine::Behaviour)
public:
  struct NativePlacementID {
    TW_CLASS(NativePlacementID, void)
  public:
    virtual ~NativePlacementID() = default;
    std::string nativeIdiOs;
    std::string nativeIdAndroid;
    // We build for Android only.
    const std::string& getForThisPlatform() const { return nativeIdAndroid; }
  };

  struct PlacementIDMapping {
    TW_CLASS(PlacementIDMapping, void)
  public:
    virtual ~PlacementIDMapping() = default;
    std::string placementId;
    NativePlacementID nativeId;
  };

  NativePlacementID defaultInterstitialNativeId;
  std::vector<PlacementIDMapping> interstitialMappings;
  NativePlacementID defaultRewardedVideoNativeId;
  std::vector<PlacementIDMapping> rewardedVideoMappings;
  NativePlacementID defaultBannerNativeId;
  std::vector<PlacementIDMapping> bannerMappings;

  std::string getInterstitialNativeId(std::string_view placementId) const;
  std::string getRewardedVideoNativeId(std::string_view placementId) const;
  std::string getBannerNativeId(std::string_view placementId) const;

  // One list and its default; exact, case-sensitive match.
  static std::string getMapping(const std::vector<PlacementIDMapping>& mappings, const NativePlacementID& fallback,
                                std::string_view placementId);
};
