#pragma once
// Offers a run's collected coins with a paid claim of twice (or, for small amounts, three times)
// the amount; when the dialog does not apply, the value is paid at once. The offered value is
// the player's in any case: a dialog closed without a claim (hidden, deactivated, its scene
// unloaded, the program quit) pays the plain value.
#include <optional>
#include <string>

#include "economy/CommodityValue.h"
#include "economy/displays/CommodityValueDisplay.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "framework/core/Singleton.h"
#include "framework/data/PrefsValue.h"

class ClaimValueDialog : public SingletonBehaviour<ClaimValueDialog> {
  TW_CLASS(ClaimValueDialog, engine::Behaviour)
public:
  engine::Ref<engine::Text> titleText;
  // The paid claim buttons; exactly one is shown.
  engine::Ref<engine::GameObject> doubleButton, tripleButton;
  engine::Ref<CommodityValueDisplay> receivedValueDisplay, claimValueDisplay;
  engine::Ref<CommodityValueDisplay> claimMultipliedValueDisplay, claimMultipliedValueDisplayTriple;
  // Shows the price of the paid claim; optional.
  engine::Ref<CommodityValueDisplay> claimMultipliedPriceDisplay;
  // Price of the paid claim, for both factors.
  CommodityValue doubleClaimPrice;
  // Outside display updated with what was finally claimed; optional.
  engine::Ref<CommodityValueDisplay> updateToClaimedValue;
  // On after a paid claim, off after a plain one; optional.
  engine::Ref<engine::GameObject> activateIfMultiplied;
  // Smallest / largest amount that gets the dialog; off when not above 0.
  float doubleClaimMinLimit = -1;
  float doubleClaimMaxLimit = -1;
  // Amounts up to this are offered three times over; off when exactly -1.
  float tripleMaxLimit = -1;
  // No dialog after a failed run.
  bool onlyIfGameplayWasSuccess = false;
  // The remotely switchable master switch.
  PrefsValueBool remoteActiveToggle;
  // Title when the caller gives none.
  std::string defaultTitleText = "You received:";
  // Placement passed with the paid claim's payment.
  std::string sinkPlacementId;
  // The value of the open dialog and of its paid claim.
  CommodityValue value;
  CommodityValue multipliedValue;

  // Opens the dialog for the value, or pays the value at once when the dialog does not apply.
  void show(const CommodityValue& offered, std::optional<std::string> title = std::nullopt);
  void claim();
  void claimDouble();
  // Closes the dialog; a value not claimed yet is paid plain first.
  void hide();

  void awake() override;
  void onDisable() override;
  void onDestroy() override;
  void onApplicationQuit() override;

  // The open dialog's value is not paid yet.
  bool _unclaimed() const { return _pending; }

  // Whether the dialog would open for this amount now.
  bool applies(float amount) const;

private:
  void paid(const CommodityValue& paidValue, bool multiplied);
  // The claimed coins' marks start at the dialog's coin.
  void marksFromDialog();
  // Pays the plain value when it is still unclaimed; `how` says for the log what closed it.
  // `storeNow` writes the stored amount at once (the game or the scene is ending).
  void payUnclaimed(const char* how, bool storeNow = false);
  // Shows the owed value, its multiplied offer and their buttons.
  void present(const std::optional<std::string>& title);
  // Pays an owed value when its scene unloads (the program ending unloads every scene).
  void watchUnloading();

  bool _pending = false;
  engine::Subscription _unloading;  // on the scenes' unloading, to pay while the scene still stands
};
