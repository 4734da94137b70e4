/*
 * Exercises the sound manager through OpenAL itself: the tests read source states, gains and
 * attached buffers back from the library and compare them with the manager's own counts and list
 * of plays. The fixture writes small generated sound files into a scratch directory, switches on
 * loose files and runs Init before each test, then destroys both managers so that the next test
 * starts with fresh pools. The mixer and the music worker act in their own time, so results that
 * depend on them are polled or waited for. Start-up failures and shutdown run in child processes,
 * judged by exit code and error output.
 */
#include "engine/audio/SoundManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "engine/resources/ResourceManager.h"
#include "support/AudioFixtures.h"
#include "support/ByteBuilder.h"
#include "support/LogCapture.h"
#include "support/ScratchDir.h"

using Ostrel::ResourceManager;
using Ostrel::Sound;
using Ostrel::SoundManager;
using Testing::DebugLine;
using Testing::ErrorLine;
using Testing::MakeOgg;
using Testing::MakeWav;
using namespace std::chrono_literals;

namespace {

// Zero remains if the query fails. For AL_BUFFER, zero also means that no buffer is attached.
ALint SourceInt(ALuint source, ALenum what) {
  ALint value = 0;
  alGetSourcei(source, what, &value);
  return value;
}
// OpenAL gains are never negative, so the -1 left by a failed query cannot pass for a muted
// source.
float Gain(ALuint source) {
  float value = -1;
  alGetSourcef(source, AL_GAIN, &value);
  return value;
}
bool Playing(ALuint source) { return SourceInt(source, AL_SOURCE_STATE) == AL_PLAYING; }

// Waits up to a second for a condition that the mixer or the music worker brings about.
template <typename Condition>
bool Eventually(Condition condition) {
  // A hundred tries with 10 ms between them make up the second.
  for (int i = 0; i < 100; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(10ms);
  }
  // Checks once more, since the condition may have come true during the last sleep.
  return condition();
}

class SoundManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResourceManager::GetInstance()->useLooseFiles = true;
    dir_.Write("data/audio/beep.wav", MakeWav(1, 16, 22050, 22050));  // one second
    // Twenty samples at 11025 Hz last less than 2 ms, so a play of tick that does not loop ends
    // almost at once and leaves an idle source.
    dir_.Write("data/audio/tick.wav", MakeWav(1, 8, 11025, 20));
    dir_.Write("data/audio/stereo.wav", MakeWav(2, 16, 44100, 4410));
    sounds_ = SoundManager::GetInstance();
    ASSERT_TRUE(sounds_->Init());
  }
  void TearDown() override {
    SoundManager::DestroyInstance();
    ResourceManager::DestroyInstance();
  }
  // One source of the pool is reserved for music, so 256 sources leave 255 for effects.
  size_t EffectSources() const { return static_cast<size_t>(sounds_->GetSourceCount() - 1); }
  // Finds the first entry for the sound, even if it plays on several sources. The pointer leads
  // into playing_, which the next call overwrites, so use the entry before calling again.
  const SoundManager::PlayingSound* EntryOf(Sound* sound) {
    playing_ = sounds_->GetPlaying();
    for (const auto& entry : playing_)
      if (entry.sound == sound) return &entry;
    return nullptr;
  }

  // Built with the fixture, before SetUp runs, so the lines that Init logs are captured too.
  Testing::LogCapture log_;
  Testing::ScratchDir dir_;
  SoundManager* sounds_ = nullptr;
  std::vector<SoundManager::PlayingSound> playing_;
};

TEST_F(SoundManagerTest, InitOpensTheDefaultDeviceWithFullPools) {
  EXPECT_EQ(log_.Lines(), (std::vector<std::string>{DebugLine("Allocated 256 sound buffers."),
                                                    DebugLine("Allocated 256 sound sources.")}));
  EXPECT_EQ(sounds_->GetBufferCount(), 256);
  EXPECT_EQ(sounds_->GetSourceCount(), 256);
  EXPECT_TRUE(sounds_->Init());  // once is enough
  // This is the level with no sound loaded. Each sound held raises it by one, so the tests below
  // notice a buffer that was not given back by a number above 2.
  EXPECT_EQ(sounds_->FindFreeBuffer(), 2);
}

