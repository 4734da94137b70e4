/*
 * Builds small WAV images byte by byte, writes them to a scratch directory and compares what comes
 * back: rate, OpenAL format, sample bytes and log lines. Two tests go through WAVLoader::Load, one
 * calls ParseWAVFile directly to see chunk offsets, and the last fills a WAVFileInfo by hand, so
 * the choice of format is checked without a file. In the table-driven tests each case makes its
 * own LogCapture, so a message from one case can't satisfy or spoil the next.
 */
#include "engine/resources/WAVLoader.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include "engine/resources/WAVFileInfo.h"
#include "support/AudioFixtures.h"
#include "support/ByteBuilder.h"
#include "support/LogCapture.h"
#include "support/ScratchDir.h"

using Ostrel::WAVFileInfo;
using Ostrel::WAVResult;
using Testing::ByteBuilder;
using Testing::ErrorLine;
using Testing::WavData;
using Testing::WavPcmFormat;
using Testing::WavRiff;

namespace {

// Appends an extensible fmt chunk to b and returns b for chaining. The announced 40 bytes are 16
// of common fields plus 24: the extension size, the bits, the 4-byte mask and 16 filler bytes. The
// extension size is 22 because it doesn't count itself. The 5.1 case loads with this filler, so
// those 16 bytes don't need to hold a known value.
ByteBuilder& ExtensibleFormat(ByteBuilder& b, uint16_t channels, uint16_t bits, uint32_t mask) {
  uint16_t align = static_cast<uint16_t>(channels * bits / 8);
  b.Text("fmt ").U32(40).U16(0xFFFE).U16(channels).U32(48000).U32(48000 * align).U16(align).U16(bits);
  return b.U16(22).U16(bits).U32(mask).Fill(16, 0xAB);
}

class WAVTest : public ::testing::Test {
 protected:
  // Overwrites the same file on each call, so a case must finish with its file before the next
  // Put. The fixed name also lets the expected log lines quote 's.wav'.
  std::wstring Put(const std::vector<uint8_t>& bytes) {
    dir_.Write("s.wav", bytes);
    return L"s.wav";
  }
  Testing::ScratchDir dir_;
};

}  // namespace

