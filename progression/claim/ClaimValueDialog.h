#pragma once
// Offers a run's collected coins with a paid claim of twice (or, for small amounts, three times)
// the amount; when the dialog does not apply, the value is paid at once.
#include <optional>
#include <string>

#include "economy/CommodityValue.h"
#include "economy/displays/CommodityValueDisplay.h"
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
  void hide();

  // Whether the dialog would open for this amount now.
  bool applies(float amount) const;

private:
  void paid(const CommodityValue& paidValue, bool multiplied);
};
