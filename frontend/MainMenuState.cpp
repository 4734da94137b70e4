/*
 * Runs the main menu: Build lays out the logo, furnaces, captions and two side panels, and the
 * pointer pick turns component names into targets for RunAction. That either asks for another
 * state, flips a setting, opens a link or moves a panel. The flags optionsOpen_ and communityOpen_
 * decide which names count as targets, and the "fade" image behind the panels serves both. Update
 * lets the base class advance the sprites before it corrects the logo and the fade's visibility.
 */
#include "frontend/MainMenuState.h"

#include <memory>

#include "engine/audio/SoundManager.h"
#include "engine/core/KernelEvent.h"
#include "engine/effects/FadeEffect.h"
#include "engine/effects/SlideEffect.h"
#include "engine/input/InputManager.h"
#include "engine/render/AnimationSprite.h"
#include "engine/render/SceneManager.h"
#include "engine/render/TextureParams.h"
#include "engine/render/TextureSprite.h"
#include "engine/script/Labels.h"
#include "engine/settings/Settings.h"
#include "engine/ui/ImageComponent.h"
#include "engine/ui/UIManager.h"
#include "frontend/FurnaceComponent.h"
#include "frontend/MenuBackground.h"
#include "frontend/MenuCamera.h"
#include "game/DobsLabelComponent.h"
#include "game/GameGlobals.h"
#include "game/PlayerProfile.h"
#include "platform/Shell.h"

namespace {

constexpr float kLogoLine = 200.0f;
// Captions are parked at -600, under the lower edge of a 768-high view centred on the origin
// (-384), and rise to -300 when shown.
constexpr float kCaptionLine = -600.0f;
constexpr float kCaptionTarget = -300.0f;

void Slide(Ostrel::SpriteBase* sprite, Ostrel::Vector3 from, Ostrel::Vector3 to, float duration,
           float delay) {
  // A null sprite is skipped. The sprite owns the effect, which points back at it.
  if (sprite) sprite->AddEffect(std::make_unique<Ostrel::SlideEffect>(sprite, from, to, duration, delay));
}

std::unique_ptr<Ostrel::TextureSprite> Picture(const std::wstring& sheet, const std::wstring& sprite,
                                               bool resize) {
  auto picture = std::make_unique<Ostrel::TextureSprite>();
  Ostrel::TextureParams params;  // no mipmaps, linear
  picture->SetSprite(sheet, sprite, params, resize);
  return picture;
}

Ostrel::ColorSprite* AsColor(Ostrel::SpriteBase* sprite) {
  return dynamic_cast<Ostrel::ColorSprite*>(sprite);
}

// A missing sprite, or one that is not a ColorSprite, counts as fully transparent.
float AlphaOf(Ostrel::SpriteBase* sprite) {
  Ostrel::ColorSprite* color = AsColor(sprite);
  return color ? color->GetColor(0).a : 0.0f;
}

}  // namespace

MainMenuState::MainMenuState() {
  // The lookup needs this object, since the open panels change what a name means. The other two
  // hooks hide the caption of the target the pointer left and show that of the one it entered.
  hooks_.indexOf = [this](const std::string& name) { return TargetOf(name); };
  hooks_.left = [this](int32_t target) { HideCaption(target); };
  hooks_.entered = [this](int32_t target) { ShowCaption(target); };
}

void MainMenuState::SetUrlOpenerForTesting(UrlOpener opener) { opener_ = std::move(opener); }

std::optional<int32_t> MainMenuState::TargetOf(const std::string& name) const {
  if (name == "furnace0") return kOptions;
  if (name == "furnace1") return kPlay;
  if (name == "furnace2") return kCommunity;
  if (name == "exit") return kExit;
  if (name == "highscore") return kHighscore;
  // The panel buttons exist from Build on, but count as targets only while their panel is open.
  // "fade" means closing the options as long as those are open, so with both panels open a first
  // click on it closes the options and a second the community panel.
  if (optionsOpen_) {
    if (name == "audio") return kAudio;
    if (name == "music") return kMusic;
    if (name == "helpers") return kHelpers;
    if (name == "fade") return kCloseOptions;
  }
  if (communityOpen_) {
    if (name == "facebook") return kFacebook;
    if (name == "dobs") return kDobs;
    if (name == "zandor") return kZandor;
    if (name == "credits") return kCredits;
    if (name == "fade" && !optionsOpen_) return kCloseCommunity;
  }
  return std::nullopt;
}

