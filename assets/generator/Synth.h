#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "assets/generator/Params.h"
#include "assets/generator/Rng.h"

namespace Assets {

// Interleaved float samples in [-1, 1].
struct Pcm {
  int rate = 22050;
  int channels = 1;
  std::vector<float> samples;
  size_t Frames() const { return channels ? samples.size() / channels : 0; }
};

// One tone generator in the manner of the classic sound-effect synthesisers: a waveform with a
// pitch sweep, vibrato, arpeggio, an ADSR envelope, tremolo and one-pole filters.
//   wave=sine|square|saw|triangle|noise|hiss|metal   f=Hz (or from=/to=) sweep=exp|lin
//   at=s dur=s attack= decay= sustain= release= vol= duty= duty_to= vib=rate:semitones
//   trem=rate:depth arp=0,4,7 arp_step=s lp=Hz lp_to=Hz hp=Hz repeat=N every=s drop=ratio
// Adds the voice into a mono buffer of the given length at the given rate.
void AddVoice(const Params& p, int rate, std::vector<float>& out, uint64_t seed);

// Frequency of a note name such as C4, F#3 or Bb5 (A4 = 440 Hz); 0 when it is not a note.
double NoteFrequency(const std::string& name);

// Scales to a common loudness: RMS of the sounding part to the target, peaks under the limit.
void Normalise(std::vector<float>& s, double targetRms, double peakLimit);

}  // namespace Assets
