/*
 * Forwards keyed text reads and writes to the engine's cloud-save helpers, looking up the
 * installed provider on each call and keeping no copy of the text here.
 */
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
  return CloudSave::readNow(Services::cloudSave(), key);
}

void CloudStorageManager::writeStringToCloud(std::string_view key, std::string text) {
  CloudSave::writeLogged(Services::cloudSave(), key, std::move(text));
}
