#pragma once
// A cloud save provider kept in the data folder: each record is the file cloud/<key>, written
// atomically. Keys are confined to the letters A-Z a-z, digits, '_', '.' and '-' (not starting
// with '.'), so a key can never name a file outside the folder; other keys fail.
// Reads and writes finish at once (their callbacks run before the call returns); sign-in,
// upload and download answer on the next update(), as a provider on the network would.
// Since records land in the folder as they are written, upload and download have nothing to
// move: they succeed when signed in and the folder is usable.
#include <functional>
#include <string>
#include <vector>

#include "engine/services/CloudSave.h"

namespace engine {

class LocalCloudSave final : public CloudSave {
public:
  struct Options {
    bool signInSucceeds = true;   // false: every sign-in fails, to exercise failure paths
    std::string folder = "cloud"; // records' folder in the data folder
  };

  explicit LocalCloudSave(Options options);

  void signIn(Done done) override;
  bool signedIn() const override { return _signedIn; }
  void write(std::string_view key, std::string text, Done done) override;
  void read(std::string_view key, Loaded done) override;
  void upload(Done done) override;
  void download(Done done) override;

  // Delivers the answers of sign-ins, uploads and downloads; once per frame.
  void update();

  // Whether a key is one that may name a record.
  static bool validKey(std::string_view key);

private:
  void transfer(const char* what, Done done);

  Options _options;
  bool _signedIn = false;
  std::vector<std::function<void()>> _answers;  // to run on the next update
};

}  // namespace engine
