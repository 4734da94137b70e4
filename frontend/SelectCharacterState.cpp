/*
 * Shows one furnace per character and lets the player pick one with the pointer. A pick starts a
 * chain in which each slide calls the next method when it ends: DropPipe, DropCharacter,
 * RideConveyor and GotoSelectLevel, which asks for the level selection. choiceState_ is 0 while a
 * pick is possible and 1 during the chain; mayUnchoose_ tells whether Back may undo the pick,
 * through UnchooseCharacter and OnUnchosen. The steps run inside the UI list's update, so a newly
 * made character waits in pendingChar_ until Update adds it to the list.
 */
#include "frontend/SelectCharacterState.h"

#include <cstdio>
#include <string>

#include "engine/audio/SoundManager.h"
#include "engine/effects/PulseEffect.h"
#include "engine/effects/SlideEffect.h"
#include "engine/effects/SwingEffect.h"
#include "engine/input/InputManager.h"
#include "engine/render/AnimationSprite.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSprite.h"
#include "engine/render/SceneManager.h"
#include "engine/render/ScrollingSprite.h"
#include "engine/render/TextureSprite.h"
#include "engine/script/Labels.h"
#include "engine/state/StateManager.h"
#include "engine/ui/ComponentGroup.h"
#include "engine/ui/ImageComponent.h"
#include "engine/ui/UIManager.h"
#include "engine/util/Random.h"
#include "frontend/FurnaceComponent.h"
#include "frontend/MenuBackground.h"
#include "game/CharacterInfo.h"
#include "game/DobsLabelComponent.h"
#include "game/GameGlobals.h"
#include "game/SoundBank.h"

namespace {

constexpr float kSlideMs = 400.0f;
constexpr double kBlinkEvery = 2500.0;
constexpr int kDropSound = 14;

Ostrel::TextureParams MenuParams() { return Ostrel::TextureParams{false, 1}; }

// Returned as an EffectBase, so a slide can be added to a sprite directly or be wrapped in an
// Effect that calls a method of the screen afterwards.
std::unique_ptr<Ostrel::EffectBase> Slide(Ostrel::SpriteBase* sprite, Ostrel::Vector3 from,
                                          Ostrel::Vector3 to, float ms, float delay = 0.0f) {
  return std::make_unique<Ostrel::SlideEffect>(sprite, from, to, ms, delay);
}

std::unique_ptr<Ostrel::TextureSprite> WholeTexture(const wchar_t* texture) {
  auto sprite = std::make_unique<Ostrel::TextureSprite>();
  Ostrel::TextureParams params = MenuParams();
  sprite->SetSprite(texture, L"", params, true);
  return sprite;
}

std::unique_ptr<FurnaceComponent> Furnace(float size) {
  auto furnace = std::make_unique<FurnaceComponent>();
  Ostrel::TextureParams params = MenuParams();
  furnace->SetSprite(L"PD_OP_C_Furnace", L"ID_FURNACE", params, false);
  furnace->SetSize(size, size);
  return furnace;
}

// "furnace3" gives 3; anything else (or a digit outside the table) gives -1.
int32_t FurnaceIndex(const std::string& name) {
  static const std::string kPrefix = "furnace";
  if (name.size() != kPrefix.size() + 1 || name.compare(0, kPrefix.size(), kPrefix) != 0) return -1;
  // One digit only: "furnace12" already fails the length test. The upper bound keeps the result a
  // valid index into CHARACTERS.
  const int32_t digit = name[kPrefix.size()] - '0';
  return digit >= 0 && digit < kCharacterCount ? digit : -1;
}

}  // namespace

