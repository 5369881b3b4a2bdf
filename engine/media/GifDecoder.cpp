/*
 * Turns GIF bytes in memory into a list of full-canvas RGBA pictures. giflib pulls its input
 * through readBytes, while decode walks the records in file order. A control block fills gcb for
 * the image that follows it; that image is drawn over one shared canvas, the canvas is copied into
 * the frame, and the disposal then prepares it for the next image. Any failure drops the frames
 * gathered so far and returns nullopt.
 */
#include "engine/media/GifDecoder.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace engine {

namespace {

// A cursor over memory it does not own. It is declared before the giflib handle in decode, so it
// outlives the handle that points to it; `at` stays within bytes.size().
struct Reader {
  std::span<const uint8_t> bytes;
  size_t at = 0;
};

// A short count is how giflib learns that the data has ended: with 10 bytes, `at` 8 and 5 wanted,
// it copies and returns 2. A negative request is raised to 0 before the unsigned conversion, which
// would otherwise make it huge.
int readBytes(GifFileType* gif, GifByteType* out, int wanted) {
  auto* r = static_cast<Reader*>(gif->UserData);
  size_t n = std::min(size_t(std::max(wanted, 0)), r->bytes.size() - r->at);
  if (n) std::memcpy(out, r->bytes.data() + r->at, n);
  r->at += n;
  return int(n);
}

bool fail(std::string* error, std::string why) {
  if (error) *error = std::move(why);
  return false;
}

// GifErrorString gives null for a code it does not know, and a std::string must not be built from
// null.
std::string gifError(int code) {
  const char* text = GifErrorString(code);
  return text ? text : "unknown giflib error " + std::to_string(code);
}

// Extension blocks carry their length in byte 0 and their data from byte 1. The length test comes
// first so that both comparisons stay inside the block.
bool isLoopBlock(const GifByteType* ext) {
  return ext && ext[0] == 11 && (std::memcmp(ext + 1, "NETSCAPE2.0", 11) == 0 || std::memcmp(ext + 1, "ANIMEXTS1.0", 11) == 0);
}

// Closes the handle on every way out of decode. The close result is dropped because the frames
// hold their own copies of the pixels.
struct GifCloser {
  void operator()(GifFileType* gif) const {
    int ignored = 0;
    DGifCloseFile(gif, &ignored);
  }
};

}  // namespace

float GifAnimation::duration() const {
  float total = 0;
  for (const GifFrame& f : frames) total += f.delay;
  return total;
}

