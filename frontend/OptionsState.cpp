/*
 * Runs one screen that holds three pages at once: settings, high scores and credits. Enter builds
 * the components of all three under fixed names; ShowPage then looks them up by name, fades one
 * page in and hides the others, so switching pages creates no components. HandleInput turns the
 * pointer's pick into a target, and RunAction either changes the page or requests another screen.
 * Leave empties the UI, so pointers into it must not be kept across visits.
 */
#include "frontend/OptionsState.h"

#include <memory>

#include "engine/audio/SoundManager.h"
#include "engine/core/KernelEvent.h"
#include "engine/effects/SlideEffect.h"
#include "engine/effects/TextFadeEffect.h"
#include "engine/input/InputManager.h"
#include "engine/render/RenderCaps.h"
#include "engine/render/SceneManager.h"
#include "engine/render/TextureParams.h"
#include "engine/script/Labels.h"
#include "engine/ui/ComponentGroup.h"
#include "engine/ui/ImageComponent.h"
#include "engine/ui/TextButtonComponent.h"
#include "engine/ui/TextComponent.h"
#include "engine/ui/UIManager.h"
#include "engine/util/StringUtil.h"
#include "frontend/FurnaceComponent.h"
#include "frontend/MenuBackground.h"
#include "frontend/MenuCamera.h"
#include "frontend/MenuWindow.h"
#include "frontend/SettingsComponent.h"
#include "frontend/TextEscape.h"
#include "game/GameGlobals.h"
#include "game/HighscoreTable.h"
#include "game/PlayerProfile.h"

namespace {

constexpr float kFadeMs = 500.0f;
constexpr float kFadeDelayMs = 600.0f;
constexpr float kValueAlpha = 0.6f;
constexpr float kCreditsSpeed = 0.05f;  // units per millisecond
// From y -200 to 1000 is 1200 units, so at 0.05 units per millisecond one pass of the credits
// takes about 24 seconds.
constexpr float kCreditsTop = 1000.0f;
constexpr int kHiscoreRows = 10;
const Ostrel::Vector3 kCreditsHome{0.0f, -200.0f, 0.0f};
const Ostrel::Color kYellow{1.0f, 1.0f, 0.0f, 1.0f};

std::string RowName(int i) { return "score" + std::to_string(i); }

// Shows or hides a text; when showing, it fades in from clear to its alpha after the delay.
void FadeText(Ostrel::SpriteBase* sprite, bool show, float alpha) {
  if (!sprite) return;
  sprite->SetVisible(show);
  if (!show) return;
  auto* text = dynamic_cast<Ostrel::TextSprite*>(sprite);
  if (!text) {
    Ostrel::Log(1, "Options element is not a text.");
    return;
  }
  // Cleared right away because the effect waits 600 ms; without this the text would stand at its
  // old alpha until the fade begins. The fade ends 1100 ms after the call.
  text->SetAlpha(0.0f);
  text->AddEffect(std::make_unique<Ostrel::TextFadeEffect>(text, kFadeMs, kFadeDelayMs, 0.0f, alpha));
}

}  // namespace

OptionsState::OptionsState() {
  // Names the screen does not list leave the hover.
  hooks_.indexOf = [](const std::string& name) -> std::optional<int32_t> {
    // An empty optional would tell MenuPointerPick to keep the current index, so unknown names
    // become kNone (-1) instead: moving from "login" onto "window" drops the hover.
    return TargetOf(name).value_or(kNone);
  };
}

std::optional<int32_t> OptionsState::TargetOf(const std::string& name) {
  if (name == "back") return kBack;
  if (name == "musicv") return kMusic;
  if (name == "soundfxv") return kSound;
  if (name == "helpersv") return kHelpers;
  if (name == "credits") return kCredits;
  if (name == "login") return kLogin;
  return std::nullopt;
}

OptionsState::Rect OptionsState::MakeCentredRect(float xOffset, float yOffset, float width, float height) {
  Ostrel::RenderCaps* caps = Ostrel::RenderCaps::GetInstance();
  // The halves are whole numbers: a 1024 by 768 viewport gives 512 and 384, so the credits'
  // offsets of -200 put the corner at 312, 184.
  const int halfWidth = caps->viewportWidth / 2;
  const int halfHeight = caps->viewportHeight / 2;
  return {static_cast<float>(halfWidth) + xOffset, static_cast<float>(halfHeight) + yOffset, width, height};
}

