#include "engine/audio/AudioDecoding.h"

#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

#include "engine/core/Text.h"

namespace engine {

namespace {
// The name of a format or data chunk that states more bytes than the file holds after it, or
// null. SDL allocates what those chunks state before it reads them.
const char* chunkBeyondFile(const std::vector<uint8_t>& b) {
  // After "RIFF", its size and "WAVE"; SDL also takes a file that starts at "WAVE".
  size_t at = b.size() >= 4 && std::memcmp(b.data(), "WAVE", 4) == 0 ? 4 : 12;
  while (at + 8 <= b.size()) {
    const uint64_t length = uint64_t(b[at + 4]) | uint64_t(b[at + 5]) << 8 | uint64_t(b[at + 6]) << 16 |
                            uint64_t(b[at + 7]) << 24;
    const bool allocated = std::memcmp(&b[at], "fmt ", 4) == 0 || std::memcmp(&b[at], "data", 4) == 0;
    if (allocated && length > b.size() - at - 8) return std::memcmp(&b[at], "data", 4) == 0 ? "data" : "fmt ";
    at += 8 + size_t(length) + size_t(length & 1);
  }
  return nullptr;
}
}  // namespace

std::optional<DecodedAudio> decodeWav(const std::vector<uint8_t>& bytes, std::string& error) {
  if (bytes.empty()) {
    error = "empty file";
    return std::nullopt;
  }
  if (const char* chunk = chunkBeyondFile(bytes)) {
    error = cat("the '", chunk, "' chunk states more bytes than the file holds");
    return std::nullopt;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
  if (!rw) {
    error = SDL_GetError();
    return std::nullopt;
  }
  SDL_AudioSpec spec{};
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &length)) {
    error = cat("not a readable WAV file (", SDL_GetError(), ")");
    return std::nullopt;
  }
  DecodedAudio out;
  out.frequency = spec.freq;
  out.channels = spec.channels;
  // Only the sample format changes here; rate and channels stay, the voices resample.
  SDL_AudioCVT cvt;
  int built = SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, spec.channels, spec.freq);
  if (built < 0 || spec.channels < 1 || spec.freq < 1) {
    error = cat("unsupported WAV format (", SDL_GetError(), ")");
    SDL_FreeWAV(buffer);
    return std::nullopt;
  }
  std::vector<uint8_t> work(size_t(length) * size_t(std::max(cvt.len_mult, 1)));
  if (length) std::memcpy(work.data(), buffer, length);
  SDL_FreeWAV(buffer);
  size_t converted = length;
  if (built == 1 && length) {
    cvt.buf = work.data();
    cvt.len = int(length);
    if (SDL_ConvertAudio(&cvt) != 0) {
      error = cat("WAV conversion failed (", SDL_GetError(), ")");
      return std::nullopt;
    }
    converted = size_t(cvt.len_cvt);
  }
  size_t frames = converted / sizeof(float) / size_t(out.channels);
  out.samples.resize(frames * size_t(out.channels));
  if (!out.samples.empty()) std::memcpy(out.samples.data(), work.data(), out.samples.size() * sizeof(float));
  return out;
}

namespace {
uint32_t le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
}  // namespace

namespace {
// The chunks of a file's first bytes up to its samples; the file holds `fileSize` bytes.
std::optional<PlainWav> walkLayout(const std::vector<uint8_t>& b, uint64_t fileSize) {
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(&b[8], "WAVE", 4) != 0) return std::nullopt;
  PlainWav out;
  bool haveFormat = false;
  size_t blockAlign = 0;
  for (size_t at = 12; at + 8 <= b.size();) {
    const size_t length = le32(&b[at + 4]);
    const uint8_t* body = &b[at + 8];
    if (std::memcmp(&b[at], "fmt ", 4) == 0) {
      // Anything but 16-bit integer PCM (other widths, float, compressed, extensible) is left
      // to SDL, as is a second format chunk.
      if (length > b.size() - at - 8) return std::nullopt;
      if (haveFormat || length < 16 || le16(body) != 1 || le16(body + 14) != 16) return std::nullopt;
      out.channels = le16(body + 2);
      out.frequency = int(le32(body + 4));
      blockAlign = le16(body + 12);
      if (out.channels < 1 || out.frequency < 1 || blockAlign != size_t(out.channels) * 2) return std::nullopt;
      haveFormat = true;
    } else if (std::memcmp(&b[at], "data", 4) == 0) {
      if (!haveFormat || length > fileSize - at - 8) return std::nullopt;
      out.dataOffset = at + 8;
      out.frames = length / blockAlign;
      return out;
    }
    at += 8 + length + (length & 1);
  }
  return std::nullopt;
}
}  // namespace

