#pragma once
// Animated GIF files decoded whole into composed frames, through giflib. Nothing here needs a
// window: the frames are plain pixels that a player copies into a texture.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

// What happens to a frame's area before the next frame is drawn.
enum class GifDisposal {
  Unspecified = 0,  // as Keep
  Keep = 1,         // the frame stays under the next one
  Background = 2,   // its area becomes transparent
  Previous = 3,     // its area goes back to what it was before the frame
};

struct GifFrame {
  // The whole canvas as it shows while this frame is up: width * height * 4 bytes, RGBA8,
  // rows top first (as Texture holds them).
  std::vector<uint8_t> rgba;
  // Seconds the frame shows. Delays under 0.02 s become 0.1 s, as browsers show them, so that a
  // file cannot make a player spin.
  float delay = 0.1f;
  GifDisposal disposal = GifDisposal::Unspecified;
  // The frame's own rectangle on the canvas, from the top-left.
  int left = 0, top = 0, width = 0, height = 0;
};

struct GifAnimation {
  int width = 0;
  int height = 0;
  // Times the animation plays through, 0 for ever. As browsers read it: once without a loop
  // block, for ever for a count of 0, else one more than the count (the count is of repeats).
  int loopCount = 1;
  std::vector<GifFrame> frames;
  // Seconds of one pass.
  float duration() const;
};

class GifDecoder {
public:
  // Canvas sides and the bytes of all composed frames together are capped, so that a small
  // file cannot ask for gigabytes.
  static constexpr int MAX_SIDE = 2048;
  static constexpr size_t MAX_TOTAL_BYTES = size_t(64) << 20;

  // Decodes the whole file; nullopt with the reason in `error` (and no log line: the caller
  // knows which file it was) when the bytes are no GIF, damaged, truncated, without frames or
  // over the caps.
  static std::optional<GifAnimation> decode(std::span<const uint8_t> bytes, std::string* error = nullptr);
};

}  // namespace engine
