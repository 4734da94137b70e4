/*
 * Takes the carried score once per Enter, ranks it against the local table and settles how the
 * visit goes: name entry, an upload, or nothing to wait for. Clicks act through HandleInput, while
 * Update drains the mailbox for the upload's answer and times the wait. uploadDone_ is the gate
 * for "fire"; ConfirmName leaves without it. Both ways out go through RequestLevelSelection, which
 * posts the switch as a pending event. Component pointers are borrowed from the UI list, so Leave
 * drops them together with it.
 */
#include "frontend/HighscoreState.h"

#include "engine/core/KernelEvent.h"
#include "engine/database/DatabaseMailbox.h"
#include "engine/database/DatabaseManager.h"
#include "engine/database/UserSession.h"
#include "engine/effects/TextFadeEffect.h"
#include "engine/input/InputManager.h"
#include "engine/input/Mouse.h"
#include "engine/render/AnimationSprite.h"
#include "engine/render/ParticleSprite.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SceneManager.h"
#include "engine/render/TextureParams.h"
#include "engine/script/Labels.h"
#include "engine/ui/ImageComponent.h"
#include "engine/ui/InputComponent.h"
#include "engine/ui/TextButtonComponent.h"
#include "engine/ui/TextComponent.h"
#include "engine/ui/UIManager.h"
#include "engine/util/Log.h"
#include "engine/util/Random.h"
#include "engine/util/StringUtil.h"
#include "frontend/MenuBackground.h"
#include "frontend/MenuCamera.h"
#include "frontend/MenuWindow.h"
#include "frontend/PipeLauncher.h"
#include "game/CharacterInfo.h"
#include "game/GameGlobals.h"
#include "game/HighscoreTable.h"

namespace {

const Ostrel::Color kYellow{1.0f, 1.0f, 0.0f, 1.0f};
constexpr float kThrowSpeed = 0.44f;  // units per millisecond, upwards

// The one row of the online table: its id (the server numbers it), the user's name and the score.
constexpr const char* kUploadStatement = "INSERT INTO dobs_scores VALUES (0, ?, ?)";

static_assert(HighscoreState::kUploadWait > Ostrel::DatabaseManager::kDeadlineSeconds * 1000.0,
              "the manager's own answer to a slow upload comes first");

// The emitter becomes a child of the character's sprite, which owns it from then on, so it follows
// the character through a throw. It sits 10 units below the character's origin.
void AddParticles(Ostrel::SpriteBase* character, const char* child, const wchar_t* definition) {
  auto particles = std::make_unique<Ostrel::ParticleSprite>();
  particles->GetSystem()->Load(definition);
  particles->SetPosition({0.0f, -10.0f, 8.0f});
  character->AddChild(std::move(particles), child);
}

}  // namespace

HighscoreState::HighscoreState() : mailbox_(std::make_unique<Ostrel::DatabaseMailbox>()) {
  // Names without a target, such as "window", give kNone and not nullopt, and HandleInput treats a
  // click there like a click on nothing.
  hooks_.indexOf = [](const std::string& name) -> std::optional<int32_t> {
    return TargetOf(name).value_or(kNone);
  };
}

HighscoreState::~HighscoreState() { characters_.clear(); }

std::optional<int32_t> HighscoreState::TargetOf(const std::string& name) {
  if (name == "input_name") return kNameField;
  if (name == "ok") return kOk;
  return std::nullopt;
}

