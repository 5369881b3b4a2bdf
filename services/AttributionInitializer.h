#pragma once
// Starts the install-attribution service once per launch, and puts it to sleep and wakes it
// as the player's consent changes (the privacy consent handlers call activate/deactivate).
#include <string>

#include "engine/reflect/TypeInfo.h"
#include "framework/core/Singleton.h"

class AttributionInitializer : public SingletonBehaviour<AttributionInitializer> {
  TW_CLASS(AttributionInitializer, engine::Behaviour)
public:
  // The app's attribution token on iOS (unused here).
  std::string appTokeniOs;
  // The app's attribution token on Android: the app id given to the service.
  std::string appTokenAndroid;
  // Start the service at creation.
  bool initOnAwake = false;
  // Service logging at its debug level instead of off.
  bool debugSdk = false;
  // Log lines.
  bool debug = false;
  // Set together by init.
  bool startedInitializing = false;
  bool inited = false;
  // The service has been put to sleep.
  bool sleeping = false;

  // Once only; without a token the service stays unstarted but this counts as initialized.
  void init();
  void sleep();
  // Wakes a sleeping service (named apart from the lifecycle's awake).
  void wakeUp();
  // Wakes when initialized, else initializes.
  void activate();
  // Sleeps when initialized.
  void deactivate();

  bool HasStartedInitializing() const { return startedInitializing; }
  bool IsInited() const { return inited; }
  bool IsSleeping() const { return sleeping; }

  void awake() override;
};