TEST_F(SoundManagerTest, SoundsAreSharedByNameAndFreedWithTheLastReference) {
  Sound* first = sounds_->LoadSound(L"beep");
  ASSERT_NE(first, nullptr);
  // The second load hands out the same object and takes no further buffer: the count goes to 2
  // while the first free buffer moves from 2 to 3 only.
  EXPECT_EQ(sounds_->LoadSound(L"beep"), first);
  EXPECT_EQ(first->refCount, 2);
  EXPECT_EQ(sounds_->FindFreeBuffer(), 3);

  sounds_->UnloadSound(first);
  EXPECT_EQ(first->refCount, 1);
  sounds_->Play(first, true);
  ASSERT_NE(EntryOf(first), nullptr);
  // The source is noted now because the entry is gone after the unload, while its state in OpenAL
  // still has to be checked.
  ALuint source = EntryOf(first)->source;
  EXPECT_TRUE(Playing(source));

  // The last unload stops the sound where it plays, forgets the play and frees the buffer.
  sounds_->UnloadSound(first);
  EXPECT_TRUE(sounds_->GetPlaying().empty());
  EXPECT_FALSE(Playing(source));
  // OpenAL refuses to delete a buffer that is attached to a source, so the unload must detach it
  // before it can free it.
  EXPECT_EQ(SourceInt(source, AL_BUFFER), 0);
  EXPECT_EQ(sounds_->FindFreeBuffer(), 2);
  // The manager has given this pointer up. It has to look the address up among the sounds it holds
  // before using it, and the test no longer reads through it either.
  sounds_->UnloadSound(first);  // no longer held: nothing
  sounds_->Play(first, false);
  sounds_->Stop(first);
  EXPECT_TRUE(sounds_->GetPlaying().empty());

  Sound* again = sounds_->LoadSound(L"beep");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->refCount, 1);
  EXPECT_TRUE(log_.Lines().size() == 2);  // only the two lines of Init
}

TEST_F(SoundManagerTest, BuffersAreReusedAcrossManyLoadsAndUnloads) {
  Sound* kept = sounds_->LoadSound(L"tick");  // as a sound bank would hold it
  ASSERT_NE(kept, nullptr);
  const wchar_t* names[] = {L"beep", L"stereo", L"tick"};
  // Far more cycles than there are buffers, as screens load and unload their sounds.
  for (int i = 0; i < 1000; ++i) {
    // Every third cycle loads tick, which is already held: its count goes to 2 and back to 1 and
    // its buffer stays. The other two names take a buffer and return it within the cycle.
    Sound* sound = sounds_->LoadSound(names[i % 3]);
    ASSERT_NE(sound, nullptr) << "cycle " << i;
    // Even cycles loop, so the unload has to stop a sound that would not end by itself.
    sounds_->Play(sound, i % 2 == 0);
    sounds_->UnloadSound(sound);
  }
  // Only tick's buffer is still taken, hence 3 and not 2.
  EXPECT_EQ(sounds_->FindFreeBuffer(), 3);
  EXPECT_EQ(kept->refCount, 1);
  // Entries of beep and stereo must go with their last unload. Those of tick may stay, since kept
  // still holds it.
  for (const auto& entry : sounds_->GetPlaying()) EXPECT_EQ(entry.sound, kept);
}

