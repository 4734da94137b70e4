/*
 * Lets a test drive one menu screen by hand, on its own thread and without a window. SetUp writes
 * the art and sounds and puts the shared globals in a known state; a test then calls EnterScreen,
 * moves on with Frame or a helper built on it, and reads the outcome from the pending event or the
 * reference counts. Tap and the pointer helpers run frames themselves, so their input has been
 * handled when they return. The clock, the input manager and the random value are fixture members
 * that the helpers and the screen share. TearDown leaves a screen that is still entered before it
 * destroys the sound manager and the labels.
 */
#pragma once

// A menu screen run headless as the state manager runs it: loose art in a scratch data folder
// (textures as records), the sound manager on the null device with the characters' sounds, the
// tick clock and random source held by the test, and synthetic keys and pointer.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/SoundManager.h"
#include "engine/core/KernelEvent.h"
#include "engine/input/InputManager.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Mouse.h"
#include "engine/render/TextureManager.h"
#include "engine/render/TextureRecord.h"
#include "engine/script/Labels.h"
#include "engine/state/StateBase.h"
#include "engine/ui/UIManager.h"
#include "engine/util/Random.h"
#include "game/CharacterInfo.h"
#include "game/GameGlobals.h"
#include "game/InputBindings.h"
#include "game/PlayerProfile.h"
#include "support/AudioFixtures.h"
#include "support/FakeClock.h"
#include "support/RenderScratch.h"
#include "support/TestAssets.h"

