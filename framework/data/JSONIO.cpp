/*
 * Moves JSON documents between memory and several kinds of storage, with text as the common middle
 * form. The reads fetch text from their own source and hand it to parseJsonStr, which deciphers it
 * if asked and accepts nothing but an object; the local and cloud writes get their text from
 * storedText first, so a document that cannot be enciphered leaves the stored one untouched. Both
 * directions share one cipher held for the whole process and made on first need. Preferences take
 * the text in numbered parts plus a count, and the web reads run as routines that deliver through
 * a handler.
 */
#include "framework/data/JSONIO.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Resources.h"
#include "engine/platform/Unicode.h"
#include "engine/platform/WebRequest.h"
#include "engine/services/CloudSave.h"
#include "engine/services/RemoteSettingsService.h"
#include "engine/services/Services.h"

using namespace engine;

namespace {

// An empty cipher with loaded set means the settings were tried and gave nothing; that outcome is
// remembered too.
struct Cipher {
  std::optional<StringEncryption> cipher;
  bool loaded = false;  // the settings file was tried
};

// The local static is built at the first call, so there is no initialisation order to respect.
Cipher& sharedCipher() {
  static Cipher c;
  return c;
}

// For the key "save" the parts are "save_PART0", "save_PART1" and so on, with their number under
// "save_PARTCOUNT". Stored documents depend on these names: changing either one makes existing
// data unreachable.
std::string partKey(std::string_view key, int i) { return cat(key, "_PART", i); }
std::string countKey(std::string_view key) { return cat(key, "_PARTCOUNT"); }
std::string fileName(std::string_view storageName) { return cat(storageName, JSONIO::DATA_FILE_SUFFIX); }

// In UTF-16 a character above U+FFFF takes two units, a high surrogate followed by a low one; the
// two ranges do not overlap, so one unit is enough to tell which half it is.
bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Expects a finished request. A transport error and an empty body both give none, logged as
// information rather than as errors.
std::optional<JSONNode> webResult(const WebRequest& request, const std::string& url, bool encrypt, bool allowUnencryptRead,
                                  bool printErrors) {
  if (!request.error().empty()) {
    if (printErrors) Log::info(cat("JSONIO: Error loading JSON from Web: ", url, " Error: ", request.error()));
    return std::nullopt;
  }
  std::string text = request.text();
  if (text.empty()) {
    if (printErrors) Log::info(cat("JSONIO: Error loading JSON from Web: ", url));
    return std::nullopt;
  }
  return JSONIO::parseJsonStr(text, encrypt, allowUnencryptRead, printErrors);
}

}  // namespace

const StringEncryption* JSONIO::encrypter() {
  Cipher& c = sharedCipher();
  if (!c.loaded) {
    // Set before the attempt, so unusable settings are not read again at each call;
    // configureCipher or loadCipherSettings can still supply a cipher later.
    c.loaded = true;
    c.cipher = StringEncryption::fromSettings();
  }
  return c.cipher ? &*c.cipher : nullptr;
}

bool JSONIO::configureCipher(std::string_view keyB64, std::string_view ivB64) {
  // The new cipher is made completely before the shared one is touched, which is what keeps the
  // old one on failure.
  auto made = StringEncryption::fromBase64(keyB64, ivB64);
  if (!made) return false;
  Cipher& c = sharedCipher();
  c.cipher = std::move(made);
  // Without this the next encrypter() call could load the settings file over the cipher just
  // configured.
  c.loaded = true;
  return true;
}

bool JSONIO::loadCipherSettings(std::string_view path) {
  auto made = StringEncryption::fromSettings(path);
  if (!made) return false;
  Cipher& c = sharedCipher();
  c.cipher = std::move(made);
  c.loaded = true;
  return true;
}

