#include "services/CloudStorageManager.h"

#include <memory>
#include <optional>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/reflect/Registry.h"
#include "engine/services/CloudSave.h"
#include "engine/services/Services.h"

using namespace engine;

TW_REGISTER(CloudStorageManager) {}

std::string CloudStorageManager::readStringFromCloud(std::string_view key) {
  CloudSave* cloud = Services::cloudSave();
  if (!cloud) return {};
  // Shared, so that a provider answering later writes into live memory; its answer is dropped.
  struct Answer {
    bool answered = false;
    std::optional<std::string> text;
  };
  auto answer = std::make_shared<Answer>();
  cloud->read(key, [answer](std::optional<std::string> t) {
    answer->answered = true;
    answer->text = std::move(t);
  });
  if (!answer->answered) {
    Log::warning(cat("CloudStorageManager: the cloud provider did not answer the read of ", key, " at once"));
    return {};
  }
  return answer->text.value_or(std::string());
}

void CloudStorageManager::writeStringToCloud(std::string_view key, std::string text) {
  CloudSave* cloud = Services::cloudSave();
  if (!cloud) return;
  std::string k(key);
  cloud->write(key, std::move(text), [k](bool ok) {
    if (!ok) Log::error(cat("CloudStorageManager: could not write ", k, " to the cloud"));
  });
}
