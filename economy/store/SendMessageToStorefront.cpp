/*
 * Forwards a named message from a control in a tile to whichever object the store names as its
 * target, optionally with the tile's item id.
 */
#include "economy/store/SendMessageToStorefront.h"

#include "economy/store/ItemStoreProduct.h"
#include "economy/store/Storefront.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/Registry.h"

TW_REGISTER(SendMessageToStorefront) {
  r.field("itemStoreProduct", &SendMessageToStorefront::itemStoreProduct);
  r.field("method", &SendMessageToStorefront::method);
  r.method("send", &SendMessageToStorefront::send);
  r.method("sendWithItem", &SendMessageToStorefront::sendWithItem);
}

void SendMessageToStorefront::send() {
  Storefront* s = storefront.get();
  // A control whose store or message name is not set does nothing, without logging.
  if (!s || method.empty()) return;
  if (engine::GameObject* target = s->getCustomMessageTargetObject()) target->sendMessage(method);
}

// Items are no scene objects: the message carries the item's id.
void SendMessageToStorefront::sendWithItem() {
  Storefront* s = storefront.get();
  ItemStoreProduct* tile = itemStoreProduct.get();
  if (!s || method.empty() || !tile) return;
  // A tile whose catalog lookup found no item still sends the id it was configured with.
  std::string id = tile->_item() ? tile->_item()->_idOrEmpty() : tile->id;
  if (engine::GameObject* target = s->getCustomMessageTargetObject()) target->sendMessage(method, id);
}