void HighscoreState::Enter() {
  uploadDone_ = false;
  uploading_ = false;
  uploadWaited_ = 0.0;
  nameTaken_ = false;
  loggedIn_ = Ostrel::UserSession::GetInstance()->loggedIn != 0;
  // The score must be ranked and copied before the carried one is zeroed. Zeroing it keeps a later
  // visit from counting the same game again. Rank 0 is a valid row; a negative rank means that no
  // row was earned.
  rank_ = HighscoreTable::GetInstance()->FindRank(g_CarriedScore);
  qualifies_ = rank_ >= 0;
  score_ = g_CarriedScore;
  g_CarriedScore = 0;
  pick_.Reset();
  focused_ = -1;
  nameField_ = nullptr;
  cogs_ = nullptr;
  // Random starting points keep the slots from all launching in the same frame. With a Random() of
  // 0.5 a slot starts at 750 ms and first launches a little over 3750 ms later.
  for (double& timer : timers_) timer = Ostrel::Random() * 1500.0;
  characters_.clear();
  // Build picks its labels by qualifies_, so the rank has to be known by now.
  Build();
  nextCharacter_ = 0;
  if (!loggedIn_) {
    if (qualifies_) {
      BuildNameEntry();
    } else {
      // Nothing to enter and nothing to wait for: "fire" leads on at once.
      uploadDone_ = true;
    }
  } else {
    // The local row is written before the upload starts, so a failed upload does not cost the user
    // the row. The upload itself goes out even when the score earns no local row.
    if (qualifies_)
      HighscoreTable::GetInstance()->Insert(rank_, Ostrel::UserSession::GetInstance()->GetUserName(), score_);
    // The text and the cogs must exist first: StartUpload can fail at once, and ShowUploadResult
    // then changes both.
    BuildUpload();
    StartUpload();
  }
  MenuCamera::Face(*scene_);
}

void HighscoreState::Build() {
  Ostrel::TextureParams params;  // no mipmaps, linear
  // characters_ keeps the order of CHARACTERS, so nextCharacter_ counts through the table's rows.
  // The characters wait at y 500 until Launch throws them.
  for (int i = 0; i < kCharacterCount; ++i) {
    const CharacterInfo& row = CHARACTERS[i];
    auto character = std::make_unique<Ostrel::ImageComponent>();
    character->SetSprite(row.sheet, L"ID_IDLE", params, false);
    character->SetSize(76.0f, 76.0f);
    character->SetPosition({0.0f, 500.0f, 1.0f});
    if (i == 2 || i == 4 || i == 6) AddParticles(character.get(), "star", L"reincarnation_sparks");
    if (i == 3) AddParticles(character.get(), "star", L"star");
    AddParticles(character.get(), "fart", L"fart");
    characters_.push_back(ui_->AddComponent(std::move(character), Ostrel::ToNarrow(row.name)));
  }

  auto window = MenuWindow::Make(params);
  ui_->AddComponent(std::move(window), "window");

  auto header = MenuWindow::Heading(Ostrel::Labels::Get(qualifies_ ? "LABEL_CONGRATS" : "LABEL_HIGHSCORE"));
  header->SetTextScale(0.7f);
  header->AddEffect(std::make_unique<Ostrel::TextFadeEffect>(header.get(), 1000.0f, 0.0f, 0.0f, 1.0f));
  ui_->AddComponent(std::move(header), "header");

  auto message = std::make_unique<Ostrel::TextComponent>();
  message->SetFont(L"PD_Font");
  message->SetColor(kYellow);
  message->SetAnchor(1, 0);
  message->SetWrapWidth(412.0f);
  message->SetText(Ostrel::Labels::Get(qualifies_ ? "LABEL_LOCAL_HIGHSCORE" : "LABEL_NOHISCORE"));
  message->SetPosition({0.0f, 150.0f, 1.0f});
  message->AddEffect(std::make_unique<Ostrel::TextFadeEffect>(message.get(), 1000.0f, 100.0f, 0.0f, 1.0f));
  ui_->AddComponent(std::move(message), "");
}

