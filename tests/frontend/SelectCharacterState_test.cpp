/*
 * Drives the character selection screen with simulated frames, pointer moves and key taps, then
 * reads its getters, its sprites and the sound manager to see what happened. SetUp enters the
 * screen, and most tests first call SettleIn, because the furnaces take no hover while they slide
 * in. A choice then runs on the clock from the click through the pipe's descent and the
 * character's fall to the ride on the belt, which ends in a request for the level selection. The
 * checks therefore depend on how many milliseconds have been run since the click. The chosen
 * character lives in the global g_SelectedCharacter, while requests for another screen are read
 * through PendingScreen.
 */
#include "frontend/SelectCharacterState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "engine/audio/SoundManager.h"
#include "engine/render/AnimationSprite.h"
#include "engine/render/CameraHolder.h"
#include "engine/render/ParticleSprite.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextSprite.h"
#include "engine/state/StateManager.h"
#include "engine/ui/UIManager.h"
#include "frontend/FurnaceComponent.h"
#include "frontend/MenuScreenFixture.h"
#include "game/BlockEffects.h"
#include "support/LogCapture.h"

namespace Testing {
namespace {

class SelectCharacterStateTest : public MenuScreenFixture {
 protected:
  void SetUp() override {
    // A fatal assertion in the base SetUp only returns from that function, so the failure has to
    // be asked for here before a screen is entered on a half-built fixture.
    MenuScreenFixture::SetUp();
    if (HasFatalFailure()) return;
    EnterScreen(&screen);
  }
  // Past the slides of the furnaces and the back button.
  void SettleIn() { Run(800); }
  // Counts entries in the playing list, so a sound started twice counts twice. Tests compare the
  // result with a count taken just before the action.
  size_t PlaysOf(Ostrel::Sound* sound) {
    const auto playing = Ostrel::SoundManager::GetInstance()->GetPlaying();
    return static_cast<size_t>(std::count_if(playing.begin(), playing.end(),
                                             [&](const auto& entry) { return entry.sound == sound; }));
  }
  size_t LivePopups() {
    size_t live = 0;
    for (const auto& popup : screen.GetNamePopups().GetTextPopups()) live += popup.IsFinished() ? 0 : 1;
    return live;
  }
  // Live pop-ups bearing the text (finished ones are reused, so the list is no history).
  size_t LivePopupsOf(const std::wstring& text) {
    size_t live = 0;
    for (const auto& popup : screen.GetNamePopups().GetTextPopups())
      live += !popup.IsFinished() && popup.sprite->GetText() == text ? 1 : 0;
    return live;
  }
  // Null when the component is not found, so callers that are unsure of it assert before using the
  // result.
  Ostrel::SpriteBase* Sprite(const std::string& name) {
    Ostrel::ComponentBase* found = screen.GetUI()->FindComponent(name);
    return found ? found->GetSprite() : nullptr;
  }
  // Null if the group, its "smoke" child or the expected sprite type is absent; callers assert
  // once and then read the state directly.
  Ostrel::ParticleSystem* Smoke() {
    Ostrel::SpriteBase* group = Sprite("pipesmoke");
    auto* smoke = group ? dynamic_cast<Ostrel::ParticleSprite*>(group->FindChild("smoke")) : nullptr;
    return smoke ? smoke->GetSystem() : nullptr;
  }
  // Clicks furnace k once the screen has settled.
  void Choose(int k) {
    // The first call only brings the pointer over the furnace so that it becomes the hovered item;
    // the second one presses.
    PointAtComponent("furnace" + std::to_string(k));
    PointAtComponent("furnace" + std::to_string(k), true);
  }

