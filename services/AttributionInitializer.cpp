/*
 * Drives the attribution service through start, sleep and wake. init runs once, from awake or from
 * the first activate, and configures the service before starting it; from then on activate and
 * deactivate only switch the sleeping state. The inited and sleeping flags make repeated calls
 * harmless, so consent handlers may call either one at any time.
 */
#include "services/AttributionInitializer.h"

#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "engine/services/AttributionService.h"
#include "engine/services/Services.h"

TW_REGISTER(AttributionInitializer) {
  r.field("appTokeniOs", &AttributionInitializer::appTokeniOs);
  r.field("appTokenAndroid", &AttributionInitializer::appTokenAndroid);
  r.field("initOnAwake", &AttributionInitializer::initOnAwake);
  r.field("debugSdk", &AttributionInitializer::debugSdk);
  r.field("debug", &AttributionInitializer::debug);
  r.field("startedInitializing", &AttributionInitializer::startedInitializing).notScene();
  r.field("inited", &AttributionInitializer::inited).notScene();
  r.field("sleeping", &AttributionInitializer::sleeping).notScene();
  r.method("init", &AttributionInitializer::init);
  r.method("activate", &AttributionInitializer::activate);
  r.method("deactivate", &AttributionInitializer::deactivate);
}

void AttributionInitializer::awake() {
  if (initOnAwake) init();
}

void AttributionInitializer::init() {
  // The flag is set even when the token is empty or no service is installed, so a later init does
  // not try again.
  if (inited) return;
  if (!appTokenAndroid.empty()) {
    if (engine::AttributionService* service = engine::Services::attribution()) {
      // The app id, log level and consent choice are handed over before start, so the service
      // begins with them already in place.
      service->setAppId(appTokenAndroid);
      service->setLogLevel(debugSdk ? engine::AttributionLogLevel::Debug : engine::AttributionLogLevel::None);
      // The game asks for consent itself (privacy manager).
      service->setConsentManagement(false);
      service->start();
      if (debug) engine::Log::info("AttributionInitializer: Attribution Initialized");
    } else {
      engine::Log::warning("AttributionInitializer: no attribution service installed");
    }
  }
  startedInitializing = true;
  inited = true;
}

void AttributionInitializer::sleep() {
  // The flag stops a repeated sleep from reaching the service twice; wakeUp mirrors this.
  if (sleeping) return;
  if (engine::AttributionService* service = engine::Services::attribution()) service->setSleeping(true);
  if (debug) engine::Log::info("AttributionInitializer: Attribution Sleeping");
  sleeping = true;
}

void AttributionInitializer::wakeUp() {
  if (!sleeping) return;
  if (engine::AttributionService* service = engine::Services::attribution()) service->setSleeping(false);
  if (debug) engine::Log::info("AttributionInitializer: Attribution Awaked");
  sleeping = false;
}

void AttributionInitializer::activate() {
  if (inited) wakeUp();
  else init();
}

void AttributionInitializer::deactivate() {
  // Before init there is nothing to put to sleep, and the request is not remembered: a later
  // activate still initializes and starts the service.
  if (inited) sleep();
}
