/*
 * Builds the menus' side pipes and characters under fixed names and from then on finds them by
 * name, so what it keeps between frames is one slot per flyer with a timer and three flags. Update
 * adds to the timers, calls Launch for whoever is due and then lets Fly handle the flights. Launch
 * sets the speed, trail, smoke and sounds going; Fly ends them at the top and puts the character
 * back home. A screen adds the components and flyers, calls Reset on entering, Update in every
 * frame and StopSounds on leaving.
 */
#include "frontend/PipeLauncher.h"

#include "engine/core/SpriteDef.h"
#include "engine/effects/PulseEffect.h"
#include "engine/effects/SlideEffect.h"
#include "engine/effects/SwingEffect.h"
#include "engine/render/AnimationSprite.h"
#include "engine/render/ParticleSprite.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextureParams.h"
#include "engine/render/TextureSprite.h"
#include "engine/ui/ComponentGroup.h"
#include "engine/ui/ImageComponent.h"
#include "engine/ui/UIManager.h"
#include "engine/util/Random.h"
#include "frontend/MenuPointerPick.h"
#include "game/SoundBank.h"

namespace {

constexpr int kBlowoutSound = 14;

// A null parent, a missing child and a child of another type all give nullptr, so callers need a
// single test. They use the pointer at once and do not keep it.
Ostrel::ParticleSystem* ChildSystem(Ostrel::SpriteBase* parent, const std::string& child) {
  if (!parent) return nullptr;
  auto* particles = dynamic_cast<Ostrel::ParticleSprite*>(parent->FindChild(child));
  return particles ? particles->GetSystem() : nullptr;
}

Ostrel::SpriteBase* ComponentSprite(Ostrel::UIManager& ui, const std::string& name) {
  Ostrel::ComponentBase* component = ui.FindComponent(name);
  return component ? component->GetSprite() : nullptr;
}

}  // namespace

// The pipe and its smoke are looked up apart: "pipe0" for the swing and "pipe0smoke" for the
// smoke. The smoke therefore starts even when the pipe itself is not found.
void PipeLauncher::PuffPipe(Ostrel::UIManager& ui, const std::string& pipe, const Puff& puff) {
  if (Ostrel::SpriteBase* sprite = ComponentSprite(ui, pipe)) {
    sprite->AddEffect(
        std::make_unique<Ostrel::SwingEffect>(sprite, puff.swingPhase, 1.0f, 0.0f, false, 600.0f, 48.0f));
    if (Ostrel::SpriteBase* end = sprite->FindChild("end")) {
      end->AddEffect(std::make_unique<Ostrel::PulseEffect>(end, 0.0f, 1.0f, 0.0f, 600.0f, 32.0f));
    }
  }
  StartSmoke(ui, pipe, puff.once);
}

void PipeLauncher::Throw(Ostrel::ImageComponent& character, const Ostrel::Vector3& at, float velocityX,
                         float velocityY) {
  character.SetPosition(at);
  character.velocityX = velocityX;
  character.velocityY = velocityY;
  character.SetFlip(Ostrel::Random() != 0.0f);
  // The tilt is centred on zero: a draw of 0.1 gives -20 degrees, 0.5 gives 0 and 0.9 gives 20.
  character.rotation = Ostrel::Random() * 50.0f - 25.0f;
  static const wchar_t* const kThrows[3] = {L"ID_KICK_RIGHT", L"ID_BUMBREAK", L"ID_SMILE"};
  const int k = static_cast<int>(Ostrel::Random() * 2.0f);
  character.PlayAnimation(kThrows[k < 0 ? 0 : (k > 2 ? 2 : k)], Ostrel::AnimationSprite::kPingPong);
  // Play takes its frame delay from the definition: the strip starts again at 100 ms.
  Ostrel::SpriteDef def = character.GetSpriteDef();
  // def is a local copy, so the new delay reaches the character only through SetSpriteDef, which
  // has to come before Play.
  def.delay = 100;
  character.SetSpriteDef(def);
  character.Play(Ostrel::AnimationSprite::kPingPong);
}

// Without `once` the system is left running. After a launch it is Fly that ends it, through
// StopSmoke, when the character begins to fall.
void PipeLauncher::StartSmoke(Ostrel::UIManager& ui, const std::string& pipe, bool once) {
  Ostrel::ParticleSystem* smoke = ChildSystem(ComponentSprite(ui, pipe + "smoke"), "smoke");
  if (!smoke) return;
  smoke->Start();
  if (once) {
    smoke->Emit();
    smoke->Stop();
  }
}

