/*
 * Routes completed real-money purchases from the purchase service to the tile or stand-alone
 * handler that owns the product. At start it collects the handlers, rebuilds the enabled stores
 * and then installs its callback on the service. Each purchase passes checks against repeated
 * transactions and self-containing products before an owner is sought. Stores that hold the
 * product are notified after the outermost delivery ends.
 */
#include "economy/store/Storefronts.h"

#include <algorithm>

#include "economy/store/CashProductHandler.h"
#include "economy/store/Storefront.h"
#include "economy/store/cash/CashProduct.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"
#include "engine/services/Services.h"

using namespace engine;

TW_REGISTER(Storefronts) {
  r.field("stores", &Storefronts::stores);
  r.field("individualHandlers", &Storefronts::individualHandlers);
  r.method("rebuildAll", &Storefronts::rebuildAll);
}

// A cross-cast between two unrelated bases. A null pointer gives null, so callers may pass an
// empty reference.
CashProductHandler* Storefronts::handlerOf(Behaviour* b) { return dynamic_cast<CashProductHandler*>(b); }

void Storefronts::start() {
  handlers.clear();
  for (const Ref<GameObject>& ref : individualHandlers) {
    Behaviour* found = nullptr;
    if (GameObject* g = ref.get())
      for (auto& c : g->components())
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && handlerOf(b)) {
          found = b;
          break;
        }
    if (!found) Log::warning("Storefronts: an individual handler object holds no cash product handler");
    // An object without a handler still adds an empty entry, which deliver skips.
    handlers.emplace_back(found);
  }
  rebuildAll();
  // After the tiles exist: the service hands over purchases left undelivered at once.
  installDeliveryHandler();
  if (!_installedOn) Log::info("Storefronts: no purchase service yet; real-money products cannot be bought");
}

// A service that comes (or is replaced) after the start gets the handler then.
void Storefronts::update() {
  if (Services::purchases() != _installedOn) installDeliveryHandler();
}

void Storefronts::installDeliveryHandler() {
  PurchaseService* service = Services::purchases();
  // Remembered even when null, so update calls this again only when the service pointer changes.
  _installedOn = service;
  if (!service) return;
  Ref<Storefronts> self(this);
  service->setDeliveryHandler([self](const CompletedPurchase& p) {
    Storefronts* s = self.get();
    // Once this object is gone the callback answers false, and the purchase counts as undelivered.
    return s && s->broadcastProductPurchase(p);
  });
}

void Storefronts::onDestroy() {
  SingletonBehaviour<Storefronts>::onDestroy();
  // Only the handler this object put on the service it is still on.
  if (_installedOn && Services::purchases() == _installedOn) _installedOn->setDeliveryHandler({});
  _installedOn = nullptr;
}

void Storefronts::rebuildAll() {
  // Disabled stores are passed over; one with rebuildOnEnable set builds its tiles when it is
  // enabled.
  for (const Ref<Storefront>& ref : stores)
    if (Storefront* s = ref.get(); s && s->enabled()) s->rebuild();
}

bool Storefronts::broadcastProductPurchase(const CompletedPurchase& product) {
  // A repeated transaction is answered with true, since its contents were already given out. A
  // purchase without a transaction id cannot be recognised and skips this check.
  if (!product.transactionId.empty() && _deliveredTransactions.count(product.transactionId)) {
    Log::info(cat("Storefronts: transaction ", product.transactionId, " of ", product.productId,
                  " was delivered already; not again"));
    return true;
  }
  // Deliveries can nest. When A contains B the stack is A, then A and B; if B contained A again, A
  // would be found here and the recursion would end.
  if (std::find(_delivering.begin(), _delivering.end(), product.productId) != _delivering.end()) {
    Log::error(cat("Storefronts: ", product.productId, " contains itself; its inner delivery is skipped"));
    return false;
  }
  bool outermost = _delivering.empty();
  _delivering.push_back(product.productId);
  bool delivered = deliver(product);
  _delivering.pop_back();
  // Recorded only after success, so a failed delivery can be tried again under the same id.
  if (delivered && !product.transactionId.empty()) _deliveredTransactions.insert(product.transactionId);
  if (!delivered) Log::warning(cat("Storefronts: nothing delivered ", product.productId));
  if (outermost) {
    // Once per store per purchase, a bundle's contents included: a pending retry runs once.
    std::vector<Ref<Storefront>> notify;
    // Swapping empties the shared list before any listener runs. A purchase started by a listener
    // then fills a fresh list and does not disturb this loop.
    notify.swap(_toNotify);
    for (const Ref<Storefront>& ref : notify)
      if (Storefront* s = ref.get()) s->purchaseCompleted();
  }
  return delivered;
}

bool Storefronts::deliver(const CompletedPurchase& product) {
  bool delivered = false;
  for (const Ref<Storefront>& ref : stores) {
    Storefront* store = ref.get();
    GameObject* grid = store ? store->productGrid.get() : nullptr;
    if (!grid) continue;
    bool holds = false;
    // Collected before any delivery, so one that changes the grid's children does not upset the
    // index loop.
    std::vector<CashProduct*> tiles;
    for (size_t i = 0; i < grid->childCount(); ++i)
      if (GameObject* c = grid->child(i); c && !c->isDestroyPending())
        if (auto* tile = c->getComponent<CashProduct>()) tiles.push_back(tile);
    // A tile that fails to deliver leaves the product to the next match. After the first success
    // the others are only noted as holders.
    for (CashProduct* tile : tiles) {
      if (!tile->isProduct(product.productId)) continue;
      holds = true;
      // One product in two stores (or twice in one) is still one purchase.
      if (!delivered) delivered = tile->completePurchase(product);
    }
    // The list lasts across nested deliveries, so a store holding both a bundle and its contents
    // is entered once.
    if (holds && std::none_of(_toNotify.begin(), _toNotify.end(), [store](const Ref<Storefront>& s) { return s.get() == store; }))
      _toNotify.emplace_back(store);
  }
  // Stand-alone handlers come after the tiles and deliver only what no tile did.
  for (const Ref<Behaviour>& ref : handlers) {
    CashProductHandler* handler = handlerOf(ref.get());
    if (!handler || !handler->isProduct(product.productId)) continue;
    if (delivered) {
      Log::warning(cat("Storefronts: ", product.productId, " has a stand-alone handler besides its tile; delivered once"));
      continue;
    }
    delivered = handler->completePurchase(product);
  }
  return delivered;
}
