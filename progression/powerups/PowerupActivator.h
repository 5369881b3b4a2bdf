#pragma once
// A paid offer of a random powerup: shown at enable (paced by a limiter, hidden while any
// powerup runs), it asks, takes its price and starts the drawn powerup.
#include <string>
#include <vector>

#include "economy/CommodityValue.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/core/VersionMask.h"
#include "framework/data/GameplayStatLimitter.h"
#include "progression/powerups/PowerupActivationSettings.h"

class PowerupActivator : public PowerupActivationSettings {
  TW_CLASS(PowerupActivator, PowerupActivationSettings)
public:
  // The powerups the offer draws from.
  std::vector<std::string> powerupIds;
  // The offer's object, shown or hidden.
  engine::Ref<engine::GameObject> target;
  engine::Ref<engine::Image> powerupIcon;
  // Shows the drawn powerup's title; optional.
  engine::Ref<engine::Text> powerupName;
  CurrencyValue activationPrice;
  // How often the offer may show.
  GameplayStatLimitter limit;
  VersionMask activeVersions;
  bool showOnlyIfNoneActivated = true;
  bool hideAfterAction = true;
  bool hideAfterAskToView = true;
  // The question before paying ("name", "description"); SILENT pays at once.
  MessageBoxView askToViewMessage;
  std::string sinkPlacementId = "activatepowerup";
  // Developer setting: always offer this powerup and ignore the limit.
  std::string testModePowerup;
  // The drawn powerup (runtime).
  ItemPtr currentPowerup;

  void start() override;
  void onEnable() override;

  void askToActivate();
  // Pays and starts the drawn powerup; nothing is paid for one that cannot start.
  void activate();
  void activatePowerup();

private:
  // The drawn powerup could start now.
  bool canActivate() const;
  // Starts the drawn powerup; false when it did not start.
  bool startDrawn();
  void showIcon();
};
