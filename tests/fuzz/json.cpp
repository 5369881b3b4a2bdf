// JSON text as every stored document, scene and settings file is read: parses or is refused,
// and what parses writes out and reads back the same.
#include "FuzzInput.h"
#include "engine/json/JSON.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::quiet();
  std::string error;
  auto doc = engine::JSONNode::parse(fuzz::text(data, size), &error);
  if (!doc) return 0;
  std::string once = doc->toJSON(2);
  auto again = engine::JSONNode::parse(once, &error);
  if (!again || again->toJSON(2) != once) __builtin_trap();
  return 0;
}
