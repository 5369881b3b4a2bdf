#include "progression/rewards/ContainerOpener.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "economy/containers/AutoCommodityValueContainer.h"
#include "economy/containers/CommodityValueContainer.h"
#include "economy/containers/ItemContainer.h"
#include "economy/tiles/ItemListing.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"
#include "services/Analytics.h"

using namespace engine;

TW_REGISTER(ContainerOpener) {
  r.field("hiddenContentName", &ContainerOpener::hiddenContentName);
  r.field("hiddenContentImage", &ContainerOpener::hiddenContentImage);
  r.field("openVerification", &ContainerOpener::openVerification);
  r.field("openResultInfoForItems", &ContainerOpener::openResultInfoForItems);
  r.field("openResultInfoForDoubleableItems", &ContainerOpener::openResultInfoForDoubleableItems);
  r.field("openResultInfoForValues", &ContainerOpener::openResultInfoForValues);
  r.field("openResultInfoForDoubleableValues", &ContainerOpener::openResultInfoForDoubleableValues);
  r.field("openDoubleResultInfoForValues", &ContainerOpener::openDoubleResultInfoForValues);
  r.field("openDoubleResultInfoForItems", &ContainerOpener::openDoubleResultInfoForItems);
  r.field("allowDoubling", &ContainerOpener::allowDoubling);
  r.field("doublePrice", &ContainerOpener::doublePrice);
  r.field("doublingSinkPlacementId", &ContainerOpener::doublingSinkPlacementId);
  r.field("useIconObjects", &ContainerOpener::useIconObjects);
  r.method("openImmediately", static_cast<void (ContainerOpener::*)()>(&ContainerOpener::openImmediately));
  r.method("doubleLastOpenedContainer", &ContainerOpener::doubleLastOpenedContainer);
  r.method("doNotDoubleLastOpenedContainer", &ContainerOpener::doNotDoubleLastOpenedContainer);
  r.method("retryDouble", &ContainerOpener::retryDouble);
}

namespace {

// A scene's view, made ready to fill: its build-variant change applied, then copied, so that
// the texts filled for one opening never stay behind in the scene's view.
MessageBoxView readyCopy(MessageBoxView& source) {
  source.modifyIfNeeded();
  MessageBoxView view;
  source.copyTo(view);
  return view;
}

// An amount as the whole number analytics takes, the fraction dropped.
int64_t wholeNumber(float amount) {
  if (!std::isfinite(amount)) return 0;
  double t = std::trunc(double(amount));
  if (t >= double(std::numeric_limits<int64_t>::max())) return std::numeric_limits<int64_t>::max();
  if (t <= double(std::numeric_limits<int64_t>::min())) return std::numeric_limits<int64_t>::min();
  return int64_t(t);
}

std::string pluralUnit(const CommodityValue& value) {
  Commodity* c = value._asCommodity();
  return c ? c->_unit().getNamePlural() : std::string();
}

// The commodity amount a container holds (plain or self-sizing), or null.
CommodityValue* valueOf(CommonContainer& container) {
  if (auto* plain = dynamic_cast<CommodityValueContainer*>(&container)) return plain->_value();
  if (auto* automatic = dynamic_cast<AutoCommodityValueContainer*>(&container)) return automatic->_value();
  return nullptr;
}

// An item's "title", "openInfo", "icon" and (when asked) "iconObject" in a box; "price" is the
// doubling's, for the boxes that offer it.
void showItem(MessageBoxView& view, const Item& item, bool useIconObjects, const std::string& price) {
  const JSONParamizerStatic& data = item._data();
  const std::string id = item._idOrEmpty();
  view.fillTemplates("name", data.getString("title", id), "openInfo", data.getString("openInfo", ""), "price", price);
  const std::string icon = data.getString("icon", "");
  if (!icon.empty() && ItemListing::isContentPath(icon, id)) view.setImage(icon);
  view.clearValueDisplay();
  if (useIconObjects) {
    const std::string object = data.getString("iconObject", "");
    if (!object.empty()) view.setInstantiateObject(object);
  }
}

// The kinds the opener hands out: items (modifiers included) and commodity amounts.
bool deliverable(CommonContainer& container) {
  return dynamic_cast<ItemContainer*>(&container) || valueOf(container);
}

}  // namespace

