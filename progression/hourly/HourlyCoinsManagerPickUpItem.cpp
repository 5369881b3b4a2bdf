/*
 * Offers a collectable and pays its coins in separate steps that share the itemCollected flag.
 * createCollectable copies the template and hooks collectedItem into the copy's collect event;
 * collectedItem sets the flag, which stops further offers; giveHourlyCoins pays, restarts the
 * gate's timing and clears the flag. Collecting alone therefore pays nothing: giveHourlyCoins has
 * to be called for the coins to arrive and the cycle to begin again.
 */
#include "progression/hourly/HourlyCoinsManagerPickUpItem.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Registry.h"
#include "framework/data/JSONTransfer.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/scene/Instantiate.h"
#include "progression/rewards/ContainerOpener.h"
#include "progression/timed/TimedAccess.h"
#include "services/Analytics.h"
#include "ui/NotificationDelivery.h"
#include "ui/InGameNotificator.h"

using namespace engine;

TW_REGISTER(HourlyCoinsManagerPickUpItem) {
  r.field("access", &HourlyCoinsManagerPickUpItem::access);
  r.field("itemProto", &HourlyCoinsManagerPickUpItem::itemProto);
  r.field("gotItemMessage", &HourlyCoinsManagerPickUpItem::gotItemMessage);
  r.field("content", &HourlyCoinsManagerPickUpItem::content);
  r.field("disabled", &HourlyCoinsManagerPickUpItem::disabled);
  r.field("itemPickupInGameNotification", &HourlyCoinsManagerPickUpItem::itemPickupInGameNotification);
  r.field("analyticsOpenId", &HourlyCoinsManagerPickUpItem::analyticsOpenId);
  r.field("analyticsPickUpId", &HourlyCoinsManagerPickUpItem::analyticsPickUpId);
  r.method("collectedItem", &HourlyCoinsManagerPickUpItem::collectedItem);
  r.method("giveHourlyCoins", &HourlyCoinsManagerPickUpItem::giveHourlyCoins);
  r.method("setItemNotCollected", &HourlyCoinsManagerPickUpItem::setItemNotCollected);
}

// A missing gate or template counts as a refusal, so an unconfigured component offers nothing.
bool HourlyCoinsManagerPickUpItem::shouldItemBeCreated() {
  TimedAccess* gate = access.get();
  return gate && gate->hasAccess() && !itemCollected && !disabled && itemProto.get();
}

GameObject* HourlyCoinsManagerPickUpItem::createCollectable(const Vector3& center, Transform* root) {
  // When no new item is due, the caller gets the copy made earlier, or null if there is none.
  if (!shouldItemBeCreated()) return currentCollectable.get();
  GameObject* copy = instantiate(itemProto.get(), center, Quaternion::identity(), root ? root->gameObject() : nullptr);
  if (!copy) return currentCollectable.get();
  // The template waits inactive in the scene; its copy is the one offered.
  copy->setActive(true);
  // The copy becomes the current one only once its collect event can report back here.
  if (listenToCollect(copy)) currentCollectable = copy;
  return currentCollectable.get();
}

bool HourlyCoinsManagerPickUpItem::listenToCollect(GameObject* copy) {
  const TypeInfo* type = Registry::find(COLLECTABLE_CLASS);
  if (!type) return false;
  Component* collectable = nullptr;
  copy->visit([&](GameObject* g) {
    if (!collectable) collectable = g->getComponent(*type);
    // The result turns false at the first match, and the check above keeps that match even if the
    // walk goes on.
    return !collectable;
  });
  if (!collectable) return false;
  const FieldInfo* event = type->findField(COLLECT_EVENT);
  if (!event || event->kind != FieldKind::Event) {
    Log::error(cat("HourlyCoinsManagerPickUpItem: ", COLLECTABLE_CLASS, " has no event ", COLLECT_EVENT));
    return false;
  }
  // The event's scene listeners, with ours added: a call by name to this component.
  void* self = type->fromObject(collectable);
  // The listeners are read as JSON, extended and written back whole, so that those set up in the
  // scene stay beside ours.
  JSONNode calls = event->get(self);
  // An event that yields no array starts from an empty list.
  if (!calls.isArray()) calls = JSONNode::array();
  JSONNode call = JSONNode::object();
  call.set("target", JSONNode(gameObject()->path()));
  call.set("component", JSONNode(std::string_view(staticType().name())));
  // The listener is stored as text, not as a pointer, so this name must stay equal to the one
  // registered in TW_REGISTER; renaming just one of them breaks the link without a compile error.
  call.set("method", JSONNode("collectedItem"));
  calls.add(call);
  std::string error;
  if (!event->set(self, calls, nullptr, error)) {
    Log::error(cat("HourlyCoinsManagerPickUpItem: the collectable's event refused our listener: ", error));
    return false;
  }
  return true;
}

void HourlyCoinsManagerPickUpItem::collectedItem() {
  // Repeated collect events end here until the flag is cleared, so one item gives one banner and
  // one analytics event.
  if (itemCollected) return;
  itemCollected = true;
  if (NotificationDelivery* delivery = NotificationDelivery::i()) delivery->activateInGameNow(itemPickupInGameNotification);
  if (!analyticsPickUpId.empty() && Analytics::hasInstance()) Analytics::i()->customEvent(analyticsPickUpId);
}

void HourlyCoinsManagerPickUpItem::giveHourlyCoins() {
  ContainerOpener* opener = ContainerOpener::i();
  // Tested before any state changes: on failure the item stays collected and the gate is not
  // restarted, so the call can be repeated.
  if (!content || !content->_value() || !opener) {
    Log::error(cat("HourlyCoinsManagerPickUpItem: ", name(), " has no coins or no ContainerOpener; nothing given"));
    return;
  }
  // Has to come before openImmediately, which is to pay out the adjusted amount.
  content->_value()->adjust();
  Ref<HourlyCoinsManagerPickUpItem> self(this);
  opener->_containerOpenedNotification().addPermanentListener([self](bool doubled) {
    if (HourlyCoinsManagerPickUpItem* item = self.get()) item->hourlyCoinsGiven(doubled);
  });
  opener->openImmediately(content, analyticsOpenId, nullptr, &gotItemMessage);
  if (InGameNotificator* banners = InGameNotificator::i()) banners->cancel(itemPickupInGameNotification);
  // The gate starts timing before the flag is cleared; from then on the gate, no longer the flag,
  // holds back the next item.
  if (TimedAccess* gate = access.get()) gate->startTiming();
  itemCollected = false;
}

void HourlyCoinsManagerPickUpItem::hourlyCoinsGiven(bool) {}
