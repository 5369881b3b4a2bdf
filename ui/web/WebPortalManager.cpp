/*
 * Answers the game's portal notices locally, with a log line when verbose is set and silence
 * otherwise. The notices are independent of one another and check no call order, so gameplay may
 * end here without having started. Only the record notice keeps state, a flag that lets the first
 * report through and stops later ones.
 */
#include "ui/web/WebPortalManager.h"

#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/CanvasScaler.h"

using engine::Log;

TW_REGISTER(WebPortalManager) {
  r.field("verbose", &WebPortalManager::verbose);
  r.field("recordNotified", &WebPortalManager::recordNotified).notScene();
  r.field("adsBlockedMessage", &WebPortalManager::adsBlockedMessage);
  r.method("NotifyLoadingFinished", &WebPortalManager::NotifyLoadingFinished);
  r.method("NotifyStartGameplay", &WebPortalManager::NotifyStartGameplay);
  r.method("NotifyEndGameplay", &WebPortalManager::NotifyEndGameplay);
  r.method("NotifyFunEvent", &WebPortalManager::NotifyFunEvent);
  r.method("NotifyNewRecord", &WebPortalManager::NotifyNewRecord);
}

TW_REGISTER(WebCanvasScaleModifier) {
  r.field("canvasScaler", &WebCanvasScaleModifier::canvasScaler);
  r.field("match", &WebCanvasScaleModifier::match);
}

void WebPortalManager::NotifyLoadingFinished() {
  if (verbose) Log::info("WebPortalManager: loading finished (no portal)");
}

void WebPortalManager::NotifyStartGameplay() {
  if (verbose) Log::info("WebPortalManager: gameplay started (no portal)");
}

void WebPortalManager::NotifyEndGameplay() {
  if (verbose) Log::info("WebPortalManager: gameplay ended (no portal)");
}

void WebPortalManager::NotifyFunEvent(bool bigFun) {
  if (verbose) Log::info(bigFun ? "WebPortalManager: big fun (no portal)" : "WebPortalManager: fun (no portal)");
}

// The flag is set before verbose is tested, so a first record reported while verbose is off still
// counts, and turning verbose on afterwards logs no later record.
void WebPortalManager::NotifyNewRecord() {
  if (recordNotified) return;
  recordNotified = true;
  if (verbose) Log::info("WebPortalManager: new record (no portal)");
}

bool WebPortalManager::CheckAndNotifyIfAdsAllowed() { return true; }
