#pragma once
// The services' side of their contracts: the network counter.
#include "contracts/Network.h"

class NetworkContract : public contracts::Network {
public:
  void openNetworkConnection(bool blocking) override;
  void closeNetworkConnection(bool blocking) override;
};
