#pragma once

#include <cstdint>
#include <vector>

namespace Testing {

// A PCM RIFF WAVE file of a quiet sine tone.
std::vector<uint8_t> MakeWav(int channels, int bits, int rate, int frames);

// An Ogg Vorbis file of a quiet sine tone, encoded with libvorbisenc.
std::vector<uint8_t> MakeOgg(int channels, int rate, double seconds);

}  // namespace Testing
