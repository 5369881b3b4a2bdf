#pragma once
// Another app's store page, as server news name it: the page to open and two pictures loaded
// from the web (the icon, else the screenshot, shows in the news message). The addresses are
// remote text: only http and https addresses are loaded or opened.
#include <memory>
#include <string>

#include "engine/reflect/Class.h"

namespace engine {
class Behaviour;
class Sprite;
}  // namespace engine

// Held by shared pointer: a load that finishes after the link was dropped leaves it alone.
class AppStoreLink : public std::enable_shared_from_this<AppStoreLink> {
  TW_CLASS(AppStoreLink, void)
public:
  std::string appName;
  std::string downloadUrl;
  std::string iconUrl;
  std::string screenshotUrl;
  // Loaded at run time.
  std::shared_ptr<engine::Sprite> iconSprite;
  std::shared_ptr<engine::Sprite> screenshotSprite;
  // Picture loads under way.
  int spritesLoading = 0;

  virtual ~AppStoreLink() = default;

  // Opens downloadUrl in the system browser; false when it was refused or could not open.
  bool openDownloadUrl() const;
  // Starts the missing pictures' downloads as routines of the behaviour (a link not held by a
  // shared pointer loads nothing).
  void loadSprites(engine::Behaviour& owner);
  bool areSpritesLoaded() const;
  bool areSpritesLoading() const { return spritesLoading > 0; }
  void iconLoaded(std::shared_ptr<engine::Sprite> sprite);
  void screenshotLoaded(std::shared_ptr<engine::Sprite> sprite);
  // The icon, else the screenshot, else null.
  std::shared_ptr<engine::Sprite> getAnyLoadedSprite() const;
};

// One store page per store; this platform's store is Google Play.
class AppStoreLinks {
  TW_CLASS(AppStoreLinks, void)
public:
  std::shared_ptr<AppStoreLink> iOsAppStore;
  std::shared_ptr<AppStoreLink> googlePlay;
  std::shared_ptr<AppStoreLink> macAppStore;

  virtual ~AppStoreLinks() = default;

  AppStoreLink* getCurrentPlatformAppStoreLink() const { return googlePlay.get(); }
  void loadSpritesIfNeeded(engine::Behaviour& owner);
  bool areSpritesLoaded() const;
  bool openDownloadUrlForCurrentPlatform() const;
};
