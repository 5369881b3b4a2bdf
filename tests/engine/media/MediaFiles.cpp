/*
 * Builds GIF and AVI files in memory as byte vectors and writes such bytes to disk for tests that
 * need a path. GIF bytes come from giflib, which hands them to appendBytes along with the vector
 * it was opened on. AVI bytes are laid down by hand as nested chunks: openChunk leaves a zero size
 * and returns its position, and closeChunk fills it in once the contents are there, so inner
 * chunks must be closed before outer ones.
 */
#include "MediaFiles.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include <unistd.h>

namespace mediatest {

namespace {

int appendBytes(GifFileType* gif, const GifByteType* data, int n) {
  auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
  out->insert(out->end(), data, data + n);
  return n;
}

void put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
void put16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
void putTag(std::vector<uint8_t>& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }
void patch32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}
// Starts a chunk (or a LIST/RIFF with its kind); answers where its size goes.
size_t openChunk(std::vector<uint8_t>& b, const char* tag, const char* kind = nullptr) {
  putTag(b, tag);
  size_t at = b.size();
  put32(b, 0);
  if (kind) putTag(b, kind);
  return at;
}
void closeChunk(std::vector<uint8_t>& b, size_t at) {
  // The size counts what follows the size field, so a LIST's kind is in it and the tag is not.
  // RIFF keeps chunks on even offsets but leaves the padding out of the chunk's own size, so the
  // pad byte comes after this; the enclosing chunk, closed later, does count it.
  patch32(b, at, uint32_t(b.size() - at - 4));
  if (b.size() % 2) b.push_back(0);
}

}  // namespace

TestGifFrame flatFrame(int left, int top, int width, int height, uint8_t index, int delayCs, int disposal,
                       int transparent) {
  TestGifFrame f;
  f.left = left;
  f.top = top;
  f.width = width;
  f.height = height;
  f.indices.assign(size_t(width) * size_t(height), index);
  f.delayCs = delayCs;
  f.disposal = disposal;
  f.transparent = transparent;
  return f;
}

std::vector<uint8_t> makeGif(int width, int height, const std::vector<Rgb>& palette,
                             const std::vector<TestGifFrame>& frames, int loopCount) {
  std::vector<uint8_t> out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, appendBytes, &error);
  EXPECT_NE(gif, nullptr) << GifErrorString(error);
  if (!gif) return out;
  // GifMakeMapObject takes only power-of-two sizes: 4 colours stay 4, 5 become 8 with black in the
  // added entries, and a single colour still gets 2.
  int size = 2;
  while (size < int(palette.size())) size *= 2;
  std::vector<GifColorType> colours(size_t(size), GifColorType{0, 0, 0});
  for (size_t i = 0; i < palette.size(); ++i) colours[i] = {palette[i].r, palette[i].g, palette[i].b};
  ColorMapObject* map = GifMakeMapObject(size, colours.data());
  EGifSetGifVersion(gif, true);
  EXPECT_EQ(EGifPutScreenDesc(gif, width, height, 8, 0, map), GIF_OK);
  if (loopCount >= 0) {
    // Sub-block id 1, then the count with its low byte first: 300 goes out as 44, 1.
    const GifByteType count[3] = {1, GifByteType(loopCount & 0xff), GifByteType(loopCount >> 8)};
    EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE);
    EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0");
    EGifPutExtensionBlock(gif, 3, count);
    EGifPutExtensionTrailer(gif);
  }
  for (const TestGifFrame& f : frames) {
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = f.disposal;
    gcb.DelayTime = f.delayCs;
    gcb.TransparentColor = f.transparent < 0 ? NO_TRANSPARENT_COLOR : f.transparent;
    GifByteType ext[4];
    size_t n = EGifGCBToExtension(&gcb, ext);
    EXPECT_EQ(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(n), ext), GIF_OK);
    EXPECT_EQ(EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, f.interlaced, nullptr), GIF_OK);
    std::vector<GifPixelType> pixels(f.indices.begin(), f.indices.end());
    // A plain frame can go as one run, since giflib counts pixels and not rows. An interlaced one
    // goes row by row: 9 rows are sent as 0, 8, then 4, then 2, 6, then 1, 3, 5, 7.
    if (!f.interlaced) {
      EXPECT_EQ(EGifPutLine(gif, pixels.data(), int(pixels.size())), GIF_OK);
      continue;
    }
    // The encoder writes lines as given: hand them over in the order of the passes.
    for (auto [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
      for (int y = start; y < f.height; y += step)
        EXPECT_EQ(EGifPutLine(gif, pixels.data() + size_t(y) * size_t(f.width), f.width), GIF_OK);
  }
  // Closing writes the trailer, so out is a whole file only after this. giflib made its own copy
  // of the colour map, which is why map is still ours to free.
  EXPECT_EQ(EGifCloseFile(gif, &error), GIF_OK) << GifErrorString(error);
  GifFreeMapObject(map);
  return out;
}

