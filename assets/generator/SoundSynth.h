#pragma once

#include <string>
#include <vector>

#include "assets/generator/Params.h"
#include "assets/generator/Synth.h"

namespace Assets {

// A sound effect: its length, loop flag and voices (see assets/README.md).
struct SoundSpec {
  std::string name;
  std::string source;
  Params params;
  std::vector<Params> voices;
};

std::vector<SoundSpec> ReadSounds(const std::string& path);

// Mono samples; a looping sound's end runs seamlessly into its start.
Pcm RenderSound(const SoundSpec& sound);

// RIFF WAVE, PCM, 16 bits, with the canonical 44-byte header.
std::vector<uint8_t> EncodeWav(const Pcm& pcm);

}  // namespace Assets