  // GoogleTest builds a new fixture for each test, so hover and choice state start afresh, but
  // g_SelectedCharacter is global and outlives the test. Tests that rely on its starting value set
  // it themselves.
  SelectCharacterState screen;
};

TEST_F(SelectCharacterStateTest, EachFurnaceCallsItsCharacterOnceWhileHovered) {
  SettleIn();
  for (int k = 0; k < kCharacterCount; ++k) {
    SCOPED_TRACE(k);
    Ostrel::Sound* own = screen.GetSounds().at(k);
    ASSERT_NE(own, nullptr);
    const size_t before = PlaysOf(own);
    PointAtComponent("furnace" + std::to_string(k));
    Frames(5);  // staying on it changes nothing
    PointAtComponent("furnace" + std::to_string(k));
    EXPECT_EQ(screen.GetHoveredIndex(), k);
    EXPECT_EQ(screen.GetHoveredComponent(), screen.GetUI()->FindComponent("furnace" + std::to_string(k)));
    EXPECT_EQ(PlaysOf(own), before + 1);
    EXPECT_EQ(LivePopupsOf(CHARACTERS[k].name), 1u);
    PointAway();
    EXPECT_EQ(screen.GetHoveredIndex(), -1);
    EXPECT_EQ(screen.GetHoveredComponent(), nullptr);
    Run(300);  // the door closes
  }
}

TEST_F(SelectCharacterStateTest, HoverTable) {
  SettleIn();
  struct Case {
    const char* name;
    int32_t index;
  } cases[] = {{"back", SelectCharacterState::kBackIndex}, {"furnace5", 5}, {"pipe", -1}, {"furnace0", 0}};
  // The pointer goes straight from one item to the next. The pipe follows furnace5 so that its -1
  // has to come from clearing a hover, not from the initial value.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PointAtComponent(c.name);
    EXPECT_EQ(screen.GetHoveredIndex(), c.index);
  }
}

// The pointer going from a furnace onto a component that is no item (the pipe, the caption)
// is ordinary play, not a component of the wrong kind.
TEST_F(SelectCharacterStateTest, LeavingAFurnaceForTheCaptionOrThePipeLogsNoError) {
  SettleIn();
  for (const char* other : {"notif", "pipe"}) {
    SCOPED_TRACE(other);
    PointAtComponent("furnace5");
    ASSERT_EQ(screen.GetHoveredIndex(), 5);
    // Created only after the furnace is hovered, so it captures just the move onto the other
    // component.
    LogCapture log;
    PointAtComponent(other);
    EXPECT_EQ(screen.GetHoveredIndex(), -1);
    EXPECT_EQ(screen.GetHoveredComponent(), nullptr);
    EXPECT_FALSE(log.Contains("not a furnace"));
    PointAway();
    Run(300);
  }
}

TEST_F(SelectCharacterStateTest, ReenteringPlaysAgainUnlessTheDoorStillMoves) {
  SettleIn();
  PointAtComponent("furnace2");
  const size_t first = LivePopups();
  PointAway();
  PointAtComponent("furnace2");  // the door is still closing: no name, no sound
  EXPECT_EQ(LivePopups(), first);
  EXPECT_EQ(screen.GetHoveredIndex(), 2);
  PointAway();
  Run(300);
  PointAtComponent("furnace2");
  // Finished pop-ups are not counted, so this also needs the first name to be still alive after
  // the 300 ms: one live name becomes two.
  EXPECT_EQ(LivePopups(), first + 1);
}

TEST_F(SelectCharacterStateTest, NoHoverWhileTheFurnacesSlideIn) {
  Frame();
  PointAtComponent("furnace1");
  EXPECT_EQ(screen.GetHoveredIndex(), -1);
  EXPECT_EQ(screen.GetNamePopups().GetTextPopups().size(), 0u);
}

TEST_F(SelectCharacterStateTest, ChoiceTimelineEndsInTheLevelSelection) {
  SettleIn();
  // Differs from the furnace clicked below, so the 3 can only come from the click.
  g_SelectedCharacter = 0;
  Choose(3);
  EXPECT_EQ(g_SelectedCharacter, 3);
  EXPECT_EQ(screen.GetChoiceState(), 1);
  EXPECT_EQ(screen.GetHoveredIndex(), -1);
  EXPECT_FALSE(screen.GetMayUnchoose());
  Run(850);  // the pipe is down, the character falls
  EXPECT_TRUE(screen.GetMayUnchoose());
  Ostrel::SpriteBase* character = Sprite("char");
  ASSERT_NE(character, nullptr);
  auto* shown = dynamic_cast<Ostrel::AnimationSprite*>(character);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->GetTexture(), Record(CHARACTERS[3].sheet));
  Run(850);  // on the belt
  EXPECT_EQ(character->y, -448.0f);
  EXPECT_EQ(PendingScreen(), L"");
  Run(2500);
  EXPECT_EQ(PendingScreen(), L"selectlevel");
  EXPECT_EQ(g_SelectedCharacter, 3);
}

