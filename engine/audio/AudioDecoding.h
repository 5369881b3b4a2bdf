#pragma once
// Turns the bytes of a sound file into float samples: WAV through SDL, OGG Vorbis through
// vorbisfile. Used by AudioClip::load; nothing here keeps state.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Decoded sound: interleaved float samples at the file's own rate and channel count.
struct DecodedAudio {
  int frequency = 0;           // sample rate in Hz
  int channels = 0;            // samples per frame
  std::vector<float> samples;  // frames × channels, -1..1
};

// Null with `error` set when the bytes are not a readable file of that format.
std::optional<DecodedAudio> decodeWav(const std::vector<uint8_t>& bytes, std::string& error);
std::optional<DecodedAudio> decodeOgg(const std::vector<uint8_t>& bytes, std::string& error);

// Where the samples of a plain WAV file (RIFF, 16-bit PCM, its format before its data) are in
// its bytes, read from the header alone. None for any other file: decodeWav reads those.
struct PlainWav {
  int frequency = 0;
  int channels = 0;
  size_t dataOffset = 0;  // first byte of the samples
  size_t frames = 0;      // whole frames in the data chunk
};
std::optional<PlainWav> plainWavLayout(const std::vector<uint8_t>& bytes);
// The same from the first bytes of a file of `fileSize` bytes: the chunks before the samples
// must lie in `head`, the samples within the file. None when the head does not reach them.
std::optional<PlainWav> plainWavLayout(const std::vector<uint8_t>& head, uint64_t fileSize);
// The float samples of such a file: the values decodeWav gives for it.
std::vector<float> plainWavSamples(const std::vector<uint8_t>& bytes, const PlainWav& layout);

}  // namespace engine
