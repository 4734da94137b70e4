#pragma once

#include <cstdint>
#include <vector>

#include "support/ByteBuilder.h"

namespace Testing {

// Pieces of RIFF WAVE files, odd ones included: the file header, a PCM fmt chunk and a data chunk
// (with its pad byte after an odd size). The identifiers can be replaced.
ByteBuilder WavRiff(const char* riff = "RIFF", const char* wave = "WAVE", uint32_t size = 0);
ByteBuilder& WavPcmFormat(ByteBuilder& b, uint16_t channels, uint32_t rate, uint16_t bits,
                          const char* id = "fmt ");
ByteBuilder& WavData(ByteBuilder& b, const std::vector<uint8_t>& samples, const char* id = "data");
// A whole PCM file of these samples.
std::vector<uint8_t> PcmWav(uint16_t channels, uint32_t rate, uint16_t bits,
                            const std::vector<uint8_t>& samples);

// A PCM RIFF WAVE file of a quiet sine tone.
std::vector<uint8_t> MakeWav(int channels, int bits, int rate, int frames);

// An Ogg Vorbis file of a quiet sine tone, encoded with libvorbisenc.
std::vector<uint8_t> MakeOgg(int channels, int rate, double seconds);

}  // namespace Testing
