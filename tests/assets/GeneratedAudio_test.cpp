// The sound effects and the music: formats, loudness, and loops without a click.
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/resources/WAVFileInfo.h"
#include "engine/resources/WAVLoader.h"
#include "tests/assets/GeneratedData.h"

namespace {

using namespace GeneratedFiles;

// These must join end to start without a jump; the other names in kSounds must end in silence
// instead.
const std::set<std::string> kLoopingSounds = {"player_walk", "fart1", "fart2",
                                              "starpower",   "score", "fastclock"};

// Checks the header through ParseWAVFile and the samples through WAVLoader, then gathers peak,
// loudness and the largest jump between neighbouring samples in one pass. Levels are fractions of
// full scale, where 32768 is 1.0.
TEST(GeneratedData, SoundsAreMonoPcmAudibleUnclippedAndLoopSeamlessly) {
  for (const auto& name : kSounds) {
    SCOPED_TRACE(name);
    fs::path path = kData / "audio" / (name + ".wav");
    Ostrel::WAVFileInfo info;
    ASSERT_EQ(Ostrel::ParseWAVFile(W(path), &info), Ostrel::WAVResult::Ok);
    EXPECT_EQ(info.kind, Ostrel::WAVFileInfo::kPCM);
    EXPECT_EQ(info.format.channels, 1);
    EXPECT_EQ(info.format.bitsPerSample, 16);
    EXPECT_EQ(info.GetALFormat(), 0x1101);  // AL_FORMAT_MONO16
    Ostrel::SoundData data;
    ASSERT_TRUE(Ostrel::WAVLoader().Load(W(path), data));
    ASSERT_GT(data.dataSize, 0);
    const int16_t* s = reinterpret_cast<const int16_t*>(data.data.get());
    // The size is in bytes and a mono sample takes two, so 44100 bytes are 22050 samples.
    const size_t n = data.dataSize / 2;
    double seconds = static_cast<double>(n) / data.frequency;
    EXPECT_GE(seconds, 0.05);
    EXPECT_LE(seconds, 3.0);
    double peak = 0, sum = 0, biggestStep = 0;
    for (size_t i = 0; i < n; ++i) {
      peak = std::max(peak, std::fabs(s[i] / 32768.0));
      sum += (s[i] / 32768.0) * (s[i] / 32768.0);
      if (i > 0) biggestStep = std::max(biggestStep, std::fabs((s[i] - s[i - 1]) / 32768.0));
    }
    double rms = std::sqrt(sum / n);
    EXPECT_GT(rms, 0.02) << "too quiet";
    EXPECT_LT(peak, 0.98) << "clipped";
    EXPECT_LT(rms, 0.3) << "too loud";
    double seam = std::fabs((s[0] - s[n - 1]) / 32768.0);
    if (kLoopingSounds.count(name)) {
      // The jump from last to first sample is measured against the sound's own steepest step: if
      // that is 0.2, a seam of 0.15 passes and one of 0.5 fails. The slack of 1e-4 is about three
      // sample units.
      EXPECT_LE(seam, biggestStep + 1e-4) << "the loop clicks where it starts again";
    } else {
      // Allows a last sample of at most 327 either way.
      EXPECT_LT(std::fabs(s[n - 1] / 32768.0), 0.01) << "does not end in silence";
    }
  }
}

// Decodes each song in full, checks it by itself, and keeps its RMS level so that the songs can be
// compared at the end.
TEST(GeneratedData, MusicIsStereoVorbisThatLoopsAtEvenLoudness) {
  std::vector<double> loudness;
  for (const auto& name : kMusic) {
    SCOPED_TRACE(name);
    OggVorbis_File vf;
    ASSERT_EQ(ov_fopen((kData / (name + ".ogg")).c_str(), &vf), 0);
    vorbis_info* vi = ov_info(&vf, -1);
    EXPECT_EQ(vi->channels, 2);
    EXPECT_EQ(vi->rate, 44100);
    double seconds = ov_time_total(&vf, -1);
    EXPECT_GE(seconds, 8.0);
    EXPECT_LE(seconds, 120.0);
    std::vector<int16_t> pcm;
    // ov_pcm_total counts frames, each holding two samples, and is negative on an error; the clamp
    // keeps that from becoming an enormous reservation.
    pcm.reserve(static_cast<size_t>(std::max<ogg_int64_t>(0, ov_pcm_total(&vf, -1))) * 2);
    char buf[8192];
    int section = 0;
    long got;
    // Asks for little-endian, 16-bit, signed samples. The result is a byte count, hence got / 2
    // below; 0 at the end of the song and a negative error both stop the loop.
    while ((got = ov_read(&vf, buf, sizeof buf, 0, 2, 1, &section)) > 0) {
      const int16_t* p = reinterpret_cast<const int16_t*>(buf);
      pcm.insert(pcm.end(), p, p + got / 2);
    }
    ov_clear(&vf);
    ASSERT_GT(pcm.size(), 4u);
    // Plain pointer arithmetic: the songs run to millions of samples.
    const int16_t* p = pcm.data();
    const size_t n = pcm.size();
    double sum = 0, peak = 0, biggestStep = 0;
    for (size_t i = 0; i < n; ++i) {
      double v = p[i] / 32768.0;
      sum += v * v;
      peak = std::max(peak, std::fabs(v));
      // Left and right samples alternate, so the previous sample of the same channel is two places
      // back.
      if (i >= 2) biggestStep = std::max(biggestStep, std::fabs((p[i] - p[i - 2]) / 32768.0));
    }
    double rms = std::sqrt(sum / pcm.size());
    EXPECT_GT(rms, 0.05);
    EXPECT_LT(peak, 0.99);
    loudness.push_back(rms);
    // The last frame runs on into the first.
    for (int c = 0; c < 2; ++c) {
      // Channel 0 compares the first sample with the one at size - 2, and channel 1 the second
      // with the one at size - 1.
      double seam = std::fabs((pcm[c] - pcm[pcm.size() - 2 + c]) / 32768.0);
      EXPECT_LE(seam, biggestStep + 0.01) << "channel " << c;
    }
  }
  auto [lo, hi] = std::minmax_element(loudness.begin(), loudness.end());
  // RMS levels of 0.10 and 0.12 give 1.2 and pass; 0.10 and 0.16 give 1.6 and fail.
  EXPECT_LE(*hi / *lo, 1.5) << "the songs differ too much in loudness";
}

}  // namespace
