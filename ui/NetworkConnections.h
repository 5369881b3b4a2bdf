#pragma once
// Counts the open blocking network connections that make the player wait, and shows the
// waiting dialog while one is open: only once a connection has lasted `waitBeforeShow`, for at
// least `minimumShowTime`, and never longer than `maxShowTime` (then the count is cleared, so a
// close that never comes cannot hold the game). Times are game time; the steps are delayed
// calls by name. Non-blocking connections are ignored.
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
// The singleton slot names classes through the registry.
#include "engine/reflect/TypeInfo.h"
#include "framework/core/Singleton.h"
#include "ui/MessageBoxView.h"

class NetworkConnections : public SingletonBehaviour<NetworkConnections> {
  TW_CLASS(NetworkConnections, engine::Behaviour)
public:
  // The waiting dialog; may be unset.
  engine::Ref<engine::GameObject> dialogRoot;
  // Shown when the device reports no internet and the caller asks for it.
  MessageBoxView noNetworkConnectionMessage;
  float waitBeforeShow = 0.2f;   // seconds between the first blocking connection and the dialog
  float minimumShowTime = 0.25f; // shortest time the dialog stays once shown
  float timeoutTime = 5;         // period of the progress bar's cycle
  float maxShowTime = 15;        // longest time before the dialog hides and the count clears
  // Open blocking connections.
  int blockingConnectionAmount = 0;
  // Game time at which the dialog was last shown.
  float lastShow = 0;

  // A connection starts; a blocking one is counted on the registered instance (none: ignored).
  static void openConnection(bool blocking);
  // A connection ended; a blocking one lowers the count, never below 0.
  static void closeConnection(bool blocking);
  // Whether the device reports any internet; without, and when asked, the no-network message
  // opens. Without a registered instance only the answer is given.
  static bool isNetAvailable(bool showDialog);

  // Game time since the dialog was last shown.
  float _connectionTime() const;

  void showDialog();
  void hideDialog();
  void setDialogActive();
  void maxShowReached();

  void awake() override;

private:
  void open();
  void close();
  void setDialog(bool on);
  void checkTimes();
};
