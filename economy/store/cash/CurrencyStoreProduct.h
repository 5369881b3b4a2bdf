#pragma once
// A package of an in-game currency sold for real money. During a sale campaign the package is
// multiplied; the tile shows its bonus over the smallest package of the same currency in steps
// of 5 percent. The amount handed out is the one shown when the purchase was started, also
// when it is delivered later (the purchase service keeps it with the transaction).
#include <optional>
#include <string>

#include "economy/CommodityValue.h"
#include "economy/displays/CommodityValueDisplay.h"
#include "economy/displays/StaticCommodityValueDisplay.h"
#include "economy/store/cash/CashProduct.h"

class CurrencyStoreProduct : public CashProduct {
  TW_CLASS(CurrencyStoreProduct, CashProduct)
public:
  // The package as sold outside campaigns.
  CurrencyValue packageAmount;
  // Texts of the extra line and of the bonus ("${percentage}").
  std::string extraInfo;
  std::string percentageInfo;
  // The package multiplier in force (1 to 4).
  int multiplication = 1;
  // The package with the multiplier (runtime), and a copy of it taken when a purchase starts
  // (used by that purchase's delivery).
  std::optional<CurrencyValue> handoutPackageAmount;
  std::optional<CurrencyValue> handoutPackageAmountWhenPurchaseStarted;
  engine::Ref<StaticCommodityValueDisplay> cashDisplay;
  engine::Ref<CurrencyValueDisplay> amountDisplay;
  engine::Ref<engine::GameObject> percentageInfoRoot;
  engine::Ref<engine::Text> percentageInfoText;
  engine::Ref<engine::GameObject> extraInfoRoot;
  engine::Ref<engine::Text> extraInfoText;
  // The description as written, with its "${amount_unit}" placeholder (runtime).
  std::optional<std::string> descriptionTemplate;

  void start() override;

  const CurrencyValue& _packageAmount() const { return packageAmount; }
  int _multiplication() const { return multiplication; }
  // The package as handed out now.
  CurrencyValue handout() const;
  // Multiplies the package by the value kept within 1 to 4.
  void setMultiplication(int m);
  // The bonus over the base tile's rate, in steps of 5 percent; hidden when below 5.
  void setPercentageFrom(const CurrencyStoreProduct& base);
  // The bonus percentage shown, 0 when none.
  int _percentage() const { return _shownPercentage; }
  void updateDescription();
  bool completePurchase(const engine::CompletedPurchase& product) override;

protected:
  void purchaseStarted() override;
  std::optional<double> shownAmount() const override { return double(handout()._amount()); }

private:
  int _shownPercentage = 0;
};