SelectCharacterState::SelectCharacterState() {
  // Once a character is chosen the furnaces map to -1 like the scenery, so they can no longer be
  // picked, while "back" keeps its index for undoing the choice.
  hooks_.indexOf = [this](const std::string& name) -> std::optional<int32_t> {
    if (name == "back") return kBackIndex;
    if (choiceState_ == 0) return FurnaceIndex(name);
    return -1;
  };
  hooks_.left = [this](int32_t) { hovered_ = nullptr; };
  // hovered_ is set even when this returns false, so Blink can still find the furnace. A furnace
  // that is already playing does not show its name or sound again.
  hooks_.entering = [this](int32_t index, Ostrel::ComponentBase* found) {
    hovered_ = dynamic_cast<FurnaceComponent*>(found);
    // Only an item index stands for a furnace; the pipe, the smoke and the caption map to -1.
    if (found && !hovered_ && index != -1) Ostrel::Log(1, "Hovered component is not a furnace.");
    if (!hovered_ || hovered_->IsPlaying()) return false;
    // The back furnace is a FurnaceComponent too and gets this far, so the index is checked before
    // it is used on the table.
    if (index >= 0 && index < kCharacterCount) {
      const CharacterInfo& row = CHARACTERS[index];
      namePopups_.ShowText(row.name, row.colour, hovered_->GetPosition());
      // sounds_ is filled in Enter and emptied in Leave, hence the size test beside the null test.
      if (static_cast<size_t>(index) < sounds_.size() && sounds_[index])
        Ostrel::SoundManager::GetInstance()->Play(sounds_[index], false);
    }
    return true;
  };
}

SelectCharacterState::~SelectCharacterState() = default;

// The screen object is registered once and entered many times, so each visit first clears what the
// last one left and then builds the whole scene anew.
void SelectCharacterState::Enter() {
  pointer_.Reset();
  hovered_ = nullptr;
  choiceState_ = 0;
  mayUnchoose_ = 0;
  pendingChar_.reset();
  Ostrel::TextureParams params = MenuParams();

  // The arms and the furnace rows slide for the same kSlideMs, the upper ones from the left and
  // the lower ones from the right, so they arrive together.
  auto* arm1 = scene_->AddSprite(WholeTexture(L"PD_OP_C_FurnaceArm"), "arm1");
  arm1->SetPosition({-96, 128, 3});
  arm1->AddEffect(Slide(arm1, {-512, 128, 3}, {-96, 128, 3}, kSlideMs));
  auto* arm2 = scene_->AddSprite(WholeTexture(L"PD_OP_C_FurnaceArm"), "arm2");
  arm2->SetPosition({96, -128, 3});
  arm2->AddEffect(Slide(arm2, {512, -128, 3}, {96, -128, 3}, kSlideMs));

  for (int32_t i = 0; i < kCharacterCount; ++i) {
    const bool top = i < 4;
    // Four columns, 204 apart and centred: -306, -102, 102 and 306. Index 5 is the second of the
    // lower row: (5 - 4) * 204 - 306 = -102.
    const float x = static_cast<float>((top ? i : i - 4) * 204 - 306);
    const float y = top ? 100.0f : -156.0f;
    auto* furnace = ui_->AddComponent(Furnace(204.0f), "furnace" + std::to_string(i));
    if (!furnace) continue;
    furnace->SetPosition({x, y, 5});
    // Furnace 0 comes from -562 and furnace 4 from -50, both ending at -306.
    furnace->AddEffect(Slide(furnace, {top ? x - 256 : x + 256, y, 5}, {x, y, 5}, kSlideMs));

    auto flare = std::make_unique<Ostrel::AnimationSprite>();
    flare->SetSprite(L"PD_OP_C_Lensflare", L"ID_O_LENSFLARE", params, true);
    flare->SetPosition({0, 0, 0});
    flare->SetFrame(0);
    flare->Play(Ostrel::AnimationSprite::kLoop);
    furnace->AddChild(std::move(flare), "flare");

    auto character = std::make_unique<Ostrel::AnimationSprite>();
    character->SetSprite(CHARACTERS[i].sheet, L"ID_IDLE", params, true);
    character->SetPosition({0, 0, 1});
    // Blink looks for this child name. The UI component "char" is another object, the character
    // that falls from the pipe.
    furnace->AddChild(std::move(character), "char");
  }

  auto conveyor = std::make_unique<Ostrel::ScrollingSprite>();
  conveyor->SetTexture(L"PD_OP_C_CONVEYOR");
  conveyor->SetPosition(-512, -280, 6);
  conveyor->SetSize(1024, 48);
  conveyor->direction = Ostrel::ScrollingSprite::kRight;
  conveyor->speed = 4;
  conveyor->ResetTiles();
  scene_->AddSprite(std::move(conveyor), "conv");

  if (auto* back = ui_->AddComponent(Furnace(128.0f), "back")) {
    back->SetPosition({-448, -320, 0});
    // With its delay of 300 ms the back furnace is in place after 700 ms, later than the others.
    back->AddEffect(Slide(back, {-448, -512, 0}, {-448, -320, 0}, kSlideMs, 300.0f));
    auto icon = std::make_unique<Ostrel::TextureSprite>();
    icon->SetSprite(L"PD_OP_S_ICONS", L"ID_BACK_ICON", params, false);
    icon->SetSize(64, 64);
    icon->SetPosition({0, 0, -1});
    back->AddChild(std::move(icon), "icon");
    auto arm = WholeTexture(L"PD_OP_C_FurnaceArm");
    arm->SetPosition({0, -300, -2});
    arm->rotation = 90.0f;
    back->AddChild(std::move(arm), "");
  }

  auto pipe = std::make_unique<Ostrel::ImageComponent>();
  pipe->SetSprite(L"PD_OP_C_PIPE", L"", params, true);
  pipe->SetAnchor(1, 2);
  pipe->SetPosition({0, kPipeHomeY, 10});
  auto end = WholeTexture(L"PD_OP_C_PIPE_END");
  end->SetPosition({0, 0, 11});
  end->scaleX = 0.8f;
  end->scaleY = 0.8f;
  pipe->AddChild(std::move(end), "end");
  ui_->AddComponent(std::move(pipe), "pipe");

  auto smokeGroup = std::make_unique<Ostrel::ComponentGroup>();
  smokeGroup->SetPosition({0, 144, 9});
  auto smoke = std::make_unique<Ostrel::ParticleSprite>();
  smoke->GetSystem()->Load(L"pipe_smoke");
  // DropCharacter starts the smoke only from the stopped state, so the system has to be stopped
  // here.
  smoke->GetSystem()->Stop();
  smokeGroup->AddChild(std::move(smoke), "smoke");
  ui_->AddComponent(std::move(smokeGroup), "pipesmoke");

  const std::wstring caption = Ostrel::Labels::GetInstance()->GetLabel("LABEL_NOTIF_CHOOSEDOB");
  if (auto* notif = ui_->AddComponent(std::make_unique<DobsLabelComponent>(caption, false), "notif")) {
    notif->SetPosition({0, -600, 10});
    notif->Show(-300.0f, 0.0f);
  }

  // Kept in the order of CHARACTERS, so a furnace's index also finds its sound. Leave unloads
  // them.
  sounds_.clear();
  for (const CharacterInfo& row : CHARACTERS)
    sounds_.push_back(Ostrel::SoundManager::GetInstance()->LoadSound(row.sound));

  Ostrel::Camera* camera = scene_->GetCamera();
  camera->MoveTo(0, 32, 1, false);
  camera->LookAt(0, 32, -1, false);

  namePopups_.Load();
}