const char* MainMenuState::LinkKey(int32_t target) {
  switch (target) {
    case kFacebook:
      return Ostrel::Settings::kUrlFacebook;
    case kDobs:
      return Ostrel::Settings::kUrlDobs;
    case kZandor:
      return Ostrel::Settings::kUrlZandor;
    case kCredits:
      return Ostrel::Settings::kUrlCredits;
    // Targets that are not links give null, and OpenLink then does nothing.
    default:
      return nullptr;
  }
}

const char* MainMenuState::CaptionOf(int32_t target) {
  switch (target) {
    case kOptions:
      return "helper_options";
    case kPlay:
      return "helper_play";
    case kCommunity:
      return "helper_news";
    case kHighscore:
      return "helper_highscore";
    // The exit furnace and the panel buttons have no caption.
    default:
      return nullptr;
  }
}

void MainMenuState::Enter() {
  pick_.Reset();
  logoBouncing_ = false;
  // Must agree with Build, which places both panels in their closed positions.
  optionsOpen_ = false;
  communityOpen_ = false;
  launcher_.AddSidePipeFlyers();
  launcher_.Reset();
  titleSound_ = Ostrel::SoundManager::GetInstance()->LoadSound(L"plonketydobs");
  Build();
  MenuCamera::Face(*scene_);
  // Played once the menu has been built; a title sound that failed to load is simply skipped.
  if (titleSound_) Ostrel::SoundManager::GetInstance()->Play(titleSound_, false);
}

