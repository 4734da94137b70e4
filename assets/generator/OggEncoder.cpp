/*
 * Turns interleaved PCM into a complete Ogg Vorbis stream in memory. libvorbis cuts the samples
 * into blocks, the bitrate step turns blocks into packets, and libogg gathers packets into pages,
 * which are appended to the output. The three header packets must enter the stream before the
 * audio.
 */
#include <vorbis/vorbisenc.h>

#include <stdexcept>

#include "assets/generator/Song.h"

namespace Assets {
namespace {

// A page only points into libogg's own storage, which later calls may reuse, so its bytes are
// copied at once.
void AppendPage(std::vector<uint8_t>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

std::vector<uint8_t> EncodeOgg(const Pcm& pcm, double quality) {
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, pcm.channels, pcm.rate, static_cast<float>(quality)) != 0) {
    vorbis_info_clear(&vi);
    throw std::runtime_error("the Vorbis encoder refuses these settings");
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_comment_add_tag(&vc, "ENCODER", "pd_assetgen");
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 0x50440001);  // fixed serial: the same bytes on every run

  std::vector<uint8_t> out;
  ogg_packet header, comments, codebooks;
  vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comments);
  ogg_stream_packetin(&os, &codebooks);
  // Flushing closes a page even when it is not full, so the audio starts on a fresh page, as
  // Vorbis in Ogg requires.
  ogg_page page;
  while (ogg_stream_flush(&os, &page) != 0) AppendPage(out, page);

  const size_t frames = pcm.Frames();
  const size_t chunk = 4096;
  size_t done = 0;
  bool eos = false;
  while (!eos) {
    // Becomes 0 once all frames are handed over (at once for empty input); writing 0 frames tells
    // libvorbis that the input has ended.
    size_t n = std::min(chunk, frames - done);
    if (n == 0) {
      vorbis_analysis_wrote(&vd, 0);
    } else {
      float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      for (size_t i = 0; i < n; ++i) {
        // From interleaved to one array per channel: in stereo, channel 1 of frame 4097 is sample
        // 4097 * 2 + 1 = 8195.
        for (int c = 0; c < pcm.channels; ++c) buf[c][i] = pcm.samples[(done + i) * pcm.channels + c];
      }
      vorbis_analysis_wrote(&vd, static_cast<int>(n));
      done += n;
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&vd, &packet)) {
        ogg_stream_packetin(&os, &packet);
        while (ogg_stream_pageout(&os, &page) != 0) {
          AppendPage(out, page);
          if (ogg_page_eos(&page)) eos = true;
        }
      }
    }
    if (n == 0 && !eos) {
      while (ogg_stream_flush(&os, &page) != 0) AppendPage(out, page);
      eos = true;
    }
  }
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  // The encoder state refers to vi, so vi is cleared last.
  vorbis_info_clear(&vi);
  return out;
}

}  // namespace Assets
