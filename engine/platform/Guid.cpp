#include "engine/platform/Guid.h"

#include <openssl/rand.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <random>

#include "engine/core/Log.h"

namespace engine {

namespace {
// Character positions: 8 digits come before the first dash, then 4 between dashes, as in 8 + 1 + 4
// = 13.
constexpr size_t dashes[] = {8, 13, 18, 23};

bool isDash(size_t i) {
  for (size_t d : dashes)
    if (d == i) return true;
  return false;
}

// An id is no secret, and a draw from the generator costs about as much for 4 KiB as for the
// 16 bytes of one id: each thread draws for 256 ids at once.
struct RandomPool {
  std::array<uint8_t, 4096> bytes{};
  size_t next = bytes.size();

  bool take(uint8_t* out, size_t n) {
    if (next + n > bytes.size()) {
      if (RAND_bytes(bytes.data(), int(bytes.size())) != 1) return false;
      next = 0;
    }
    std::memcpy(out, bytes.data() + next, n);
    next += n;
    return true;
  }
};
}  // namespace

std::string Guid::newGuid() {
  std::array<uint8_t, 16> bytes{};
  thread_local RandomPool pool;
  if (!pool.take(bytes.data(), bytes.size())) {
    // Only a broken crypto setup gets here; an id must still come out.
    Log::error("Guid: RAND_bytes failed; using std::random_device");
    std::random_device device;
    for (auto& b : bytes) b = uint8_t(device());
  }
  bytes[6] = uint8_t((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = uint8_t((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
  static const char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(36);
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 15];
  }
  return out;
}

bool Guid::isValid(std::string_view text) {
  if (text.size() != 36) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (isDash(i)) {
      if (c != '-') return false;
    } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) {
      return false;
    }
  }
  return true;
}

}  // namespace engine
