#pragma once
// Lets a control inside a store tile send a named message to its store's message target.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

class ItemStoreProduct;
class Storefront;

class SendMessageToStorefront : public engine::Behaviour {
  TW_CLASS(SendMessageToStorefront, engine::Behaviour)
public:
  // Set by the store when the tile is made.
  engine::Ref<Storefront> storefront;
  // The tile whose item sendWithItem passes.
  engine::Ref<ItemStoreProduct> itemStoreProduct;
  // The message's name.
  std::string method;

  // Sends the message without argument / with the tile's item id.
  void send();
  void sendWithItem();
};
