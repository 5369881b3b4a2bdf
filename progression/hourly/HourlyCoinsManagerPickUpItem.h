#pragma once
// The hourly collectable: offered while its gate grants access and it is not yet collected; it
// pays a self-sized amount of coins, after which the gate cools down again. The collectable is
// a copy of a template that carries a floating collectable (a physics-world object this layer
// cannot name): its collect event is reached through the registry, by class and field name.
#include <memory>
#include <string>

#include "economy/containers/AutoCommodityValueContainer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "framework/core/NotificationContent.h"
#include "framework/core/Singleton.h"
#include "ui/MessageBoxView.h"

class TimedAccess;

class HourlyCoinsManagerPickUpItem : public SingletonBehaviour<HourlyCoinsManagerPickUpItem> {
  TW_CLASS(HourlyCoinsManagerPickUpItem, engine::Behaviour)
public:
  // The class and event field of the collect-on-touch object of the physics world.
  static constexpr const char* COLLECTABLE_CLASS = "FloatingCollectable";
  static constexpr const char* COLLECT_EVENT = "collectEvent";

  engine::Ref<TimedAccess> access;
  engine::Ref<engine::GameObject> itemProto;
  MessageBoxView gotItemMessage;
  std::shared_ptr<AutoCommodityValueContainer> content;
  bool disabled = false;
  std::shared_ptr<NotificationContent> itemPickupInGameNotification;
  std::string analyticsOpenId = "OpenedHourlyCoins";
  std::string analyticsPickUpId = "PickedUpHourlyCoins";

  bool shouldItemBeCreated();
  // A copy of the template at the centre under root when one should be offered; the current one.
  engine::GameObject* createCollectable(const engine::Vector3& center, engine::Transform* root);
  // The collect event's listener: the first time only, a banner and an analytics event.
  void collectedItem();
  void giveHourlyCoins();
  bool isItemCollected() const { return itemCollected; }
  void setItemNotCollected() { itemCollected = false; }
  void hourlyCoinsGiven(bool doubled);

  engine::GameObject* _currentCollectable() const { return currentCollectable.get(); }

private:
  // Adds collectedItem to the copy's collect event; false when it carries no collectable.
  bool listenToCollect(engine::GameObject* copy);

  bool itemCollected = false;
  engine::Ref<engine::GameObject> currentCollectable;
};
