/*
 * Builds a text cipher from configured key texts and wraps its two directions. fromSettings reads
 * the two texts and hands them to fromBase64, which is where they are checked as key material.
 * Failures come back as nullopt instead of exceptions raised here, so callers must test each
 * result before using it.
 */
#include "framework/data/StringEncryption.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/json/JSON.h"
#include "engine/platform/Base64.h"
#include "engine/platform/Resources.h"

using namespace engine;

std::optional<StringEncryption> StringEncryption::fromBase64(std::string_view keyB64, std::string_view ivB64) {
  std::string error;
  auto cipher = TripleDES::fromBase64(keyB64, ivB64, &error);
  if (!cipher) {
    // The reason only: the key material stays out of the log.
    Log::error(cat("StringEncryption: unusable cipher key or vector (", error, ")"));
    return std::nullopt;
  }
  return StringEncryption(std::move(*cipher));
}

std::optional<StringEncryption> StringEncryption::fromSettings(std::string_view path) {
  auto text = Resources::loadText(path);
  if (!text) {
    Log::error(cat("StringEncryption: no cipher settings at ", path));
    return std::nullopt;
  }
  auto doc = JSONNode::parse(*text);
  // A document that does not parse and a missing key both end as a node that is not a string, so
  // the one check below covers them.
  JSONNode key = doc ? doc->get("tripleDesKey") : JSONNode();
  JSONNode iv = doc ? doc->get("tripleDesIV") : JSONNode();
  if (!key.isString() || !iv.isString()) {
    Log::error(cat("StringEncryption: ", path, " lacks the texts \"tripleDesKey\" and \"tripleDesIV\""));
    return std::nullopt;
  }
  return fromBase64(key.stringValue(), iv.stringValue());
}

std::optional<std::string> StringEncryption::encrypt(std::string_view text) const {
  // Empty input is turned away without a log line in both directions, so a caller that stores
  // empty texts must handle them itself.
  if (text.empty()) return std::nullopt;
  return _cipher.encryptText(text);
}

std::optional<std::string> StringEncryption::decrypt(std::string_view cipherText) const {
  if (cipherText.empty()) return std::nullopt;
  std::string error;
  auto plain = _cipher.decryptText(cipherText, &error);
  if (!plain) {
    Log::error(cat("StringEncryption: Could not decrypt: ", error));
    return std::nullopt;
  }
  return plain;
}

std::string StringEncryption::Utils::bytesToBase64(const std::vector<uint8_t>& bytes) { return Base64::encode(bytes); }

std::optional<std::vector<uint8_t>> StringEncryption::Utils::base64ToBytes(std::string_view text) {
  return Base64::decode(text);
}

// Bytes are copied one for one with no character conversion: "é" held as UTF-8 becomes the two
// bytes 0xC3 0xA9, and bytesToText puts them back unchanged.
std::vector<uint8_t> StringEncryption::Utils::textToBytes(std::string_view text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

std::string StringEncryption::Utils::bytesToText(const std::vector<uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}
