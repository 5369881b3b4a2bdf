/*
 * Runs the player's upload and download of all data as chains of callbacks: a warning message,
 * sign-in, the transfer, then a result message. Both directions share signInThen, which is told
 * the completion method to call. One wait, tracked by _waiting, spans sign-in and transfer and
 * closes on a failure or when the transfer reports. The data passes through the cloud JSON
 * components, which are written out before an upload and loaded again after a download.
 */
#include "ui/CloudStorageManager.h"

#include <memory>
#include <optional>
#include <vector>

#include "contracts/Installed.h"
#include "contracts/Levels.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"
#include "engine/services/CloudSave.h"
#include "engine/services/Services.h"
#include "framework/core/Version.h"
#include "framework/data/JSONComponent.h"
#include "services/Analytics.h"
#include "ui/NetworkConnections.h"

using namespace engine;

TW_REGISTER(CloudStorageManager) {
  r.field("downloadLimit", &CloudStorageManager::downloadLimit);
  r.field("uploadWarningMessage", &CloudStorageManager::uploadWarningMessage);
  r.field("downloadWarningMessage", &CloudStorageManager::downloadWarningMessage);
  r.field("uploadCompleteMessage", &CloudStorageManager::uploadCompleteMessage);
  r.field("downloadCompleteMessage", &CloudStorageManager::downloadCompleteMessage);
  r.field("cloudOperationFailedMessage", &CloudStorageManager::cloudOperationFailedMessage);
  r.field("downloadLimitedMessage", &CloudStorageManager::downloadLimitedMessage);
  r.method("askToUploadAllUserDataToCloud", &CloudStorageManager::askToUploadAllUserDataToCloud);
  r.method("signInForUpload", &CloudStorageManager::signInForUpload);
  r.method("uploadAllUserDataToCloud", &CloudStorageManager::uploadAllUserDataToCloud);
  r.method("askToDownloadAllUserDataToCloud", &CloudStorageManager::askToDownloadAllUserDataToCloud);
  r.method("signInForDownload", &CloudStorageManager::signInForDownload);
  r.method("downloadAllUserDataFromCloud", &CloudStorageManager::downloadAllUserDataFromCloud);
  r.method("restartAfterDownload", &CloudStorageManager::restartAfterDownload);
  r.method("clearAllUserDataFromCloudDebugOnly", &CloudStorageManager::clearAllUserDataFromCloudDebugOnly);
}

namespace {
// The active data components that keep their document in the cloud.
std::vector<Ref<JSONComponent>> cloudComponents() {
  // The Refs go into a list of their own, so the callers' loops do not walk
  // getActiveJSONComponents() itself while they write or load components.
  std::vector<Ref<JSONComponent>> out;
  for (auto& [name, component] : JSONComponent::getActiveJSONComponents())
    if (JSONComponent* c = component.get(); c && c->_externalStorageType() == JSONComponent::ExternalStorageType::CLOUD)
      out.push_back(component);
  return out;
}

// Without an Analytics instance the event is dropped and the transfer ends the same way.
void raise(const char* event) {
  if (Analytics::hasInstance()) Analytics::i()->customEvent(event);
}
}  // namespace

std::string CloudStorageManager::readStringFromCloud(std::string_view key) {
  return CloudSave::readNow(Services::cloudSave(), key);
}

void CloudStorageManager::writeStringToCloud(std::string_view key, std::string text) {
  CloudSave::writeLogged(Services::cloudSave(), key, std::move(text));
}

void CloudStorageManager::awake() {
  // The flows are this manager's own: the warnings' confirmations and the restart.
  Ref<CloudStorageManager> self(this);
  // Only OK goes on; any other result ends the flow here. The callback tests its Ref because the
  // manager may be gone by the time the player answers.
  uploadWarningMessage.setCallback([self](MessageBox::Result r) {
    if (CloudStorageManager* m = self.get(); m && r == MessageBox::Result::OK) m->signInForUpload();
  });
  downloadWarningMessage.setCallback([self](MessageBox::Result r) {
    if (CloudStorageManager* m = self.get(); m && r == MessageBox::Result::OK) m->signInForDownload();
  });
  // Any result restarts, not OK alone: the downloaded documents are already loaded when this
  // message opens.
  downloadCompleteMessage.setCallback([self](MessageBox::Result) {
    if (CloudStorageManager* m = self.get()) m->restartAfterDownload();
  });
}

void CloudStorageManager::openWait() {
  // Keeps openConnection and closeConnection paired. The transfer calls openWait again after
  // sign-in has opened it, and a second open would find only one close to match it.
  if (_waiting) return;
  _waiting = true;
  NetworkConnections::openConnection(true);
}

void CloudStorageManager::closeWait() {
  // The transfers call this on their no-provider path whether or not a sign-in opened the wait, so
  // an unmatched call must do nothing.
  if (!_waiting) return;
  _waiting = false;
  NetworkConnections::closeConnection(true);
}