TEST_F(SoundManagerTest, BadSoundFilesGiveNoSoundAndKeepTheirBuffer) {
  Testing::ByteBuilder truncated;
  // The header promises 1000 bytes of samples, but only 10 follow.
  truncated.Text("RIFF").U32(1000).Text("WAVE").Text("fmt ").U32(16).U16(1).U16(1).U32(22050).U32(44100);
  truncated.U16(2).U16(16).Text("data").U32(1000).Fill(10, 0);
  dir_.Write("data/audio/truncated.wav", truncated.Bytes());
  Testing::ByteBuilder floats;  // IEEE float samples: not a format the reader takes
  floats.Text("RIFF").U32(40).Text("WAVE").Text("fmt ").U32(16).U16(3).U16(1).U32(22050).U32(88200);
  floats.U16(4).U16(32).Text("data").U32(4).U32(0);
  dir_.Write("data/audio/float.wav", floats.Bytes());
  Testing::ByteBuilder odd;  // stereo 16-bit with half a frame of data
  // A stereo 16-bit frame takes 4 bytes and the data chunk has 2. The sizes in the header agree
  // with the file, so only the check for whole frames can catch it.
  odd.Text("RIFF").U32(38).Text("WAVE").Text("fmt ").U32(16).U16(1).U16(2).U32(22050).U32(88200);
  odd.U16(4).U16(16).Text("data").U32(2).U16(0);
  dir_.Write("data/audio/odd.wav", odd.Bytes());
  dir_.Write("data/audio/empty.wav", std::string());
  log_.Clear();

  // The last name would lead back to the existing beep.wav, so it is the name itself that is
  // refused, not an absent file.
  for (const wchar_t* name : {L"missing", L"truncated", L"float", L"odd", L"empty", L"../audio/beep"}) {
    EXPECT_EQ(sounds_->LoadSound(name), nullptr);
    // A failed load must return the buffer it may have picked; otherwise each bad file would use
    // up one of the 256.
    EXPECT_EQ(sounds_->FindFreeBuffer(), 2);
  }
  EXPECT_TRUE(log_.Contains("Could not find WAV file 'data/audio/missing.wav'."));
  EXPECT_TRUE(log_.Contains("Unable to load WAVE file 'data/audio/truncated.wav': Data is corrupt!"));
  EXPECT_TRUE(log_.Contains(ErrorLine("Unable to load sound 'odd'.")));
  EXPECT_TRUE(log_.Contains("Refused resource name '../audio/beep'."));
  // A failed load gives null, so callers may pass it on to Play and Stop without a check of their
  // own.
  sounds_->Play(nullptr, true);
  sounds_->Stop(nullptr);
  EXPECT_TRUE(sounds_->GetPlaying().empty());
}

TEST_F(SoundManagerTest, PlayUsesIdleEffectSourcesAndNeverGrowsPastThem) {
  Sound* beep = sounds_->LoadSound(L"beep");
  ASSERT_NE(beep, nullptr);
  // Looping keeps the source busy until Stop, so the checks below do not race with the end of the
  // sound.
  sounds_->Play(beep, true);
  const auto* entry = EntryOf(beep);
  ASSERT_NE(entry, nullptr);
  ALuint first = entry->source;
  EXPECT_NE(first, sounds_->GetMusicSource());
  EXPECT_TRUE(Playing(first));
  EXPECT_EQ(SourceInt(first, AL_LOOPING), AL_TRUE);
  EXPECT_FLOAT_EQ(Gain(first), 0.3f);
  EXPECT_EQ(static_cast<ALuint>(SourceInt(first, AL_BUFFER)), beep->buffer);

  sounds_->Stop(beep);
  EXPECT_TRUE(sounds_->GetPlaying().empty());
  EXPECT_FALSE(Playing(first));

  // Every effect source busy: further plays are dropped.
  for (size_t i = 0; i < EffectSources() + 20; ++i) sounds_->Play(beep, true);
  // With 256 sources, 275 looping plays were asked for and 255 found a source. The 20 left over
  // neither cut off a playing sound nor took the music source.
  auto playing = sounds_->GetPlaying();
  EXPECT_EQ(playing.size(), EffectSources());
  for (const auto& e : playing) EXPECT_NE(e.source, sounds_->GetMusicSource());

  // A sound played over and over keeps one entry per source at most.
  Sound* tick = sounds_->LoadSound(L"tick");
  // This is the last reference to beep, so it stops all the looping plays at once and leaves their
  // sources idle for tick.
  sounds_->UnloadSound(beep);
  // Sources come free again while the loop runs. A play on a reused source has to replace the old
  // entry, or the list would grow towards 3000.
  for (int i = 0; i < 3000; ++i) sounds_->Play(tick, false);
  EXPECT_LE(sounds_->GetPlaying().size(), EffectSources());
  sounds_->Stop(tick);
}

