#pragma once
// Triple-DES (EDE3) in CBC mode with PKCS7 padding, one fixed key and IV per instance.
// Key material is never logged.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class TripleDES {
public:
  static constexpr size_t keySize = 24;
  static constexpr size_t ivSize = 8;
  static constexpr size_t blockSize = 8;

  // Outcome of a decryption.
  struct Result {
    bool ok = false;             // whether the bytes are the plain text
    std::vector<uint8_t> bytes;  // the plain text when ok
    std::string error;           // what went wrong when not ok ("wrong length", "bad padding", ...)
  };

  TripleDES(const std::array<uint8_t, keySize>& key, const std::array<uint8_t, ivSize>& iv);
  TripleDES(const TripleDES& other) = default;
  TripleDES& operator=(const TripleDES& other) = default;
  ~TripleDES();

  // From raw bytes; nullopt with *error set when the lengths are not 24 and 8.
  static std::optional<TripleDES> fromBytes(std::span<const uint8_t> key, std::span<const uint8_t> iv,
                                            std::string* error = nullptr);
  // From Base64 texts (32 and 12 characters); nullopt with *error set on bad text or lengths.
  static std::optional<TripleDES> fromBase64(std::string_view keyB64, std::string_view ivB64,
                                             std::string* error = nullptr);

  // The cipher text (a whole number of blocks, at least one); empty only if the crypto library
  // fails, which is logged.
  std::vector<uint8_t> encrypt(std::span<const uint8_t> plain) const;
  Result decrypt(std::span<const uint8_t> cipher) const;

  // UTF-8 text to Base64 cipher text.
  std::string encryptText(std::string_view text) const;
  // Base64 cipher text back to text; nullopt with *error set when it is not Base64, does not
  // decrypt, or the plain bytes are not UTF-8.
  std::optional<std::string> decryptText(std::string_view cipherB64, std::string* error = nullptr) const;

private:
  std::array<uint8_t, keySize> _key;
  std::array<uint8_t, ivSize> _iv;
};

}  // namespace engine
