#pragma once
// A commodity with on-screen counters and flying marks: gains with dialogs fly marks to the
// counter, payments fly marks away from it. The interface has no mark animator yet, so the game
// flies no marks: flyMarksHook is where the tests watch the flights asked for.
#include <functional>
#include <vector>

#include "economy/Commodity.h"
#include "economy/CurrencyCounter.h"
#include "engine/math/Vector2.h"

class Currency : public Commodity {
  TW_CLASS(Currency, Commodity)
public:
  // Flies marks: amount > 0 towards the counter, < 0 away from it to the counter's rectangle
  // moved by OFFSET_FOR_DEC_MARKS (decCounter set); at most maxMarks marks.
  static std::function<void(Currency&, float amount, int maxMarks, CurrencyCounter* decCounter)> flyMarksHook;
  // Offset of the area that payment marks fly to.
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

  // The first registered counter active in the scene, else the first registered, else null.
  CurrencyCounter* _display() const;
  // Registers the counter once and updates it at once.
  void addDisplay(CurrencyCounter* display);
  void updateDisplays();
};
