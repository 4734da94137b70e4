/*
 * Shows the closing screen, runs its pipe show and decides where the player goes next. Build
 * creates pipes and smoke under names that Puff uses later, and fills characters_ with plain
 * pointers into the UI list. Update advances one timer per pipe; when one passes kPuffInterval,
 * Puff smokes that pipe and throws the next character, the turn being shared by all the pipes.
 * HandleInput posts one state change, which depends on the score in g_CarriedScore.
 */
#include "frontend/GameCompleteState.h"

#include <memory>
#include <string>

#include "engine/core/KernelEvent.h"
#include "engine/effects/FadeEffect.h"
#include "engine/effects/SlideEffect.h"
#include "engine/effects/TextFadeEffect.h"
#include "engine/input/InputManager.h"
#include "engine/render/ParticleSprite.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SceneManager.h"
#include "engine/render/TextureParams.h"
#include "engine/render/TextureSprite.h"
#include "engine/script/Labels.h"
#include "engine/ui/ComponentGroup.h"
#include "engine/ui/ImageComponent.h"
#include "engine/ui/TextComponent.h"
#include "engine/ui/UIManager.h"
#include "engine/util/Random.h"
#include "frontend/MenuBackground.h"
#include "frontend/MenuCamera.h"
#include "frontend/MenuPointerPick.h"
#include "frontend/PipeLauncher.h"
#include "game/CharacterInfo.h"
#include "game/GameGlobals.h"
#include "game/GameProgress.h"

namespace {

// rise is added to kPipeLine, so the first pipe climbs from -440 to -190; smoke is a position of
// its own and does not follow when rise is changed.
struct PipeRow {
  float x;
  float rise;
  Ostrel::Vector3 smoke;
};

constexpr PipeRow kPipes[GameCompleteState::kPipeCount] = {
    {-360.0f, 250.0f, {-360.0f, -100.0f, 9.0f}}, {-200.0f, 150.0f, {-200.0f, -184.0f, 9.0f}},
    {0.0f, 300.0f, {0.0f, -104.0f, 9.0f}},       {200.0f, 200.0f, {200.0f, -174.0f, 9.0f}},
    {360.0f, 100.0f, {360.0f, -224.0f, 9.0f}},
};

constexpr float kPipeLine = -440.0f;
constexpr float kThrowSpeed = 0.44f;

// The stem shared by a pipe and its smoke: pipe0 and pipe0smoke.
std::string PipeName(int pipe) { return "pipe" + std::to_string(pipe); }

// Casts each character to a char, which suits ASCII names; text must not be null.
std::string Narrow(const wchar_t* text) {
  std::string narrow;
  for (const wchar_t* c = text; *c; ++c) narrow.push_back(static_cast<char>(*c));
  return narrow;
}

}  // namespace

GameCompleteState::~GameCompleteState() { characters_.clear(); }

void GameCompleteState::Enter() {
  // Build appends, so pointers from an earlier visit have to go first.
  characters_.clear();
  Build();
  MenuCamera::Face(*scene_);
}

