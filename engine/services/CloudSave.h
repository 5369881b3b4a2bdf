#pragma once
// A cloud save provider: sign-in, keyed text records, and the upload and download of the
// player's data. Results arrive through the callbacks, on the main thread.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class CloudSave {
public:
  using Done = std::function<void(bool ok)>;
  using Loaded = std::function<void(std::optional<std::string> text)>;

  virtual ~CloudSave() = default;

  virtual void signIn(Done done) = 0;
  virtual bool signedIn() const = 0;
  // Stores the text under the key.
  virtual void write(std::string_view key, std::string text, Done done) = 0;
  // The text stored under the key; nullopt when nothing is stored or the key is refused.
  virtual void read(std::string_view key, Loaded done) = 0;
  // Sends the written records to the cloud / brings the cloud's records here.
  virtual void upload(Done done) = 0;
  virtual void download(Done done) = 0;

  // The text stored under the key when the provider answers the read at once; empty when it
  // does not answer at once, when nothing is stored, or without a provider.
  static std::string readNow(CloudSave* cloud, std::string_view key);
  // Writes the text under the key; a failure is logged.
  static void writeLogged(CloudSave* cloud, std::string_view key, std::string text);
};

}  // namespace engine
