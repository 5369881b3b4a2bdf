/*
 * Static helpers over a CloudSave provider: one turns the callback read into a plain return value,
 * the other writes and logs a failure.
 */
#include "engine/services/CloudSave.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Text.h"

namespace engine {

std::string CloudSave::readNow(CloudSave* cloud, std::string_view key) {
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
  // The flag is separate from the text because an empty optional is itself an answer: nothing
  // stored.
  if (!answer->answered) {
    Log::warning(cat("CloudSave: the provider did not answer the read of ", key, " at once"));
    return {};
  }
  return answer->text.value_or(std::string());
}

void CloudSave::writeLogged(CloudSave* cloud, std::string_view key, std::string text) {
  if (!cloud) return;
  // The view may be gone when a late callback runs, so the lambda owns a copy.
  std::string k(key);
  cloud->write(key, std::move(text), [k](bool ok) {
    if (!ok) Log::error(cat("CloudSave: could not write ", k, " to the cloud"));
  });
}

}  // namespace engine