// The three times fall into the phases of the timeline above: 400 ms is before the pipe is down at
// about 850, 1000 is during the fall, and 2600 is on the belt, before the ride ends.
TEST_F(SelectCharacterStateTest, BackTakesTheCharacterBackOnlyOnceItFalls) {
  struct Case {
    const char* phase;
    double after;  // ms after the click
    bool takenBack;
  } cases[] = {{"pipe descending", 400, false}, {"character falling", 1000, true}, {"riding", 2600, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phase);
    LeaveScreen();
    EnterScreen(&screen);
    SettleIn();
    Choose(1);
    Run(c.after);
    ASSERT_NE(Smoke(), nullptr);
    Tap(kKeyBack);
    EXPECT_EQ(PendingScreen(), L"");
    // In the first case this reaches 400 + 600 = 1000 ms, when taking back is already allowed. The
    // choice must still stand, so a key pressed too early is dropped and not kept for later.
    Run(600);
    if (c.takenBack) {
      EXPECT_EQ(screen.GetChoiceState(), 0);
      EXPECT_FALSE(screen.GetMayUnchoose());
      // Longer than the whole ride, so a choice that was still running would have asked for the
      // level selection by now.
      Run(5000);
      EXPECT_EQ(PendingScreen(), L"") << "the ride's end was cancelled";
      EXPECT_FLOAT_EQ(Sprite("pipe")->y, 440.0f) << "the pipe is back home";
      EXPECT_FLOAT_EQ(Sprite("char")->y, -716.0f);
      EXPECT_EQ(Smoke()->state, Ostrel::ParticleSystem::kStopped) << "the pipe stops smoking";
    } else {
      EXPECT_EQ(screen.GetChoiceState(), 1);
    }
  }
}

TEST_F(SelectCharacterStateTest, FurnacesIgnoreClicksWhileAChoiceRuns) {
  SettleIn();
  Choose(2);
  // This size includes finished pop-ups.
  const size_t popups = screen.GetNamePopups().GetTextPopups().size();
  Ostrel::Sound* other = screen.GetSounds().at(6);
  const size_t plays = PlaysOf(other);
  PointAtComponent("furnace6");
  PointAtComponent("furnace6", true);
  EXPECT_EQ(g_SelectedCharacter, 2);
  EXPECT_EQ(screen.GetHoveredIndex(), -1);
  EXPECT_EQ(screen.GetNamePopups().GetTextPopups().size(), popups);
  EXPECT_EQ(PlaysOf(other), plays);
}

