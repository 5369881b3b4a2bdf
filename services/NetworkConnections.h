#pragma once
// Counts the open blocking network connections that make the player wait. What it does now:
// the count, and the waiting dialog object switched on while the count is above 0 (at once,
// without the show delay, minimum and maximum show times, progress bar or reachability test
// of the full dialog). Non-blocking connections are ignored.
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
// The singleton slot names classes through the registry.
#include "engine/reflect/TypeInfo.h"
#include "framework/core/Singleton.h"

class NetworkConnections : public SingletonBehaviour<NetworkConnections> {
  TW_CLASS(NetworkConnections, engine::Behaviour)
public:
  // The waiting dialog; may be unset.
  engine::Ref<engine::GameObject> dialogRoot;
  // Open blocking connections.
  int blockingConnectionAmount = 0;

  // A connection starts; a blocking one is counted on the registered instance (none: ignored).
  static void openConnection(bool blocking);
  // A connection ended; a blocking one lowers the count, never below 0.
  static void closeConnection(bool blocking);

  void awake() override;

private:
  void open();
  void close();
  void showDialog(bool on);
};
