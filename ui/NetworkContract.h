#pragma once
// The interface's side of the network contract: the connection counter and its waiting dialog.
#include "contracts/Network.h"

class NetworkContract : public contracts::Network {
public:
  void openNetworkConnection(bool blocking) override;
  void closeNetworkConnection(bool blocking) override;
};