TEST_F(SoundManagerTest, MutingSetsTheGainOfRecordedAndNewEffectsOnly) {
  dir_.Write("data/song.ogg", MakeOgg(2, 44100, 2.0));
  sounds_->PlayMusic(L"data/song.ogg");
  ALuint music = sounds_->GetMusicSource();
  Sound* beep = sounds_->LoadSound(L"beep");
  Sound* tick = sounds_->LoadSound(L"tick");
  sounds_->Play(beep, true);
  sounds_->Play(tick, false);  // ends by itself, its entry stays
  ALuint beepSource = EntryOf(beep)->source;
  ALuint tickSource = EntryOf(tick)->source;
  // The source must have stopped by itself first, so that the checks below cover an entry whose
  // play is over.
  ASSERT_TRUE(Eventually([&] { return !Playing(tickSource); }));

  sounds_->SetSoundMuted(true);
  EXPECT_FLOAT_EQ(Gain(beepSource), 0.0f);
  // Muting goes through the recorded entries and not only the playing sources, so a finished
  // source gets the new gain as well.
  EXPECT_FLOAT_EQ(Gain(tickSource), 0.0f);
  EXPECT_FLOAT_EQ(Gain(music), 0.3f);
  Sound* stereo = sounds_->LoadSound(L"stereo");
  sounds_->Play(stereo, true);
  // Play has to apply the muted state itself, since this source had no entry when the sound was
  // muted.
  EXPECT_FLOAT_EQ(Gain(EntryOf(stereo)->source), 0.0f);

  sounds_->SetSoundMuted(false);
  EXPECT_FLOAT_EQ(Gain(beepSource), 0.3f);
  EXPECT_FLOAT_EQ(Gain(tickSource), 0.3f);
  EXPECT_FLOAT_EQ(Gain(music), 0.3f);

  sounds_->SetMusicMuted(true);
  EXPECT_FLOAT_EQ(Gain(music), 0.0f);
  EXPECT_FLOAT_EQ(Gain(beepSource), 0.3f);
  // A new piece starts muted too.
  sounds_->PlayMusic(L"data/song.ogg");
  // Starting a piece must not put the gain back to 0.3 while music is muted.
  EXPECT_FLOAT_EQ(Gain(music), 0.0f);
  sounds_->SetMusicMuted(false);
  EXPECT_FLOAT_EQ(Gain(music), 0.3f);
}

TEST_F(SoundManagerTest, MusicStreamsLoopsAndIsReplaced) {
  dir_.Write("data/short.ogg", MakeOgg(2, 44100, 0.4));
  dir_.Write("data/other.ogg", MakeOgg(1, 22050, 3.0));
  sounds_->PlayMusic(L"data/short.ogg");
  ALuint music = sounds_->GetMusicSource();
  EXPECT_TRUE(sounds_->HasMusic());
  EXPECT_TRUE(Playing(music));
  // No wait comes before these checks, so both buffers must be queued and the source playing by
  // the time PlayMusic returns.
  EXPECT_EQ(SourceInt(music, AL_BUFFERS_QUEUED), 2);
  EXPECT_FLOAT_EQ(Gain(music), 0.3f);

  // Well past the end of the piece it is still (or again) playing: it has looped.
  std::this_thread::sleep_for(1200ms);
  // Three lengths of the 0.4 s piece have passed. The source may be between its end and the
  // worker's restart at this moment, so the state is polled.
  EXPECT_TRUE(Eventually([&] { return Playing(music); }));

  sounds_->PlayMusic(L"data/other.ogg");
  EXPECT_TRUE(Playing(music));
  // Still two and not four: the buffers of the old piece must leave the queue before those of the
  // new one go in.
  EXPECT_EQ(SourceInt(music, AL_BUFFERS_QUEUED), 2);
  // Only the two lines of Init are there; looping and replacing log nothing.
  EXPECT_EQ(log_.Lines().size(), 2u);
}

