// Visiting the menus again and again holds no more textures, sounds, buffers or sources than
// the first visit did: every screen gives back in Leave what its Enter took.

#include <gtest/gtest.h>

#include <string>

#include "engine/audio/SoundManager.h"
#include "engine/input/InputManager.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Mouse.h"
#include "engine/render/TextureManager.h"
#include "engine/state/StateBase.h"
#include "frontend/PlonksFixture.h"
#include "support/FakeClock.h"

namespace {

struct Counts {
  int textures;
  int textureReferences;
  int sounds;
  int soundReferences;
  int buffers;
  int loopingSources;  // one-shot sounds end on the device's own clock

  bool operator==(const Counts&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Counts& c) {
  return out << "textures " << c.textures << " (refs " << c.textureReferences << "), sounds " << c.sounds
             << " (refs " << c.soundReferences << "), buffers " << c.buffers << ", looping sources "
             << c.loopingSources;
}

Counts Measure() {
  Ostrel::TextureManager* textures = Ostrel::TextureManager::GetInstance();
  Ostrel::SoundManager* sounds = Ostrel::SoundManager::GetInstance();
  return {textures->GetLiveTextureCount(),  textures->GetReferenceCount(),  sounds->GetLoadedSoundCount(),
          sounds->GetSoundReferenceCount(), sounds->GetFilledBufferCount(), sounds->GetBusySourceCount(true)};
}

class MenuRoundTripTest : public Testing::PlonksFixture {
 protected:
  // Switches through the state manager (Leave of the old screen, Enter of the new one on the
  // worker), then runs frames on this thread with the pointer over (x, y): input, then update.
  void Visit(const char* name, int x, int y) {
    Ostrel::StateManager* states = Ostrel::StateManager::GetInstance();
    states->ActivateState(name);
    WaitForSwitch();
    Ostrel::StateBase* screen = states->GetCurrent();
    ASSERT_NE(screen, nullptr) << name;
    ASSERT_EQ(screen, states->GetState(name)) << name;
    // Away from everything first, then over the element once the slides have ended.
    RunFrames(screen, clock_, 90, [x, y](int frame) {
      return frame < 60 ? std::pair<int, int>{2000, 2000} : std::pair<int, int>{x, y};
    });
  }

  void Trip() {
    Visit("mainmenu", 0, -96);            // the play furnace
    Visit("selectcharacter", -306, 100);  // the first character's furnace
    Visit("selectlevel", -256, 224);      // the first level
  }

  Testing::FakeClock clock_;
};

TEST_F(MenuRoundTripTest, AHundredTripsHoldWhatTheFirstHeld) {
  Start("");
  WaitForSwitch();
  Trip();
  Visit("mainmenu", 0, -96);
  const Counts first = Measure();
  EXPECT_GT(first.textures, 0);
  for (int trip = 2; trip <= 100; ++trip) {
    Trip();
    Visit("mainmenu", 0, -96);
    const Counts now = Measure();
    ASSERT_EQ(now, first) << "after trip " << trip;
  }
}

}  // namespace
