// Stored times of records, analytics lines, crash reports and notifications: a text reads as a
// time the clock holds or as none, and a time read writes back as its text.
#include <string>

#include "FuzzInput.h"
#include "engine/services/IsoTime.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::quiet();
  std::string_view text = fuzz::text(data, size);
  auto t = engine::IsoTime::parse(text);
  if (!t) return 0;
  std::string back = engine::IsoTime::format(*t);
  // The fraction may be left out when read; the rest comes back as written.
  if (back.substr(0, 19) != text.substr(0, 19) || engine::IsoTime::parse(back) != t) __builtin_trap();
  return 0;
}