std::optional<GifAnimation> GifDecoder::decode(std::span<const uint8_t> bytes, std::string* error) {
  if (error) error->clear();
  if (bytes.size() < 6 || std::memcmp(bytes.data(), "GIF", 3) != 0) {
    fail(error, "not a GIF file");
    return std::nullopt;
  }
  Reader reader{bytes};
  int code = 0;
  std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&reader, readBytes, &code));
  if (!gif) {
    fail(error, "damaged GIF header: " + gifError(code));
    return std::nullopt;
  }
  const int w = gif->SWidth, h = gif->SHeight;
  if (w < 1 || h < 1 || w > MAX_SIDE || h > MAX_SIDE) {
    fail(error, "GIF canvas of " + std::to_string(w) + "x" + std::to_string(h) + " is out of range");
    return std::nullopt;
  }
  // At the largest canvas this is 2048 * 2048 * 4 = 16 MiB, so four frames just fit the 64 MiB cap
  // and a fifth is refused.
  const size_t canvasBytes = size_t(w) * size_t(h) * 4;
  const ColorMapObject* globalMap = gif->SColorMap;

  GifAnimation anim;
  anim.width = w;
  anim.height = h;
  // -1 means no loop block was seen, which must stay distinct from a stored count of 0, meaning
  // endless.
  int repeats = -1;
  GraphicsControlBlock gcb{};
  gcb.TransparentColor = NO_TRANSPARENT_COLOR;
  // The canvas starts transparent, as browsers show the background.
  std::vector<uint8_t> canvas(canvasBytes, 0);
  std::vector<GifByteType> raster;

  // Record by record rather than DGifSlurp, so that each frame's size is checked before any
  // memory is taken for it.
  GifRecordType record = UNDEFINED_RECORD_TYPE;
  do {
    if (DGifGetRecordType(gif.get(), &record) != GIF_OK) {
      fail(error, "damaged or truncated GIF: " + gifError(gif->Error));
      return std::nullopt;
    }
    if (record == EXTENSION_RECORD_TYPE) {
      int function = 0;
      GifByteType* ext = nullptr;
      if (DGifGetExtension(gif.get(), &function, &ext) != GIF_OK) {
        fail(error, "damaged or truncated GIF extension: " + gifError(gif->Error));
        return std::nullopt;
      }
      if (function == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4) DGifExtensionToGCB(ext[0], ext + 1, &gcb);
      const bool loopBlock = function == APPLICATION_EXT_FUNC_CODE && isLoopBlock(ext);
      // The sub-blocks must be read until giflib hands back null, even for extensions of no
      // interest, or the next record would start in the middle of this one.
      while (ext) {
        if (DGifGetExtensionNext(gif.get(), &ext) != GIF_OK) {
          fail(error, "damaged or truncated GIF extension: " + gifError(gif->Error));
          return std::nullopt;
        }
        // Sub-block 1 holds a little-endian 16-bit count: bytes 3, 1, 5, 0 give 5 repeats and so a
        // loopCount of 6. The first count found wins.
        if (loopBlock && ext && ext[0] >= 3 && ext[1] == 1 && repeats < 0) repeats = ext[2] | (ext[3] << 8);
      }
    } else if (record == IMAGE_DESC_RECORD_TYPE) {
      const int index = int(anim.frames.size());
      if (DGifGetImageDesc(gif.get()) != GIF_OK) {
        fail(error, "damaged GIF frame " + std::to_string(index) + ": " + gifError(gif->Error));
        return std::nullopt;
      }
      const GifImageDesc& desc = gif->Image;
      const int fw = desc.Width, fh = desc.Height, fl = desc.Left, ft = desc.Top;
      if (fw < 1 || fh < 1 || fw > MAX_SIDE || fh > MAX_SIDE) {
        fail(error, "GIF frame " + std::to_string(index) + " of " + std::to_string(fw) + "x" + std::to_string(fh) +
                        " is out of range");
        return std::nullopt;
      }
      if (canvasBytes * (anim.frames.size() + 1) > MAX_TOTAL_BYTES) {
        fail(error, "GIF of more than " + std::to_string(index) + " frames at " + std::to_string(w) + "x" +
                        std::to_string(h) + " is too large");
        return std::nullopt;
      }
      // A frame's own colour table takes precedence over the file's shared one; both belong to the
      // giflib handle.
      const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : globalMap;
      if (!map || !map->Colors || map->ColorCount < 1) {
        fail(error, "GIF frame " + std::to_string(index) + " has no colour table");
        return std::nullopt;
      }
      // Sized by the frame, not the canvas, since giflib delivers full rows even where they are
      // clipped later.
      raster.assign(size_t(fw) * size_t(fh), 0);
      // Interlaced rows arrive in four passes.
      static constexpr int PASS_START[] = {0, 4, 2, 1}, PASS_STEP[] = {8, 8, 4, 2};
      const int passes = desc.Interlace ? 4 : 1;
      for (int pass = 0; pass < passes; ++pass) {
        // With 10 interlaced rows the passes fill 0 and 8, then 4, then 2 and 6, then 1, 3, 5, 7
        // and 9.
        const int first = desc.Interlace ? PASS_START[pass] : 0, step = desc.Interlace ? PASS_STEP[pass] : 1;
        for (int y = first; y < fh; y += step) {
          if (DGifGetLine(gif.get(), raster.data() + size_t(y) * size_t(fw), fw) != GIF_OK) {
            fail(error, "damaged or truncated GIF frame " + std::to_string(index) + ": " + gifError(gif->Error));
            return std::nullopt;
          }
        }
      }

      GifFrame frame;
      // DelayTime is in hundredths of a second: 5 gives 0.05 s, while 0 and 1 give 0.1 s.
      frame.delay = gcb.DelayTime < 2 ? 0.1f : float(gcb.DelayTime) / 100.0f;
      // The cast relies on GifDisposal having the same numbers as giflib's constants; values
      // outside 1 to 3 become Unspecified.
      frame.disposal = gcb.DisposalMode >= DISPOSE_DO_NOT && gcb.DisposalMode <= DISPOSE_PREVIOUS
                           ? GifDisposal(gcb.DisposalMode)
                           : GifDisposal::Unspecified;
      // The part of the frame's rectangle on the canvas (a frame may reach past it).
      const int x0 = std::clamp(fl, 0, w), y0 = std::clamp(ft, 0, h);
      const int x1 = std::clamp(fl + fw, 0, w), y1 = std::clamp(ft + fh, 0, h);
      frame.left = x0;
      frame.top = y0;
      frame.width = x1 - x0;
      frame.height = y1 - y0;

      std::vector<uint8_t> before;
      // The copy has to be taken before drawing, and only this disposal needs it.
      if (frame.disposal == GifDisposal::Previous) before = canvas;
      for (int y = y0; y < y1; ++y) {
        // Source rows and columns are counted from the frame's unclipped corner, so clipping does
        // not shift the picture.
        const GifByteType* src = raster.data() + size_t(y - ft) * size_t(fw);
        uint8_t* dst = canvas.data() + (size_t(y) * size_t(w) + size_t(x0)) * 4;
        for (int x = x0; x < x1; ++x, dst += 4) {
          const int c = src[x - fl];
          // An index past the table draws nothing, like the transparent one.
          if (c == gcb.TransparentColor || c >= map->ColorCount) continue;
          dst[0] = map->Colors[c].Red;
          dst[1] = map->Colors[c].Green;
          dst[2] = map->Colors[c].Blue;
          dst[3] = 255;
        }
      }
      // Copied rather than moved, because the next frame is drawn over this same canvas.
      frame.rgba = canvas;

      // Ready the canvas for the next frame.
      if (frame.disposal == GifDisposal::Background) {
        for (int y = y0; y < y1; ++y)
          std::memset(canvas.data() + (size_t(y) * size_t(w) + size_t(x0)) * 4, 0, size_t(x1 - x0) * 4);
      } else if (frame.disposal == GifDisposal::Previous) {
        canvas = std::move(before);
      }
      anim.frames.push_back(std::move(frame));
      // A control block speaks for the one frame after it.
      gcb = GraphicsControlBlock{};
      // A zeroed block alone would make colour index 0 transparent.
      gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    }
  } while (record != TERMINATE_RECORD_TYPE);

  if (anim.frames.empty()) {
    fail(error, "GIF without frames");
    return std::nullopt;
  }
  anim.loopCount = repeats < 0 ? 1 : repeats == 0 ? 0 : repeats + 1;
  return anim;
}

}  // namespace engine
