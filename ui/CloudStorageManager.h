#pragma once
// The game's facade over the cloud save: keyed text storage for the data components whose
// external storage is the cloud, and the player's flows to upload all data to the cloud and to
// download it back, each with a warning first, a waiting connection while the provider works,
// a result message, a usage limit on downloads and a restart after a download.
#include <string>
#include <string_view>

// The singleton slot names classes through the registry.
#include "engine/reflect/TypeInfo.h"
#include "framework/core/Singleton.h"
#include "framework/data/GameplayStatLimitter.h"
#include "ui/MessageBoxView.h"

class CloudStorageManager : public SingletonBehaviour<CloudStorageManager> {
  TW_CLASS(CloudStorageManager, engine::Behaviour)
public:
  // How often a download may be made.
  GameplayStatLimitter downloadLimit;
  // The warnings' OK goes on with the flow; the download's result message restarts the game.
  MessageBoxView uploadWarningMessage;
  MessageBoxView downloadWarningMessage;
  MessageBoxView uploadCompleteMessage;
  MessageBoxView downloadCompleteMessage;
  MessageBoxView cloudOperationFailedMessage;
  MessageBoxView downloadLimitedMessage;

  // The text stored under the key; empty when nothing is stored, no provider is installed or
  // the provider answers later.
  static std::string readStringFromCloud(std::string_view key);
  // Stores the text under the key; without a provider nothing happens. Failures are logged.
  static void writeStringToCloud(std::string_view key, std::string text);

  void askToUploadAllUserDataToCloud();
  void signInForUpload();
  void signInCompleteForUpload(bool success);
  void uploadAllUserDataToCloud();
  void cloudUploadComplete(bool success);

  void askToDownloadAllUserDataToCloud();
  void signInForDownload();
  void signInCompleteForDownload(bool success);
  void downloadAllUserDataFromCloud();
  void cloudDownloadComplete(bool success);
  void restartAfterDownload();

  // Asks the provider to delete the player's cloud records (debug builds only).
  void clearAllUserDataFromCloudDebugOnly();

  void awake() override;

private:
  // The waiting connection this manager holds open, at most one.
  void openWait();
  // Signs in behind the waiting dialog and hands the provider's answer to complete.
  void signInThen(void (CloudStorageManager::*complete)(bool));
  void closeWait();
  bool _waiting = false;
};