std::vector<uint8_t> makeAvi(int width, int height, int fps, const std::vector<Rgb>& colours) {
  // Rows are padded to 4 bytes: width 2 needs 6 and takes 8, width 4 needs 12 and takes 12.
  const uint32_t stride = (uint32_t(width) * 3 + 3) & ~3u;
  const uint32_t frameBytes = stride * uint32_t(height);
  const uint32_t n = uint32_t(colours.size());
  std::vector<uint8_t> b;
  size_t riff = openChunk(b, "RIFF", "AVI ");
  size_t hdrl = openChunk(b, "LIST", "hdrl");
  size_t avih = openChunk(b, "avih");
  put32(b, uint32_t(1000000 / fps));  // microseconds per frame
  put32(b, frameBytes * uint32_t(fps));
  put32(b, 0);
  put32(b, 0x10);  // has an index
  put32(b, n);
  put32(b, 0);
  put32(b, 1);
  put32(b, frameBytes);
  put32(b, uint32_t(width));
  put32(b, uint32_t(height));
  for (int i = 0; i < 4; ++i) put32(b, 0);
  closeChunk(b, avih);
  size_t strl = openChunk(b, "LIST", "strl");
  size_t strh = openChunk(b, "strh");
  putTag(b, "vids");
  putTag(b, "DIB ");
  put32(b, 0);
  put16(b, 0);
  put16(b, 0);
  put32(b, 0);
  put32(b, 1);             // scale
  put32(b, uint32_t(fps)); // rate
  put32(b, 0);
  put32(b, n);
  put32(b, frameBytes);
  put32(b, 0xffffffffu);
  put32(b, 0);
  put16(b, 0);
  put16(b, 0);
  put16(b, uint16_t(width));
  put16(b, uint16_t(height));
  closeChunk(b, strh);
  size_t strf = openChunk(b, "strf");
  put32(b, 40);
  put32(b, uint32_t(width));
  put32(b, uint32_t(height));  // positive: rows bottom first
  put16(b, 1);
  put16(b, 24);
  put32(b, 0);  // uncompressed
  put32(b, frameBytes);
  for (int i = 0; i < 4; ++i) put32(b, 0);
  closeChunk(b, strf);
  closeChunk(b, strl);
  closeChunk(b, hdrl);
  size_t movi = openChunk(b, "LIST", "movi");
  // Index offsets count from the movi tag, not from the start of the file, so the first frame's is
  // 4. With 2x2 frames of 16 bytes the next is 28: 4, plus 8 of chunk header, plus 16.
  const size_t moviTag = movi + 4;
  std::vector<uint32_t> offsets;
  for (const Rgb& c : colours) {
    offsets.push_back(uint32_t(b.size() - moviTag));
    size_t chunk = openChunk(b, "00db");
    for (int row = 0; row < height; ++row) {
      // Bottom row first: the last row written is the picture's top.
      const bool top = row == height - 1;
      size_t start = b.size();
      for (int x = 0; x < width; ++x) {
        b.push_back(top ? 255 : c.b);
        b.push_back(top ? 255 : c.g);
        b.push_back(top ? 255 : c.r);
      }
      while (b.size() - start < stride) b.push_back(0);
    }
    closeChunk(b, chunk);
  }
  closeChunk(b, movi);
  size_t idx = openChunk(b, "idx1");
  for (uint32_t off : offsets) {
    putTag(b, "00db");
    put32(b, 0x10);  // key frame
    put32(b, off);
    put32(b, frameBytes);
  }
  closeChunk(b, idx);
  closeChunk(b, riff);
  return b;
}

std::filesystem::path scratchFolder(const std::string& name) {
  // The process id keeps test programs that run at the same time apart. Within one process a name
  // gives the same folder, emptied again on each call, so two tests must not use one name at once.
  auto dir = std::filesystem::temp_directory_path() / ("tw_media_" + name + "_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

void writeBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  // The stream closes when the function returns, so a reader can open the path straight away. An
  // existing file is replaced.
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace mediatest
