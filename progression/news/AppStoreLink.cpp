/*
 * Fetches the pictures of a store page over the web and opens its download address in an external
 * browser. loadSprites starts one routine per missing picture on the given behaviour and counts it
 * in spritesLoading; each callback stores its sprite and counts down again. AppStoreLinks forwards
 * to its Google Play link alone, the other two being only data.
 */
#include "progression/news/AppStoreLink.h"

#include "engine/core/Behaviour.h"
#include "engine/reflect/Registry.h"
#include "framework/core/SpriteTools.h"
#include "framework/data/JSONTransfer.h"
#include "framework/data/JSONTransferrable.h"
#include "services/WebLink.h"

using namespace engine;

TW_REGISTER(AppStoreLink) {
  r.field("appName", &AppStoreLink::appName).transfer();
  r.field("downloadUrl", &AppStoreLink::downloadUrl).transfer();
  r.field("iconUrl", &AppStoreLink::iconUrl).transfer();
  r.field("screenshotUrl", &AppStoreLink::screenshotUrl).transfer();
}
TW_TRANSFERRABLE(AppStoreLink);

TW_REGISTER(AppStoreLinks) {
  r.field("iOsAppStore", &AppStoreLinks::iOsAppStore).transfer();
  r.field("googlePlay", &AppStoreLinks::googlePlay).transfer();
  r.field("macAppStore", &AppStoreLinks::macAppStore).transfer();
}
TW_TRANSFERRABLE(AppStoreLinks);

bool AppStoreLink::openDownloadUrl() const {
  return WebLink::openURL(WebLink::Mode::ExternalBrowser, downloadUrl, WebLink::Target::Page, "");
}

void AppStoreLink::loadSprites(Behaviour& owner) {
  std::weak_ptr<AppStoreLink> self = weak_from_this();
  if (self.expired()) return;
  // Only web addresses are fetched: the rest never arrives and the item stays unready.
  if (!iconSprite && !iconUrl.empty() && WebLink::isWebAddress(iconUrl)) {
    // Counted before the routine starts, so a load that ends at once still finds its own count to
    // take back.
    ++spritesLoading;
    owner.startCoroutine(SpriteTools::loadSpriteFromUrl(iconUrl, [self](std::shared_ptr<Sprite> sprite) {
      if (auto link = self.lock()) link->iconLoaded(std::move(sprite));
    }));
  }
  if (!screenshotSprite && !screenshotUrl.empty() && WebLink::isWebAddress(screenshotUrl)) {
    ++spritesLoading;
    owner.startCoroutine(SpriteTools::loadSpriteFromUrl(screenshotUrl, [self](std::shared_ptr<Sprite> sprite) {
      if (auto link = self.lock()) link->screenshotLoaded(std::move(sprite));
    }));
  }
}

// A picture without an address counts as loaded: with an icon present and no screenshot address
// this is true, and so it is with both addresses empty.
bool AppStoreLink::areSpritesLoaded() const {
  return (iconSprite || iconUrl.empty()) && (screenshotSprite || screenshotUrl.empty());
}

// The count drops even for a null sprite; the icon then still counts as missing and a later call
// can try again.
void AppStoreLink::iconLoaded(std::shared_ptr<Sprite> sprite) {
  iconSprite = std::move(sprite);
  --spritesLoading;
}

void AppStoreLink::screenshotLoaded(std::shared_ptr<Sprite> sprite) {
  screenshotSprite = std::move(sprite);
  --spritesLoading;
}

std::shared_ptr<Sprite> AppStoreLink::getAnyLoadedSprite() const { return iconSprite ? iconSprite : screenshotSprite; }

void AppStoreLinks::loadSpritesIfNeeded(Behaviour& owner) {
  // loadSprites does not look for running loads itself; without the count check a second call
  // would fetch the same picture twice.
  if (googlePlay && !googlePlay->areSpritesLoaded() && googlePlay->spritesLoading <= 0) googlePlay->loadSprites(owner);
}

// No link means nothing to wait for, hence true.
bool AppStoreLinks::areSpritesLoaded() const { return !googlePlay || googlePlay->areSpritesLoaded(); }

bool AppStoreLinks::openDownloadUrlForCurrentPlatform() const { return googlePlay && googlePlay->openDownloadUrl(); }
