#pragma once
// The statistics of what the player earns and spends, told of every change of a counted
// commodity.
class Commodity;

namespace contracts {

class CommodityStatistics {
public:
  virtual ~CommodityStatistics() = default;
  // A commodity counted in the statistics earned (generated) or spent the amount.
  virtual void commodityChanged(const Commodity& commodity, float amount, bool generated) = 0;
};

}  // namespace contracts
