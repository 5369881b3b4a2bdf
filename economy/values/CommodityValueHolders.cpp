/*
 * Keeps one shared set of replacers and applies it to holders as they are announced; installing a
 * set does not revisit earlier holders.
 */
#include "economy/values/CommodityValueHolders.h"

namespace {
// Built on first call, so static start-up order does not matter.
std::shared_ptr<CommodityValueReplacers>& slot() {
  static std::shared_ptr<CommodityValueReplacers> replacers;
  return replacers;
}
}  // namespace

void CommodityValueHolders::holderCreated(CommodityValueHolder* holder) {
  if (holder && slot()) holder->replaceValues(*slot());
}

void CommodityValueHolders::setInitReplacers(std::shared_ptr<CommodityValueReplacers> replacers) {
  slot() = std::move(replacers);
}

const std::shared_ptr<CommodityValueReplacers>& CommodityValueHolders::initReplacers() { return slot(); }
