/*
 * Makes small sound files in memory: PCM WAVE files put together chunk by chunk, and Ogg Vorbis
 * files run through the real encoder. Both take their samples from one sine function. The WAVE
 * helpers append to the caller's ByteBuilder and must be called in file order, as no size is
 * patched afterwards.
 */
#include "support/AudioFixtures.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "support/ByteBuilder.h"

namespace Testing {

namespace {

// Channel 0 sounds at 440 Hz and channel 1 at 550 Hz, so swapped channels can be told apart. The
// frame counts from the start of the sound, which lets blocks made separately join without a jump.
float Tone(int frame, int channel, int rate) {
  return 0.2f * std::sin(2.0f * 3.14159265f * (440.0f + 110.0f * channel) * frame / rate);
}

// The page points into libogg's own buffers, which later calls may reuse, so its bytes are copied
// at once.
void Append(std::vector<uint8_t>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

ByteBuilder WavRiff(const char* riff, const char* wave, uint32_t size) {
  ByteBuilder b;
  b.Text(riff).U32(size).Text(wave);
  return b;
}

ByteBuilder& WavPcmFormat(ByteBuilder& b, uint16_t channels, uint32_t rate, uint16_t bits, const char* id) {
  // Bytes per frame: 16-bit stereo gives 2 * 16 / 8 = 4, hence 176400 bytes a second at 44100 Hz.
  uint16_t align = static_cast<uint16_t>(channels * bits / 8);
  return b.Text(id).U32(16).U16(1).U16(channels).U32(rate).U32(rate * align).U16(align).U16(bits);
}

ByteBuilder& WavData(ByteBuilder& b, const std::vector<uint8_t>& samples, const char* id) {
  b.Text(id).U32(static_cast<uint32_t>(samples.size())).Raw(samples);
  // The pad byte is not counted in the chunk's size: 3 bytes of samples are stored as size 3 and 4
  // bytes.
  if (samples.size() % 2) b.U8(0);
  return b;
}

std::vector<uint8_t> PcmWav(uint16_t channels, uint32_t rate, uint16_t bits,
                            const std::vector<uint8_t>& samples) {
  // 36 is 4 for "WAVE", 24 for the fmt chunk with its header and 8 for the data chunk's header.
  ByteBuilder w = WavRiff("RIFF", "WAVE", static_cast<uint32_t>(36 + samples.size()));
  WavPcmFormat(w, channels, rate, bits);
  return WavData(w, samples).Bytes();
}

std::vector<uint8_t> MakeWav(int channels, int bits, int rate, int frames) {
  ByteBuilder samples;
  for (int f = 0; f < frames; ++f)
    for (int c = 0; c < channels; ++c) {
      float v = Tone(f, c, rate);
      // WAVE keeps 8-bit samples unsigned around 128, but 16-bit ones signed around 0.
      if (bits == 8)
        samples.U8(static_cast<uint8_t>(128 + v * 127));
      else
        samples.U16(static_cast<uint16_t>(static_cast<int16_t>(v * 32767)));
    }
  return PcmWav(static_cast<uint16_t>(channels), static_cast<uint32_t>(rate), static_cast<uint16_t>(bits),
                samples.Bytes());
}

std::vector<uint8_t> MakeOgg(int channels, int rate, double seconds) {
  std::vector<uint8_t> out;
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, channels, rate, 0.1f) != 0) std::abort();
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 1234);

  ogg_packet header, commentHeader, codeHeader;
  vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &commentHeader);
  ogg_stream_packetin(&stream, &codeHeader);
  // Flushing forces out a part-filled page, so that the audio begins on a page of its own, as
  // Vorbis in Ogg requires.
  ogg_page page;
  while (ogg_stream_flush(&stream, &page)) Append(out, page);

  ogg_packet packet;
  // Moves everything the encoder has ready into pages. Pageout gives only pages that are due, so a
  // remainder can wait in the stream until the final flush.
  auto drain = [&] {
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page)) Append(out, page);
      }
    }
  };
  const int total = static_cast<int>(seconds * rate);
  for (int done = 0; done < total;) {
    int count = std::min(1024, total - done);
    float** buffer = vorbis_analysis_buffer(&dsp, count);
    for (int f = 0; f < count; ++f)
      for (int c = 0; c < channels; ++c) buffer[c][f] = Tone(done + f, c, rate);
    vorbis_analysis_wrote(&dsp, count);
    done += count;
    drain();
  }
  // Zero samples tell the encoder that the sound has ended; the drain after it collects the last
  // blocks.
  vorbis_analysis_wrote(&dsp, 0);
  drain();
  while (ogg_stream_flush(&stream, &page)) Append(out, page);
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

}  // namespace Testing