void ContainerOpener::awake() {
  // The scene sets the price: one that is no finite amount of 0 or more would pay the player.
  if (!std::isfinite(doublePrice.amount) || doublePrice.amount < 0) {
    Log::error(cat("ContainerOpener: doublePrice ", doublePrice.amount, " is no price; doubling costs 0"));
    doublePrice.amount = 0;
  }
}

void ContainerOpener::askToOpen(std::shared_ptr<CommonContainer> container) {
  lastContainer = container;
  if (!container || !deliverable(*container)) {
    // Its opening would be refused: no question, and its listeners are dropped unheard.
    Log::error("ContainerOpener: nothing that can be handed out; not asked");
    lastContainer.reset();
    containerOpenedNotification.removeAllListeners();
    return;
  }
  MessageBoxView view = readyCopy(openVerification);
  CommodityValue* price = container->getPrice();
  const bool priced = price && price->_asCommodity() && price->amount != 0;
  if (priced) view.setValueDisplay(*price);
  const std::string priceText = priced ? price->getAmountString(true) : std::string("free");
  if (container->isContentHidden()) {
    view.fillTemplates("name", hiddenContentName, "price", priceText);
    if (hiddenContentImage) view.setImage(hiddenContentImage);
  } else if (auto* itemContainer = dynamic_cast<ItemContainer*>(container.get())) {
    ItemPtr item = itemContainer->_item();
    const std::string id = item ? item->_idOrEmpty() : itemContainer->itemId;
    view.fillTemplates("name", item ? item->_data().getString("title", id) : id, "price", priceText);
    const std::string icon = item ? item->_data().getString("icon", "") : std::string();
    if (!icon.empty() && ItemListing::isContentPath(icon, id)) view.setImage(icon);
  } else if (CommodityValue* content = valueOf(*container)) {
    view.fillTemplates("name", content->getAmountString(true), "price", priceText);
  }
  // The opener hears every answer: a declined question drops the listeners of that opening,
  // which would otherwise hear an unrelated later one. The scene hears what its view asks for.
  std::shared_ptr<MessageBox::ResultEvent> sceneListeners = openVerification.readyCallback;
  const bool sceneOnlyOnOk = view.callbackOnlyOnOK;
  view.callbackOnlyOnOK = false;
  Ref<ContainerOpener> self(this);
  view.setCallback([self, sceneListeners, sceneOnlyOnOk, container](MessageBox::Result r) {
    if (sceneListeners && (r == MessageBox::Result::OK || !sceneOnlyOnOk)) sceneListeners->invoke(r);
    if (r != MessageBox::Result::OK)
      if (ContainerOpener* opener = self.get()) opener->verificationDeclined(container);
  });
  view.open();
}

void ContainerOpener::verificationDeclined(const std::shared_ptr<CommonContainer>& asked) {
  // A question asked later owns what is remembered now.
  if (lastContainer != asked) return;
  lastContainer.reset();
  containerOpenedNotification.removeAllListeners();
}

void ContainerOpener::openImmediately() {
  if (!lastContainer) return;
  openImmediately(lastContainer);
}

