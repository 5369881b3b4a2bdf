// Animated GIFs of cross-promotion adverts are downloaded and decoded whole.
#include "FuzzInput.h"
#include "engine/media/GifDecoder.h"

// Decodes the input as a GIF and traps on a failure without error text or on an animation with
// inconsistent sizes or delays.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::quiet();
  std::string error;
  auto anim = engine::GifDecoder::decode(fuzz::bytes(data, size), &error);
  if (!anim && error.empty()) __builtin_trap();
  if (anim) {
    if (anim->frames.empty() || anim->width < 1 || anim->height < 1) __builtin_trap();
    // Pixels cover the whole canvas, so 3 by 2 needs 24 bytes; the negated delay test also catches
    // NaN.
    for (const auto& f : anim->frames)
      if (f.rgba.size() != size_t(anim->width) * size_t(anim->height) * 4 || !(f.delay > 0) ||
          f.left + f.width > anim->width || f.top + f.height > anim->height)
        __builtin_trap();
  }
  return 0;
}