TEST_F(WAVTest, LoadsPlainAndExtensibleFiles) {
  struct Case {
    const char* what;
    ByteBuilder file;
    int32_t frequency;
    int32_t format;
    std::vector<uint8_t> samples;
  };
  // With no declared return type the lambda returns by value, so the result outlives the local b.
  auto plain = [](uint16_t channels, uint16_t bits, std::vector<uint8_t> samples) {
    ByteBuilder b = WavRiff();
    WavPcmFormat(b, channels, 22050, bits);
    return WavData(b, samples);
  };
  // The size field says 3, not 4. A reader that advances by the size alone would look for the next
  // identifier one byte early and see a zero followed by "dat".
  ByteBuilder padded = WavRiff();
  WavPcmFormat(padded, 1, 8000, 8).Text("LIST").U32(3).Text("abc").U8(0);  // odd chunk with its pad byte
  WavData(padded, {5, 6, 7});
  ByteBuilder lowerCase = WavRiff("riff", "wave");
  WavPcmFormat(lowerCase, 2, 44100, 16, "FMT ");
  WavData(lowerCase, {1, 2, 3, 4}, "DaTa");
  ByteBuilder dataFirst = WavRiff();
  WavData(dataFirst, {9, 9});
  WavPcmFormat(dataFirst, 1, 11025, 16);
  // Both pairs are valid alone, so a reader that stopped at the first data chunk would return {1}
  // at 8000 Hz instead of the second pair.
  ByteBuilder later = WavRiff();
  WavPcmFormat(later, 1, 8000, 8);
  WavData(later, {1});
  WavPcmFormat(later, 2, 16000, 16);
  WavData(later, {2, 3, 4, 5});
  ByteBuilder ext = WavRiff();
  ExtensibleFormat(ext, 6, 16, 0x3F);
  WavData(ext, std::vector<uint8_t>(12, 1));
  // The 15 bytes end halfway through the bits field: 2 + 2 + 4 + 4 + 2 leaves one byte, the low
  // half of 8. The expected mono 8 format holds only if the absent high half counts as zero.
  ByteBuilder shortFmt = WavRiff();
  shortFmt.Text("fmt ").U32(15).U16(1).U16(1).U32(8000).U32(8000).U16(1).U8(8).U8(
      0);  // odd: pad byte follows
  WavData(shortFmt, {4});
  std::vector<Case> cases = {
      {"mono 8", plain(1, 8, {1, 2, 3}), 22050, AL_FORMAT_MONO8, {1, 2, 3}},
      {"mono 16", plain(1, 16, {1, 2}), 22050, AL_FORMAT_MONO16, {1, 2}},
      {"stereo 8", plain(2, 8, {1, 2}), 22050, AL_FORMAT_STEREO8, {1, 2}},
      {"stereo 16", plain(2, 16, {1, 2, 3, 4}), 22050, AL_FORMAT_STEREO16, {1, 2, 3, 4}},
      {"odd extra chunk before the data", padded, 8000, AL_FORMAT_MONO8, {5, 6, 7}},
      {"identifiers in any case", lowerCase, 44100, AL_FORMAT_STEREO16, {1, 2, 3, 4}},
      {"data before fmt", dataFirst, 11025, AL_FORMAT_MONO16, {9, 9}},
      {"later chunks replace earlier ones", later, 16000, AL_FORMAT_STEREO16, {2, 3, 4, 5}},
      {"extensible 5.1", ext, 48000, alGetEnumValue("AL_FORMAT_51CHN16"), std::vector<uint8_t>(12, 1)},
      {"fmt chunk of odd size", shortFmt, 8000, AL_FORMAT_MONO8, {4}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    Testing::LogCapture log;
    Ostrel::WAVLoader loader;
    Ostrel::SoundData data;
    ASSERT_TRUE(loader.Load(Put(c.file.Bytes()), data));
    EXPECT_EQ(data.frequency, c.frequency);
    EXPECT_EQ(data.format, c.format);
    // Fatal on a mismatch, because the next line reads dataSize bytes from the buffer and a wrong
    // size could run past its end.
    ASSERT_EQ(data.dataSize, static_cast<int32_t>(c.samples.size()));
    EXPECT_EQ(std::vector<uint8_t>(data.data.get(), data.data.get() + data.dataSize), c.samples);
    EXPECT_TRUE(log.Lines().empty());
  }
  // The 5.1 case takes its expected value from this same look-up. Pinning the number here keeps an
  // unresolved name from passing because both sides got the same useless value.
  EXPECT_EQ(alGetEnumValue("AL_FORMAT_51CHN16"), 0x120B);
}

TEST_F(WAVTest, RefusesBadFiles) {
  struct Case {
    const char* what;
    ByteBuilder file;
    // Expected log output; an empty list means the refusal must be silent. Of these cases, just
    // the two whose data chunk claims more bytes than the file holds log a line.
    std::vector<std::string> lines;
  };
  ByteBuilder noData = WavRiff();
  WavPcmFormat(noData, 1, 8000, 8);
  ByteBuilder noFormat = WavRiff();
  WavData(noFormat, {1, 2});
  // 16 bytes of ordinary mono 8-bit fields plus 26 of filler make 42. Apart from the size the
  // chunk would be accepted, so the refusal comes from skipping it and then having no format.
  ByteBuilder bigFormat = WavRiff();
  bigFormat.Text("fmt ").U32(42).U16(1).U16(1).U32(8000).U32(8000).U16(1).U16(8).Fill(26, 0);
  WavData(bigFormat, {1, 2});
  ByteBuilder otherTag = WavRiff();
  otherTag.Text("fmt ").U32(16).U16(3).U16(1).U32(8000).U32(32000).U16(4).U16(32);
  WavData(otherTag, {1, 2, 3, 4});
  ByteBuilder emptyData = WavRiff();
  WavPcmFormat(emptyData, 1, 8000, 8);
  WavData(emptyData, {});
  ByteBuilder truncated = WavRiff();
  WavPcmFormat(truncated, 1, 8000, 8).Text("data").U32(100).Fill(10, 1);
  // The samples would start at 12 + 24 + 8 = 44. In 32-bit arithmetic 44 + 0xFFFFFFF0 wraps to 28,
  // which lies inside this 54-byte file, so a bounds check that adds offset and size that way
  // would accept the chunk.
  ByteBuilder huge = WavRiff();
  WavPcmFormat(huge, 1, 8000, 8).Text("data").U32(0xFFFFFFF0u).Fill(10, 1);
  ByteBuilder cutHeader = WavRiff();
  cutHeader.Text("fmt ").U32(16).U16(1);
  std::vector<Case> cases = {
      {"empty file", ByteBuilder(), {}},
      {"not RIFF", WavRiff("RIFX"), {}},
      {"not WAVE", WavRiff("RIFF", "AVI "), {}},
      {"no data chunk", noData, {}},
      {"no fmt chunk", noFormat, {}},
      {"fmt chunk over 40 bytes is skipped", bigFormat, {}},
      {"fmt of an unknown tag", otherTag, {}},
      {"empty data chunk", emptyData, {}},
      {"fmt chunk cut short", cutHeader, {}},
      {"data chunk past the end",
       truncated,
       {ErrorLine("Unable to load WAVE file 's.wav': Data is corrupt!")}},
      {"data chunk of 4 GB", huge, {ErrorLine("Unable to load WAVE file 's.wav': Data is corrupt!")}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    Testing::LogCapture log;
    Ostrel::WAVLoader loader;
    Ostrel::SoundData data;
    EXPECT_FALSE(loader.Load(Put(c.file.Bytes()), data));
    // A refused file must leave the caller without a buffer, also where the data chunk was found
    // first.
    EXPECT_FALSE(data.data);
    EXPECT_EQ(log.Lines(), c.lines);
  }
}

TEST_F(WAVTest, ParseReportsArgumentsAndMissingFiles) {
  WAVFileInfo info;
  EXPECT_EQ(Ostrel::ParseWAVFile(L"", &info), WAVResult::InvalidArgument);
  EXPECT_EQ(Ostrel::ParseWAVFile(L"s.wav", nullptr), WAVResult::InvalidArgument);
  // Capture starts after the two argument checks, so nothing is asserted about what they log.
  Testing::LogCapture log;
  EXPECT_EQ(Ostrel::ParseWAVFile(L"data/audio/none.wav", &info), WAVResult::Fail);
  EXPECT_EQ(log.Lines(),
            (std::vector<std::string>{ErrorLine("Could not find WAV file 'data/audio/none.wav'.")}));

  ByteBuilder b = WavRiff();
  WavPcmFormat(b, 2, 8000, 16).Text("junk").U32(1).U8(0).U8(0);
  WavData(b, {1, 2, 3, 4});
  ASSERT_EQ(Ostrel::ParseWAVFile(Put(b.Bytes()), &info), WAVResult::Ok);
  EXPECT_EQ(info.kind, WAVFileInfo::kPCM);
  EXPECT_EQ(info.format.channels, 2);
  EXPECT_EQ(info.format.blockAlign, 4);
  EXPECT_EQ(info.dataSize, 4u);
  // RIFF header 12, fmt chunk 24, junk chunk 10 (8 of header, 1 of content, 1 of padding), data
  // header 8. The offset is thus 54, the first sample byte itself.
  EXPECT_EQ(info.dataOffset, 12u + 24u + 10u + 8u);
  EXPECT_TRUE(info.file);
}

TEST(WAVFileInfo, ChoosesTheALFormat) {
  struct Case {
    uint32_t kind;
    uint16_t channels;
    uint16_t bits;
    uint32_t mask;
    int32_t format;
    const char* line;
  };
  auto named = [](const char* n) { return static_cast<int32_t>(alGetEnumValue(n)); };
  // AL_FORMAT_MONO8 is also the fallback when nothing matches, so the log column helps tell the
  // two apart. With four channels of kind 1, 8 bits falls back with a message, while three
  // channels fall back silently. For kind 2 the mask counts too: eight channels match 0x63F, which
  // has eight bits set, but not 0x3F, which has six.
  const Case cases[] = {
      {1, 1, 8, 0, AL_FORMAT_MONO8, nullptr},
      {1, 1, 16, 0, AL_FORMAT_MONO16, nullptr},
      {1, 1, 4, 0, named("AL_FORMAT_IMA4"), nullptr},
      {1, 1, 24, 0, AL_FORMAT_MONO8, "Unable to determine mono audio format of WAVE file: 24"},
      {1, 2, 8, 0, AL_FORMAT_STEREO8, nullptr},
      {1, 2, 16, 0, AL_FORMAT_STEREO16, nullptr},
      {1, 2, 4, 0, named("AL_FORMAT_STEREO_IMA4"), nullptr},
      {1, 2, 32, 0, AL_FORMAT_MONO8, "Unable to determine stereo audio format of WAVE file: 32"},
      {1, 4, 16, 0, named("AL_FORMAT_QUAD16"), nullptr},
      {1, 4, 8, 0, AL_FORMAT_MONO8, "Unable to determine quad audio format of WAVE file: 8"},
      {1, 3, 16, 0, AL_FORMAT_MONO8, nullptr},
      {2, 1, 16, 4, AL_FORMAT_MONO16, nullptr},
      {2, 1, 8, 3, AL_FORMAT_MONO8, nullptr},
      {2, 1, 4, 0, named("AL_FORMAT_MONO_IMA4"), nullptr},
      {2, 1, 12, 0, AL_FORMAT_MONO8, "Unable to determine mono audio format of WAVE file: 12"},
      {2, 1, 16, 1, AL_FORMAT_MONO8, nullptr},
      {2, 2, 16, 3, AL_FORMAT_STEREO16, nullptr},
      {2, 2, 20, 3, AL_FORMAT_MONO8, "Unable to determine stereo audio format of WAVE file: 20"},
      {2, 2, 16, 0x30, named("AL_FORMAT_REAR16"), nullptr},
      {2, 2, 8, 0x30, AL_FORMAT_MONO8, nullptr},
      {2, 4, 16, 0x33, named("AL_FORMAT_QUAD16"), nullptr},
      {2, 6, 16, 0x3F, named("AL_FORMAT_51CHN16"), nullptr},
      {2, 7, 16, 0x13F, named("AL_FORMAT_61CHN16"), nullptr},
      {2, 8, 16, 0x63F, named("AL_FORMAT_71CHN16"), nullptr},
      {2, 8, 16, 0x3F, AL_FORMAT_MONO8, nullptr},
      {0, 2, 16, 0, AL_FORMAT_MONO8, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " channels " << c.channels << " bits " << c.bits
                                    << " mask " << c.mask);
    WAVFileInfo info;
    info.kind = c.kind;
    info.format.channels = c.channels;
    info.format.bitsPerSample = c.bits;
    info.format.channelMask = c.mask;
    Testing::LogCapture log;
    EXPECT_EQ(info.GetALFormat(), c.format);
    std::vector<std::string> lines;
    if (c.line) lines.push_back(ErrorLine(c.line));
    EXPECT_EQ(log.Lines(), lines);
  }
}