void PipeLauncher::StopSmoke(Ostrel::UIManager& ui, const std::string& pipe) {
  if (Ostrel::ParticleSystem* smoke = ChildSystem(ComponentSprite(ui, pipe + "smoke"), "smoke"))
    smoke->Stop();
}

void PipeLauncher::AddSidePipes(Ostrel::UIManager& ui, const float (&top)[2], const float (&smokeY)[2]) {
  Ostrel::TextureParams params;  // no mipmaps, linear
  const float pipeX[2] = {-320.0f, 320.0f};
  const float pipeDelay[2] = {800.0f, 1000.0f};
  for (int i = 0; i < 2; ++i) {
    const std::string name = "pipe" + std::to_string(i);
    auto pipe = std::make_unique<Ostrel::ImageComponent>();
    pipe->SetSprite(L"PD_OP_C_PIPE", L"", params, true);
    pipe->SetAnchor(1, 0);
    // This is also where the slide starts, so the pipe waits here during its delay.
    pipe->SetPosition({pipeX[i], -440.0f, 10.0f});
    auto end = std::make_unique<Ostrel::TextureSprite>();
    end->SetSprite(L"PD_OP_C_PIPE_END", L"", params, true);
    end->SetPosition({0.0f, 0.0f, 11.0f});
    end->rotation = 180.0f;
    end->scaleX = 0.8f;
    end->scaleY = 0.8f;
    pipe->AddChild(std::move(end), "end");
    // The effect keeps working on the pipe after the move below: moving the unique_ptr hands over
    // ownership but leaves the object at its address.
    pipe->AddEffect(std::make_unique<Ostrel::SlideEffect>(
        pipe.get(), Ostrel::Vector3{pipeX[i], -440.0f, 10.0f}, Ostrel::Vector3{pipeX[i], top[i], 10.0f},
        800.0f, pipeDelay[i]));
    ui.AddComponent(std::move(pipe), name);

    auto smokeGroup = std::make_unique<Ostrel::ComponentGroup>();
    smokeGroup->SetPosition({pipeX[i], smokeY[i], 9.0f});
    auto smoke = std::make_unique<Ostrel::ParticleSprite>();
    smoke->GetSystem()->Load(L"pipe_smoke");
    // Stopped right after loading, so that smoking begins with StartSmoke and not with the screen.
    smoke->GetSystem()->Stop();
    smokeGroup->AddChild(std::move(smoke), "smoke");
    ui.AddComponent(std::move(smokeGroup), name + "smoke");
  }
  const wchar_t* characterSheet[2] = {L"PD_C_DOB_ANIMATED", L"PD_C_PLONK_ANIMATED"};
  const wchar_t* characterSprite[2] = {L"ID_BUMBREAK", L"ID_KICK_RIGHT"};
  for (int i = 0; i < 2; ++i) {
    auto character = std::make_unique<Ostrel::ImageComponent>();
    character->SetSprite(characterSheet[i], characterSprite[i], params, false);
    character->SetSize(76.0f, 76.0f);
    // Has to agree with the homes in AddSidePipeFlyers, where Fly puts the characters down again.
    character->SetPosition({pipeX[i], -616.0f, 9.0f});
    auto fart = std::make_unique<Ostrel::ParticleSprite>();
    fart->GetSystem()->Load(L"fart");
    fart->GetSystem()->Stop();
    fart->SetPosition({0.0f, -10.0f, 8.0f});
    character->AddChild(std::move(fart), "fart");
    ui.AddComponent(std::move(character), i == 0 ? "char1" : "char2");
  }
}

// The test is for any flyer at all, so one added through AddFlyer beforehand also makes this do
// nothing.
void PipeLauncher::AddSidePipeFlyers() {
  if (!flyers_.empty()) return;
  Flyer left;
  left.character = "char1";
  left.pipe = "pipe0";
  left.home = {-320.0f, -616.0f, 9.0f};
  left.interval = 7000.0;
  // The timer starts part of the way: with an interval of 7000 the left character goes up after
  // just over 3000 ms. The right one copies this value and, with 8000, follows after just over
  // 4000 ms.
  left.firstTimer = 4000.0;
  left.frameDelay = 100;
  left.slowdown = 0.004f;
  left.sheets[0] = L"PD_C_DOB_ANIMATED";
  left.sheets[1] = L"PD_C_KETY_ANIMATED";
  left.sprite = L"ID_BUMBREAK";
  left.fartSound = 15;
  AddFlyer(left);
  Flyer right = left;
  right.character = "char2";
  right.pipe = "pipe1";
  right.home = {320.0f, -616.0f, 9.0f};
  right.interval = 8000.0;
  right.frameDelay = 130;
  right.slowdown = 0.0044f;
  right.sheets[0] = L"PD_C_PLONK_ANIMATED";
  right.sheets[1] = L"PD_C_ONKIE_ANIMATED";
  right.sprite = L"ID_KICK_RIGHT";
  right.fartSound = 16;
  AddFlyer(right);
}