std::optional<JSONNode> JSONIO::parseJsonWithoutExceptions(std::string_view text, bool printErrors) {
  // Trimming narrows a view and copies nothing. The casts to unsigned char matter because isspace
  // is undefined for negative values, which UTF-8 bytes above 0x7F can be where char is signed.
  std::string_view s = text;
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  bool braces = s.size() >= 2 && s.front() == '{' && s.back() == '}';
  // Bracketed text goes on to the parser only to get a more exact log line: "[1]" is reported as
  // an array, while "1" stops here as not valid JSON. Both give none.
  bool brackets = s.size() >= 2 && s.front() == '[' && s.back() == ']';
  if (!braces && !brackets) {
    if (printErrors) Log::error("JSONIO: Not Valid JSON");
    return std::nullopt;
  }
  std::string error;
  auto parsed = JSONNode::parse(s, &error);
  if (!parsed || !parsed->isObject()) {
    if (printErrors) Log::error(cat("JSONIO: Error parsing JSON", parsed ? std::string(" (an array, not an object)") : cat(" (", error, ")")));
    return std::nullopt;
  }
  return parsed;
}

std::optional<JSONNode> JSONIO::parseJsonStr(std::string_view text, bool encrypt, bool allowUnencryptRead, bool printErrors) {
  if (!encrypt) return parseJsonWithoutExceptions(text, printErrors);
  // Plain text is tried first and silently, since failing here is normal for an enciphered
  // document.
  if (allowUnencryptRead)
    if (auto plain = parseJsonWithoutExceptions(text, false)) return plain;
  const StringEncryption* cipher = encrypter();
  if (!cipher) {
    Log::error("JSONIO: no cipher is configured; an enciphered text cannot be read");
    return std::nullopt;
  }
  // A text that does not decipher gives none without a line from here, even with printErrors.
  auto plain = cipher->decrypt(text);
  if (!plain) return std::nullopt;
  return parseJsonWithoutExceptions(*plain, printErrors);
}

std::optional<std::string> JSONIO::storedText(const JSONNode& json, bool encrypt) {
  // A node that tests false is stored as "{}", so reading it back gives an empty object instead of
  // a failure.
  std::string text = json ? json.toJSON(2) : std::string("{}");
  if (!encrypt) return text;
  const StringEncryption* cipher = encrypter();
  if (!cipher) {
    // Never fall back to plain text for a document meant to be enciphered.
    Log::error("JSONIO: no cipher is configured; an enciphered document is not written");
    return std::nullopt;
  }
  return cipher->encrypt(text);
}

std::optional<std::string> JSONIO::loadMultipartStringfromPrefs(std::string_view key) {
  int count = Prefs::getInt(countKey(key), 0);
  // The parts are joined at their summed length, so a big document's text is made once instead
  // of doubling its way up.
  std::vector<std::string> parts;
  size_t length = 0;
  for (int i = 0; i < count; ++i) {
    std::string k = partKey(key, i);
    // A gap ends the text: with a count of 3 and part 1 missing, only part 0 is returned, and the
    // parser then judges whether that is usable.
    if (!Prefs::hasKey(k)) break;
    length += parts.emplace_back(Prefs::getString(k)).size();
  }
  // Tests the parts, not the text: a single stored empty part gives an empty string, not none.
  if (parts.empty()) return std::nullopt;
  std::string text;
  text.reserve(length);
  for (const std::string& part : parts) text += part;
  return text;
}

void JSONIO::writeMultipartStringToPrefs(std::string_view key, std::string_view text, int maxLength) {
  // Below 2 a part could not hold a whole surrogate pair.
  const size_t max = size_t(std::max(maxLength, 2));
  // Stored documents are nearly always ASCII (an enciphered one always is): a byte is a unit,
  // and the parts are the same slices without the round trip through UTF-16.
  if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    size_t start = 0;
    int n = 0;
    // The strict comparison leaves the last slice to the line below, so an exact multiple gets no
    // empty extra part: 512 characters at 256 make one part here and one after, count 2.
    for (; start + max < text.size(); start += max, ++n) Prefs::setString(partKey(key, n), text.substr(start, max));
    Prefs::setString(partKey(key, n), text.substr(start));
    // The count marks where this text ends for loadMultipartStringfromPrefs, which therefore does
    // not read on into higher parts left by a longer earlier text.
    Prefs::setInt(countKey(key), n + 1);
    Prefs::save();
    return;
  }
  std::u16string u = Unicode::utf8ToUtf16(text);
  const size_t length = u.size();
  size_t start = 0;
  int n = 0;
  while (start + max < length) {
    size_t end = start + max;
    // With parts of 256 and a pair at units 255 and 256, end drops from 256 to 255 and the next
    // part starts with the whole pair. u[end] exists because the loop requires start + max <
    // length, and a part of at least 2 units still advances after losing one.
    if (isLowSurrogate(u[end]) && isHighSurrogate(u[end - 1])) --end;
    Prefs::setString(partKey(key, n), Unicode::utf16ToUtf8(std::u16string_view(u).substr(start, end - start)));
    start = end;
    ++n;
  }
  Prefs::setString(partKey(key, n), Unicode::utf16ToUtf8(std::u16string_view(u).substr(start)));
  Prefs::setInt(countKey(key), n + 1);
  Prefs::save();
}

