#include "progression/claim/GameplayCurrencyDeliverer.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"

TW_REGISTER(GameplayCurrencyDeliverer) {
  r.field("targetCommodity", &GameplayCurrencyDeliverer::targetCommodity);
  r.field("uiCanvas", &GameplayCurrencyDeliverer::uiCanvas);
}

// Without addImmediately the coins are paid by the flying marks as they arrive; that waits for
// the interface's mark animator (uiCanvas is where it will fly), so such a delivery pays nothing yet.
void GameplayCurrencyDeliverer::deliverCoins(const engine::Vector3&, int amount, bool addImmediately, float) {
  if (!addImmediately) {
    engine::Log::warning(engine::cat("GameplayCurrencyDeliverer: no mark animator to pay ", amount, " coins on arrival"));
    return;
  }
  if (Commodity* c = targetCommodity.get()) c->add(static_cast<float>(amount), false, false);
}
