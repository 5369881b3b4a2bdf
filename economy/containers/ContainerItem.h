#pragma once
// An item that carries a container: the catalog record's "container" object fills it through
// the item's data transfer, and an instance may keep its own in its state.
#include <memory>

#include "economy/items/Item.h"
#include "framework/data/JSONTransfer.h"

template <class T>
class ContainerItem : public Item {
public:
  // Record and state key of the container.
  static constexpr const char* CONTAINER_JSON_KEY = "container";

  // The container (transferred from the record).
  std::shared_ptr<T> container;

  T* _container() const { return container.get(); }
  // Keeps the container and writes its JSON form into the state under "container" (no event).
  virtual void setContainer(std::shared_ptr<T> c) {
    container = std::move(c);
    if (JSONParamizer* s = _state())
      s->setJSONObject(CONTAINER_JSON_KEY, container ? JSONTransfer::objectToJSON(*container) : engine::JSONNode::null());
  }
};