// TargetOf knows the two names used here, and no other path adds them, so a visit without name
// entry has nothing to click.
void HighscoreState::BuildNameEntry() {
  auto field = std::make_unique<Ostrel::InputComponent>(
      Ostrel::Labels::Get("LABEL_TYPE_NAME"), L"PD_Font",
      static_cast<uint16_t>(Ostrel::InputComponent::kLetters | Ostrel::InputComponent::kDigits |
                            Ostrel::InputComponent::kMailChars));
  field->SetPosition(-200.0f, 0.0f, 1.0f);
  field->SetSize(400.0f, 50.0f);
  field->SetPadding(10.0f, 2.0f);
  field->SetAlpha(0.5f);
  nameField_ = ui_->AddComponent(std::move(field), "input_name");

  auto ok = std::make_unique<Ostrel::TextButtonComponent>(
      static_cast<uint16_t>(Ostrel::TextButtonComponent::kGrow | Ostrel::TextButtonComponent::kRecolor));
  ok->SetHoverColor(kYellow);
  ok->SetFont(L"PD_Font");
  ok->SetText(Ostrel::Labels::Get("LABEL_OK"));
  ok->SetPosition({0.0f, -60.0f, 1.0f});
  ui_->AddComponent(std::move(ok), "ok");
}

void HighscoreState::BuildUpload() {
  auto text = std::make_unique<Ostrel::TextComponent>();
  text->SetFont(L"PD_Font");
  text->SetWrapWidth(412.0f);
  text->SetText(Ostrel::Labels::Get("LABEL_UPLOADING_SCORE"));
  text->SetPosition({0.0f, -150.0f, 1.0f});
  ui_->AddComponent(std::move(text), "text");

  Ostrel::TextureParams params;  // no mipmaps, linear
  auto cogs = std::make_unique<Ostrel::ImageComponent>();
  cogs->SetSprite(L"PD_OP_S_LOGO_COGS", L"ID_LOGO_COGS", params, true);
  cogs->scaleX = 0.7f;
  cogs->scaleY = 0.7f;
  cogs->SetPosition({0.0f, 0.0f, 10.0f});
  cogs->SetFrame(0);
  cogs->Play(Ostrel::AnimationSprite::kLoop);
  cogs_ = ui_->AddComponent(std::move(cogs), "loading");
}

void HighscoreState::StartUpload() {
  const std::string name = Ostrel::UserSession::GetInstance()->GetUserName();
  // The values fill the placeholders in order, the name first and then the score as decimal text.
  // A true result means that an answer is still to come through the mailbox.
  uploading_ = service_.Query(kUploadStatement, {name, std::to_string(score_)}, mailbox_.get());
  // Without a connection no answer would ever come: the failure shows at once.
  if (!uploading_) ShowUploadResult(false);
}

// Ends the upload for a failed start, an answer or a timeout alike. Clearing uploading_ makes
// Update ignore any further answer, and uploadDone_ is set on failure too, so that "fire" works
// again.
void HighscoreState::ShowUploadResult(bool ok) {
  uploading_ = false;
  if (cogs_) cogs_->SetVisible(false);
  if (auto* text = MenuPointerPick::FindAs<Ostrel::TextComponent>(*ui_, "text"))
    text->SetText(Ostrel::Labels::Get(ok ? "LABEL_UPLOAD_SUCCESSFUL" : "LABEL_UPLOAD_FAILED"));
  if (!ok) Ostrel::Log(1, "The score %d could not be uploaded; the local table keeps it.", score_);
  uploadDone_ = true;
}

void HighscoreState::Leave() {
  // No answer of this visit's upload reaches the next one.
  mailbox_->Reset();
  uploading_ = false;
  pick_.Reset();
  focused_ = -1;
  // These point into components the UI list owns, so they must not outlive the Clear below.
  nameField_ = nullptr;
  cogs_ = nullptr;
  scene_->Clear();
  ui_->Clear();
  characters_.clear();
}

