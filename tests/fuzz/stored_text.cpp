// Stored documents: Base64 text, the Triple-DES cipher under it, and the enciphered or plain
// text of a data component, as they come back from the prefs, files and the cloud.
#include "FuzzInput.h"
#include "engine/platform/Base64.h"
#include "engine/platform/Cipher.h"
#include "framework/data/JSONIO.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::quiet();
  static const auto cipher = engine::TripleDES::fromBase64("MDEyMzQ1Njc4OWFiY2RlZmdoaWprbG1u", "QUJDREVGR0g=");
  if (!cipher) __builtin_trap();
  std::string_view text = fuzz::text(data, size);
  if (auto raw = engine::Base64::decode(text)) {
    if (engine::Base64::decode(engine::Base64::encode(std::span<const uint8_t>(*raw))) != raw) __builtin_trap();
    cipher->decrypt(*raw);
  }
  std::string error;
  cipher->decryptText(text, &error);
  JSONIO::parseJsonStr(text, false, true, false);
  JSONIO::parseJsonWithoutExceptions(text, false);
  return 0;
}