std::wstring OptionsState::CreditsText() {
  struct Section {
    const wchar_t* heading;
    std::initializer_list<const wchar_t*> names;
  };
  const Section sections[] = {
      {L"Created By", {L"The Furnace Crew", L"Boilerplate Bob", L"Lady Lever"}},
      {L"Music & Sound", {L"The Steam Organ Society", L"Piston Pete"}},
      {L"Testers/QA", {L"The Night Shift", L"Rivet Rita", L"Cog Cooper", L"Sprocket Sue"}},
      {L"Special Thanks", {L"Everyone on the factory floor", L"and you, for playing!"}},
  };
  std::wstring text;
  bool first = true;
  for (const Section& section : sections) {
    if (!first) text += L"\n\n";
    first = false;
    // &Y and &W colour the heading and switch back after it. They are added outside
    // EscapeColorCodes so that they act as codes, while the ampersand in a heading such as "Music
    // & Sound" stays text.
    text += L"&Y" + EscapeColorCodes(section.heading) + L"&W";
    for (const wchar_t* name : section.names) text += L"\n" + EscapeColorCodes(name);
  }
  return text;
}

std::wstring OptionsState::HiscoreRowText(const std::string& name, int32_t score) {
  // The name "Cog" with 1500 gives "&YCog&W - 1500". The name is escaped so that an ampersand in
  // it can't change the row's colours.
  std::wstring text = L"&Y" + EscapeColorCodes(Ostrel::ToWide(name)) + L"&W - " + std::to_wstring(score);
  // The row's text buffer holds 128 characters with its terminator.
  if (text.size() > 127) text.resize(127);
  return text;
}

// The components have to exist before ShowPage, which finds them by name and skips those it can't
// find. g_OpenOptionsOnHiscores picks the first page for this visit only, as Leave clears it.
void OptionsState::Enter() {
  pick_.Reset();
  page_ = Page::kSettings;
  launcher_.AddSidePipeFlyers();
  launcher_.Reset();
  Build();
  BuildSettingsPage();
  BuildHiscorePage();
  BuildCredits();
  ShowPage(g_OpenOptionsOnHiscores ? Page::kHiscores : Page::kSettings);
  MenuCamera::Face(*scene_);
}

void OptionsState::Build() {
  Ostrel::TextureParams params;  // no mipmaps, linear

  // Pipes, their smoke and the characters they shoot.
  PipeLauncher::AddSidePipes(*ui_, {-140.0f, -184.0f}, {-80.0f, -124.0f});

  // The back furnace.
  auto back = FurnaceComponent::Make(params, 128.0f, L"ID_BACK_ICON", 64.0f);
  // The same point as the slide's start, 300 units below the resting place, so the furnace does
  // not show at its goal first.
  back->SetPosition({-320.0f, -600.0f, 11.0f});
  back->AddEffect(std::make_unique<Ostrel::SlideEffect>(back.get(), Ostrel::Vector3{-320.0f, -600.0f, 11.0f},
                                                        Ostrel::Vector3{-320.0f, -300.0f, 11.0f}, 800.0f,
                                                        400.0f));
  ui_->AddComponent(std::move(back), "back");

  // The window grows out of its centre while it fades in to 40 %.
  auto window = MenuWindow::Make(params);
  ui_->AddComponent(std::move(window), "window");

  auto header = MenuWindow::Heading(Ostrel::Labels::Get("LABEL_NOTIF_OPTIONS"));
  ui_->AddComponent(std::move(header), "header");
}

