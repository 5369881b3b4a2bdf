/*
 * Stores each record as a file and imitates a remote provider's delayed answers. write() and
 * read() check the key, touch the file and call back before they return. signIn(), upload() and
 * download() only queue a closure in _answers, and update() runs the queue in the order it was
 * filled.
 */
#include "engine/services/LocalCloudSave.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/platform/DataFolder.h"

namespace engine {

LocalCloudSave::LocalCloudSave(Options options) : _options(std::move(options)) {}

bool LocalCloudSave::validKey(std::string_view key) {
  // Refusing a leading dot rules out "." and "..", and the character test below rules out path
  // separators.
  if (key.empty() || key.size() > 200 || key.front() == '.') return false;
  for (char c : key) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
              c == '-';
    if (!ok) return false;
  }
  return true;
}

void LocalCloudSave::signIn(Done done) {
  _answers.push_back([this, done = std::move(done)] {
    _signedIn = _options.signInSucceeds;
    if (!_signedIn) Log::warning("LocalCloudSave: sign-in failed (switched off by the platform settings)");
    if (done) done(_signedIn);
  });
}

void LocalCloudSave::write(std::string_view key, std::string text, Done done) {
  bool ok = false;
  if (!validKey(key))
    Log::error(cat("LocalCloudSave: refused key \"", key, "\" (only A-Z a-z 0-9 _ . - are allowed)"));
  else
    ok = DataFolder::createFolder(_options.folder) && DataFolder::writeText(cat(_options.folder, "/", key), text);
  if (done) done(ok);
}

void LocalCloudSave::read(std::string_view key, Loaded done) {
  std::optional<std::string> text;
  if (!validKey(key))
    Log::error(cat("LocalCloudSave: refused key \"", key, "\" (only A-Z a-z 0-9 _ . - are allowed)"));
  else
    text = DataFolder::readText(cat(_options.folder, "/", key));
  if (done) done(std::move(text));
}

void LocalCloudSave::transfer(const char* what, Done done) {
  _answers.push_back([this, what, done = std::move(done)] {
    // Sign-in is tested when the answer runs, not when it was asked for. An upload() requested
    // right after signIn() in the same frame therefore succeeds, as the sign-in answer runs first.
    bool ok = _signedIn && DataFolder::createFolder(_options.folder);
    if (!_signedIn) Log::warning(cat("LocalCloudSave: ", what, " failed: not signed in"));
    if (done) done(ok);
  });
}

void LocalCloudSave::upload(Done done) { transfer("upload", std::move(done)); }

void LocalCloudSave::download(Done done) { transfer("download", std::move(done)); }

void LocalCloudSave::update() {
  // Answers may start new operations; those answer on the next update.
  auto answers = std::move(_answers);
  // A moved-from vector has no guaranteed content, so it is emptied explicitly before answers add
  // to it.
  _answers.clear();
  for (auto& answer : answers) answer();
}

}  // namespace engine
