#include <GL/gl.h>
#include <gtest/gtest.h>

#include <atomic>

#include "engine/audio/SoundManager.h"
#include "engine/resources/ResourceManager.h"
#include "engine/state/StateBase.h"
#include "engine/state/StateManager.h"
#include "support/AudioFixtures.h"
#include "support/ByteBuilder.h"
#include "support/LogCapture.h"
#include "support/ScratchDir.h"
#include "support/TestKernel.h"

using namespace Ostrel;

namespace {

bool Playing(ALuint source) {
  ALint state = 0;
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

// Loads its sound and starts its music in Enter (on the state manager's worker, as menu
// screens do), plays the sound now and then, and quits after about a second and a half.
class NoisyScreen : public StateBase {
 public:
  ~NoisyScreen() override {
    if (g_SoundManager) g_SoundManager->UnloadSound(sound);
  }
  void Enter() override {
    sound = SoundManager::GetInstance()->LoadSound(L"beep");
    SoundManager::GetInstance()->Play(sound, false);
    SoundManager::GetInstance()->PlayMusic(L"data/menus.ogg");
  }
  void Leave() override {}
  void HandleInput(InputManager*) override {}
  void Draw(double ms) override {
    ++frames;
    if (frames % 20 == 0) SoundManager::GetInstance()->Play(sound, false);
    ALuint music = SoundManager::GetInstance()->GetMusicSource();
    if (Playing(music)) ++framesWithMusic;
    glReadPixels(512, 384, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, centre);
    if (frames == 90) SetPendingEvent(std::make_unique<KernelEvent>(Quit));
    StateBase::Draw(ms);
  }

  Sound* sound = nullptr;
  int frames = 0;
  int framesWithMusic = 0;
  unsigned char centre[4] = {};
};

}  // namespace

TEST(SoundWindow, SoundAndMusicPlayWhileFramesAreDrawn) {
  Testing::ScratchDir dir;
  dir.Write("data/audio/beep.wav", Testing::MakeWav(1, 16, 22050, 4410));
  dir.Write("data/menus.ogg", Testing::MakeOgg(2, 44100, 0.7));  // loops once or twice
  // Empty packs, so that start-up has nothing to complain about.
  for (const char* pack : {"TEXTURES", "SPRITES", "FONTS", "AUDIO"})
    dir.Write(std::string("data/") + pack + ".OPAK", Testing::ByteBuilder().Text("OPAK").I32(0).Bytes());
  Testing::LogCapture log;
  ResourceManager::GetInstance()->useLooseFiles = true;

  Testing::TestKernel kernel;
  NoisyScreen* screen = nullptr;
  bool soundReady = false;
  int frames = 0, framesWithMusic = 0;
  kernel.onStartup = [&] {
    soundReady = SoundManager::GetInstance()->Init();  // the kernel may have done it already
    auto ownedScreen = std::make_unique<NoisyScreen>();
    screen = ownedScreen.get();
    StateManager::GetInstance()->RegisterState("noisy", std::move(ownedScreen));
    StateManager::GetInstance()->ActivateState("noisy");
  };
  kernel.onShutdown = [&] {
    frames = screen->frames;
    framesWithMusic = screen->framesWithMusic;
    EXPECT_NE(screen->sound, nullptr);
    EXPECT_EQ(screen->centre[0], 26);  // the cleared frame
  };
  AppSettings settings;
  settings.title = L"Sound test";
  settings.fullscreen = 0;
  EXPECT_TRUE(kernel.Run(settings));
  SoundManager::DestroyInstance();
  ResourceManager::DestroyInstance();

  EXPECT_TRUE(soundReady);
  EXPECT_EQ(frames, 90);
  // Music starts with the screen and keeps going through its loops.
  EXPECT_GT(framesWithMusic, 80);
  for (const std::string& line : log.Lines()) EXPECT_EQ(line.rfind("(ERROR)", 0), std::string::npos) << line;
}
