/*
 * Checks the decoder and the stream built on it by playing small generated Ogg files through a
 * real OpenAL device. Each test writes its file, lets the stream fill the fixture's buffers and
 * queue them on its source, then reads sizes and queue lengths back from OpenAL. Expected sizes
 * follow from rate, length and 2 bytes per sample.
 */
#include "engine/audio/OggStream.h"

#include <AL/alc.h>
#include <gtest/gtest.h>

#include "support/AudioFixtures.h"
#include "support/LogCapture.h"
#include "support/ScratchDir.h"

using Ostrel::OggStream;
using Ostrel::OggStreamer;
using Ostrel::SoundData;

namespace {

// Counts every buffer attached to the source, those already played included.
ALint Queued(ALuint source) {
  ALint value = 0;
  alGetSourcei(source, AL_BUFFERS_QUEUED, &value);
  return value;
}

// Streams on a device, buffers and a source of its own.
class OggStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device_ = alcOpenDevice(nullptr);
    ASSERT_NE(device_, nullptr);
    context_ = alcCreateContext(device_, nullptr);
    alcMakeContextCurrent(context_);
    // A stream takes two of the buffers; the third is spare for calling FillBuffer directly. The
    // context has to be current before this call.
    alGenBuffers(3, buffers_);
    alGenSources(1, &source_);
    ASSERT_EQ(alGetError(), AL_NO_ERROR);
  }
  void TearDown() override {
    alSourceStop(source_);
    // Buffers can't be deleted while a source holds them, so the queue is detached first.
    alSourcei(source_, AL_BUFFER, 0);
    alDeleteSources(1, &source_);
    alDeleteBuffers(3, buffers_);
    // Errors are read while the context is still current, as they belong to it.
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
  }

  Testing::ScratchDir dir_;
  Testing::LogCapture log_;
  ALCdevice* device_ = nullptr;
  ALCcontext* context_ = nullptr;
  ALuint buffers_[3] = {};
  ALuint source_ = 0;
};

TEST_F(OggStreamTest, TheStreamerReportsFormatAndRate) {
  struct Case {
    int channels, rate;
    int32_t format;
  };
  for (Case c : {Case{2, 44100, AL_FORMAT_STEREO16}, Case{1, 22050, AL_FORMAT_MONO16}}) {
    dir_.Write("a.ogg", Testing::MakeOgg(c.channels, c.rate, 0.5));
    OggStreamer streamer;
    SoundData data;
    ASSERT_TRUE(streamer.Load(L"a.ogg", data));
    EXPECT_EQ(data.format, c.format);
    EXPECT_EQ(data.frequency, c.rate);
    EXPECT_EQ(data.data, nullptr);
    // All of it decodes: 2 bytes per sample and channel.
    char block[4096];
    long total = 0;
    for (long n; (n = streamer.Read(block, sizeof block)) > 0;) total += n;
    // Half a second makes 22050 * 2 * 2 = 88200 bytes in stereo and 11025 * 2 = 22050 in mono. A
    // read error ends the loop early and shows up as a short total.
    EXPECT_EQ(total, static_cast<long>(c.rate * 0.5) * 2 * c.channels);
  }
}

TEST_F(OggStreamTest, AtTheEndTheStreamRewindsAndStartsAgain) {
  // One second of 22050 Hz mono is 44100 bytes: one full 32768-byte block and part of another.
  dir_.Write("a.ogg", Testing::MakeOgg(1, 22050, 1.0));
  OggStream stream(L"a.ogg", buffers_[0], buffers_[1]);
  EXPECT_EQ(stream.GetFormat(), AL_FORMAT_MONO16);
  EXPECT_EQ(stream.GetFrequency(), 22050);
  EXPECT_EQ(stream.GetSource(), 0u);
  EXPECT_TRUE(stream.Update());  // not started: nothing to refill

  ASSERT_TRUE(stream.Play(source_));
  EXPECT_EQ(stream.GetSource(), source_);
  EXPECT_EQ(Queued(source_), 2);
  ALint size = 0;
  alGetBufferi(buffers_[0], AL_SIZE, &size);
  EXPECT_EQ(size, 32768);
  alGetBufferi(buffers_[1], AL_SIZE, &size);
  EXPECT_EQ(size, 44100 - 32768);
  EXPECT_FALSE(stream.Play(source_));            // playing already
  EXPECT_FALSE(stream.FillBuffer(buffers_[2]));  // the file is used up

  stream.Stop();
  EXPECT_EQ(Queued(source_), 0);
  // Had Stop not rewound the file, there would be no data left to fill two buffers again.
  ASSERT_TRUE(stream.Play(source_));
  EXPECT_EQ(Queued(source_), 2);
  alGetBufferi(buffers_[0], AL_SIZE, &size);
  EXPECT_EQ(size, 32768);
  EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(OggStreamTest, APieceShorterThanOneBlockStillPlays) {
  dir_.Write("a.ogg", Testing::MakeOgg(1, 22050, 0.2));
  OggStream stream(L"a.ogg", buffers_[0], buffers_[1]);
  ASSERT_TRUE(stream.Play(source_));
  // 0.2 seconds is 4410 samples or 8820 bytes, which fits in the first block, so the second buffer
  // is not queued.
  EXPECT_EQ(Queued(source_), 1);
}

TEST_F(OggStreamTest, AStreamThatCouldNotLoadNeverPlays) {
  OggStream stream(L"missing.ogg", buffers_[0], buffers_[1]);
  EXPECT_EQ(log_.Lines(),
            std::vector<std::string>{"(ERROR) Unable to load OGG file 'missing.ogg' for streaming.\r\n"});
  EXPECT_FALSE(stream.IsLoaded());
  EXPECT_FALSE(stream.Play(source_));
  // Update returns true here just as it does for a stream not yet started, so its result doesn't
  // reveal a failed load; IsLoaded does.
  EXPECT_TRUE(stream.Update());
  stream.Stop();
  EXPECT_EQ(Queued(source_), 0);
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

}  // namespace
