/*
 * Connects the remote settings service to the scene and to readers of single values. start
 * subscribes to the service and may request an update; a completed update sets the updated flag
 * and runs the configured actions, after which readers can fetch their keys. getRemoteStringValue
 * works without an instance too, relying then on the service's own readiness.
 */
#include "services/RemoteSettingsManager.h"

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"
#include "engine/services/RemoteSettingsService.h"
#include "engine/services/Services.h"

using namespace engine;

TW_REGISTER(RemoteSettingsManager) {
  r.field("actionsAfterRemoteSettingsRefresh", &RemoteSettingsManager::actionsAfterRemoteSettingsRefresh);
  r.field("refreshOnAwakeIfNotUpdated", &RemoteSettingsManager::refreshOnAwakeIfNotUpdated);
  r.field("debug", &RemoteSettingsManager::debug);
  r.field("updated", &RemoteSettingsManager::updated).notScene();
  r.method("refresh", &RemoteSettingsManager::refresh);
  r.method("refreshIfNotUpdated", &RemoteSettingsManager::refreshIfNotUpdated);
}

std::optional<std::string> RemoteSettingsManager::getRemoteStringValue(std::string_view key) {
  RemoteSettingsManager* manager = hasInstance() ? i() : nullptr;
  bool debug = manager && manager->debug;
  RemoteSettingsService* service = Services::remoteSettings();
  // Without a manager the service's own readiness tells whether an update completed.
  bool arrived = service && (service->isReady() || (manager && manager->updated));
  if (!arrived) {
    if (debug) Log::info("RemoteSettingsManager: Remote Settings not loaded yet...");
    return std::nullopt;
  }
  std::optional<std::string> text = service->getString(key);
  // An empty value is treated like a missing key, so a returned text has at least one character.
  if (!text || text->empty()) {
    if (debug) Log::info(cat("RemoteSettingsManager: RemoteSetting key not found: ", key));
    return std::nullopt;
  }
  if (debug) Log::info(cat("RemoteSettingsManager: Remote Setting read: ", key, "/", *text));
  return text;
}

void RemoteSettingsManager::refresh() {
  if (debug) Log::info("RemoteSettingsManager: Forcing update");
  if (RemoteSettingsService* service = Services::remoteSettings()) service->requestUpdate();
}

void RemoteSettingsManager::refreshIfNotUpdated() {
  // The flag changes only when an update completes, so calls made while a request is still pending
  // ask again.
  if (!updated) refresh();
}

// Only logs; the configured actions run from RemoteSettingsUpdateCompleted.
void RemoteSettingsManager::HandleRemoteUpdate() {
  if (debug) Log::info("RemoteSettingsManager: Settings Updated ");
}

void RemoteSettingsManager::RemoteSettingsUpdateCompleted(bool wasUpdatedFromServer, bool settingsChanged,
                                                          int serverResponse) {
  // Set before the actions run, so an action that calls refreshIfNotUpdated does not request
  // another update. It is set whatever the result says, including when nothing came from the
  // server.
  updated = true;
  if (debug)
    Log::info(cat("RemoteSettingsManager: Update completed: from server ", wasUpdatedFromServer ? "true" : "false",
                  ", changed ", settingsChanged ? "true" : "false", ", response ", serverResponse));
  actionsAfterRemoteSettingsRefresh.invoke();
}

void RemoteSettingsManager::start() {
  // Both listeners are added before the refresh below, so an update that completes during the
  // request still reaches this manager.
  if (RemoteSettingsService* service = Services::remoteSettings()) {
    Ref<RemoteSettingsManager> self(this);
    // The service outlives scenes; the subscription takes the listener off with the manager.
    _listener = service->onUpdated().addListener([self, service] {
      // The event passes no arguments, so the result is read back from the service.
      const RemoteSettingsService::UpdateResult& r = service->lastUpdate();
      if (RemoteSettingsManager* m = self.get()) m->RemoteSettingsUpdateCompleted(r.fromServer, r.changed, r.serverResponse);
    });
    _changedListener = service->onSettingsChanged().addListener([self] {
      if (RemoteSettingsManager* m = self.get()) m->HandleRemoteUpdate();
    });
  }
  // An update that completed before this start raised nothing here: the refresh brings one.
  if (refreshOnAwakeIfNotUpdated && !updated) refresh();
  if (debug) Log::info("RemoteSettingsManager: Started");
}