void MainMenuState::Build() {
  Ostrel::TextureParams params;  // no mipmaps, linear

  // Logo with its cogs; falls in Update.
  auto logo = Picture(L"PD_OP_S_LOGO", L"", false);
  logo->SetSize(512.0f, 256.0f);
  // Starts above the view and moves down at a steady speed until UpdateLogo catches it at y 200.
  logo->SetPosition({0.0f, 600.0f, 3.0f});
  logo->velocityY = -0.69f;
  auto cogs = std::make_unique<Ostrel::AnimationSprite>();
  cogs->SetSprite(L"PD_OP_S_LOGO_COGS", L"ID_LOGO_COGS", params, false);
  cogs->SetSize(178.0f, 128.0f);
  cogs->SetPosition({-7.0f, 40.0f, 4.0f});
  cogs->Play(Ostrel::AnimationSprite::kLoop);
  logo->AddChild(std::move(cogs), "cogs");
  scene_->AddSprite(std::move(logo), "logo");

  auto arm = Picture(L"PD_OP_C_FurnaceArm", L"", true);
  arm->SetPosition({48.0f, -64.0f, 3.0f});
  Slide(arm.get(), {512.0f, -64.0f, 3.0f}, {48.0f, -64.0f, 3.0f}, 400.0f, 0.0f);
  scene_->AddSprite(std::move(arm), "arm");

  // Pipes, their smoke and the characters they shoot.
  PipeLauncher::AddSidePipes(*ui_, {-312.0f, -332.0f}, {-252.0f, -252.0f});

  // Furnaces.
  struct FurnaceSpec {
    const char* name;
    const wchar_t* icon;
    float size;
    float iconSize;
    Ostrel::Vector3 place;
  };
  // The numbers in the names run from left to right and are what TargetOf matches: furnace0 is
  // options, furnace1 play and furnace2 community.
  const FurnaceSpec furnaces[3] = {
      {"furnace0", L"ID_OPTIONS_ICON", 204.0f, 102.0f, {-256.0f, -96.0f, 5.0f}},
      {"furnace1", L"ID_PLAY_ICON", 256.0f, 128.0f, {0.0f, -96.0f, 5.0f}},
      {"furnace2", L"ID_INFO_ICON", 204.0f, 102.0f, {256.0f, -96.0f, 5.0f}},
  };
  for (const FurnaceSpec& spec : furnaces) {
    auto furnace = FurnaceComponent::Make(params, spec.size, spec.icon, spec.iconSize, 0.0f);
    furnace->SetPosition(spec.place);
    // Slides in from 256 to the right of its place; furnace0, for example, goes from x 0 to -256.
    Slide(furnace.get(), {spec.place.x + 256.0f, spec.place.y, spec.place.z}, spec.place, 400.0f, 0.0f);
    ui_->AddComponent(std::move(furnace), spec.name);
  }
  const struct {
    const char* name;
    const wchar_t* icon;
    float x;
  } corners[2] = {{"exit", L"ID_BACK_ICON", -448.0f}, {"highscore", L"ID_HISCORE_ICON", 448.0f}};
  for (const auto& corner : corners) {
    auto furnace = FurnaceComponent::Make(params, 128.0f, corner.icon, 64.0f);
    furnace->SetPosition({corner.x, -320.0f, 0.0f});
    FurnaceComponent::AddArm(*furnace, params);
    // The corner furnaces come up from below the view, from y -512 to -320.
    Slide(furnace.get(), {corner.x, -512.0f, 0.0f}, {corner.x, -320.0f, 0.0f}, 400.0f, 300.0f);
    ui_->AddComponent(std::move(furnace), corner.name);
  }

  // Captions under the hovered furnace.
  const struct {
    const char* name;
    const char* label;
  } captions[4] = {{"helper_play", "LABEL_NOTIF_PLAY"},
                   {"helper_options", "LABEL_NOTIF_OPTIONS"},
                   {"helper_news", "LABEL_NOTIF_COMMUNITY"},
                   {"helper_highscore", "LABEL_HIGHSCORE"}};
  for (const auto& caption : captions) {
    auto label =
        std::make_unique<DobsLabelComponent>(Ostrel::Labels::GetInstance()->GetLabel(caption.label), false);
    label->SetPosition({0.0f, kCaptionLine, 10.0f});
    ui_->AddComponent(std::move(label), caption.name);
  }

  // The options panel with its three switches.
  auto options = std::make_unique<Ostrel::ImageComponent>();
  options->SetSprite(L"PD_PAUSE_MENU", L"", params, true);
  options->SetAnchor(0, 1);
  // The closed position; ShowOptionsPanel slides the panel between x -768 and -512, and the two
  // must agree.
  options->SetPosition({-768.0f, 0.0f, 100.0f});
  const struct {
    const char* name;
    const wchar_t* sprite;
    Ostrel::Vector3 place;
    bool on;
  } switches[3] = {{"audio", L"ID_SOUNDFX", {100.0f, 110.0f, 101.0f}, g_SoundOn != 0},
                   {"music", L"ID_MUSIC", {140.0f, 0.0f, 101.0f}, g_MusicOn != 0},
                   {"helpers", L"ID_HELP", {100.0f, -110.0f, 101.0f}, g_HelpersOff == 0}};
  for (const auto& entry : switches) {
    auto button = std::make_unique<Ostrel::ImageComponent>();
    button->SetSprite(L"PD_Option_Buttons", entry.sprite, params, true);
    button->SetPosition(entry.place);
    auto mark = std::make_unique<Ostrel::ImageComponent>();
    mark->SetSprite(L"PD_Option_Buttons", L"ID_ON/OFF", params, true);
    mark->SetPosition({0.0f, 0.0f, 110.0f});
    // The mark bears its button's name, so ShowSwitch finds both with one string: first the button
    // in the panel, then the mark in the button. TargetOf also gives the same target for either.
    button->AddChild(std::move(mark), entry.name);
    options->AddChild(std::move(button), entry.name);
  }
  ui_->AddComponent(std::move(options), "cogwheel_options");
  // Has to follow AddComponent, because ShowSwitch looks the panel up in the UI list.
  for (const auto& entry : switches) ShowSwitch(entry.name, entry.on);

  // The community panel with its four links.
  auto community = std::make_unique<Ostrel::ImageComponent>();
  community->SetSprite(L"PD_PAUSE_MENU_R", L"", params, true);
  community->SetAnchor(2, 1);
  // Mirrors the options panel: closed at x 768, open at 512.
  community->SetPosition({768.0f, 0.0f, 100.0f});
  const struct {
    const char* name;
    const wchar_t* sprite;
    Ostrel::Vector3 place;
  } links[4] = {{"facebook", L"ID_FACEBOOK", {-60.0f, 140.0f, 101.0f}},
                {"dobs", L"ID_DOBS", {-140.0f, 55.0f, 101.0f}},
                {"zandor", L"ID_ZANDOR", {-140.0f, -55.0f, 101.0f}},
                {"credits", L"ID_CREDITS", {-60.0f, -140.0f, 101.0f}}};
  for (const auto& link : links) {
    auto button = std::make_unique<Ostrel::ImageComponent>();
    button->SetSprite(L"PD_Option_Buttons", link.sprite, params, true);
    button->SetPosition(link.place);
    community->AddChild(std::move(button), link.name);
  }
  ui_->AddComponent(std::move(community), "cogwheel_comm");

  auto fade = std::make_unique<Ostrel::ImageComponent>();
  fade->SetColor(Ostrel::Color{0.0f, 0.0f, 0.0f, 0.0f});
  fade->SetSize(1024.0f, 768.0f);
  // Depth 99 lies between the menu (captions at 10) and the panels at 100, so the fade dims the
  // former and not the latter. It covers the full 1024 x 768 view, which makes a click beside an
  // open panel a click on "fade".
  fade->SetPosition({0.0f, 0.0f, 99.0f});
  fade->SetVisible(false);
  ui_->AddComponent(std::move(fade), "fade");
}