// hovered_ points at a component of the UI list, so it is let go before the list is cleared.
void SelectCharacterState::Leave() {
  pointer_.Reset();
  hovered_ = nullptr;
  pendingChar_.reset();
  scene_->Clear();
  ui_->Clear();
  for (Ostrel::Sound* sound : sounds_) {
    if (sound) Ostrel::SoundManager::GetInstance()->UnloadSound(sound);
  }
  sounds_.clear();
  namePopups_.Unload();
}

// Three cases: with no choice made it asks for the main menu; once the character has begun to drop
// it undoes the choice; in between, while the pipe comes down for 800 ms, it does nothing.
void SelectCharacterState::Back() {
  if (choiceState_ == 0) {
    auto event = std::make_unique<Ostrel::KernelEvent>(Ostrel::ActivateState);
    event->strings.push_back(L"mainmenu");
    SetPendingEvent(std::move(event));
  } else if (mayUnchoose_) {
    UnchooseCharacter();
  }
}

// While a screen is entered (the level selection reads the choice there) no choice is made.
static bool SwitchPending() { return Ostrel::g_StateManager && Ostrel::g_StateManager->IsSwitchPending(); }

void SelectCharacterState::HandleInput(Ostrel::InputManager* input) {
  if (!input) return;
  if (input->IsKeyPressed("back")) {
    Back();
    return;
  }
  // Does not wait for the chain or need a click: the level selection is asked for with
  // g_SelectedCharacter as it stands.
  if (input->IsKeyPressed("fire")) GotoSelectLevel();

  pointer_.Track(*ui_, input, hooks_);
  // Tracking may end with nothing under the pointer; hovered_ must not outlast that.
  if (!pointer_.GetHovered()) hovered_ = nullptr;

  const int32_t clicked = pointer_.Click(input);
  if (clicked == kBackIndex) {
    Back();
  } else if (clicked >= 0 && clicked < kCharacterCount && choiceState_ == 0 && !SwitchPending()) {
    // The furnace is left while choiceState_ is still 0, when indexOf still knows its name.
    pointer_.Leave(input, hooks_);
    hovered_ = nullptr;
    // Gives the character a full 2500 ms before the next blink.
    blinkTimer_ = 0.0;
    // Set before the chain starts, since DropCharacter takes the sheet from it.
    g_SelectedCharacter = clicked;
    choiceState_ = 1;
    DropPipe();
  }
}

