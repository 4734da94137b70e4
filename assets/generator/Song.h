#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "assets/generator/Synth.h"

namespace Assets {

// Renders a .song source (tempo, instruments, patterns, order; see assets/README.md) as Ogg
// Vorbis whose end joins its start without a seam.
std::vector<uint8_t> RenderSong(const std::string& path);

// Ogg Vorbis of the samples at the given quality (-0.1 .. 1), with a fixed stream serial.
std::vector<uint8_t> EncodeOgg(const Pcm& pcm, double quality);

}  // namespace Assets