void MainMenuState::Leave() {
  pick_.Reset();
  scene_->Clear();
  ui_->Clear();
  if (titleSound_) Ostrel::SoundManager::GetInstance()->UnloadSound(titleSound_);
  // Cleared so that the pointer does not outlive the unloaded sound.
  titleSound_ = nullptr;
  launcher_.StopSounds();
}

void MainMenuState::HandleInput(Ostrel::InputManager* input) {
  if (!input) return;
  if (input->IsKeyPressed("back")) {
    Ostrel::ComponentBase* fade = ui_->FindComponent("fade");
    // With the fade showing, "back" closes whichever panels are open instead of quitting. While
    // the fade is still dying away after a close, no panel is open and the key has no effect.
    // Input handling then goes on below, whereas a quit request returns at once.
    if (fade && AlphaOf(fade->GetSprite()) > 0.0f) {
      if (optionsOpen_) ShowOptionsPanel(false);
      if (communityOpen_) ShowCommunityPanel(false);
    } else {
      RequestQuit();
      return;
    }
  }
  // Track comes first so that the click is matched with what lies under the pointer now, under the
  // panel flags as "back" has just left them.
  pick_.Track(*ui_, input, hooks_);
  const int32_t clicked = pick_.Click(input);
  if (clicked != kNone) RunAction(clicked);
}

void MainMenuState::RunAction(int32_t target) {
  switch (target) {
    case kOptions:
      ShowOptionsPanel(true);
      break;
    case kPlay:
      RequestState(L"selectcharacter");
      break;
    case kCommunity:
      ShowCommunityPanel(true);
      break;
    case kExit:
      RequestQuit();
      break;
    case kHighscore:
      // The high-score page is part of the options screen; this flag, set before the request,
      // tells that screen to open on it.
      g_OpenOptionsOnHiscores = 1;
      RequestState(L"optionsstate");
      break;
    case kAudio:
      ToggleSound();
      break;
    case kMusic:
      ToggleMusic();
      break;
    case kHelpers:
      ToggleHelpers();
      break;
    case kCloseOptions:
      ShowOptionsPanel(false);
      break;
    case kFacebook:
    case kDobs:
    case kZandor:
    case kCredits:
      OpenLink(target);
      break;
    case kCloseCommunity:
      ShowCommunityPanel(false);
      break;
    default:
      break;
  }
}

void MainMenuState::ToggleSound() {
  // The argument is the new muted state, so the present "on" value serves as it is: sound on (1)
  // asks for muted 1. The switch is then drawn from g_SoundOn as the call has left it.
  SetSoundMuted(g_SoundOn ? 1 : 0);
  ShowSwitch("audio", g_SoundOn != 0);
}

void MainMenuState::ToggleMusic() {
  SetMusicMuted(g_MusicOn ? 1 : 0);
  ShowSwitch("music", g_MusicOn != 0);
}

void MainMenuState::ToggleHelpers() {
  g_HelpersOff = g_HelpersOff == 0 ? 1 : 0;
  // The flag is saved right after the change, so the choice does not depend on how the menu is
  // left.
  SavePlayerConfig();
  ShowSwitch("helpers", g_HelpersOff == 0);
}

// A switch is drawn at half alpha with its "off" mark while off.
void MainMenuState::ShowSwitch(const std::string& name, bool on) {
  Ostrel::ComponentBase* panel = ui_->FindComponent("cogwheel_options");
  Ostrel::SpriteBase* button = panel ? panel->GetSprite()->FindChild(name) : nullptr;
  // Returns quietly if the panel or the button is not there, as before Build or after Leave.
  if (!button) return;
  if (Ostrel::ColorSprite* color = AsColor(button)) color->SetAlpha(on ? 1.0f : 0.5f);
  if (Ostrel::SpriteBase* mark = button->FindChild(name)) mark->SetVisible(!on);
}

void MainMenuState::OpenLink(int32_t target) {
  const char* key = LinkKey(target);
  if (!key) return;
  const std::string url = Ostrel::Settings::GetInstance()->Get(key);
  // An address left empty in the settings turns the link into a log line.
  if (url.empty()) {
    Ostrel::Log(0, "No web address set for %s.", key);
    return;
  }
  if (opener_) {
    opener_(url);
  } else {
    Platform::OpenUrl(url);
  }
}

void MainMenuState::HideCaption(int32_t target) {
  const char* caption = CaptionOf(target);
  // Moving onto a target without a caption, such as the exit, needs no label.
  if (!caption) return;
  if (auto* label = MenuPointerPick::FindAs<DobsLabelComponent>(*ui_, caption)) label->Hide();
}