TEST_F(SoundManagerTest, TheMusicWorkerSleepsBetweenPolls) {
  dir_.Write("data/song.ogg", MakeOgg(2, 44100, 5.0));
  sounds_->PlayMusic(L"data/song.ogg");
  auto cpu = [] {
    timespec t{};
    // This clock adds up the processor time of all threads in the process, so the worker counts
    // even though the test thread is asleep.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
  };
  double start = cpu();
  std::this_thread::sleep_for(1s);
  double used = cpu() - start;
  // A worker that polls without pause takes a whole core, however fast the machine.
  EXPECT_LT(used, 0.5) << used << " s of processor time in one second";
  // One second into a piece of five, the music must still play; a worker that had given up would
  // also use little processor time.
  EXPECT_TRUE(Playing(sounds_->GetMusicSource()));
}

TEST_F(SoundManagerTest, EffectsNeverTakeTheMusicSource) {
  dir_.Write("data/song.ogg", MakeOgg(1, 22050, 2.0));
  sounds_->PlayMusic(L"data/song.ogg");
  ALuint music = sounds_->GetMusicSource();
  // The music has stopped (as at the end of its file, or on a starved stream) when effects come.
  alSourceStop(music);
  // 300 plays outnumber the 255 effect sources, so a search that took any stopped source would
  // come upon the music source as well.
  Sound* tick = sounds_->LoadSound(L"tick");
  for (int i = 0; i < 300; ++i) sounds_->Play(tick, false);
  for (const auto& entry : sounds_->GetPlaying()) EXPECT_NE(entry.source, music);
  // A source turns static when a single buffer is attached to it, and OpenAL then refuses to queue
  // buffers on it, so the stream could not go on.
  EXPECT_NE(SourceInt(music, AL_SOURCE_TYPE), AL_STATIC);
  // The worker picks the stream up again.
  EXPECT_TRUE(Eventually([&] { return Playing(music); }));
  EXPECT_NE(static_cast<ALuint>(SourceInt(music, AL_BUFFER)), tick->buffer);
}

TEST_F(SoundManagerTest, BadMusicFilesAreLoggedAndSilent) {
  std::vector<uint8_t> song = MakeOgg(2, 44100, 1.0);
  // Sixty bytes end within the headers, before any audio.
  dir_.Write("data/header.ogg", std::vector<uint8_t>(song.begin(), song.begin() + 60));
  dir_.Write("data/garbage.ogg", std::string(5000, 'x'));
  dir_.Write("data/three.ogg", MakeOgg(3, 22050, 1.0));
  dir_.Write("data/empty.ogg", std::string());
  ALuint music = sounds_->GetMusicSource();
  for (const char* name : {"missing", "header", "garbage", "three", "empty"}) {
    // Cleared for each file, so the comparison below also proves that one failure logs exactly one
    // line.
    log_.Clear();
    std::string path = std::string("data/") + name + ".ogg";
    sounds_->PlayMusic(std::wstring(path.begin(), path.end()));
    EXPECT_EQ(log_.Lines(),
              std::vector<std::string>{ErrorLine("Unable to load OGG file '" + path + "' for streaming.")});
    EXPECT_FALSE(Playing(music)) << name;
    // A file that fails to open must leave nothing queued that a later start could play.
    EXPECT_EQ(SourceInt(music, AL_BUFFERS_QUEUED), 0) << name;
  }
  // Cut in the middle: what is there plays, then it starts over; nothing breaks.
  log_.Clear();
  std::vector<uint8_t> longer = MakeOgg(2, 44100, 6.0);
  dir_.Write("data/cut.ogg", std::vector<uint8_t>(longer.begin(), longer.begin() + longer.size() * 3 / 5));
  sounds_->PlayMusic(L"data/cut.ogg");
  EXPECT_TRUE(Playing(music));
  std::this_thread::sleep_for(1500ms);
  EXPECT_TRUE(Eventually([&] { return Playing(music); }));
  EXPECT_TRUE(log_.Lines().empty());
  // Sound effects still work.
  Sound* beep = sounds_->LoadSound(L"beep");
  sounds_->Play(beep, false);
  EXPECT_TRUE(Playing(EntryOf(beep)->source));
}