void CloudStorageManager::askToUploadAllUserDataToCloud() { uploadWarningMessage.open(); }

void CloudStorageManager::signInThen(void (CloudStorageManager::*complete)(bool)) {
  CloudSave* cloud = Services::cloudSave();
  if (!cloud) {
    Log::warning("CloudStorageManager: no cloud save here");
    cloudOperationFailedMessage.open();
    return;
  }
  // Opened before signIn: if the provider answers inside that call, complete may close the wait,
  // and opening it afterwards would leave it up. The wait is still open when complete runs, so
  // complete must close it or start a transfer that will.
  openWait();
  Ref<CloudStorageManager> self(this);
  cloud->signIn([self, complete](bool ok) {
    if (CloudStorageManager* m = self.get()) (m->*complete)(ok);
  });
}

void CloudStorageManager::signInForUpload() { signInThen(&CloudStorageManager::signInCompleteForUpload); }

void CloudStorageManager::signInCompleteForUpload(bool success) {
  if (success)
    uploadAllUserDataToCloud();
  else
    cloudOperationFailedMessage.open();
  // On success the transfer keeps the same wait open until the provider reports.
  if (!success) closeWait();
}

void CloudStorageManager::uploadAllUserDataToCloud() {
  CloudSave* cloud = Services::cloudSave();
  // This method is also registered and can run without signInThen, so the provider is looked up
  // again.
  if (!cloud) {
    cloudOperationFailedMessage.open();
    closeWait();
    return;
  }
  // The documents as they stand now (the play statistics among them).
  JSONComponent::setAllAsChanged();
  // Relies on the marking just above, which brings documents without recent edits into this write.
  // The cloud components are written out next, and all of this must come before upload is called.
  JSONComponent::writeAllChanged();
  for (const Ref<JSONComponent>& c : cloudComponents())
    if (JSONComponent* component = c.get()) component->writeToExternalStorage();
  openWait();
  Ref<CloudStorageManager> self(this);
  cloud->upload([self](bool ok) {
    if (CloudStorageManager* m = self.get()) m->cloudUploadComplete(ok);
  });
}

void CloudStorageManager::cloudUploadComplete(bool success) {
  closeWait();
  if (!success) {
    cloudOperationFailedMessage.open();
    return;
  }
  raise("CloudGameUpload");
  uploadCompleteMessage.open();
}

void CloudStorageManager::askToDownloadAllUserDataToCloud() { downloadWarningMessage.open(); }

void CloudStorageManager::signInForDownload() {
  // Tested before sign-in, so a limited player gets the message without a wait or a provider call.
  if (downloadLimit.isLimited(false)) {
    downloadLimitedMessage.open();
    return;
  }
  signInThen(&CloudStorageManager::signInCompleteForDownload);
}

void CloudStorageManager::signInCompleteForDownload(bool success) {
  if (success)
    downloadAllUserDataFromCloud();
  else
    cloudOperationFailedMessage.open();
  // On success the wait is left to the download, which closes it in cloudDownloadComplete or on
  // its no-provider path.
  if (!success) closeWait();
}

void CloudStorageManager::downloadAllUserDataFromCloud() {
  CloudSave* cloud = Services::cloudSave();
  if (!cloud) {
    cloudOperationFailedMessage.open();
    closeWait();
    return;
  }
  openWait();
  Ref<CloudStorageManager> self(this);
  cloud->download([self](bool ok) {
    if (CloudStorageManager* m = self.get()) m->cloudDownloadComplete(ok);
  });
}

void CloudStorageManager::cloudDownloadComplete(bool success) {
  closeWait();
  if (!success) {
    cloudOperationFailedMessage.open();
    return;
  }
  // The delivered records reach the components through their cloud reads, replacing the
  // local documents; a component with nothing in the cloud keeps its own.
  for (const Ref<JSONComponent>& c : cloudComponents())
    if (JSONComponent* component = c.get()) component->loadFromExternalStorage(true);
  raise("CloudGameDownload");
  // Reached on success alone, so a failed download does not use up the limit.
  downloadLimit.markUsed();
  downloadCompleteMessage.open();
}

void CloudStorageManager::restartAfterDownload() {
  if (auto* levels = contracts::get<contracts::Levels>()) levels->unloadLevel();
  // Loaded over the next frames, so the caller (the message's button) returns first.
  SceneManager::loadSceneAsync(0);
}

void CloudStorageManager::clearAllUserDataFromCloudDebugOnly() {
  Version* v = Version::i();
  // A missing Version instance counts as not debug, so the records stay.
  if (!v || v->_mode() != Version::Mode::DEBUG) {
    Log::warning("CloudStorageManager: clearing the cloud data works in debug builds only");
    return;
  }
  // An empty record reads as nothing stored.
  for (const Ref<JSONComponent>& c : cloudComponents())
    if (JSONComponent* component = c.get()) writeStringToCloud(component->externalStorageName, "");
  Log::info("CloudStorageManager: cleared the cloud records of the data components");
}