void MainMenuState::ShowCaption(int32_t target) {
  const char* caption = CaptionOf(target);
  if (!caption) return;
  if (auto* label = MenuPointerPick::FindAs<DobsLabelComponent>(*ui_, caption))
    label->Show(kCaptionTarget, 0.0f);
}

void MainMenuState::ShowOptionsPanel(bool show) {
  // The flag changes at once, not when the slide ends, so the panel's buttons start or stop being
  // targets with the click itself.
  optionsOpen_ = show;
  if (Ostrel::ComponentBase* panel = ui_->FindComponent("cogwheel_options")) {
    Ostrel::SpriteBase* sprite = panel->GetSprite();
    // Starts from where the panel is now, so closing it halfway through opening turns it round
    // without a jump. The fade below likewise starts from its current alpha.
    Slide(sprite, sprite->GetPosition(), {show ? -512.0f : -768.0f, 0.0f, 100.0f}, 500.0f, 0.0f);
  }
  if (Ostrel::ComponentBase* fade = ui_->FindComponent("fade")) {
    if (Ostrel::ColorSprite* color = AsColor(fade->GetSprite())) {
      color->AddEffect(std::make_unique<Ostrel::FadeEffect>(color, 150.0f, 0.0f, color->GetColor(0).a,
                                                            show ? 0.5f : 0.0f));
    }
  }
}

// Works like ShowOptionsPanel on the opposite side and drives the same fade image, so the fade
// follows whichever panel was switched last.
void MainMenuState::ShowCommunityPanel(bool show) {
  communityOpen_ = show;
  if (Ostrel::ComponentBase* panel = ui_->FindComponent("cogwheel_comm")) {
    Ostrel::SpriteBase* sprite = panel->GetSprite();
    Slide(sprite, sprite->GetPosition(), {show ? 512.0f : 768.0f, 0.0f, 100.0f}, 500.0f, 0.0f);
  }
  if (Ostrel::ComponentBase* fade = ui_->FindComponent("fade")) {
    if (Ostrel::ColorSprite* color = AsColor(fade->GetSprite())) {
      color->AddEffect(std::make_unique<Ostrel::FadeEffect>(color, 150.0f, 0.0f, color->GetColor(0).a,
                                                            show ? 0.5f : 0.0f));
    }
  }
}

void MainMenuState::Update(double ms) {
  MenuBackground::GetInstance()->Update(ms);
  StateBase::Update(ms);
  UpdateLogo();
  launcher_.Update(*ui_, ms);
  if (Ostrel::ComponentBase* fade = ui_->FindComponent("fade")) {
    // The panel methods merely start an alpha effect; this line is what makes the fade visible
    // once its alpha leaves 0 and hides it when it is back there. It runs after the base update so
    // that it sees this frame's alpha.
    fade->GetSprite()->SetVisible(AlphaOf(fade->GetSprite()) != 0.0f);
  }
}

void MainMenuState::UpdateLogo() {
  Ostrel::SpriteBase* logo = scene_->FindSprite("logo");
  if (!logo) return;
  // The logo is put back on the line before it rebounds, so it does not sink further. After it has
  // come to rest it sits exactly at 200, which is not below the line, and this block no longer
  // runs.
  if (logo->y < kLogoLine) {
    logo->y = kLogoLine;
    // Each landing turns the speed round and keeps 40 percent of it: -0.69 becomes 0.276. A
    // rebound under 0.04, from a landing slower than 0.1, ends the bouncing.
    logo->velocityY = -0.4f * logo->velocityY;
    logoBouncing_ = true;
    if (logo->velocityY < 0.04f) {
      logo->velocityY = 0.0f;
      logoBouncing_ = false;
    }
  }
  // The downward pull sets in with the first landing and is taken off once per call, so 0.276 is
  // already 0.261 when that call ends.
  if (logoBouncing_) logo->velocityY -= 0.015f;
}

void MainMenuState::Draw(double ms) {
  MenuBackground::GetInstance()->Render(ms);
  StateBase::Draw(ms);
}

void MainMenuState::RequestState(const wchar_t* name) {
  // Nothing is switched here: the event is left as the pending one, with the name of the wanted
  // state as its first string.
  auto event = std::make_unique<Ostrel::KernelEvent>(Ostrel::ActivateState);
  event->strings.push_back(name);
  SetPendingEvent(std::move(event));
}

void MainMenuState::RequestQuit() { SetPendingEvent(std::make_unique<Ostrel::KernelEvent>(Ostrel::Quit)); }
