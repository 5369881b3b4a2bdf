#pragma once
// A commodity with on-screen counters and flying marks: gains with dialogs fly marks to the
// counter, payments fly marks away from it (through the scene's MarkAnimator). The counter a
// gain flies to holds the gained amount back and counts it in as each mark arrives.
#include <vector>

#include "economy/Commodity.h"
#include "economy/CurrencyCounter.h"
#include "engine/math/Vector2.h"

class Currency : public Commodity {
  TW_CLASS(Currency, Commodity)
public:
  // Offset from the counter's rectangle of the area that payment marks fly to.
  static constexpr engine::Vector2 OFFSET_FOR_DEC_MARKS{0, -100};

  // Registered counters.
  std::vector<engine::Ref<CurrencyCounter>> displays;
  // Most marks flown for a gain / a payment.
  int maxMarkAmountAdd = 6;
  int maxMarkAmountDec = 3;

  void awake() override;
  void amountChanged() override;
  bool add(float amount, bool triggerDialogs, bool cropAmountToMax) override;
  bool dec(float amount, bool triggerDialogs, const std::string& placement = {}, Action callAfterPurchase = {}) override;

  // Flies marks between the animator's target area (the pointer when none was set) and the
  // counter's icon: a gain towards it, a loss away. With `holdOn` (a counter), the gain's amount
  // is counted in there mark by mark as they arrive. Returns how many marks flew; nothing flies
  // without a counter or an animator.
  int flyMarks(float amount, int markAmount, float timeMultiply, CurrencyCounter* holdOn = nullptr);
  // A gain that flies its marks to the counter whatever triggerDialogs says (add flies them only
  // with dialogs on): from the animator's target area when the caller set one, else the pointer.
  bool addWithMarks(float amount, bool triggerDialogs, bool cropAmountToMax);
  // Whether a flight of this amount would fly any mark now.
  bool marksWouldFly(float amount, int markAmount) const;

  // The first registered counter active in the scene, else the first registered, else null.
  CurrencyCounter* _display() const;
  // Registers the counter once and updates it at once.
  void addDisplay(CurrencyCounter* display);
  void updateDisplays();
};
