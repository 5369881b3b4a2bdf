#pragma once
// The cipher of enciphered data: Triple-DES (CBC, PKCS7) over the UTF-8 bytes of a text,
// written as Base64. The key and initialisation vector are configuration (Base64 texts of a
// 24-byte key and an 8-byte vector), read from the settings file config/storage.json of the
// content folder; they are never logged.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/Cipher.h"

class StringEncryption {
public:
  // The settings file read by fromSettings, relative to the content folder.
  static constexpr const char* SETTINGS_PATH = "config/storage.json";

  explicit StringEncryption(engine::TripleDES cipher) : _cipher(std::move(cipher)) {}

  // From Base64 key and vector texts; nullopt (logged, without the values) when they are not
  // Base64 of 24 and 8 bytes.
  static std::optional<StringEncryption> fromBase64(std::string_view keyB64, std::string_view ivB64);
  // From the settings file's "tripleDesKey" and "tripleDesIV"; nullopt (logged) when the file
  // is missing or its values are unusable.
  static std::optional<StringEncryption> fromSettings(std::string_view path = SETTINGS_PATH);

  // The Base64 cipher text; nullopt for an empty text.
  std::optional<std::string> encrypt(std::string_view text) const;
  // The plain text; nullopt for an empty text and, logged as "Could not decrypt: ...", when the
  // text is not Base64, does not decipher or is not UTF-8.
  std::optional<std::string> decrypt(std::string_view cipherText) const;

  // The four conversions under the cipher.
  struct Utils {
    static std::string bytesToBase64(const std::vector<uint8_t>& bytes);
    static std::optional<std::vector<uint8_t>> base64ToBytes(std::string_view text);
    static std::vector<uint8_t> textToBytes(std::string_view text);
    static std::string bytesToText(const std::vector<uint8_t>& bytes);
  };

private:
  engine::TripleDES _cipher;
};
