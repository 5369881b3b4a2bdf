#pragma once
// A currency offer that rotates through several packages: each time it is enabled it mirrors
// the next id of the list, starting with the first.
#include <string>
#include <vector>

#include "economy/store/offers/CurrencyStoreProductSingleOffer.h"

class CurrencyStoreProductMultiOffer : public CurrencyStoreProductSingleOffer {
  TW_CLASS(CurrencyStoreProductMultiOffer, CurrencyStoreProductSingleOffer)
public:
  // The packages shown in turn.
  std::vector<std::string> productIds;
  // The entry shown now; -1 before the first showing.
  int currentProductIndex = -1;

  void awake() override;
  void onEnable() override;
  void start() override;
};