namespace Testing {

// The start-up test presses the same codes for the actions fire and back, so a changed binding has
// to reach both places.
inline constexpr int kKeyFire = 32;
inline constexpr int kKeyBack = 27;

// Every texture the two selection screens (and their components) ask for.
inline const std::vector<std::wstring>& SelectionTextures() {
  // Built on the first call and kept, so the returned reference stays good for the whole run.
  // AllReferences reports in this order, which lets two of its results be compared index by index.
  static const std::vector<std::wstring> names = {L"PD_OP_C_FurnaceArm",
                                                  L"PD_OP_C_Furnace",
                                                  L"PD_OP_C_Lensflare",
                                                  L"PD_OP_C_CONVEYOR",
                                                  L"PD_OP_S_ICONS",
                                                  L"PD_OP_C_PIPE",
                                                  L"PD_OP_C_PIPE_END",
                                                  L"PD_BLOCKS_ANIMATED",
                                                  L"PD_EXPLOSION_ANIMATED",
                                                  L"PD_OP_L_DISPLAY",
                                                  L"PD_Level_Screenshots01",
                                                  L"PD_OP_L_LOCK",
                                                  L"PD_STAR",
                                                  L"PD_Font",
                                                  L"PD_Heading_Font",
                                                  L"PD_C_PLONK_ANIMATED",
                                                  L"PD_C_ONKIE_ANIMATED",
                                                  L"PD_C_KETY_ANIMATED",
                                                  L"PD_C_DOB_ANIMATED",
                                                  L"PD_C_DAB_ANIMATED",
                                                  L"PD_C_TUMO_ANIMATED",
                                                  L"PD_C_ROKA_ANIMATED",
                                                  L"PD_C_WIX_ANIMATED"};
  return names;
}

class MenuScreenFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name :
         {"PD_OP_C_FurnaceArm", "PD_OP_C_PIPE", "PD_OP_C_PIPE_END", "PD_OP_L_LOCK", "PD_STAR"})
      scratch_.Texture(name, 64, 64, 0xFFFFFFFF);
    scratch_.Texture("PD_OP_L_DISPLAY", 220, 220, 0xFFFFFFFF);
    scratch_.Texture("PD_OP_C_CONVEYOR", 1024, 48, 0xFFFFFFFF);
    scratch_.Texture("PD_Level_Screenshots01", 2048, 1024, 0xFFFFFFFF);
    scratch_.Texture("PD_OP_C_Furnace", 256, 64, 0xFFFFFFFF);
    // The strip has to fit its image: 4 cells of 64 span the 256 wide furnace texture, as 2 cells
    // of 32 span the 64 wide lens flare. Change a size and its row together.
    scratch_.Sheet("PD_OP_C_Furnace", "ANIM ID_FURNACE 30 4 0 0 64 64 0 ID_FURNACE\n");
    scratch_.Texture("PD_OP_C_Lensflare", 64, 32, 0xFFFFFFFF);
    scratch_.Sheet("PD_OP_C_Lensflare", "ANIM ID_O_LENSFLARE 30 2 0 0 32 32 0 ID_O_LENSFLARE\n");
    scratch_.Texture("PD_OP_S_ICONS", 192, 64, 0xFFFFFFFF);
    scratch_.Sheet("PD_OP_S_ICONS",
                   "ID_BACK_ICON 0 0 64 64\nID_REWIND_ICON 64 0 64 64\nID_FORWARD_ICON 128 0 64 64\n");
    // The table drives this loop, so a new character gets its sheet and sound without an edit
    // here, whereas SelectionTextures lists its names by hand.
    for (const CharacterInfo& row : CHARACTERS) {
      const std::string sheet = Narrow(row.sheet);
      scratch_.Texture(sheet, 128, 64, 0xFFFFFFFF);
      // The throw strips at a delay of their own, which the screens that throw replace.
      scratch_.Sheet(
          sheet,
          "ANIM ID_IDLE 30 1 0 0 64 64 0 ID_IDLE\nANIM ID_BLINK 30 1 64 0 64 64 0 ID_IDLE\n"
          "ANIM ID_KICK_RIGHT 60 2 0 0 64 64 0 ID_KICK_RIGHT\n"
          "ANIM ID_BUMBREAK 55 2 0 0 64 64 0 ID_BUMBREAK\nANIM ID_SMILE 70 2 0 0 64 64 0 ID_SMILE\n");
      scratch_.Dir().Write("data/audio/" + Narrow(row.sound) + ".wav", MakeWav(1, 16, 22050, 22050));
    }
    scratch_.Texture("PD_BLOCKS_ANIMATED", 64, 32, 0xFFFFFFFF);
    scratch_.Sheet("PD_BLOCKS_ANIMATED", "ANIM ID_BLOCK_SMOKE_BROWN 30 2 0 0 32 32 0 ID_BLOCK_SMOKE_BROWN\n");
    scratch_.Texture("PD_EXPLOSION_ANIMATED", 64, 32, 0xFFFFFFFF);
    scratch_.Sheet("PD_EXPLOSION_ANIMATED", "ANIM ID_EXPLOSION 30 2 0 0 32 32 0 ID_EXPLOSION\n");
    // Both fonts are given the same 63 characters: the space, 10 digits, 26 capitals and 26 small
    // letters. Others, such as & and -, are not in the list.
    for (const char* font : {"PD_Font", "PD_Heading_Font"}) {
      scratch_.Texture(font, 1024, 16, 0xFFFFFFFF);
      scratch_.Font(font, MakeFixedGlyphFile(
                              L" 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 10, 16));
    }
    // The effect names PD_STAR, so that texture has to stay among those written above.
    scratch_.Particles("pipe_smoke", "Texture = \"PD_STAR\"");
    Ostrel::Labels::GetInstance()->SetLabel("LABEL_NOTIF_LEVEL", L"Level");
    Ostrel::Labels::GetInstance()->SetLabel("LABEL_NOTIF_CHOOSEDOB", L"Choose");
    Ostrel::Labels::GetInstance()->SetLabel("LABEL_NOTIF_SELECTLEVEL", L"Select");
    // A failure here returns from SetUp at once; GoogleTest then skips the test body but still
    // runs TearDown.
    ASSERT_TRUE(Ostrel::SoundManager::GetInstance()->Init());
    // The lambda reads nextRandom_ at each call, so a test steers the following draws by assigning
    // the field. It captures this, which is why TearDown has to replace the source before the
    // fixture is gone.
    Ostrel::SetRandomSource([this] { return nextRandom_; });
    // The profile and the two selections are globals that outlive a test, so they are reset here
    // and once more in TearDown.
    ResetPlayerConfig();
    g_SelectedCharacter = 0;
    g_CurrentLevel = 0;
    // input_ is a new object for each test, so its bindings have to be made each time.
    BindGameInput(&input_);
  }

  void TearDown() override {
    // Catches a test that ends, or stops at a failed ASSERT, with its screen still entered. It
    // comes first because Leave gives sounds back to a manager that is destroyed below. The screen
    // object must still exist here: make it a fixture member, or call LeaveScreen before it goes
    // out of scope.
    if (entered_ && screen_) screen_->Leave();
    Ostrel::SetRandomSource({});
    Ostrel::SoundManager::DestroyInstance();
    Ostrel::Labels::DestroyInstance();
    ResetPlayerConfig();
    g_CurrentLevel = 0;
    g_SelectedCharacter = 0;
  }

  // Cuts each wide character down to one char, so it suits ASCII names only.
  static std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

  // Calls Enter directly, with no state manager to leave an earlier screen: pair each call with
  // LeaveScreen before entering again.
  void EnterScreen(Ostrel::StateBase* screen) {
    screen_ = screen;
    screen_->Enter();
    entered_ = true;
  }
  // screen_ stays set, so the pending event can still be read after Leave; entered_ alone tells
  // TearDown that nothing is left to do.
  void LeaveScreen() {
    screen_->Leave();
    entered_ = false;
  }

  // One frame as the state manager runs it: input, then update, then the end of the input frame.
  void Frame(double ms = 16.0) {
    screen_->HandleInput(&input_);
    // The clock moves before Update, so the screen sees the time at the end of the frame. It
    // counts whole milliseconds: a fraction in ms reaches Update but not the clock.
    clock_.Advance(static_cast<uint32_t>(ms));
    screen_->Update(ms);
    input_.GetKeyboard()->EndFrame();
    // Ends the click, so a press set by PointAt lasts a single frame.
    input_.GetMouse()->pressed[0] = 0;
  }
  void Frames(int count, double ms = 16.0) {
    for (int i = 0; i < count; ++i) Frame(ms);
  }
  // Frames until ms have passed on the clock.
  void Run(double ms) { Frames(static_cast<int>(ms / 16.0) + 1); }
  // Takes two frames, 32 ms on the clock: the first sees the key down, the second sees it up, so
  // another Tap of the same key is a new press.
  void Tap(int key) {
    input_.GetKeyboard()->KeyDown(key);
    Frame();
    input_.GetKeyboard()->KeyUp(key);
    Frame();
  }
  // The position holds for later frames too, while the click is gone after this one. Fractions are
  // cut towards zero: -96.7 becomes -96.
  void PointAt(float x, float y, bool click = false) {
    Ostrel::Mouse* mouse = input_.GetMouse();
    mouse->x = static_cast<int32_t>(x);
    mouse->y = static_cast<int32_t>(y);
    mouse->pressed[0] = click ? 1 : 0;
    Frame();
  }
  // Points at the centre of a component's sprite.
  void PointAtComponent(const std::string& name, bool click = false) {
    Ostrel::ComponentBase* component = screen_->GetUI()->FindComponent(name);
    // A failed ASSERT returns from this helper only; the caller goes on with no frame run.
    ASSERT_NE(component, nullptr) << name;
    const Ostrel::Vector3 at = component->GetSprite()->GetPosition();
    PointAt(at.x, at.y, click);
  }
  void PointAway() { PointAt(0, 700); }

  // An empty string covers no event, an event of another type and one without a name. Reading does
  // not consume the event, so a test that goes on to another visit clears it with
  // SetPendingEvent(nullptr).
  std::wstring PendingScreen() {
    Ostrel::KernelEvent* event = screen_->GetPendingEvent();
    if (!event || event->type != Ostrel::ActivateState || event->strings.empty()) return L"";
    return event->strings[0];
  }

  // References held on a texture by others than this call.
  static int32_t References(const std::wstring& name) {
    Ostrel::TextureParams params;
    Ostrel::TextureRecord* record =
        Ostrel::TextureManager::GetInstance()->RequestTexture(name, params, nullptr);
    // -1 keeps a texture that could not be had apart from 0, one that nobody else holds.
    if (!record) return -1;
    // The request above added a reference of its own: with two other holders refCount reads 3 and
    // 2 is returned. It is read before the release, after which the record may be gone.
    const int32_t held = record->refCount - 1;
    Ostrel::TextureManager::ReleaseTexture(record);
    return held;
  }
  // The reference is given back before the return, so the pointer is borrowed: rely on it only
  // while something else, such as the entered screen, holds the texture.
  static Ostrel::TextureRecord* Record(const std::wstring& name) {
    Ostrel::TextureParams params;
    Ostrel::TextureRecord* record =
        Ostrel::TextureManager::GetInstance()->RequestTexture(name, params, nullptr);
    Ostrel::TextureManager::ReleaseTexture(record);
    return record;
  }
  // Every texture and sound reference held anywhere, and the sound buffers in use.
  struct Holdings {
    int textures, textureReferences, buffers, soundReferences;
    // Compares field by field, so one check on two snapshots covers all the counts.
    bool operator==(const Holdings&) const = default;
  };
  static Holdings Held() {
    Ostrel::TextureManager* textures = Ostrel::TextureManager::GetInstance();
    Ostrel::SoundManager* sounds = Ostrel::SoundManager::GetInstance();
    // The values go in by position and have to follow the order of the fields in Holdings.
    return {textures->GetLiveTextureCount(), textures->GetReferenceCount(), sounds->GetFilledBufferCount(),
            sounds->GetSoundReferenceCount()};
  }
  // The references held on each selection texture, in SelectionTextures order.
  static std::vector<int32_t> AllReferences() {
    std::vector<int32_t> held;
    for (const std::wstring& name : SelectionTextures()) held.push_back(References(name));
    return held;
  }

  FakeClock clock_;
  RenderScratch scratch_;
  Ostrel::InputManager input_{nullptr, false};
  // Borrowed: the test or the derived fixture owns the screen.
  Ostrel::StateBase* screen_ = nullptr;
  bool entered_ = false;
  int nextRandom_ = 0;
};

}  // namespace Testing
