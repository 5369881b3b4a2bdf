#pragma once
// Media files written by the tests themselves: GIFs through giflib's encoder, so that each
// frame's rectangle, delay, disposal and transparent index are exactly what a case needs, and
// AVI files of uncompressed frames, one flat colour per frame.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace mediatest {

struct Rgb {
  uint8_t r, g, b;
};

struct TestGifFrame {
  int left = 0, top = 0, width = 0, height = 0;
  std::vector<uint8_t> indices;  // width * height colour indices, rows top first
  int delayCs = 10;              // hundredths of a second
  int disposal = 0;              // 0..3 as the file stores it
  int transparent = -1;          // index drawn as nothing, -1 for none
  bool interlaced = false;       // rows stored in the four passes
};

// A GIF89a of the canvas size with one global colour table (padded to a power of two);
// loopCount < 0 writes no loop block.
std::vector<uint8_t> makeGif(int width, int height, const std::vector<Rgb>& palette,
                             const std::vector<TestGifFrame>& frames, int loopCount = 0);

// A frame of one colour index over a rectangle.
TestGifFrame flatFrame(int left, int top, int width, int height, uint8_t index, int delayCs = 10, int disposal = 0,
                       int transparent = -1);

// An AVI of `colours.size()` frames at `fps`, each frame filled with its colour, except that
// the top row of every frame is white (so a test sees which way up it came out).
std::vector<uint8_t> makeAvi(int width, int height, int fps, const std::vector<Rgb>& colours);

// A fresh folder under the temp folder for one test.
std::filesystem::path scratchFolder(const std::string& name);
void writeBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

}  // namespace mediatest