// Holds its Enter until let go, as a screen that loads much does.
class HeldScreen : public Ostrel::StateBase {
 public:
  void Enter() override {
    entering = true;
    while (hold) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  void Leave() override {}
  void HandleInput(Ostrel::InputManager*) override {}
  // Atomic because Enter spins on these while the test's thread sets and reads them. It starts
  // true so that Enter cannot finish before the test has clicked.
  std::atomic<bool> hold{true};
  std::atomic<bool> entering{false};
};

TEST_F(SelectCharacterStateTest, NoChoiceIsMadeWhileTheNextScreenIsEntered) {
  SettleIn();
  g_SelectedCharacter = 5;
  Ostrel::StateManager* states = Ostrel::StateManager::GetInstance();
  auto ownedNext = std::make_unique<HeldScreen>();
  // Ownership moves to the state manager below; this plain pointer is kept to work the two flags.
  HeldScreen* next = ownedNext.get();
  states->RegisterState("selectlevel", std::move(ownedNext));
  states->ActivateState("selectlevel");
  while (!next->entering) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  Choose(2);
  EXPECT_EQ(g_SelectedCharacter, 5) << "the level selection being entered reads the choice";
  // Must come before the wait below, since the switch cannot end while Enter is held.
  next->hold = false;
  while (states->IsSwitchPending()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // The same click now counts, which shows that the pending switch was what blocked the first one.
  Choose(2);
  EXPECT_EQ(g_SelectedCharacter, 2);
  Ostrel::StateManager::DestroyInstance();
  delete Ostrel::g_CurrentCamera;
  Ostrel::g_CurrentCamera = nullptr;
}

TEST_F(SelectCharacterStateTest, KeysAndBackButton) {
  SettleIn();
  g_SelectedCharacter = 5;
  Tap(kKeyFire);
  EXPECT_EQ(PendingScreen(), L"selectlevel");
  EXPECT_EQ(g_SelectedCharacter, 5);
  // Clears the request so that the next check sees only its own. This matters most before the back
  // button, which expects the same "mainmenu" as the key.
  screen.TakePendingEvent();
  Tap(kKeyBack);
  EXPECT_EQ(PendingScreen(), L"mainmenu");
  screen.TakePendingEvent();
  PointAtComponent("back");
  PointAtComponent("back", true);
  EXPECT_EQ(PendingScreen(), L"mainmenu");
}

TEST_F(SelectCharacterStateTest, BlinksOnlyTheHoveredOrChosenCharacter) {
  SettleIn();
  auto blinking = [&] {
    int count = 0;
    for (int k = 0; k < kCharacterCount; ++k) {
      auto* child =
          dynamic_cast<Ostrel::AnimationSprite*>(Sprite("furnace" + std::to_string(k))->FindChild("char"));
      if (child && child->GetSpriteDef().name == L"ID_BLINK") ++count;
    }
    return count;
  };
  // Frames until the blink timer starts again; false when it does not within ms.
  auto untilBlink = [&](double ms) {
    // Whole frames of 16 ms, rounded down: 2600 gives 162 frames, 1900 gives 118 and 200 gives 12.
    for (int i = 0; i < static_cast<int>(ms / 16.0); ++i) {
      const double before = screen.GetBlinkTimer();
      Frame();
      // The timer counts up, so a smaller value than before the frame means it has restarted.
      if (screen.GetBlinkTimer() < before) return true;
    }
    return false;
  };
  nextRandom_ = 32767;  // each blink comes 2000 ms after the one before
  ASSERT_TRUE(untilBlink(2600));
  // The random value gives the timer a head start: from 500 it has 2000 ms left to 2500, while
  // from 0 it would need them all.
  EXPECT_EQ(screen.GetBlinkTimer(), 500.0);
  EXPECT_EQ(blinking(), 0) << "nothing hovered, no choice";
  PointAtComponent("furnace4");
  // 118 frames are 1888 ms, short of the 2000; the 12 frames that follow bring it to 2080, so the
  // blink is caught between the two.
  EXPECT_FALSE(untilBlink(1900));
  ASSERT_TRUE(untilBlink(200));
  EXPECT_EQ(blinking(), 1);
  auto* hovered = dynamic_cast<Ostrel::AnimationSprite*>(Sprite("furnace4")->FindChild("char"));
  EXPECT_EQ(hovered->GetSpriteDef().name, L"ID_BLINK");
  nextRandom_ = 0;  // and 2500 ms
  Choose(4);
  ASSERT_TRUE(untilBlink(2600));
  // After a choice the blinking sprite is the "char" component that falls from the pipe, not the
  // child of the same name in the furnace.
  auto* chosen = dynamic_cast<Ostrel::AnimationSprite*>(Sprite("char"));
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->GetSpriteDef().name, L"ID_BLINK");
}

TEST_F(SelectCharacterStateTest, LeaveReleasesWhatEnterTook) {
  // SetUp has already entered the screen, so it is left first to take the counts without it.
  LeaveScreen();
  const std::vector<int32_t> before = AllReferences();
  const Holdings held = Held();
  const int sounds = Ostrel::SoundManager::GetInstance()->GetLoadedSoundCount();
  // Repeated with a different character each time, so that anything left behind by one visit shows
  // against the same starting counts.
  for (int trip = 0; trip < 3; ++trip) {
    EnterScreen(&screen);
    EXPECT_EQ(Ostrel::SoundManager::GetInstance()->GetLoadedSoundCount(), sounds + kCharacterCount);
    // Proves that the furnace texture is really held while the screen is up; otherwise equal
    // counts after leaving would mean little.
    EXPECT_GT(References(L"PD_OP_C_Furnace"), 0);
    SettleIn();
    Choose(trip);
    Run(1000);  // the "char" component exists
    LeaveScreen();
    EXPECT_EQ(AllReferences(), before);
    EXPECT_TRUE(Held() == held);
    EXPECT_EQ(Ostrel::SoundManager::GetInstance()->GetLoadedSoundCount(), sounds);
    EXPECT_TRUE(screen.GetSounds().empty());
    EXPECT_FALSE(screen.GetNamePopups().IsLoaded());
    EXPECT_EQ(screen.GetUI()->GetCount(), 0u);
  }
}

}  // namespace
}  // namespace Testing
