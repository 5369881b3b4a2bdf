/*
 * Hashes a byte range in one OpenSSL call and spells the raw digest out as hex text, two
 * characters per byte.
 */
#include "engine/platform/Digest.h"

#include <openssl/evp.h>

#include "engine/core/Log.h"

namespace engine {

std::string Digest::sha256Hex(std::string_view bytes) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), out, &length, EVP_sha256(), nullptr) != 1 || length != 32) {
    Log::error("Digest: SHA-256 failed");
    return {};
  }
  static const char* hex = "0123456789abcdef";
  std::string text;
  text.reserve(2 * length);
  for (unsigned int i = 0; i < length; ++i) {
    // High nibble first: byte 0x3A becomes "3a".
    text += hex[out[i] >> 4];
    text += hex[out[i] & 15];
  }
  return text;
}

}  // namespace engine
