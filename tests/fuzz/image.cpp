// PNG and JPEG images as textures and sprites are decoded from the content and from bytes.
#include "FuzzInput.h"
#include "engine/render/ImageFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::quiet();
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  std::string error;
  if (engine::ImageFiles::decode(fuzz::bytes(data, size), w, h, rgba, error) &&
      (w < 1 || h < 1 || rgba.size() != size_t(w) * size_t(h) * 4))
    __builtin_trap();
  return 0;
}
