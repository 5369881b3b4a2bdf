#pragma once
// Makes small OGG Vorbis files for the decoder tests with the system's libvorbisenc,
// opened at run time so that the tests need no link to it.
#include <cstdint>
#include <optional>
#include <vector>

namespace audiotest {

// Encodes interleaved samples; null when libvorbisenc cannot be opened or fails.
std::optional<std::vector<uint8_t>> encodeOgg(int rate, int channels, const std::vector<float>& samples);

}  // namespace audiotest
