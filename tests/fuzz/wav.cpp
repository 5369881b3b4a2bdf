// WAV sound files as AudioClip::load reads them.
#include "FuzzInput.h"
#include "engine/audio/AudioDecoding.h"

// Decodes the input as WAV and traps if channels and samples disagree.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::quiet();
  std::string error;
  auto decoded = engine::decodeWav(fuzz::bytes(data, size), error);
  // Testing channels first avoids a remainder by zero; 5 samples in 2 channels trap.
  if (decoded && (decoded->channels < 1 || decoded->samples.size() % size_t(decoded->channels) != 0)) __builtin_trap();
  return 0;
}
