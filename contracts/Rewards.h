#pragma once
// The reward opener's services to the economy: a container held by a store tile or an
// inventory item is opened through the one opener that delivers rewards, shows the result and
// may offer the doubling.
#include <functional>
#include <memory>

class CommonContainer;

namespace contracts {

class Rewards {
public:
  virtual ~Rewards() = default;
  // Heard once when an opening is over (whether the content was doubled); dropped unheard when
  // the opening fails (refused price, no delivery).
  using Opened = std::function<void(bool doubled)>;
  // Asks the player first (the opener's verification box; its OK opens). False when no opener
  // is in the scene.
  virtual bool askToOpen(std::shared_ptr<CommonContainer> container, Opened opened) = 0;
};

}  // namespace contracts
