/*
 * Maps ids to scene-configured actions. idFromAddress reduces an outside address to a plain id, or
 * to empty text when it does not fit, and gotoDeepLink runs the records matching an id.
 */
#include "services/DeepLinkManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"

TW_REGISTER_AS(DeepLinkManager::DeepLink, "DeepLinkManager.DeepLink") {
  r.field("id", &DeepLinkManager::DeepLink::id);
  r.field("actions", &DeepLinkManager::DeepLink::actions);
}

TW_REGISTER(DeepLinkManager) {
  r.field("deepLinks", &DeepLinkManager::deepLinks);
  r.method("gotoDeepLink", &DeepLinkManager::gotoDeepLink);
}

bool DeepLinkManager::gotoDeepLink(const std::string& id) {
  bool found = false;
  // The loop walks the list itself while actions run, so an action must not add or remove records.
  for (DeepLink& link : deepLinks) {
    if (link.id != id) continue;
    found = true;
    link.actions.invoke();
  }
  if (!found) engine::Log::info(engine::cat("DeepLinkManager: no deep link \"", id.substr(0, 64), "\""));
  return found;
}

std::string DeepLinkManager::idFromAddress(std::string_view address) {
  constexpr std::string_view scheme = "tumblewisp://";
  if (address.size() < scheme.size()) return {};
  for (size_t i = 0; i < scheme.size(); ++i) {
    char c = address[i];
    // Only the address is lowered, so the scheme constant must stay in lower case.
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c != scheme[i]) return {};
  }
  std::string_view id = address.substr(scheme.size());
  if (!id.empty() && id.back() == '/') id.remove_suffix(1);
  if (id.empty() || id.size() > 64) return {};
  bool plain = std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.';
  });
  return plain ? std::string(id) : std::string();
}
