#include "progression/rewards/RewardsContract.h"

#include "progression/rewards/ContainerOpener.h"

bool RewardsContract::askToOpen(std::shared_ptr<CommonContainer> container, Opened opened) {
  if (!ContainerOpener::hasInstance()) return false;
  ContainerOpener* opener = ContainerOpener::i();
  // The opener lets go of its listeners after each opening, and unheard after a refused one.
  if (opened) opener->_containerOpenedNotification().addPermanentListener(std::move(opened));
  opener->askToOpen(std::move(container));
  return true;
}
