#pragma once
// The count of the network connections open, which the lower layers keep up to date so that a
// blocking one shows the waiting dialog.
namespace contracts {

class Network {
public:
  virtual ~Network() = default;
  // Counts a connection open (a blocking one shows the waiting dialog) and closed.
  virtual void openNetworkConnection(bool blocking) = 0;
  virtual void closeNetworkConnection(bool blocking) = 0;
};

}  // namespace contracts
