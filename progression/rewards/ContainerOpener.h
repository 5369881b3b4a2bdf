#pragma once
// The one place where reward containers are handed to the player: asks before a priced
// opening, opens (paying the price), delivers the content (an amount to its commodity, an item
// into its inventory, a modifier applied), shows the result box, may offer to double the
// reward for a price, reports to analytics and tells whoever waits that the opening is over.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "economy/CommodityValue.h"
#include "engine/core/Event.h"
#include "engine/render/Sprite.h"
#include "framework/core/Singleton.h"
#include "framework/data/PrefsValue.h"
#include "services/AnalyticsValue.h"
#include "ui/MessageBox.h"
#include "ui/MessageBoxView.h"

class CommonContainer;
class ItemContainer;

class ContainerOpener : public SingletonBehaviour<ContainerOpener> {
  TW_CLASS(ContainerOpener, engine::Behaviour)
public:
  // Raised once when an opening is over: whether the content was doubled.
  using ContainerOpenedEvent = engine::Event<bool>;

  // Name and image of a container whose content is hidden.
  std::string hiddenContentName;
  std::shared_ptr<engine::Sprite> hiddenContentImage;
  // The question before a priced opening ("name", "price").
  MessageBoxView openVerification;
  // Result boxes: an item ("name", "openInfo"), a value ("name"), each plain or with the
  // doubling offer; and the boxes after a paid doubling.
  MessageBoxView openResultInfoForItems, openResultInfoForDoubleableItems;
  MessageBoxView openResultInfoForValues, openResultInfoForDoubleableValues;
  MessageBoxView openDoubleResultInfoForValues, openDoubleResultInfoForItems;
  // Stored switch: plain commodity-value containers may offer doubling.
  PrefsValueBool allowDoubling;
  // Price of one doubling.
  CurrencyValue doublePrice;
  std::string doublingSinkPlacementId = "doublecontainer";
  // Also show an item's "iconObject" inside its result box.
  bool useIconObjects = true;

  // Remembers the container and opens the verification box; its OK opens it.
  void askToOpen(std::shared_ptr<CommonContainer> container);
  // Opens at once. decreasedOpenPrice is only reported (the caller took it); alternativeView
  // replaces the result box the opener would choose.
  void openImmediately(std::shared_ptr<CommonContainer> container, std::optional<std::string> analyticsId = std::nullopt,
                       const CommodityValue* decreasedOpenPrice = nullptr,
                       const MessageBoxView* alternativeView = nullptr);
  // Opens the container last asked about, with no analytics id, price or view; nothing
  // without one. The verification box's OK (scene method "openImmediately").
  void openImmediately();
  // Result handler of the doubleable boxes.
  void doubleLastOpenedContainer(MessageBox::Result result);
  void doNotDoubleLastOpenedContainer();
  // Run after the player bought currency in the store: tries the doubling again.
  void retryDouble();

  void awake() override;

  ContainerOpenedEvent& _containerOpenedNotification() { return containerOpenedNotification; }
  // Waiting for the doubling answer.
  bool _waitingForDoubling() const { return canLastContainerBeDoubled && (lastGivenValue || lastGivenItem); }
  CommodityValue* _lastGivenValue() const { return lastGivenValue.get(); }

private:
  // The analytics parameters of an opening.
  using Report = std::vector<std::pair<std::string, AnalyticsValue>>;
  // Hands out one container's content into the result box; false when nothing was given.
  bool deliver(const std::shared_ptr<CommonContainer>& container, MessageBoxView& box, bool alternative,
               Report& report);
  // Pays the doubling; a refused payment whose store flow started keeps one retry when asked.
  void payDouble(bool mayRetry);
  void giveDouble();
  // The offer is over: forgets what was given and raises the event.
  void endDoubling(bool doubled);
  void raiseOpened(bool doubled);
  // The retry waits for a purchase in the commodity's store flow; that flow's end drops it.
  void armRetry(Commodity& commodity);
  void dropRetry();
  // The verification box was answered with anything but its positive answer.
  void verificationDeclined(const std::shared_ptr<CommonContainer>& asked);

  ContainerOpenedEvent containerOpenedNotification;
  std::shared_ptr<CommonContainer> lastContainer;
  std::shared_ptr<CommodityValue> lastGivenValue;
  std::shared_ptr<ItemContainer> lastGivenItem;
  bool canLastContainerBeDoubled = false;
  bool _retryArmed = false;
  engine::Subscription _retryEnd;
};
