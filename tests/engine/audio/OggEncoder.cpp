/*
 * Encodes interleaved float samples to an Ogg Vorbis file in memory, with the encoder library
 * loaded at run time. Without the library or one of its functions, or when the encoder refuses the
 * format, the result is empty, so a caller can go on without it. Samples pass through analysis
 * into packets, packets into pages, and pages into the output bytes.
 */
#include "OggEncoder.h"

#include <algorithm>
#include <dlfcn.h>
#include <vorbis/vorbisenc.h>

namespace audiotest {

std::optional<std::vector<uint8_t>> encodeOgg(int rate, int channels, const std::vector<float>& samples) {
  void* lib = dlopen("libvorbisenc.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!lib) return std::nullopt;
  // Closes the library on each way out. It is declared before the codec state, so the library
  // stays loaded while the clear functions run.
  struct Closer {
    void* lib;
    ~Closer() { dlclose(lib); }
  } closer{lib};
  // Each function comes from libvorbisenc or the libvorbis and libogg it depends on.
#define TW_SYM(name)                                                          \
  auto name##_ = reinterpret_cast<decltype(&::name)>(dlsym(lib, #name));    \
  if (!name##_) return std::nullopt;
  // A missing function returns here, before any codec state exists, so there is nothing to clear
  // up.
  TW_SYM(vorbis_info_init) TW_SYM(vorbis_encode_init_vbr) TW_SYM(vorbis_comment_init) TW_SYM(vorbis_analysis_init)
  TW_SYM(vorbis_block_init) TW_SYM(ogg_stream_init) TW_SYM(vorbis_analysis_headerout) TW_SYM(ogg_stream_packetin)
  TW_SYM(ogg_stream_flush) TW_SYM(ogg_stream_pageout) TW_SYM(vorbis_analysis_buffer) TW_SYM(vorbis_analysis_wrote)
  TW_SYM(vorbis_analysis_blockout) TW_SYM(vorbis_analysis) TW_SYM(vorbis_bitrate_addblock)
  TW_SYM(vorbis_bitrate_flushpacket) TW_SYM(ogg_stream_clear) TW_SYM(vorbis_block_clear) TW_SYM(vorbis_dsp_clear)
  TW_SYM(vorbis_comment_clear) TW_SYM(vorbis_info_clear)
#undef TW_SYM

  vorbis_info vi;
  vorbis_info_init_(&vi);
  // On failure only the info struct has been set up, so it alone is cleared.
  if (vorbis_encode_init_vbr_(&vi, channels, rate, 0.5f) != 0) {
    vorbis_info_clear_(&vi);
    return std::nullopt;
  }
  vorbis_comment vc;
  vorbis_comment_init_(&vc);
  vorbis_dsp_state vd;
  vorbis_analysis_init_(&vd, &vi);
  vorbis_block vb;
  vorbis_block_init_(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init_(&os, 1234);

  std::vector<uint8_t> out;
  ogg_page page;
  auto writePage = [&] {
    // A page points into memory owned by the stream, so it is copied before the next call.
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
  };
  ogg_packet header, comments, codebooks;
  vorbis_analysis_headerout_(&vd, &vc, &header, &comments, &codebooks);
  ogg_stream_packetin_(&os, &header);
  ogg_stream_packetin_(&os, &comments);
  // The three headers must come first and in this order. The flush after them makes the audio
  // start on a new page, as Vorbis in Ogg requires.
  ogg_stream_packetin_(&os, &codebooks);
  while (ogg_stream_flush_(&os, &page)) writePage();

  auto drain = [&] {
    ogg_packet packet;
    while (vorbis_analysis_blockout_(&vd, &vb) == 1) {
      // No packet is asked for here because the bitrate calls below deliver it.
      vorbis_analysis_(&vb, nullptr);
      vorbis_bitrate_addblock_(&vb);
      while (vorbis_bitrate_flushpacket_(&vd, &packet)) {
        ogg_stream_packetin_(&os, &packet);
        while (ogg_stream_pageout_(&os, &page)) writePage();
      }
    }
  };
  const size_t frames = samples.size() / size_t(channels);
  for (size_t done = 0; done < frames;) {
    // 2500 frames go in as 1024, 1024 and 452.
    int n = int(std::min<size_t>(1024, frames - done));
    // The encoder wants one array per channel, so the samples are separated while copying.
    float** buffer = vorbis_analysis_buffer_(&vd, n);
    for (int i = 0; i < n; ++i)
      for (int c = 0; c < channels; ++c) buffer[c][i] = samples[(done + size_t(i)) * size_t(channels) + size_t(c)];
    vorbis_analysis_wrote_(&vd, n);
    drain();
    done += size_t(n);
  }
  // Zero samples mark the end and release the last blocks. Only a flush then writes out a page
  // that is not full.
  vorbis_analysis_wrote_(&vd, 0);  // end of stream
  drain();
  while (ogg_stream_flush_(&os, &page)) writePage();

  // The block and analysis states refer to the info struct, so it is cleared last.
  ogg_stream_clear_(&os);
  vorbis_block_clear_(&vb);
  vorbis_dsp_clear_(&vd);
  vorbis_comment_clear_(&vc);
  vorbis_info_clear_(&vi);
  return out;
}

}  // namespace audiotest