void OptionsState::BuildSettingsPage() {
  struct Row {
    const char* caption;
    const char* label;
    const char* value;
    float y;
    int32_t index;
    SettingsComponent::ChangeCallback callback;
  };
  // Index 0 is on and 1 is off, so the index doubles as the setters' muted or off flag.
  // g_HelpersOff already has that sense, which is why its test is the other way round from the two
  // above it.
  const Row rows[3] = {
      {"music", "LABEL_MUSIC", "musicv", 150.0f, g_MusicOn ? 0 : 1, &SetMusicMuted},
      {"soundfx", "LABEL_SOUNDFX", "soundfxv", 100.0f, g_SoundOn ? 0 : 1, &SetSoundMuted},
      {"helpers", "LABEL_HELPERS", "helpersv", 50.0f, g_HelpersOff ? 1 : 0, &SetHelpersOff},
  };
  for (const Row& row : rows) {
    auto caption = std::make_unique<Ostrel::TextComponent>();
    caption->SetFont(L"PD_Font");
    caption->SetAnchor(0, 1);
    caption->SetText(Ostrel::Labels::Get(row.label));
    caption->SetPosition({-200.0f, row.y, 1.0f});
    ui_->AddComponent(std::move(caption), row.caption);

    auto value = std::make_unique<SettingsComponent>();
    value->SetFont(L"PD_Font");
    value->SetAnchor(0, 1);
    value->SetColor(kYellow);
    value->SetPosition({100.0f, row.y, 1.0f});
    // Set before SetSelected so that the first selection is reported as well.
    value->SetCallback(row.callback);
    value->SetOptions({Ostrel::Labels::Get("LABEL_ON"), Ostrel::Labels::Get("LABEL_OFF")});
    // Reports the index: each profile setter runs (and saves) once with the current value.
    value->SetSelected(row.index);
    ui_->AddComponent(std::move(value), row.value);
  }

  auto credits = std::make_unique<Ostrel::TextButtonComponent>(
      static_cast<uint16_t>(Ostrel::TextButtonComponent::kGrow | Ostrel::TextButtonComponent::kRecolor));
  credits->SetFont(L"PD_Font");
  credits->SetAnchor(0, 1);
  credits->SetText(Ostrel::Labels::Get("LABEL_CREDITS"));
  credits->SetHoverColor(kYellow);
  credits->SetPosition({-200.0f, -120.0f, 1.0f});
  ui_->AddComponent(std::move(credits), "credits");
}

void OptionsState::BuildHiscorePage() {
  const std::vector<HighscoreEntry> entries = HighscoreTable::GetInstance()->GetEntries();
  for (size_t i = 0; i < entries.size() && i < static_cast<size_t>(kHiscoreRows); ++i) {
    auto row = std::make_unique<Ostrel::TextComponent>();
    row->SetFont(L"PD_Font");
    row->SetAnchor(1, 1);
    row->SetText(HiscoreRowText(entries[i].name, entries[i].score));
    // Rows run from 180 for the first down to -180 for the tenth, which leaves room for the login
    // button at -225.
    row->SetPosition({0.0f, 180.0f - 40.0f * static_cast<float>(i), 1.0f});
    ui_->AddComponent(std::move(row), RowName(static_cast<int>(i)));
  }

  // Under the table: the way to the score service's login.
  auto login = std::make_unique<Ostrel::TextButtonComponent>(
      static_cast<uint16_t>(Ostrel::TextButtonComponent::kGrow | Ostrel::TextButtonComponent::kRecolor));
  login->SetFont(L"PD_Font");
  login->SetAnchor(1, 1);
  login->SetText(Ostrel::Labels::Get("LABEL_LOGIN"));
  login->SetHoverColor(kYellow);
  login->SetPosition({0.0f, -225.0f, 1.0f});
  ui_->AddComponent(std::move(login), "login");
}

void OptionsState::BuildCredits() {
  auto group = std::make_unique<Ostrel::ComponentGroup>();
  group->SetPosition(kCreditsHome);
  group->SetAnchor(1, 0);
  // The clip rectangle is set once, in viewport coordinates, while the group itself moves, so the
  // text scrolls through a fixed 400 by 400 window around the centre.
  const Rect clip = MakeCentredRect(-200.0f, -200.0f, 400.0f, 400.0f);
  group->clipX = clip.x;
  group->clipY = clip.y;
  group->clipWidth = clip.width;
  group->clipHeight = clip.height;
  group->clipEnabled = true;
  auto text = std::make_unique<Ostrel::TextComponent>();
  text->SetFont(L"PD_Font");
  text->SetTextScale(0.6f);
  text->SetAnchor(1, 0);
  text->SetText(CreditsText());
  text->SetPosition({0.0f, 0.0f, 1.0f});
  group->AddChild(std::move(text), "creditstext");
  ui_->AddComponent(std::move(group), "creditsgroup");
}

void OptionsState::ShowPage(Page page) {
  const char* label = page == Page::kHiscores  ? "LABEL_HIGHSCORE"
                      : page == Page::kCredits ? "LABEL_CREDITS"
                                               : "LABEL_NOTIF_OPTIONS";
  if (auto* header = MenuPointerPick::FindAs<Ostrel::TextComponent>(*ui_, "header")) {
    header->SetText(Ostrel::Labels::Get(label));
    header->SetAlpha(0.0f);
    header->AddEffect(std::make_unique<Ostrel::TextFadeEffect>(header, kFadeMs, kFadeDelayMs, 0.0f, 1.0f));
  }
  // All three pages are told their state on each call, so the result does not depend on which page
  // came before. Asking for the current page again restarts its fade.
  FadeSettingsPage(page == Page::kSettings);
  FadeHiscorePage(page == Page::kHiscores);
  FadeCredits(page == Page::kCredits);
  page_ = page;
}

