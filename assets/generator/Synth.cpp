/*
 * Synthesises voices into a shared float buffer, converts note names to frequencies and levels
 * finished buffers. AddVoice computes each sample in a fixed chain: pitch, phase, waveform,
 * low-pass, high-pass, envelope and tremolo, then adds it to what is already there. Voices
 * therefore mix by successive calls on one buffer, and their sum may pass 1 until Normalise scales
 * it. Normalise belongs after the last voice, since it measures the whole mix.
 */
#include "assets/generator/Synth.h"

#include <algorithm>
#include <cmath>

namespace Assets {
namespace {

constexpr double kTau = 6.28318530717958647692;

// Envelope level at time t (s) of a voice lasting dur.
double Envelope(double t, double dur, double attack, double decay, double sustain, double release) {
  // Outside the voice the level is 0. The divisions below need attack and decay above 0, which
  // AddVoice ensures with its 1e-4 floor.
  if (t < 0 || t >= dur) return 0;
  double level;
  if (t < attack) {
    level = t / attack;
  } else if (t < attack + decay) {
    double k = (t - attack) / decay;
    // Falls from 1 to sustain, fast at first: halfway through the decay about 82% of the drop is
    // done, as 1 - 0.5^2.5 is 0.82.
    level = 1 + (sustain - 1) * (1 - std::pow(1 - k, 2.5));
  } else {
    level = sustain;
  }
  double untilEnd = dur - t;
  // Release scales whatever level was reached, so it also works when it overlaps the attack or
  // decay of a short voice.
  if (release > 0 && untilEnd < release) level *= untilEnd / release;
  return level;
}

}  // namespace

double NoteFrequency(const std::string& name) {
  if (name.empty()) return 0;
  // Semitones above C, because octave numbers change at C and not at A.
  static const int kSemis[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  char letter = name[0];
  if (letter < 'A' || letter > 'G') return 0;
  int semi = kSemis[letter - 'A'];
  size_t i = 1;
  while (i < name.size() && (name[i] == '#' || name[i] == 'b')) {
    semi += name[i] == '#' ? 1 : -1;
    ++i;
  }
  if (i >= name.size()) return 0;
  int octave = std::atoi(name.c_str() + i);
  // C4 gives (4 + 1) * 12 + 0 = 60 and A4 gives 69, the 440 Hz reference. Bb5 gives 72 + 11 - 1 =
  // 82, about 932 Hz.
  int midi = (octave + 1) * 12 + semi;
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

void AddVoice(const Params& p, int rate, std::vector<float>& out, uint64_t seed) {
  const std::string wave = p.Str("wave", "sine");
  double from = p.Num("from", p.Num("f", 440));
  double to = p.Num("to", from);
  const bool expSweep = p.Str("sweep", "exp") == "exp";
  const double at = p.Num("at", 0);
  const double total = static_cast<double>(out.size()) / rate;
  // By default a voice lasts from its start to the end of the buffer.
  const double dur = p.Num("dur", total - at);
  const double attack = std::max(1e-4, p.Num("attack", 0.005));
  const double decay = std::max(1e-4, p.Num("decay", 0.05));
  const double sustain = p.Num("sustain", 1.0);
  const double release = p.Num("release", 0.02);
  const double vol = p.Num("vol", 0.5);
  const double duty0 = p.Num("duty", 0.5), duty1 = p.Num("duty_to", duty0);
  const auto [vibRate, vibDepth] = p.Pair("vib", 0, 0);
  const auto [tremRate, tremDepth] = p.Pair("trem", 0, 0);
  const std::vector<double> arp = p.List("arp");
  const double arpStep = p.Num("arp_step", 0.06);
  const double lp0 = p.Num("lp", 0), lp1 = p.Num("lp_to", lp0);
  const double hp = p.Num("hp", 0);
  const int repeat = std::max(1, p.Int("repeat", 1));
  // Without every=, repeats follow each other with no gap.
  const double every = p.Num("every", dur);
  const double drop = p.Num("drop", 1.0);  // volume factor from one repeat to the next

  // One generator serves all repeats, so each repeat of a noise voice draws fresh values.
  Rng rng(seed);
  for (int r = 0; r < repeat; ++r) {
    double start = at + r * every;
    // With vol 0.8 and drop 0.5 the repeats play at 0.8, 0.4 and 0.2.
    double gain = vol * std::pow(drop, r);
    // Oscillator and filter state restart with each repeat.
    double phase = 0, held = 0, lpState = 0, hpState = 0, hpPrev = 0;
    int64_t first = static_cast<int64_t>(std::llround(start * rate));
    int64_t count = static_cast<int64_t>(std::llround(dur * rate));
    for (int64_t n = 0; n < count; ++n) {
      int64_t idx = first + n;
      // Samples outside the buffer are skipped before any state advances; t still counts from the
      // voice's start.
      if (idx < 0 || idx >= static_cast<int64_t>(out.size())) continue;
      double t = static_cast<double>(n) / rate;
      double k = dur > 0 ? t / dur : 0;
      // The exponential sweep needs both ends above 0 for its ratio and otherwise falls back to
      // linear. Halfway from 400 to 100 Hz it is at 200, the linear one at 250.
      double f = from == to                       ? from
                 : expSweep && from > 0 && to > 0 ? from * std::pow(to / from, k)
                                                  : from + (to - from) * k;
      // The list cycles: with arp=0,4,7 and a step of 0.06, t = 0.13 picks entry 2, which is 7
      // semitones up.
      if (!arp.empty()) f *= std::pow(2.0, arp[static_cast<size_t>(t / arpStep) % arp.size()] / 12.0);
      if (vibDepth != 0) f *= std::pow(2.0, vibDepth * std::sin(kTau * vibRate * t) / 12.0);
      double prevPhase = phase;
      // Adding up the phase, rather than computing it from f * t, keeps the wave continuous while
      // the pitch moves. It is wrapped to 0..1, the range the waveforms below expect.
      phase += f / rate;
      phase -= std::floor(phase);
      double duty = duty0 + (duty1 - duty0) * k;
      double s;
      if (wave == "square") {
        s = phase < duty ? 1.0 : -1.0;
      } else if (wave == "saw") {
        s = 2 * phase - 1;
      } else if (wave == "triangle") {
        s = phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase;
      } else if (wave == "noise") {
        s = rng.Range(-1, 1);
      } else if (wave == "hiss") {
        // Sample-and-hold noise: a new value each period gives pitched, gritty noise.
        if (phase < prevPhase) held = rng.Range(-1, 1);
        s = held;
      } else if (wave == "metal") {
        // Inharmonic partials, the ring of struck iron.
        static const double kRatios[4] = {1.0, 2.76, 5.40, 8.93};
        s = 0;
        for (int i = 0; i < 4; ++i)
          s += std::sin(kTau * f * kRatios[i] * t) * std::exp(-t * (2 + i * 3)) / (1 + i);
      } else {
        s = std::sin(kTau * phase);
      }
      double lp = lp0 + (lp1 - lp0) * k;
      if (lp > 0) {
        // One-pole coefficient from the cutoff, worked out per sample because lp may glide. A
        // cutoff of 0 bypasses the filter.
        double a = 1 - std::exp(-kTau * lp / rate);
        lpState += a * (s - lpState);
        s = lpState;
      }
      if (hp > 0) {
        double a = std::exp(-kTau * hp / rate);
        hpState = a * (hpState + s - hpPrev);
        hpPrev = s;
        s = hpState;
      }
      double env = Envelope(t, dur, attack, decay, sustain, release);
      // The factor swings between 1 - tremDepth and 1, so tremolo only lowers the level.
      if (tremDepth != 0) env *= 1 - tremDepth * 0.5 * (1 + std::sin(kTau * tremRate * t));
      out[idx] += static_cast<float>(s * env * gain);
    }
  }
}

void Normalise(std::vector<float>& s, double targetRms, double peakLimit) {
  double peak = 0, sum = 0;
  size_t sounding = 0;
  for (float v : s) peak = std::max(peak, static_cast<double>(std::fabs(v)));
  // Silence is left alone, which also avoids dividing by zero below.
  if (peak <= 0) return;
  for (float v : s) {
    // Samples at or below 5% of the peak are left out, so pauses and long tails don't make a sound
    // count as quieter and get boosted.
    if (std::fabs(v) > peak * 0.05) {
      sum += static_cast<double>(v) * v;
      ++sounding;
    }
  }
  double rms = sounding ? std::sqrt(sum / sounding) : peak;
  double gain = targetRms / rms;
  // The peak limit wins over the loudness target: with peak 0.5 and RMS 0.1, a target of 0.18 asks
  // for gain 1.8, but a limit of 0.89 allows 1.78.
  if (peak * gain > peakLimit) gain = peakLimit / peak;
  for (float& v : s) v = static_cast<float>(v * gain);
}

}  // namespace Assets