void SelectCharacterState::DropPipe() {
  auto* pipe = MenuPointerPick::FindAs<Ostrel::ImageComponent>(*ui_, "pipe");
  if (!pipe) return;
  const Ostrel::Vector3 at = pipe->GetPosition();
  // The Effect wraps the slide and names the method that carries on once the slide is over; the
  // later steps are linked the same way.
  pipe->AddEffect(std::make_unique<Effect>(this, Slide(pipe, at, {at.x, at.y - kPipeDrop, at.z}, 800.0f),
                                           nullptr, &SelectCharacterState::DropCharacter));
}

// Looks first at a character still waiting, then in the UI list, and makes one only if both fail.
// After an undone choice the old component is still in the list and is used again with the new
// sheet.
void SelectCharacterState::DropCharacter(Effect*) {
  Ostrel::ImageComponent* character = pendingChar_.get();
  if (!character) character = dynamic_cast<Ostrel::ImageComponent*>(ui_->FindComponent("char"));
  if (!character) {
    // Runs inside the UI list's update: the new component joins the list after it (Update).
    pendingChar_ = std::make_unique<Ostrel::ImageComponent>();
    character = pendingChar_.get();
  }
  Ostrel::TextureParams params = MenuParams();
  // A character used before still has the 0.7 of its last drop, so the scale is put back to 1
  // while the sprite is set and reduced afterwards.
  character->scaleX = 1.0f;
  character->scaleY = 1.0f;
  character->SetSprite(CharacterAt(g_SelectedCharacter).sheet, L"ID_IDLE", params, true);
  character->scaleX = 0.7f;
  character->scaleY = 0.7f;
  character->SetPosition({0, 600, 9});
  character->SetAnchor(1, 2);
  character->AddEffect(std::make_unique<Effect>(this, Slide(character, {0, 600, 9}, {0, -448, 9}, 800.0f),
                                                nullptr, &SelectCharacterState::RideConveyor));

  if (auto* pipe = MenuPointerPick::FindAs<Ostrel::ImageComponent>(*ui_, "pipe")) {
    pipe->AddEffect(std::make_unique<Ostrel::SwingEffect>(pipe, 64.0f, 1.0f, 0.0f, false, 600.0f, 48.0f));
    if (Ostrel::SpriteBase* end = pipe->FindChild("end"))
      end->AddEffect(std::make_unique<Ostrel::PulseEffect>(end, 0.0f, 1.0f, 0.0f, 600.0f, 32.0f));
  }
  SoundBank::GetInstance()->Play(kDropSound, false);
  if (auto* group = ui_->FindComponent("pipesmoke")) {
    auto* smoke = dynamic_cast<Ostrel::ParticleSprite*>(group->GetSprite()->FindChild("smoke"));
    if (smoke && smoke->GetSystem()->state == Ostrel::ParticleSystem::kStopped) smoke->GetSystem()->Start();
  }
  // From here on Back may undo the choice, during the fall and the ride alike.
  mayUnchoose_ = 1;
}

// The pipe goes home from wherever it is; the swing of the drop is ended first, since it would
// put the pipe back down where it swung.
static void RaisePipe(Ostrel::UIManager& ui, float homeY) {
  auto* pipe = MenuPointerPick::FindAs<Ostrel::ImageComponent>(ui, "pipe");
  if (!pipe) return;
  pipe->ClearEffects();
  const Ostrel::Vector3 at = pipe->GetPosition();
  // Always 800 ms, so the pipe moves more slowly when it has a shorter way home.
  pipe->AddEffect(Slide(pipe, at, {at.x, homeY, at.z}, 800.0f));
}

static void StopPipeSmoke(Ostrel::UIManager& ui) {
  Ostrel::ComponentBase* group = ui.FindComponent("pipesmoke");
  if (!group) return;
  auto* smoke = dynamic_cast<Ostrel::ParticleSprite*>(group->GetSprite()->FindChild("smoke"));
  if (smoke && smoke->GetSystem()->state == Ostrel::ParticleSystem::kRunning) smoke->GetSystem()->Stop();
}