void GameCompleteState::Build() {
  Ostrel::TextureParams params;  // no mipmaps, linear

  for (int i = 0; i < kPipeCount; ++i) {
    const PipeRow& row = kPipes[i];
    const std::string name = PipeName(i);
    auto pipe = std::make_unique<Ostrel::ImageComponent>();
    pipe->SetSprite(L"PD_OP_C_PIPE", L"", params, true);
    pipe->SetAnchor(1, 0);
    pipe->SetPosition({row.x, kPipeLine, 10.0f});
    // Starts come 600 apart and each climb takes 800, so a pipe sets off before its predecessor
    // has arrived: the first runs from 600 to 1400, the second from 1200 to 2000.
    pipe->AddEffect(std::make_unique<Ostrel::SlideEffect>(
        pipe.get(), Ostrel::Vector3{row.x, kPipeLine, 10.0f},
        Ostrel::Vector3{row.x, kPipeLine + row.rise, 10.0f}, 800.0f, 600.0f * static_cast<float>(i + 1)));
    auto end = std::make_unique<Ostrel::TextureSprite>();
    end->SetSprite(L"PD_OP_C_PIPE_END", L"", params, true);
    end->SetPosition({0.0f, 0.0f, 11.0f});
    end->rotation = 180.0f;
    end->scaleX = 0.8f;
    end->scaleY = 0.8f;
    pipe->AddChild(std::move(end), "end");
    ui_->AddComponent(std::move(pipe), name);

    auto smokeGroup = std::make_unique<Ostrel::ComponentGroup>();
    smokeGroup->SetPosition(row.smoke);
    auto smoke = std::make_unique<Ostrel::ParticleSprite>();
    smoke->GetSystem()->Load(L"pipe_smoke");
    // Loaded but held still, so that no smoke shows before the pipe's first puff.
    smoke->GetSystem()->Stop();
    smokeGroup->AddChild(std::move(smoke), "smoke");
    ui_->AddComponent(std::move(smokeGroup), name + "smoke");
  }

  // Head starts of 0 to 500 ms spread the first puffs: a draw of 0.5 gives 250, and that pipe
  // puffs after a little over 6750 ms.
  for (int i = 0; i < kPipeCount; ++i) puffTimers_[i] = Ostrel::Random() * 500.0;

  for (const CharacterInfo& row : CHARACTERS) {
    auto character = std::make_unique<Ostrel::ImageComponent>();
    character->SetSprite(row.sheet, L"ID_IDLE", params, false);
    character->SetSize(76.0f, 76.0f);
    character->SetPosition({0.0f, 500.0f, 1.0f});
    auto fart = std::make_unique<Ostrel::ParticleSprite>();
    fart->GetSystem()->Load(L"fart");
    fart->SetPosition({0.0f, -10.0f, 8.0f});
    character->AddChild(std::move(fart), "fart");
    // The list owns the character; only the pointer is kept, in CHARACTERS order, which is also
    // the order of the throws.
    characters_.push_back(ui_->AddComponent(std::move(character), Narrow(row.name)));
  }
  nextCharacter_ = 0;

  auto stars = std::make_unique<Ostrel::ImageComponent>();
  stars->SetSprite(L"PD_STAR", L"", params, true);
  // One texture repeated three times across a sprite of triple width makes the three stars; the
  // width is read after SetSprite has chosen the sheet.
  stars->SetSize(stars->GetWidth() * 3.0f, stars->GetHeight());
  stars->SetTiling(3.0f, 1.0f);
  stars->SetPosition({0.0f, 300.0f, 10.0f});
  stars->AddEffect(std::make_unique<Ostrel::FadeEffect>(stars.get(), 500.0f, 0.0f, 0.0f, 1.0f));
  ui_->AddComponent(std::move(stars), "stars");

  auto title = std::make_unique<Ostrel::TextComponent>();
  title->SetFont(L"PD_Heading_Font");
  title->SetColor(Ostrel::Color{1.0f, 1.0f, 0.0f, 1.0f});
  title->SetText(Ostrel::Labels::GetInstance()->GetLabel("LABEL_EXPERTDOBBER"));
  title->SetPosition({0.0f, 200.0f, 10.0f});
  title->AddEffect(std::make_unique<Ostrel::TextFadeEffect>(title.get(), 500.0f, 0.0f, 0.0f, 1.0f));
  ui_->AddComponent(std::move(title), "");

  auto closing = std::make_unique<Ostrel::TextComponent>();
  closing->SetFont(L"PD_Font");
  closing->SetWrapWidth(700.0f);
  closing->SetText(Ostrel::Labels::GetInstance()->GetLabel("LABEL_ENDGAME"));
  closing->SetPosition({0.0f, 0.0f, 10.0f});
  closing->AddEffect(std::make_unique<Ostrel::TextFadeEffect>(closing.get(), 500.0f, 0.0f, 0.0f, 1.0f));
  ui_->AddComponent(std::move(closing), "");
}

void GameCompleteState::Leave() {
  scene_->Clear();
  ui_->Clear();
  characters_.clear();
}

void GameCompleteState::HandleInput(Ostrel::InputManager* input) {
  // The pending-event check lets the choice be made once. A second press would otherwise judge
  // g_CarriedScore after it may have been set to 0.
  if (!input || !input->IsKeyPressed("fire") || GetPendingEvent()) return;
  // The score of the whole game goes on to the high-score screen when it earns a place there;
  // otherwise it is dropped, so the next game starts from nothing.
  const bool record = QualifiesForHighscore(g_CarriedScore);
  if (!record) g_CarriedScore = 0;
  auto event = std::make_unique<Ostrel::KernelEvent>(Ostrel::ActivateState);
  event->strings.push_back(record ? L"highscore" : L"mainmenu");
  SetPendingEvent(std::move(event));
}

void GameCompleteState::Update(double ms) {
  MenuBackground::GetInstance()->Update(ms);
  StateBase::Update(ms);
  for (int i = 0; i < kPipeCount; ++i) {
    puffTimers_[i] += ms;
    if (puffTimers_[i] > kPuffInterval) {
      // Starts again from zero, not from the excess: 6990 plus 20 gives one puff and drops the 10.
      // However long the step, a pipe puffs at most once per update.
      puffTimers_[i] = 0.0;
      Puff(i);
    }
  }
}

void GameCompleteState::Puff(int pipe) {
  const std::string name = PipeName(pipe);
  auto* sprite = MenuPointerPick::FindAs<Ostrel::ImageComponent>(*ui_, name);
  PipeLauncher::PuffPipe(*ui_, name, PipeLauncher::Puff{-64.0f, true});
  // Without a pipe or a character the smoke has still been requested, but nextCharacter_ stays, so
  // nobody loses a turn.
  if (!sprite || nextCharacter_ < 0 || static_cast<size_t>(nextCharacter_) >= characters_.size()) return;
  Ostrel::ImageComponent* character = characters_[static_cast<size_t>(nextCharacter_)];
  PipeLauncher::Throw(*character, {sprite->x, sprite->y, character->z}, 0.0f, kThrowSpeed);
  nextCharacter_ = (nextCharacter_ + 1) % kCharacterCount;
}

void GameCompleteState::Draw(double ms) {
  MenuBackground::GetInstance()->Render(ms);
  StateBase::Draw(ms);
}