void PipeLauncher::AddFlyer(const Flyer& flyer) {
  Slot slot;
  slot.flyer = flyer;
  slot.timer = flyer.firstTimer;
  flyers_.push_back(std::move(slot));
}

// Components are not touched. A cleared `swapped` stands for sheets[0], the sheet AddSidePipes
// gives the characters.
void PipeLauncher::Reset() {
  for (Slot& slot : flyers_) {
    slot.timer = slot.flyer.firstTimer;
    slot.flying = false;
    slot.falling = false;
    slot.swapped = false;
  }
}

void PipeLauncher::Update(Ostrel::UIManager& ui, double ms) {
  for (size_t i = 0; i < flyers_.size(); ++i) {
    Slot& slot = flyers_[i];
    slot.timer += ms;
    if (slot.timer > slot.flyer.interval) {
      // The time beyond the interval is dropped: 6990 plus 16 ms is 7006, which launches and
      // restarts at 0, not at 6. The timer also runs on during the flight.
      slot.timer = 0.0;
      Launch(ui, i);
    }
  }
  for (Slot& slot : flyers_) Fly(ui, slot);
}

// An index past the end is ignored. A missing character still gets its pipe's puff and both
// sounds.
void PipeLauncher::Launch(Ostrel::UIManager& ui, size_t index) {
  if (index >= flyers_.size()) return;
  Slot& slot = flyers_[index];
  const Flyer& flyer = slot.flyer;
  slot.flying = true;
  if (auto* character = MenuPointerPick::FindAs<Ostrel::ImageComponent>(ui, flyer.character)) {
    Ostrel::SpriteDef def = character->GetSpriteDef();
    def.delay = flyer.frameDelay;
    character->SetSpriteDef(def);
    character->Play(Ostrel::AnimationSprite::kPingPong);
    character->velocityX = 0.0f;
    character->velocityY = flyer.launchSpeed;
    if (Ostrel::ParticleSystem* fart = ChildSystem(character, "fart")) fart->Start();
  }
  PuffPipe(ui, flyer.pipe, Puff{});
  SoundBank::GetInstance()->Play(kBlowoutSound, false);
  // This sound loops, so it has to be ended by Fly at the top of the flight or by StopSounds.
  SoundBank::GetInstance()->Play(flyer.fartSound, true);
}

void PipeLauncher::Fly(Ostrel::UIManager& ui, Slot& slot) {
  if (!slot.flying) return;
  auto* character = MenuPointerPick::FindAs<Ostrel::ImageComponent>(ui, slot.flyer.character);
  if (!character) return;
  const Flyer& flyer = slot.flyer;
  // Taken off once per update whatever the frame time. From 0.69, steps of 0.004 turn the speed
  // negative at the 173rd update, and steps of 0.0044 at the 157th.
  character->velocityY -= flyer.slowdown;
  // `falling` lets this run once per flight, at the first update with a downward speed.
  if (character->velocityY < 0.0f && !slot.falling) {
    if (Ostrel::ParticleSystem* fart = ChildSystem(character, "fart")) fart->Stop();
    character->SetFrame(0);
    character->Stop();
    SoundBank::GetInstance()->Stop(flyer.fartSound);
    StopSmoke(ui, flyer.pipe);
    slot.falling = true;
  }
  // Strictly below home, so a character launched from exactly its home does not land at once.
  if (character->y < flyer.home.y) {
    character->velocityX = 0.0f;
    character->velocityY = 0.0f;
    character->SetPosition(flyer.home);
    slot.flying = false;
    slot.falling = false;
    // The first landing shows sheets[1], the second sheets[0] again.
    slot.swapped = !slot.swapped;
    Ostrel::TextureParams params;
    params.mipmaps = false;
    params.filter = 1;
    character->SetSprite(flyer.sheets[slot.swapped ? 1 : 0], flyer.sprite, params, false);
    character->rotation = Ostrel::Random() * 120.0f - 60.0f;
  }
}

// Timers and flags stay as they are until Reset.
void PipeLauncher::StopSounds() {
  for (const Slot& slot : flyers_) SoundBank::GetInstance()->Stop(slot.flyer.fartSound);
}
