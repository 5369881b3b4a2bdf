#pragma once
// Shows the loaded banner while its screen shows. The banner waits until what it lifts has
// settled (an entry animation would put the lifted buttons back under it), and goes when the
// view is disabled, before the screen's animation puts its children back to rest.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "progression/ads/BannerAdManager.h"

class BannerAdView : public engine::Behaviour {
  TW_CLASS(BannerAdView, engine::Behaviour)
public:
  std::string placementId;
  bool lastLoaded = false;
  bool viewOnEnable = false;
  bool verbose = false;
  // What the banner lifts: it shows only once none of them is moving.
  std::vector<engine::Ref<engine::GameObject>> settleObjects;

  void onEnable() override;
  void onDisable() override;
  void update() override;

  void view();
  void viewAdd();
  void adReady(BannerAdManager::ViewResult result);

private:
  bool settled() const;
  bool _pending = false;  // view asked; shows once loaded and settled
  int _stillFrames = 0;   // frames in a row with nothing lifted moving
  bool _mine = false;     // this view put the banner up
};
