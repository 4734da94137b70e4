/*
 * Turns a text song into a looping Ogg Vorbis stream. ReadSong collects the instruments, patterns
 * and playing order. Mix walks that order once per instrument, turns step tokens into notes, lets
 * RenderNote add them to the instrument's own buffers, applies its echo and sums everything into
 * one mix. The buffers are circular and exactly one loop long, so what sounds past the end lands
 * at the start.
 */
#include "assets/generator/Song.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <stdexcept>

namespace Assets {
namespace {

constexpr double kTau = 6.28318530717958647692;

struct Pattern {
  std::map<std::string, std::vector<std::string>> lines;  // instrument -> step tokens
  // The longest line sets the pattern's length; Mix repeats shorter ones to fill it.
  int Steps() const {
    size_t n = 0;
    for (const auto& [k, v] : lines) n = std::max(n, v.size());
    return static_cast<int>(n);
  }
};

struct Note {
  int64_t start = 0;  // frame
  int64_t length = 0;
  double freq = 0;
  double velocity = 1;
};

// Adds a note or drum hit into a circular stereo buffer (the loop wraps its tail to the start).
void RenderNote(const Params& ip, const Note& note, int rate, std::vector<float>& left,
                std::vector<float>& right, uint64_t seed) {
  const std::string drum = ip.Str("drum");
  // A working copy: the drum branches overwrite the instrument's own settings for the keys they
  // set, while keys they leave alone still come from the source line.
  Params v = ip;
  double release = ip.Num("release", 0.05);
  double seconds = static_cast<double>(note.length) / rate;
  bool struck = true;  // a drum hit: it starts at once and dies away
  if (drum == "kick") {
    v.Set("wave", "sine");
    v.Set("from", "150");
    v.Set("to", "42");
    seconds = 0.28;
    v.Set("decay", "0.25");
    release = 0.02;
  } else if (drum == "snare") {
    v.Set("wave", "noise");
    v.Set("lp", "6000");
    v.Set("hp", "900");
    seconds = 0.2;
    v.Set("decay", "0.16");
    release = 0.02;
  } else if (drum == "hat") {
    v.Set("wave", "noise");
    v.Set("hp", "7000");
    seconds = ip.Num("len", 0.05);
    // The fade follows the length: 0.05 s gives a decay of 0.04 s.
    v.Set("decay", std::to_string(seconds * 0.8));
    release = 0.01;
  } else if (drum == "clank") {
    v.Set("wave", "metal");
    v.Set("f", ip.Str("f", "620"));
    seconds = 0.5;
    v.Set("decay", "0.45");
    release = 0.03;
  } else {
    struck = false;
    v.Set("f", std::to_string(note.freq));
    // The release comes on top of the written length, so a note fades out over the start of
    // whatever follows it.
    seconds += release;
  }
  if (struck) {
    v.Set("attack", "0.001");
    v.Set("sustain", "0");
  }
  v.Set("release", std::to_string(release));
  v.Set("at", "0");
  v.Set("dur", std::to_string(seconds));
  // The cast drops the fraction of a frame; the extra sample makes up for it.
  std::vector<float> mono(static_cast<size_t>(seconds * rate) + 1, 0.0f);
  v.Set("vol", std::to_string(ip.Num("vol", 0.3) * note.velocity));
  AddVoice(v, rate, mono, seed);
  // A snare is two layers: the noise above and this short falling tone at 0.8 of its volume.
  if (drum == "snare") {
    Params body = v;
    body.Set("wave", "triangle");
    body.Set("from", "210");
    body.Set("to", "150");
    body.Set("vol", std::to_string(ip.Num("vol", 0.3) * note.velocity * 0.8));
    body.Set("decay", "0.08");
    AddVoice(body, rate, mono, seed + 1);
  }
  // A second, slightly detuned oscillator widens leads and pads.
  double detune = ip.Num("detune", 0);
  // detune is in cents, 1200 to the octave: 12 turns 440 Hz into about 443.1 Hz. Drums are left
  // out, as their pitch does not come from note.freq.
  if (detune != 0 && drum.empty()) {
    Params d = v;
    d.Set("f", std::to_string(note.freq * std::pow(2.0, detune / 1200.0)));
    AddVoice(d, rate, mono, seed + 2);
  }
  const double pan = std::clamp(ip.Num("pan", 0), -1.0, 1.0);
  // Constant-power panning: the squares of both gains add up to 1. Pan -1 gives 1 and 0, pan 0
  // gives about 0.707 on each side, and pan 1 gives 0 and 1.
  const float gl = static_cast<float>(std::cos((pan + 1) * kTau / 8));
  const float gr = static_cast<float>(std::sin((pan + 1) * kTau / 8));
  const int64_t n = static_cast<int64_t>(left.size());
  for (size_t i = 0; i < mono.size(); ++i) {
    // In a loop of 1000 frames, sample 20 of a note that starts at 990 lands on frame 10.
    int64_t at = (note.start + static_cast<int64_t>(i)) % n;
    left[at] += mono[i] * gl;
    right[at] += mono[i] * gr;
  }
}

// Feedback echo on a circular buffer; a few passes let the repeats wrap round the loop too.
void Echo(std::vector<float>& s, int64_t delay, double feedback) {
  if (delay <= 0 || feedback <= 0) return;
  const std::vector<float> dry = s;
  const int64_t n = static_cast<int64_t>(s.size());
  // The first frames read from the end of the buffer, which holds its echoes only after an earlier
  // pass; hence the repeats. The double modulo keeps the index positive: n = 100, delay = 30, i =
  // 10 reads frame 80.
  for (int pass = 0; pass < 3; ++pass) {
    for (int64_t i = 0; i < n; ++i)
      s[i] = dry[i] + static_cast<float>(feedback) * s[((i - delay) % n + n) % n];
  }
}

// A .song source as read: the song's settings, its instruments in source order, patterns
// and the order they play in.
struct SongSource {
  Params song;
  std::map<std::string, Params> instruments;
  std::vector<std::string> instrumentOrder;
  std::map<std::string, Pattern> patterns;
  std::vector<std::string> order;
};

SongSource ReadSong(const std::string& path) {
  SongSource src;
  std::string current;
  for (const auto& line : ReadSource(path)) {
    std::string where = path + ":" + std::to_string(line.number);
    const std::string& w0 = line.words.empty() ? std::string() : line.words[0];
    // Inside a pattern the first word is an instrument name, so instruments must be defined before
    // the patterns that use them.
    if (!current.empty()) {
      if (w0 == "end") {
        current.clear();
      } else {
        if (!src.instruments.count(w0)) throw std::runtime_error(where + ": unknown instrument " + w0);
        // A second line for the same instrument continues the first, so long parts can be split
        // over several lines. '|' is only a visual bar and takes no step.
        auto& steps = src.patterns[current].lines[w0];
        for (size_t i = 1; i < line.words.size(); ++i) {
          if (line.words[i] != "|") steps.push_back(line.words[i]);
        }
      }
    } else if (w0 == "song") {
      src.song = line.params;
    } else if (w0 == "instrument" && line.words.size() == 2) {
      src.instruments[line.words[1]] = line.params;
      src.instrumentOrder.push_back(line.words[1]);
    } else if (w0 == "pattern" && line.words.size() == 2) {
      current = line.words[1];
      // Creates the pattern even if it stays empty, so that an order line can name it.
      src.patterns[current];
    } else if (w0 == "order") {
      for (size_t i = 1; i < line.words.size(); ++i) {
        // Patterns must come before the order line that plays them. Several order lines add up.
        if (!src.patterns.count(line.words[i]))
          throw std::runtime_error(where + ": unknown pattern " + line.words[i]);
        src.order.push_back(line.words[i]);
      }
    } else {
      throw std::runtime_error(where + ": unexpected line");
    }
  }
  if (src.order.empty()) throw std::runtime_error(path + ": no order line");
  return src;
}

// Stereo samples whose end joins their start without a seam; the file's name (not the folder it
// is in) seeds the noise, so every checkout makes the same bytes.
Pcm Mix(const SongSource& src, const std::string& path) {
  const Params& song = src.song;
  const auto& patterns = src.patterns;
  const auto& order = src.order;
  Pcm pcm;
  pcm.rate = song.Int("rate", 44100);
  pcm.channels = 2;
  // Tempo counts beats per minute and steps divides a beat: 120 and 4 give 0.125 s, or 5512.5
  // frames at 44100.
  const double stepSeconds = 60.0 / song.Num("tempo", 120) / song.Num("steps", 4);
  const double swing = song.Num("swing", 0);  // delay of every second step, share of a step
  int totalSteps = 0;
  for (const auto& name : order) totalSteps += patterns.at(name).Steps();
  // Computed from the step number rather than by adding up lengths, so rounding errors do not
  // build up. With 0.125 s steps and swing 0.2, step 1 falls at 0.15 s, frame 6615, and step 2
  // stays at 0.25 s.
  auto stepFrame = [&](int64_t step) {
    double t = step * stepSeconds + ((step % 2) ? swing * stepSeconds : 0);
    return static_cast<int64_t>(std::llround(t * pcm.rate));
  };
  const int64_t frames = stepFrame(totalSteps);
  pcm.samples.assign(static_cast<size_t>(frames) * 2, 0.0f);

  uint64_t seed = Rng::FromName(std::filesystem::path(path).stem().string()).Next();
  for (const auto& name : src.instrumentOrder) {
    const Params& ip = src.instruments.at(name);
    std::vector<float> l(frames, 0.0f), r(frames, 0.0f);
    // Collect the notes: a token starts a note, '.' holds it, '-' ends it.
    std::vector<Note> notes;
    // The notes sounding now, several for a chord. They stay open from one pattern to the next, so
    // a '.' at the start of a pattern holds a note from the one before.
    std::vector<Note> open;
    // Steps played before the current pattern, which makes step an absolute position in the song.
    int base = 0;
    auto closeAll = [&](int64_t step) {
      for (auto& n : open) {
        n.length = stepFrame(step) - n.start;
        notes.push_back(n);
      }
      open.clear();
    };
    for (const auto& pname : order) {
      const Pattern& pat = patterns.at(pname);
      int steps = pat.Steps();
      auto it = pat.lines.find(name);
      for (int s = 0; s < steps; ++s) {
        int64_t step = base + s;
        // An instrument with no line in this pattern is silent, and notes held from the pattern
        // before end at its first step.
        if (it == pat.lines.end() || it->second.empty()) {
          closeAll(step);
          continue;
        }
        // A short line repeats: 4 tokens in a 16-step pattern play four times.
        const std::string& tok = it->second[s % it->second.size()];
        if (tok == ".") continue;
        closeAll(step);
        if (tok == "-") continue;
        std::stringstream chord(tok);
        std::string one;
        // '+' joins the notes of a chord. The mark belongs to one note only: "C3+E3!" accents E3
        // and leaves C3 at normal strength.
        while (std::getline(chord, one, '+')) {
          Note n;
          n.start = stepFrame(step);
          std::string key = one;
          if (!key.empty() && key.back() == '!') {
            n.velocity = 1.3;
            key.pop_back();
          } else if (!key.empty() && key.back() == '?') {
            n.velocity = 0.55;
            key.pop_back();
          }
          n.freq = NoteFrequency(key);
          // Drums may use tokens that are not notes, since a hit needs no pitch from them.
          if (n.freq <= 0 && ip.Str("drum").empty())
            throw std::runtime_error(path + ": '" + one + "' is not a note (" + name + ")");
          open.push_back(n);
        }
      }
      base += steps;
    }
    // Notes still held at the end of the song stop at the loop point; only their release runs on
    // into the start.
    closeAll(totalSteps);
    // The seed counts on across instruments, so adding a note also changes the seeds of the notes
    // rendered after it.
    for (const auto& n : notes) RenderNote(ip, n, pcm.rate, l, r, seed++);
    if (!ip.Str("echo").empty()) {
      // "3" alone means 3 steps at feedback 0.3; with 0.125 s steps at 44100 that is a delay of
      // 16538 frames.
      const auto [echoSteps, fb] = ip.Pair("echo", 0, 0.3);  // steps:feedback
      int64_t delay = static_cast<int64_t>(std::llround(echoSteps * stepSeconds * pcm.rate));
      Echo(l, delay, fb);
      Echo(r, delay + pcm.rate / 90, fb);  // a touch later on the right: width
    }
    for (int64_t i = 0; i < frames; ++i) {
      pcm.samples[2 * i] += l[i];
      pcm.samples[2 * i + 1] += r[i];
    }
  }
  // Gentle saturation keeps the peaks round before the level is set.
  float peak = 0;
  for (float v : pcm.samples) peak = std::max(peak, std::fabs(v));
  // Silence has no peak to divide by and is left as it is. Otherwise the loudest sample maps to 1
  // and one at half the peak rises to about 0.64. Dividing by the peak also means that instrument
  // volumes matter only relative to each other.
  if (peak > 0) {
    for (float& v : pcm.samples) v = std::tanh(1.2f * v / peak) / std::tanh(1.2f);
  }
  Normalise(pcm.samples, song.Num("rms", 0.2), 0.9);
  return pcm;
}

}  // namespace

std::vector<uint8_t> RenderSong(const std::string& path) {
  const SongSource src = ReadSong(path);
  return EncodeOgg(Mix(src, path), src.song.Num("quality", 0.3));
}

}  // namespace Assets