std::optional<std::string> JSONIO::storedPartsText(std::string_view key) {
  // Either key proves that something was stored; a count without part 0 gives an empty text, not
  // none.
  if (!Prefs::hasKey(countKey(key)) && !Prefs::hasKey(partKey(key, 0))) return std::nullopt;
  std::string text;
  for (int i = 0; Prefs::hasKey(partKey(key, i)); ++i) text += Prefs::getString(partKey(key, i));
  return text;
}

std::optional<std::string> JSONIO::storedFileText(std::string_view storageName) {
  if (!DataFolder::exists(fileName(storageName))) return std::nullopt;
  // An unreadable file is kept as what could be read of it: nothing.
  return DataFolder::readText(fileName(storageName)).value_or(std::string());
}

std::optional<std::string> JSONIO::keepDamagedText(std::string_view storageName, std::string_view text) {
  constexpr const char* folder = "damaged";
  std::string base(storageName);
  std::replace(base.begin(), base.end(), '/', '_');
  std::replace(base.begin(), base.end(), '\\', '_');
  // An empty name becomes "document-1.txt" and ".x" becomes "document.x-1.txt", so no kept file
  // starts with a dot.
  if (base.empty() || base.front() == '.') base.insert(0, "document");
  if (!DataFolder::createFolder(folder)) return std::nullopt;
  int n = 1;
  while (DataFolder::exists(cat(folder, "/", base, "-", n, ".txt"))) ++n;
  std::string name = cat(folder, "/", base, "-", n, ".txt");
  if (!DataFolder::writeText(name, text)) {
    Log::error(cat("JSONIO: could not keep the damaged document ", storageName, " in ", name));
    return std::nullopt;
  }
  return DataFolder::resolve(name);
}

std::optional<std::string> JSONIO::getLocalDataFileName(std::string_view fileNamePrefix) {
  return DataFolder::resolve(fileName(fileNamePrefix));
}

std::optional<JSONNode> JSONIO::readFromPrefs(std::string_view storageName, bool encrypt, bool allowUnencryptRead,
                                              bool printErrors) {
  auto text = loadMultipartStringfromPrefs(storageName);
  if (!text) {
    if (printErrors) Log::error(cat("JSONIO: Error loading JSON from Prefs: ", storageName));
    return std::nullopt;
  }
  return parseJsonStr(*text, encrypt, allowUnencryptRead, printErrors);
}

bool JSONIO::writeToPrefs(const JSONNode& json, std::string_view storageName, bool encrypt) {
  auto text = storedText(json, encrypt);
  if (!text) return false;
  writeMultipartStringToPrefs(storageName, *text, PREFS_MAX_STRING_LENGTH);
  return true;
}

std::optional<JSONNode> JSONIO::readFromFile(std::string_view storageName, bool encrypt, bool allowUnencryptRead,
                                             bool printErrors) {
  // Resolving acts as a check and supplies the path for the log; a name that does not resolve is
  // not read. The read itself takes the name relative to the data folder.
  auto path = getLocalDataFileName(storageName);
  std::optional<std::string> text = path ? DataFolder::readText(fileName(storageName)) : std::nullopt;
  if (!text) {
    if (printErrors) Log::error(cat("JSONIO: Error loading JSON from File: ", path ? *path : fileName(storageName)));
    return std::nullopt;
  }
  return parseJsonStr(*text, encrypt, allowUnencryptRead, printErrors);
}

bool JSONIO::writeToFile(const JSONNode& json, std::string_view storageName, bool encrypt) {
  auto text = storedText(json, encrypt);
  if (!text) return false;
  if (!DataFolder::writeText(fileName(storageName), *text)) {
    Log::error(cat("JSONIO: could not write the data file ", fileName(storageName)));
    return false;
  }
  return true;
}

