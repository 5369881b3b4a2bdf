/*
 * Resolves a placement name to an ad-unit id by laying one ad kind's mapping list over that kind's
 * default. The three getters differ only in the list and default they hand to getMapping, which
 * caches nothing, so a changed field counts from the next lookup.
 */
#include "progression/ads/AdPlacementIdMappings.h"

#include "engine/reflect/Registry.h"

TW_REGISTER_AS(AdPlacementIdMappings::NativePlacementID, "AdPlacementIdMappings.NativePlacementID") {
  r.field("nativeIdiOs", &AdPlacementIdMappings::NativePlacementID::nativeIdiOs);
  r.field("nativeIdAndroid", &AdPlacementIdMappings::NativePlacementID::nativeIdAndroid);
}

TW_REGISTER_AS(AdPlacementIdMappings::PlacementIDMapping, "AdPlacementIdMappings.PlacementIDMapping") {
  r.field("placementId", &AdPlacementIdMappings::PlacementIDMapping::placementId);
  r.field("nativeId", &AdPlacementIdMappings::PlacementIDMapping::nativeId);
}

TW_REGISTER(AdPlacementIdMappings) {
  r.field("defaultInterstitialNativeId", &AdPlacementIdMappings::defaultInterstitialNativeId);
  r.field("interstitialMappings", &AdPlacementIdMappings::interstitialMappings);
  r.field("defaultRewardedVideoNativeId", &AdPlacementIdMappings::defaultRewardedVideoNativeId);
  r.field("rewardedVideoMappings", &AdPlacementIdMappings::rewardedVideoMappings);
  r.field("defaultBannerNativeId", &AdPlacementIdMappings::defaultBannerNativeId);
  r.field("bannerMappings", &AdPlacementIdMappings::bannerMappings);
}

// The scan runs to the end instead of stopping at a hit: with "menu" mapped to A and later to B,
// the result is B. A match with an empty Android id also replaces the default, so that placement
// ends up with no unit even though a default exists.
std::string AdPlacementIdMappings::getMapping(const std::vector<PlacementIDMapping>& mappings,
                                              const NativePlacementID& fallback, std::string_view placementId) {
  std::string id = fallback.getForThisPlatform();
  for (const PlacementIDMapping& m : mappings)
    if (m.placementId == placementId) id = m.nativeId.getForThisPlatform();
  return id;
}

std::string AdPlacementIdMappings::getInterstitialNativeId(std::string_view placementId) const {
  return getMapping(interstitialMappings, defaultInterstitialNativeId, placementId);
}

std::string AdPlacementIdMappings::getRewardedVideoNativeId(std::string_view placementId) const {
  return getMapping(rewardedVideoMappings, defaultRewardedVideoNativeId, placementId);
}

std::string AdPlacementIdMappings::getBannerNativeId(std::string_view placementId) const {
  return getMapping(bannerMappings, defaultBannerNativeId, placementId);
}
