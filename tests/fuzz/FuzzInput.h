#pragma once
// What every fuzz target shares: the input as text and as bytes, and a quiet log, so that a
// run spends its time in the reader and not in printing its complaints.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

namespace fuzz {

inline std::string_view text(const uint8_t* data, size_t size) {
  return std::string_view(reinterpret_cast<const char*>(data), size);
}

inline std::vector<uint8_t> bytes(const uint8_t* data, size_t size) { return std::vector<uint8_t>(data, data + size); }

// Called once per target before its first input.
inline void quiet() {
  static bool done = [] {
    engine::Log::setStderr(false);
    return true;
  }();
  (void)done;
}

}  // namespace fuzz