std::optional<JSONNode> JSONIO::readFromResources(std::string_view storageName, bool encrypt, bool allowUnencryptRead,
                                                  bool printErrors) {
  auto text = Resources::loadText(storageName);
  if (!text) {
    if (printErrors) Log::error(cat("JSONIO: Error loading JSON from Resources: ", storageName));
    return std::nullopt;
  }
  return parseJsonStr(*text, encrypt, allowUnencryptRead, printErrors);
}

std::optional<JSONNode> JSONIO::readFromCloud(std::string_view storageName, bool encrypt, bool allowUnencryptRead,
                                              bool printErrors) {
  std::string text = CloudSave::readNow(Services::cloudSave(), storageName);
  // An empty text stands for nothing stored, so a missing entry and an empty one are treated
  // alike.
  if (text.empty()) {
    if (printErrors) Log::error(cat("JSONIO: Error loading JSON from Cloud: ", storageName));
    return std::nullopt;
  }
  return parseJsonStr(text, encrypt, allowUnencryptRead, printErrors);
}

bool JSONIO::writeToCloud(const JSONNode& json, std::string_view storageName, bool encrypt) {
  auto text = storedText(json, encrypt);
  if (!text) return false;
  // The true returned below means the text was made and passed on, not that the cloud save has
  // confirmed it.
  CloudSave::writeLogged(Services::cloudSave(), storageName, std::move(*text));
  return true;
}

std::optional<JSONNode> JSONIO::readFromRemoteSettings(std::string_view storageName, bool printErrors) {
  // Read only once the service has its settings, as the remote-settings manager does.
  RemoteSettingsService* service = Services::remoteSettings();
  std::optional<std::string> text;
  // A service that is absent or not ready yet counts as having no value, so the caller gets none
  // and has to ask again later.
  if (service && service->isReady()) text = service->getString(storageName);
  if (!text || text->empty()) {
    if (printErrors) Log::info(cat("JSONIO: Error loading JSON from RemoteSettings: ", storageName));
    return std::nullopt;
  }
  return parseJsonStr(*text, false, true, printErrors);
}

// The url is taken by value because the routine outlives the call that starts it; a view could
// dangle after the first suspension.
Routine JSONIO::readFromWebRoutine(std::string url, ResultHandler handler, bool encrypt, bool allowUnencryptRead,
                                   bool printErrors) {
  std::shared_ptr<WebRequest> request = WebRequests::shared().get(url);
  co_await request;
  auto result = webResult(*request, url, encrypt, allowUnencryptRead, printErrors);
  if (handler) handler(std::move(result), false);
}

Routine JSONIO::readFromWebWithTimeoutRoutine(std::string url, ResultHandler handler, float timeout, bool encrypt,
                                              bool allowUnencryptRead, bool printErrors) {
  std::shared_ptr<WebRequest> request = WebRequests::shared().get(url);
  double elapsed = 0;
  bool failed = false;
  // Elapsed time is summed from unscaled frame times, so slowing or pausing game time does not
  // stretch the limit. With a timeout of 1 and frames of 0.4 seconds the checks see 0, 0.4, 0.8
  // and 1.2, and the last gives up. Completion is tested first, so a request that finishes in the
  // frame that passes the limit still counts.
  while (!request->isDone()) {
    if (elapsed > timeout) {
      failed = true;
      break;
    }
    elapsed += Time::unscaledDeltaTime();
    co_await WaitFrames{1};
  }
  // A request that timed out may carry no error text, hence the separate flag.
  if (failed || !request->error().empty()) {
    if (printErrors)
      Log::info(cat("JSONIO: Error loading JSON from Web: ", url, " Error: ", request->error(),
                    " Timeout: ", failed ? "True" : "False"));
    // Aborted before the handler runs, so a handler that starts another load does not do so with
    // this one still under way.
    request->abort();
    if (handler) handler(std::nullopt, false);
    co_return;
  }
  auto result = webResult(*request, url, encrypt, allowUnencryptRead, printErrors);
  if (handler) handler(std::move(result), false);
}