std::optional<PlainWav> plainWavLayout(const std::vector<uint8_t>& bytes) {
  if (chunkBeyondFile(bytes)) return std::nullopt;
  return walkLayout(bytes, bytes.size());
}

std::optional<PlainWav> plainWavLayout(const std::vector<uint8_t>& head, uint64_t fileSize) {
  if (fileSize < head.size()) return std::nullopt;
  return walkLayout(head, fileSize);
}

std::vector<float> plainWavSamples(const std::vector<uint8_t>& bytes, const PlainWav& layout) {
  const size_t n = layout.frames * size_t(layout.channels);
  std::vector<float> out(n);
  const uint8_t* p = bytes.data() + layout.dataOffset;
  // As SDL's conversion of 16-bit samples: the value times 1/32768.
  for (size_t i = 0; i < n; ++i) out[i] = float(int16_t(le16(p + 2 * i))) * (1.0f / 32768.0f);
  return out;
}

namespace {
// Vorbis at its lowest rates packs about ten frames into a byte; 32 samples per byte is room
// for every real file.
constexpr uint64_t maxSamplesPerByte = 32;

// vorbisfile reads through these from a byte buffer.
struct MemoryFile {
  const std::vector<uint8_t>* bytes;
  size_t pos = 0;
};

size_t memRead(void* dst, size_t size, size_t count, void* src) {
  auto* f = static_cast<MemoryFile*>(src);
  size_t want = size * count;
  size_t n = std::min(want, f->bytes->size() - f->pos);
  if (n == 0) return 0;  // an empty file has no data pointer to copy from
  std::memcpy(dst, f->bytes->data() + f->pos, n);
  f->pos += n;
  return size ? n / size : 0;
}

int memSeek(void* src, ogg_int64_t offset, int whence) {
  auto* f = static_cast<MemoryFile*>(src);
  int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? int64_t(f->pos) : int64_t(f->bytes->size());
  int64_t to = base + offset;
  if (to < 0 || to > int64_t(f->bytes->size())) return -1;
  f->pos = size_t(to);
  return 0;
}

long memTell(void* src) { return long(static_cast<MemoryFile*>(src)->pos); }
}  // namespace

std::optional<DecodedAudio> decodeOgg(const std::vector<uint8_t>& bytes, std::string& error) {
  MemoryFile file{&bytes};
  ov_callbacks callbacks{memRead, memSeek, nullptr, memTell};
  OggVorbis_File vf;
  if (int rc = ov_open_callbacks(&file, &vf, nullptr, 0, callbacks); rc != 0) {
    error = cat("not a readable OGG Vorbis file (code ", rc, ")");
    return std::nullopt;
  }
  vorbis_info* info = ov_info(&vf, -1);
  DecodedAudio out;
  out.frequency = info ? int(info->rate) : 0;
  out.channels = info ? info->channels : 0;
  if (out.frequency < 1 || out.channels < 1) {
    ov_clear(&vf);
    error = "OGG file without audio";
    return std::nullopt;
  }
  // The stated length is only a hint: a crafted file states any length. Reserve no more than
  // the file's bytes could hold; the samples grow as they decode.
  if (ogg_int64_t total = ov_pcm_total(&vf, -1); total > 0) {
    const uint64_t plausible = uint64_t(bytes.size()) * maxSamplesPerByte;
    out.samples.reserve(size_t(std::min(uint64_t(total) * uint64_t(out.channels), plausible)));
  }
  int section = 0;
  for (;;) {
    float** pcm = nullptr;
    long frames = ov_read_float(&vf, &pcm, 4096, &section);
    if (frames == 0) break;
    if (frames == OV_HOLE) continue;  // a gap in the data; decoding goes on after it
    if (frames < 0) {
      ov_clear(&vf);
      error = cat("corrupt OGG data (code ", frames, ")");
      return std::nullopt;
    }
    // A chained stream may change its layout; such files are not supported.
    vorbis_info* now = ov_info(&vf, -1);
    if (!now || now->channels != out.channels || int(now->rate) != out.frequency) {
      ov_clear(&vf);
      error = "OGG streams of different formats in one file";
      return std::nullopt;
    }
    for (long i = 0; i < frames; ++i)
      for (int c = 0; c < out.channels; ++c) out.samples.push_back(pcm[c][i]);
  }
  ov_clear(&vf);
  return out;
}

}  // namespace engine