// Each case runs in a fresh process: OpenAL reads its settings once, at its first use.
class SoundManagerDeathTest : public ::testing::Test {
 protected:
  // The threadsafe style starts the test program again for the child instead of carrying on in a
  // fork, so no audio thread or OpenAL state is inherited.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// Returns the exit code for the child: 0 if Init failed and logged the line, 1 if Init succeeded,
// 2 if it failed without that line. The log is read before the instance is destroyed, so lines
// from the shutdown cannot count.
int InitFails(const char* line) {
  Testing::LogCapture log;
  bool ok = SoundManager::GetInstance()->Init();
  bool logged = log.Contains(line);
  SoundManager::DestroyInstance();
  return ok ? 1 : logged ? 0 : 2;
}

TEST_F(SoundManagerDeathTest, InitFailsWithoutADevice) {
  EXPECT_EXIT(
      {
        setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
        std::exit(InitFails("(ERROR) SoundManager failed to open default sound device!\r\n"));
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(SoundManagerDeathTest, InitFailsWithFewerThanEightSources) {
  Testing::ScratchDir dir;
  dir.Write("alsoft.conf", "[general]\nsources = 4\n");
  // The child runs this test from its top, so it has its own directory and file by the time it
  // reaches the exit statement.
  std::string conf = dir.Path() + "/alsoft.conf";
  EXPECT_EXIT(
      {
        setenv("ALSOFT_DRIVERS", "null", 1);
        setenv("ALSOFT_CONF", conf.c_str(), 1);
        std::exit(InitFails("(ERROR) Unable to allocate sound sources.\r\n"));
      },
      ::testing::ExitedWithCode(0), "");
}

// Shuts down with five looping plays and a music stream still active. The closing message proves
// that the child got through both destroy calls, and the absence of OpenAL's warnings proves that
// sources and buffers were released in an order it accepts.
TEST_F(SoundManagerDeathTest, ShutdownReleasesEverythingWithoutOpenALErrors) {
  Testing::ScratchDir dir;
  dir.Write("data/audio/beep.wav", MakeWav(1, 16, 22050, 22050));
  dir.Write("data/song.ogg", MakeOgg(2, 44100, 2.0));
  // OpenAL's warnings name every failed call and every buffer or source left at close.
  EXPECT_EXIT(
      {
        setenv("ALSOFT_DRIVERS", "null", 1);
        setenv("ALSOFT_LOGLEVEL", "2", 1);
        ResourceManager::GetInstance()->useLooseFiles = true;
        SoundManager* sounds = SoundManager::GetInstance();
        if (!sounds->Init()) std::exit(1);
        Sound* beep = sounds->LoadSound(L"beep");
        for (int i = 0; i < 5; ++i) sounds->Play(beep, true);
        sounds->PlayMusic(L"data/song.ogg");
        std::this_thread::sleep_for(200ms);
        SoundManager::DestroyInstance();
        ResourceManager::DestroyInstance();
        std::fprintf(stderr, "shut down\n");
        std::exit(0);
      },
      ::testing::ExitedWithCode(0),
      ::testing::AllOf(::testing::HasSubstr("shut down"), ::testing::Not(::testing::HasSubstr("alSetError")),
                       ::testing::Not(::testing::HasSubstr("Deleted")),
                       ::testing::Not(::testing::HasSubstr("Deleting"))));
}

}  // namespace