void HighscoreState::HandleInput(Ostrel::InputManager* input) {
  if (!input) return;
  // Ignored while an upload is unanswered. During name entry uploadDone_ stays false, so that path
  // leaves through ConfirmName.
  if (input->IsKeyPressed("fire") && uploadDone_) {
    RequestLevelSelection();
    return;
  }
  pick_.Track(*ui_, input, hooks_);
  Ostrel::Mouse* mouse = input->GetMouse();
  if (!mouse || !mouse->pressed[0]) return;
  const int32_t hovered = pick_.GetIndex();
  if (hovered > kNone) {
    // The field is blurred only when the click lands elsewhere; clicking it again keeps the focus.
    // A click on "ok" therefore blurs the field first, and ConfirmName reads its text afterwards.
    if (focused_ == kNameField && hovered != kNameField && nameField_) nameField_->Blur(input);
    focused_ = hovered == kNameField ? kNameField : -1;
    pick_.Click(input);
    if (hovered == kOk) ConfirmName();
  } else {
    if (focused_ == kNameField && nameField_) nameField_->Blur(input);
    focused_ = -1;
  }
}

void HighscoreState::ConfirmName() {
  if (!nameField_ || nameTaken_ || !qualifies_) return;
  const std::wstring typed = nameField_->GetText();
  // An empty name does not use up the entry: nameTaken_ is still false, so a later click on "ok"
  // can confirm.
  if (typed.empty()) return;
  nameTaken_ = true;
  HighscoreTable::GetInstance()->Insert(rank_, Ostrel::ToNarrow(typed), score_);
  RequestLevelSelection();
}

void HighscoreState::RequestLevelSelection() {
  // The first request stands; asking again before the switch happens changes nothing.
  if (GetPendingEvent()) return;
  auto event = std::make_unique<Ostrel::KernelEvent>(Ostrel::ActivateState);
  event->strings.push_back(L"selectlevel");
  SetPendingEvent(std::move(event));
}

void HighscoreState::Update(double ms) {
  MenuBackground::GetInstance()->Update(ms);
  StateBase::Update(ms);
  // A screen being switched away from is left alone (its components may be going).
  if (IsSuspended()) return;
  // Answers are drained before the time limit is checked, so one that arrives in the very frame
  // the limit passes still counts.
  for (const Ostrel::DatabaseMailbox::Result& result : mailbox_->Drain()) {
    if (result.kind == Ostrel::DatabaseMailbox::Result::kQuery && uploading_) ShowUploadResult(result.ok);
  }
  // Time adds up only while an upload is under way, because the sum is skipped when uploading_ is
  // false. At 16 ms a frame, 375 frames make exactly 6000 ms, which is not yet over the limit; the
  // 376th fails the upload.
  if (uploading_ && (uploadWaited_ += ms) > kUploadWait) {
    // Whatever still keeps the upload (the queue, the network) no longer reaches this visit.
    mailbox_->Reset();
    Ostrel::Log(1, "The score upload has had no answer for %.0f s.", kUploadWait / 1000.0);
    ShowUploadResult(false);
  }
  for (double& timer : timers_) {
    timer += ms;
    if (timer > kLaunchInterval) {
      // The excess is dropped, not carried over: 4495 ms plus a 16 ms frame gives 4511, one launch
      // and a timer of 0. A very long frame thus launches once per slot.
      timer = 0.0;
      Launch();
    }
  }
}

// All slots share nextCharacter_, so the characters take turns whichever timer fires, and the
// count wraps to 0 after the last. The check at the top also covers an empty list. A Random() of
// 0.5 in each draw gives x 0, y -450 and a throw straight up.
void HighscoreState::Launch() {
  if (nextCharacter_ < 0 || static_cast<size_t>(nextCharacter_) >= characters_.size()) return;
  Ostrel::ImageComponent* character = characters_[static_cast<size_t>(nextCharacter_)];
  const float x = Ostrel::Random() * 1200.0f - 600.0f;
  const float y = Ostrel::Random() * 100.0f - 500.0f;
  const float velocityX = Ostrel::Random() * 0.68f - 0.34f;
  PipeLauncher::Throw(*character, {x, y, 1.0f}, velocityX, kThrowSpeed);
  nextCharacter_ = (nextCharacter_ + 1) % kCharacterCount;
}

void HighscoreState::Draw(double ms) {
  MenuBackground::GetInstance()->Render(ms);
  StateBase::Draw(ms);
}
