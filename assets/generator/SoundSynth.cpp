/*
 * Turns a text list of sounds into mono samples and packs samples as 16-bit WAV bytes. ReadSounds
 * groups each sound with the voice lines below it, RenderSound mixes those voices through
 * AddVoice, treats the ends and levels the loudness, and EncodeWav serialises the result. Nothing
 * is kept between calls.
 */
#include "assets/generator/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "assets/generator/FileOut.h"

namespace Assets {

std::vector<SoundSpec> ReadSounds(const std::string& path) {
  std::vector<SoundSpec> sounds;
  for (const auto& line : ReadSource(path)) {
    std::string where = path + ":" + std::to_string(line.number);
    if (line.words.size() == 2 && line.words[0] == "sound") {
      sounds.push_back({line.words[1], path, line.params, {}});
      // RenderSound reads length without a default, so a sound lacking it is rejected here, where
      // the line number is known.
      if (!line.params.Has("length")) throw std::runtime_error(where + ": a sound needs length=");
    } else if (line.words.size() == 1 && line.words[0] == "voice") {
      if (sounds.empty()) throw std::runtime_error(where + ": voice before any sound");
      sounds.back().voices.push_back(line.params);
    } else {
      throw std::runtime_error(where + ": expected 'sound NAME ...' or 'voice ...'");
    }
  }
  return sounds;
}

Pcm RenderSound(const SoundSpec& sound) {
  Pcm pcm;
  pcm.rate = sound.params.Int("rate", 22050);
  const double length = sound.params.Num("length");
  const bool loop = sound.params.Int("loop", 0) != 0;
  const double xfade = loop ? sound.params.Num("xfade", 0.04) : 0;
  const size_t frames = static_cast<size_t>(std::llround(length * pcm.rate));
  const size_t fade = static_cast<size_t>(std::llround(xfade * pcm.rate));
  // A loop gets extra frames to blend from: 1 s at 22050 Hz with xfade 0.04 gives 22050 + 882.
  // AddVoice sees the longer buffer, so a voice without dur fills the tail too.
  std::vector<float> s(frames + fade, 0.0f);
  // Seeds start from the name and step per voice, so inserting a voice shifts the noise of those
  // after it.
  uint64_t seed = Rng::FromName(sound.name).Next();
  for (const auto& v : sound.voices) AddVoice(v, pcm.rate, s, seed++);
  if (loop) {
    // The rendered tail past the end is blended into the start: the last sample then runs on
    // into the first as it would into the one after it.
    for (size_t i = 0; i < fade; ++i) {
      // Square-root weights have squares that add up to 1, which holds the power steady. At i = 0
      // the result is wholly s[frames].
      double k = static_cast<double>(i) / fade;
      s[i] = static_cast<float>(s[i] * std::sqrt(k) + s[frames + i] * std::sqrt(1 - k));
    }
  } else {
    // A short fade at the very end keeps the last sample at silence.
    size_t tail = std::min<size_t>(frames, pcm.rate / 200);
    for (size_t i = 0; i < tail; ++i) s[frames - 1 - i] *= static_cast<float>(i) / tail;
  }
  // Cut the tail before levelling, so that it has no say in the gain.
  s.resize(frames);
  Normalise(s, sound.params.Num("rms", 0.18), 0.89);
  pcm.samples = std::move(s);
  return pcm;
}

std::vector<uint8_t> EncodeWav(const Pcm& pcm) {
  const uint32_t dataSize = static_cast<uint32_t>(pcm.samples.size() * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + dataSize);
  for (char c : std::string("RIFF")) out.push_back(c);
  PutU32(out, 36 + dataSize);
  for (char c : std::string("WAVEfmt ")) out.push_back(c);
  PutU32(out, 16);
  PutU16(out, 1);  // PCM
  PutU16(out, pcm.channels);
  PutU32(out, pcm.rate);
  PutU32(out, pcm.rate * pcm.channels * 2);
  PutU16(out, pcm.channels * 2);
  PutU16(out, 16);
  for (char c : std::string("data")) out.push_back(c);
  PutU32(out, dataSize);
  for (float v : pcm.samples) {
    // Clamping first keeps the product within -32767..32767, which fits int16_t.
    long q = std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
    PutU16(out, static_cast<uint16_t>(static_cast<int16_t>(q)));
  }
  return out;
}

}  // namespace Assets
