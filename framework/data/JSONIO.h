#pragma once
// The storage layer under the data components: a JSON document to stored text and back, in
// stored preferences (split into parts of at most 256 UTF-16 units), data-folder files,
// packaged resources, the cloud save, remote settings and over the web, optionally enciphered.
// Reads give an object or none and never throw; failures are logged when asked.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Routine.h"
#include "engine/json/JSON.h"
#include "framework/data/StringEncryption.h"

class JSONIO {
public:
  // The longest text stored under one preference key, in UTF-16 units.
  static constexpr int PREFS_MAX_STRING_LENGTH = 256;
  // Suffix of data files.
  static constexpr const char* DATA_FILE_SUFFIX = ".dat";
  // Gets the result of a web read (none: nothing usable arrived) and whether to force it.
  using ResultHandler = std::function<void(std::optional<engine::JSONNode>, bool)>;

  // The one shared cipher, made from the settings file on first use; null (logged) when the
  // settings are missing or unusable.
  static const StringEncryption* encrypter();
  // Replaces the shared cipher; false (logged, the old one kept) for unusable texts.
  static bool configureCipher(std::string_view keyB64, std::string_view ivB64);
  // Replaces the shared cipher by the one of a settings file; false (logged) when unusable.
  static bool loadCipherSettings(std::string_view path = StringEncryption::SETTINGS_PATH);

  static std::optional<engine::JSONNode> readFromPrefs(std::string_view storageName, bool encrypt,
                                                       bool allowUnencryptRead, bool printErrors);
  static std::optional<engine::JSONNode> readFromFile(std::string_view storageName, bool encrypt,
                                                      bool allowUnencryptRead, bool printErrors);
  static std::optional<engine::JSONNode> readFromResources(std::string_view storageName, bool encrypt,
                                                           bool allowUnencryptRead, bool printErrors);
  static std::optional<engine::JSONNode> readFromCloud(std::string_view storageName, bool encrypt,
                                                       bool allowUnencryptRead, bool printErrors);
  // Never enciphered.
  static std::optional<engine::JSONNode> readFromRemoteSettings(std::string_view storageName, bool printErrors);
  // Routines to run on the calling behaviour; each calls the handler once with (result, false).
  static engine::Routine readFromWebRoutine(std::string url, ResultHandler handler, bool encrypt,
                                            bool allowUnencryptRead, bool printErrors);
  // Gives up once more than `timeout` seconds of real time passed with the request unfinished.
  static engine::Routine readFromWebWithTimeoutRoutine(std::string url, ResultHandler handler, float timeout,
                                                       bool encrypt, bool allowUnencryptRead, bool printErrors);

  // Writes the document's text, enciphered when asked; false (logged) when nothing was written.
  static bool writeToPrefs(const engine::JSONNode& json, std::string_view storageName, bool encrypt);
  static bool writeToFile(const engine::JSONNode& json, std::string_view storageName, bool encrypt);
  static bool writeToCloud(const engine::JSONNode& json, std::string_view storageName, bool encrypt);

  // A stored text to an object: plain, or enciphered (a plain text accepted as well when
  // allowUnencryptRead).
  static std::optional<engine::JSONNode> parseJsonStr(std::string_view text, bool encrypt, bool allowUnencryptRead,
                                                      bool printErrors);
  // A trimmed text in braces that parses to one object; anything else none.
  static std::optional<engine::JSONNode> parseJsonWithoutExceptions(std::string_view text, bool printErrors);
  // The parts under key + "_PART" + i joined, for i below the count under key + "_PARTCOUNT";
  // stops at the first missing part; none when no part was read.
  static std::optional<std::string> loadMultipartStringfromPrefs(std::string_view key);
  // Stores the text in parts of at most maxLength UTF-16 units and the count, then saves. A part
  // boundary that falls inside a surrogate pair moves back one unit, so no part holds half a
  // character and the parts still join up to the text.
  static void writeMultipartStringToPrefs(std::string_view key, std::string_view text,
                                          int maxLength = PREFS_MAX_STRING_LENGTH);
  // Every part stored under the key, joined from part 0 while parts follow, whatever the count
  // says (a damaged count must not hide parts); none when neither the count nor part 0 is stored.
  static std::optional<std::string> storedPartsText(std::string_view key);
  // The data file's bytes as they are; none when there is no such file.
  static std::optional<std::string> storedFileText(std::string_view storageName);
  // Keeps the stored text of a damaged document as damaged/<name>-<n>.txt in the data folder
  // (the first free n, the name's '/' as '_'); its full path, or none (logged) when not written.
  static std::optional<std::string> keepDamagedText(std::string_view storageName, std::string_view text);
  // Full path of the data file (data folder, name, ".dat"); none for a name that would leave it.
  static std::optional<std::string> getLocalDataFileName(std::string_view fileNamePrefix);
  // The document as stored: its indented JSON text, enciphered when asked (none, logged, when
  // no cipher is configured).
  static std::optional<std::string> storedText(const engine::JSONNode& json, bool encrypt);
};
