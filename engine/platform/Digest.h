#pragma once
// Message digests for names derived from outside text (cache file names): fixed length, only
// [0-9a-f], whatever the input holds.
#include <string>
#include <string_view>

namespace engine {

class Digest {
public:
  // SHA-256 of the bytes as 64 lower-case hex digits; empty only if the crypto library fails
  // (logged).
  static std::string sha256Hex(std::string_view bytes);
};

}  // namespace engine