void OptionsState::FadeSettingsPage(bool show) {
  const struct {
    const char* name;
    float alpha;
  } elements[7] = {{"music", 1.0f},   {"musicv", kValueAlpha},   {"soundfx", 1.0f}, {"soundfxv", kValueAlpha},
                   {"helpers", 1.0f}, {"helpersv", kValueAlpha}, {"credits", 1.0f}};
  for (const auto& element : elements) {
    if (Ostrel::ComponentBase* found = ui_->FindComponent(element.name))
      FadeText(found->GetSprite(), show, element.alpha);
  }
}

void OptionsState::FadeHiscorePage(bool show) {
  for (int i = 0; i < kHiscoreRows; ++i) {
    if (Ostrel::ComponentBase* found = ui_->FindComponent(RowName(i)))
      FadeText(found->GetSprite(), show, 1.0f);
  }
  if (Ostrel::ComponentBase* login = ui_->FindComponent("login")) FadeText(login->GetSprite(), show, 1.0f);
}

void OptionsState::FadeCredits(bool show) {
  Ostrel::ComponentBase* group = ui_->FindComponent("creditsgroup");
  if (!group) return;
  Ostrel::SpriteBase* sprite = group->GetSprite();
  FadeText(sprite->FindChild("creditstext"), show, 1.0f);
  if (show) {
    sprite->velocityX = 0.0f;
    sprite->velocityY = kCreditsSpeed;
  } else {
    // Back to the start, so that the next showing begins with the first line and not where this
    // one stopped.
    sprite->SetPosition(kCreditsHome);
    sprite->velocityX = 0.0f;
    sprite->velocityY = 0.0f;
  }
}

void OptionsState::Leave() {
  g_OpenOptionsOnHiscores = 0;
  // The pick holds a raw pointer to the hovered component, so it is reset before the UI list is
  // cleared.
  pick_.Reset();
  scene_->Clear();
  ui_->Clear();
  launcher_.StopSounds();
}

void OptionsState::HandleInput(Ostrel::InputManager* input) {
  if (!input) return;
  // The key leaves for the main menu from whichever page is open, unlike the back furnace, which
  // first returns from the credits to the settings. The early return keeps a click in the same
  // frame from acting too.
  if (input->IsKeyPressed("back")) {
    RequestMainMenu();
    return;
  }
  // Track has to come before Click, which acts on the index picked here. Click also runs the
  // component's own OnClick, so a switch has already been clicked when RunAction sees its target.
  pick_.Track(*ui_, input, hooks_);
  const int32_t clicked = pick_.Click(input);
  if (clicked != kNone) RunAction(clicked);
}

void OptionsState::RunAction(int32_t target) {
  switch (target) {
    case kBack:
      if (page_ == Page::kCredits) {
        ShowPage(Page::kSettings);
      } else {
        RequestMainMenu();
      }
      break;
    case kCredits:
      ShowPage(Page::kCredits);
      break;
    case kLogin:
      // The login button stays in the UI list while other pages show, so the page is checked
      // before the request.
      if (page_ == Page::kHiscores) RequestScreen(L"login");
      break;
    default:
      // The switches step and report their own value on click.
      break;
  }
}

void OptionsState::Update(double ms) {
  MenuBackground::GetInstance()->Update(ms);
  StateBase::Update(ms);
  launcher_.Update(*ui_, ms);
  if (Ostrel::ComponentBase* group = ui_->FindComponent("creditsgroup")) {
    Ostrel::SpriteBase* sprite = group->GetSprite();
    // Once above 1000 the group jumps back to -200 with its velocity unchanged, so the credits run
    // in a loop until the page is left.
    if (sprite->IsVisible() && sprite->y > kCreditsTop) sprite->SetPosition(kCreditsHome);
  }
}

void OptionsState::Draw(double ms) {
  MenuBackground::GetInstance()->Render(ms);
  StateBase::Draw(ms);
}

void OptionsState::RequestMainMenu() { RequestScreen(L"mainmenu"); }

// Only posts an ActivateState event carrying the screen's name; nothing is torn down here, so the
// caller's components are still there when it returns.
void OptionsState::RequestScreen(const wchar_t* screen) {
  // The first request of a switch stands.
  if (GetPendingEvent()) return;
  auto event = std::make_unique<Ostrel::KernelEvent>(Ostrel::ActivateState);
  event->strings.push_back(screen);
  SetPendingEvent(std::move(event));
}