void ContainerOpener::openImmediately(std::shared_ptr<CommonContainer> container, std::optional<std::string> analyticsId,
                                      const CommodityValue* decreasedOpenPrice, const MessageBoxView* alternativeView) {
  // A new opening ends whatever the last one still offered, a retry waiting for the store too.
  dropRetry();
  lastGivenValue.reset();
  lastGivenItem.reset();
  canLastContainerBeDoubled = false;
  const std::string eventName = analyticsId.value_or("OpenedContainer");

  // A kind the opener cannot hand out is refused before its price is taken.
  const bool canDeliver = container && deliverable(*container);
  if (!canDeliver) Log::error("ContainerOpener: nothing that can be handed out; not opened");
  if (!canDeliver || !container->open()) {
    containerOpenedNotification.removeAllListeners();
    lastContainer.reset();
    return;
  }

  const bool isItem = dynamic_cast<ItemContainer*>(container.get()) != nullptr;
  MessageBoxView box;
  if (alternativeView) {
    alternativeView->copyTo(box);
    box.modifier = alternativeView->modifier;
    box.modified = alternativeView->modified;
  } else {
    box = readyCopy(isItem ? openResultInfoForItems : openResultInfoForValues);
    box.clearImage();
    box.clearInstantiateObject();
  }

  Report report;
  if (!deliver(container, box, alternativeView != nullptr, report)) {
    // Nothing reached the player: no box tells of a gift, and the opening failed as a refused
    // price does, its listeners dropped unheard.
    containerOpenedNotification.removeAllListeners();
    lastContainer.reset();
    return;
  }
  if (decreasedOpenPrice) {
    report.emplace_back("Price", wholeNumber(decreasedOpenPrice->amount));
    report.emplace_back("PriceCurrency", pluralUnit(*decreasedOpenPrice));
  }
  // Built in one go: the delivery's own events (a gain counted, an item added) come first.
  if (Analytics::hasInstance()) {
    Analytics* analytics = Analytics::i();
    analytics->startBuildingCustomEvent();
    for (const auto& [key, value] : report) analytics->addParameterForCustomEvent(key, value);
    analytics->sendReadyCustomEvent(eventName);
  }
  box.open();
  lastContainer.reset();
  // An offer of doubling keeps the opening going until the player answers.
  if (!canLastContainerBeDoubled) raiseOpened(false);
}

bool ContainerOpener::deliver(const std::shared_ptr<CommonContainer>& container, MessageBoxView& box, bool alternative,
                              Report& report) {
  if (auto* itemContainer = dynamic_cast<ItemContainer*>(container.get())) {
    ItemPtr item = itemContainer->_item();
    if (!item || !itemContainer->addToTarget()) {
      Log::error(cat("ContainerOpener: ", itemContainer->itemId, " could not be handed out; nothing was given"));
      return false;
    }
    lastGivenItem = std::dynamic_pointer_cast<ItemContainer>(container);
    canLastContainerBeDoubled = itemContainer->getCanBeDoubled() && itemContainer->couldBeAddedToTarget();
    if (canLastContainerBeDoubled && !alternative) {
      box = readyCopy(openResultInfoForDoubleableItems);
      box.clearImage();
      box.clearInstantiateObject();
    }
    showItem(box, *item, useIconObjects, doublePrice.getAmountString(true));
    report.emplace_back("ItemId", item->_idOrEmpty());
    return true;
  }
  CommodityValue* content = valueOf(*container);
  if (!content || !content->addToTarget(true, false)) {
    Log::error("ContainerOpener: the amount names no commodity; nothing was given");
    return false;
  }
  lastGivenValue = std::make_shared<CommodityValue>(content->_asCommodity(), content->amount);
  const bool automatic = dynamic_cast<AutoCommodityValueContainer*>(container.get()) != nullptr;
  canLastContainerBeDoubled = container->getCanBeDoubled() && (automatic || allowDoubling._value());
  if (canLastContainerBeDoubled && !alternative) {
    box = readyCopy(openResultInfoForDoubleableValues);
    box.clearImage();
    box.clearInstantiateObject();
  }
  box.setValueDisplay(*content);
  box.fillTemplates("name", content->getAmountString(true), "price", doublePrice.getAmountString(true));
  report.emplace_back("Value", wholeNumber(content->amount));
  report.emplace_back("ValueCurrency", pluralUnit(*content));
  return true;
}