// By now Update has normally moved the character into the UI list, so it is looked up again. The
// ride of 800 units in 2450 ms ends about 4050 ms after the click, counting 800 ms each for the
// pipe and the fall.
void SelectCharacterState::RideConveyor(Effect*) {
  Ostrel::ImageComponent* character = pendingChar_.get();
  if (!character) character = dynamic_cast<Ostrel::ImageComponent*>(ui_->FindComponent("char"));
  if (character) {
    const Ostrel::Vector3 at = character->GetPosition();
    character->AddEffect(std::make_unique<Effect>(this, Slide(character, at, {800, at.y, at.z}, 2450.0f),
                                                  nullptr, &SelectCharacterState::GotoSelectLevel));
  }
  RaisePipe(*ui_, kPipeHomeY);
  StopPipeSmoke(*ui_);
}

// Only posts the request. choiceState_ is left alone, so after a ride no furnace can be clicked
// before the screen changes.
void SelectCharacterState::GotoSelectLevel(Effect*) {
  auto event = std::make_unique<Ostrel::KernelEvent>(Ostrel::ActivateState);
  event->strings.push_back(L"selectlevel");
  SetPendingEvent(std::move(event));
}

void SelectCharacterState::UnchooseCharacter() {
  Ostrel::ImageComponent* character = pendingChar_.get();
  if (!character) character = dynamic_cast<Ostrel::ImageComponent*>(ui_->FindComponent("char"));
  if (character) {
    // Takes away the fall or ride in progress, which would otherwise carry on to RideConveyor or
    // GotoSelectLevel.
    character->ClearEffects();
    const Ostrel::Vector3 at = character->GetPosition();
    // Straight down from wherever it is: x is kept, and from the conveyor at -448 it sinks 268
    // units.
    character->AddEffect(std::make_unique<Effect>(this, Slide(character, at, {at.x, -716, at.z}, 400.0f),
                                                  nullptr, &SelectCharacterState::OnUnchosen));
  }
  RaisePipe(*ui_, kPipeHomeY);
  StopPipeSmoke(*ui_);
  // choiceState_ stays 1 until the character is gone, so a second Back in those 400 ms does
  // nothing.
  mayUnchoose_ = 0;
  // With no character there is no slide to call OnUnchosen, and choiceState_ would stay at 1.
  if (!character) OnUnchosen();
}

// Makes the furnaces selectable again. g_SelectedCharacter keeps the undone choice until the next
// click.
void SelectCharacterState::OnUnchosen(Effect*) { choiceState_ = 0; }

void SelectCharacterState::Update(double ms) {
  if (g_MenuBackground) g_MenuBackground->Update(ms);
  Ostrel::StateBase::Update(ms);
  // Has to follow the base update, in which DropCharacter may have made the character. The move
  // empties pendingChar_, so later steps find the character in the list.
  if (pendingChar_) ui_->AddComponent(std::move(pendingChar_), "char");
  namePopups_.Update(ms);
  blinkTimer_ += ms;
  if (blinkTimer_ > kBlinkEvery) {
    // A random head start varies the blinks: a draw of 0.4 sets 200, so the next comes after just
    // over 2300 ms.
    blinkTimer_ = Ostrel::Random() * 500.0f;
    Blink();
  }
}

// Before a choice the character in the hovered furnace blinks, afterwards the one from the pipe.
// If there is none, nothing happens until the timer is next due.
void SelectCharacterState::Blink() {
  Ostrel::AnimationSprite* blinker = nullptr;
  if (choiceState_ == 0) {
    if (hovered_) blinker = dynamic_cast<Ostrel::AnimationSprite*>(hovered_->FindChild("char"));
  } else if (Ostrel::ComponentBase* found = ui_->FindComponent("char")) {
    blinker = dynamic_cast<Ostrel::AnimationSprite*>(found->GetSprite());
  }
  if (blinker) blinker->PlayAnimation(L"ID_BLINK", Ostrel::AnimationSprite::kOnceThenNext);
}

// Drawn from back to front: the background, then the scene and UI, then the name popups over both.
void SelectCharacterState::Draw(double ms) {
  if (g_MenuBackground) g_MenuBackground->Render(ms);
  Ostrel::StateBase::Draw(ms);
  namePopups_.Draw(ms);
}
