#include "economy/store/UpsellDialog.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"

TW_REGISTER(UpsellDialog) {
  r.field("root", &UpsellDialog::root);
  r.field("frequency", &UpsellDialog::frequency);
  r.field("debug", &UpsellDialog::debug);
  r.method("show", &UpsellDialog::show);
  r.method("markVisit", &UpsellDialog::markVisit);
  r.method("hide", &UpsellDialog::hide);
}

// What the offer would show is not decided: the dialog stays as it is (nothing opens, nothing
// is counted), so a run end never puts an empty offer in front of the player.
void UpsellDialog::show() {
  if (debug) engine::Log::info(engine::cat("UpsellDialog: asked to show (", shows, " shown, visited ", visitedInThisSession ? "yes" : "no", ")"));
}

void UpsellDialog::hide() {
  if (engine::GameObject* g = root.get()) g->setActive(false);
}