void ContainerOpener::doubleLastOpenedContainer(MessageBox::Result result) {
  if (result != MessageBox::Result::OK && result != MessageBox::Result::CUSTOM1) {
    doNotDoubleLastOpenedContainer();
    return;
  }
  if (!_waitingForDoubling() || _retryArmed) return;
  if (Analytics::hasInstance())
    Analytics::i()->customEvent("OpenContainerDouble", "result", result == MessageBox::Result::OK ? "OK" : "CUSTOM1");
  payDouble(true);
}

void ContainerOpener::payDouble(bool mayRetry) {
  Commodity* commodity = doublePrice._asCommodity();
  if (!commodity) {
    Log::error("ContainerOpener: doublePrice names no commodity; nothing is doubled");
    endDoubling(false);
    return;
  }
  // Bought in the meantime or not, an item the target can no longer take is not paid for.
  if (lastGivenItem && !lastGivenItem->couldBeAddedToTarget()) {
    Log::warning(cat("ContainerOpener: ", lastGivenItem->itemId, " cannot be given again; nothing is doubled"));
    endDoubling(false);
    return;
  }
  bool storeFlow = false;
  Subscription flowStarted = commodity->startGetMoreQuestionNotification.addListener([&storeFlow] { storeFlow = true; });
  Ref<ContainerOpener> self(this);
  Commodity::Action retry;
  if (mayRetry)
    retry = [self] {
      if (ContainerOpener* o = self.get()) o->retryDouble();
    };
  const bool paid = commodity->dec(doublePrice.amount, true, doublingSinkPlacementId, std::move(retry));
  flowStarted.reset();
  if (paid) {
    giveDouble();
    endDoubling(true);
  } else if (mayRetry && storeFlow) {
    armRetry(*commodity);
  } else {
    endDoubling(false);
  }
}

void ContainerOpener::giveDouble() {
  if (lastGivenValue) {
    MessageBoxView box = readyCopy(openDoubleResultInfoForValues);
    box.clearImage();
    box.clearInstantiateObject();
    lastGivenValue->addToTarget(true, false);
    lastGivenValue->amount *= 2;
    box.setValueDisplay(*lastGivenValue);
    box.fillTemplates("name", lastGivenValue->getAmountString(true));
    box.open();
    return;
  }
  MessageBoxView box = readyCopy(openDoubleResultInfoForItems);
  box.clearImage();
  box.clearInstantiateObject();
  ItemPtr item = lastGivenItem->_item();
  if (!item || !lastGivenItem->addToTarget()) {
    Log::error(cat("ContainerOpener: ", lastGivenItem->itemId, " could not be given again after the doubling was paid"));
    return;
  }
  showItem(box, *item, useIconObjects, doublePrice.getAmountString(true));
  box.open();
}

void ContainerOpener::doNotDoubleLastOpenedContainer() {
  if (!_waitingForDoubling()) return;
  endDoubling(false);
}

void ContainerOpener::retryDouble() {
  if (!_retryArmed) return;  // dropped: the store flow ended or another opening began
  dropRetry();
  if (doublePrice.canBeDecFromTarget(false)) payDouble(false);
  else endDoubling(false);
}

void ContainerOpener::endDoubling(bool doubled) {
  dropRetry();
  lastGivenValue.reset();
  lastGivenItem.reset();
  canLastContainerBeDoubled = false;
  raiseOpened(doubled);
}

void ContainerOpener::raiseOpened(bool doubled) {
  containerOpenedNotification.invoke(doubled);
  containerOpenedNotification.removeAllListeners();
}

void ContainerOpener::armRetry(Commodity& commodity) {
  _retryArmed = true;
  Ref<ContainerOpener> self(this);
  _retryEnd = commodity.endGetMoreQuestionNotification.addListener([self] {
    ContainerOpener* o = self.get();
    if (o && o->_retryArmed) o->endDoubling(false);
  });
}

void ContainerOpener::dropRetry() {
  _retryArmed = false;
  _retryEnd.reset();
}
