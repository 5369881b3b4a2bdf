/*
 * Encrypts and decrypts bytes and texts through OpenSSL's EVP interface. The factories check
 * lengths and build an object that holds key and IV; encrypt and decrypt both go through
 * runCipher, which makes a new context per call, so one call leaves no cipher state behind for the
 * next. The text methods add Base64 around the cipher bytes and, on the way back, a UTF-8 check.
 */
#include "engine/platform/Cipher.h"

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>

#include <algorithm>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/platform/Base64.h"
#include "engine/platform/Unicode.h"

namespace engine {

namespace {

struct ContextFree {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using Context = std::unique_ptr<EVP_CIPHER_CTX, ContextFree>;

void setError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

// Runs one whole encryption or decryption. On failure `failedStep` tells where: 0 setup,
// 1 update, 2 final (for decryption, the padding check).
bool runCipher(bool encrypt, const uint8_t* key, const uint8_t* iv, std::span<const uint8_t> in,
               std::vector<uint8_t>& out, int& failedStep) {
  failedStep = 0;
  Context ctx(EVP_CIPHER_CTX_new());
  if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_des_ede3_cbc(), nullptr, key, iv, encrypt ? 1 : 0) != 1) return false;
  // Room for the largest result: padding adds 1 to 8 bytes, so 5 bytes of input become 8 and 8
  // become 16.
  out.assign(in.size() + TripleDES::blockSize, 0);
  int written = 0;
  int total = 0;
  failedStep = 1;
  // EVP lengths are int; a game text never approaches that, but do not overflow on one that does.
  size_t offset = 0;
  // Empty input skips the loop; when encrypting, the final step still writes one block of padding.
  while (offset < in.size()) {
    int chunk = int(std::min<size_t>(in.size() - offset, 1 << 30));
    if (EVP_CipherUpdate(ctx.get(), out.data() + total, &written, in.data() + offset, chunk) != 1) return false;
    total += written;
    offset += size_t(chunk);
  }
  failedStep = 2;
  // When encrypting, this writes the padded last block. When decrypting, it releases the block
  // that the updates held back, minus its padding, so it adds 0 to 7 bytes.
  if (EVP_CipherFinal_ex(ctx.get(), out.data() + total, &written) != 1) return false;
  total += written;
  out.resize(size_t(total));
  return true;
}

}  // namespace

TripleDES::TripleDES(const std::array<uint8_t, keySize>& key, const std::array<uint8_t, ivSize>& iv)
    : _key(key), _iv(iv) {}

TripleDES::~TripleDES() {
  // Not a plain fill, which the compiler may drop because the arrays are about to die. Each copy
  // of the object wipes its own arrays this way.
  OPENSSL_cleanse(_key.data(), _key.size());
  OPENSSL_cleanse(_iv.data(), _iv.size());
}

std::optional<TripleDES> TripleDES::fromBytes(std::span<const uint8_t> key, std::span<const uint8_t> iv,
                                              std::string* error) {
  // Must come before the copies below, which write as many bytes as the span has into fixed
  // arrays.
  if (key.size() != keySize) {
    setError(error, cat("key must be ", keySize, " bytes, not ", key.size()));
    return std::nullopt;
  }
  if (iv.size() != ivSize) {
    setError(error, cat("IV must be ", ivSize, " bytes, not ", iv.size()));
    return std::nullopt;
  }
  std::array<uint8_t, keySize> k;
  std::array<uint8_t, ivSize> v;
  std::copy(key.begin(), key.end(), k.begin());
  std::copy(iv.begin(), iv.end(), v.begin());
  TripleDES cipher(k, v);
  OPENSSL_cleanse(k.data(), k.size());
  return cipher;
}

std::optional<TripleDES> TripleDES::fromBase64(std::string_view keyB64, std::string_view ivB64, std::string* error) {
  auto key = Base64::decode(keyB64);
  if (!key) {
    setError(error, "key is not Base64");
    return std::nullopt;
  }
  auto iv = Base64::decode(ivB64);
  std::optional<TripleDES> cipher;
  // No early return here: the decoded key must still reach the wipe below when the IV is bad.
  if (!iv)
    setError(error, "IV is not Base64");
  else
    cipher = fromBytes(*key, *iv, error);
  OPENSSL_cleanse(key->data(), key->size());
  return cipher;
}

std::vector<uint8_t> TripleDES::encrypt(std::span<const uint8_t> plain) const {
  std::vector<uint8_t> out;
  int failedStep = 0;
  if (!runCipher(true, _key.data(), _iv.data(), plain, out, failedStep)) {
    Log::error(cat("TripleDES: encryption failed in the crypto library (step ", failedStep, ")"));
    // Empties OpenSSL's per-thread error queue, where a later, unrelated call could otherwise find
    // this failure.
    ERR_clear_error();
    return {};
  }
  return out;
}

TripleDES::Result TripleDES::decrypt(std::span<const uint8_t> cipher) const {
  Result result;
  if (cipher.empty() || cipher.size() % blockSize != 0) {
    result.error = cat("wrong length (", cipher.size(), " bytes, not a whole number of ", blockSize, "-byte blocks)");
    return result;
  }
  int failedStep = 0;
  if (!runCipher(false, _key.data(), _iv.data(), cipher, result.bytes, failedStep)) {
    ERR_clear_error();
    // Blocks decrypted before the failure may be in here, and the caller must not take them for a
    // result.
    result.bytes.clear();
    result.error = failedStep == 2 ? "bad padding (wrong key or damaged text)" : "crypto library failure";
    return result;
  }
  result.ok = true;
  return result;
}

std::string TripleDES::encryptText(std::string_view text) const {
  auto cipher = encrypt(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  // Empty can only mean failure here, as a successful encryption gives at least 8 bytes.
  return cipher.empty() ? std::string() : Base64::encode(cipher);
}

std::optional<std::string> TripleDES::decryptText(std::string_view cipherB64, std::string* error) const {
  auto bytes = Base64::decode(cipherB64);
  if (!bytes) {
    setError(error, "not Base64");
    return std::nullopt;
  }
  Result result = decrypt(*bytes);
  if (!result.ok) {
    setError(error, result.error);
    return std::nullopt;
  }
  std::string text(result.bytes.begin(), result.bytes.end());
  // A wrong key passes the padding check now and then; its output is almost never UTF-8.
  if (!Unicode::isValidUtf8(text)) {
    setError(error, "not UTF-8 text (wrong key or damaged text)");
    return std::nullopt;
  }
  return text;
}

}  // namespace engine
