#pragma once
// The game's access point to the remote settings: text values by key from the engine's
// installed RemoteSettingsService. At start it listens to the service's notices for the life of
// the app (each completed update sets `updated` and raises actionsAfterRemoteSettingsRefresh,
// also one answered from the stored copy) and refreshes when told to; lookups by key answer
// once an update has completed.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Event.h"
// The singleton slot names classes through the registry.
#include "engine/reflect/TypeInfo.h"
#include "framework/core/Singleton.h"

namespace engine {
class RemoteSettingsService;
}

class RemoteSettingsManager : public SingletonBehaviour<RemoteSettingsManager> {
  TW_CLASS(RemoteSettingsManager, engine::Behaviour)
public:
  // Raised after every completed update.
  engine::Event<> actionsAfterRemoteSettingsRefresh;
  // Force an update at start unless one has completed.
  bool refreshOnAwakeIfNotUpdated = false;
  // Log lines.
  bool debug = false;
  // An update has completed since the app started.
  bool updated = false;

  // The remote text under the key once the settings have arrived; none before, when the key
  // is absent or its text is empty, or when no service is installed.
  static std::optional<std::string> getRemoteStringValue(std::string_view key);

  // Asks the service to fetch the settings now.
  void refresh();
  void refreshIfNotUpdated();
  // Listener of the service's notice that values changed; only logs.
  void HandleRemoteUpdate();
  // Listener of the service's completed updates.
  void RemoteSettingsUpdateCompleted(bool wasUpdatedFromServer, bool settingsChanged, int serverResponse);

  void start() override;

private:
  engine::Subscription _listener;         // on the service's completed updates
  engine::Subscription _changedListener;  // on its changed values
};
