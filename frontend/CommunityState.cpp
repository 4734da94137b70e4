/*
 * Builds the community screen and turns clicks into links or a way back to the main menu. Enter
 * fills the UI list through Build; HandleInput lets pick_ find the component under the pointer,
 * hooks_ turns its name into a Target, and a click runs RunAction. Back posts an event, while the
 * other targets go through LinkKey and the settings to a web address. The names given to clickable
 * components in Build must therefore match those in TargetOf. Update and Draw serve the shared
 * menu background before the screen's own content.
 */
#include "frontend/CommunityState.h"

#include <memory>

#include "engine/core/KernelEvent.h"
#include "engine/effects/FadeEffect.h"
#include "engine/effects/SlideEffect.h"
#include "engine/effects/TextFadeEffect.h"
#include "engine/effects/TypewriterEffect.h"
#include "engine/input/InputManager.h"
#include "engine/render/SceneManager.h"
#include "engine/render/TextSprite.h"
#include "engine/render/TextureParams.h"
#include "engine/script/Labels.h"
#include "engine/settings/Settings.h"
#include "engine/ui/ImageComponent.h"
#include "engine/ui/TextButtonComponent.h"
#include "engine/ui/TextComponent.h"
#include "engine/ui/UIManager.h"
#include "engine/util/Log.h"
#include "frontend/FurnaceComponent.h"
#include "frontend/MenuBackground.h"
#include "frontend/MenuCamera.h"
#include "frontend/MenuWindow.h"
#include "platform/Shell.h"

namespace {

// The sprite owns the effect that moves it, hence the plain pointer back to it.
void Slide(Ostrel::SpriteBase* sprite, Ostrel::Vector3 from, Ostrel::Vector3 to, float duration,
           float delay) {
  sprite->AddEffect(std::make_unique<Ostrel::SlideEffect>(sprite, from, to, duration, delay));
}

void FadeIn(Ostrel::ColorSprite* sprite, float duration, float delay, float to = 1.0f) {
  sprite->AddEffect(std::make_unique<Ostrel::FadeEffect>(sprite, duration, delay, 0.0f, to));
}

// Copies byte for character without decoding UTF-8, which suits addresses written in ASCII.
std::wstring Widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

}  // namespace

CommunityState::CommunityState() {
  // Names outside TargetOf, such as window or lady1, give kNone, so the hook itself never returns
  // nullopt.
  hooks_.indexOf = [](const std::string& name) -> std::optional<int32_t> {
    std::optional<int32_t> target = TargetOf(name);
    return target ? target : std::optional<int32_t>(kNone);
  };
}

void CommunityState::SetUrlOpenerForTesting(UrlOpener opener) { opener_ = std::move(opener); }

std::optional<int32_t> CommunityState::TargetOf(const std::string& name) {
  if (name == "back") return kBack;
  if (name == "bubbletext1") return kBubble1;
  if (name == "bubbletext2") return kBubble2;
  if (name == "website") return kWebsite;
  if (name == "facebook") return kFacebook;
  if (name == "twitter") return kTwitter;
  return std::nullopt;
}

// kBack and kNone have no address and give null, on which OpenLink stops.
const char* CommunityState::LinkKey(int32_t target) {
  switch (target) {
    case kBubble1:
      return Ostrel::Settings::kUrlCommunityBubble1;
    case kBubble2:
      return Ostrel::Settings::kUrlCommunityBubble2;
    case kWebsite:
      return Ostrel::Settings::kUrlCommunityWebsite;
    case kFacebook:
      return Ostrel::Settings::kUrlCommunityFacebook;
    case kTwitter:
      return Ostrel::Settings::kUrlCommunityTwitter;
    default:
      return nullptr;
  }
}

void CommunityState::Enter() {
  pick_.Reset();
  launcher_.AddSidePipeFlyers();
  launcher_.Reset();
  Build();
  MenuCamera::Face(*scene_);
}

// Delays set the order of the entrance: arms and mascots start at once, the back furnace at 400,
// the header and the first line of text at 600, and the rest after them.
void CommunityState::Build() {
  Ostrel::TextureParams params;  // no mipmaps, linear

  // Pipes, their smoke and the characters they shoot.
  PipeLauncher::AddSidePipes(*ui_, {-140.0f, -184.0f}, {-80.0f, -124.0f});

  // Furnace arms.
  const struct {
    const char* name;
    Ostrel::Vector3 from, to;
  } arms[2] = {{"arm1", {845.0f, -64.0f, 13.0f}, {745.0f, -64.0f, 13.0f}},
               {"arm2", {-845.0f, 0.0f, 13.0f}, {-745.0f, 0.0f, 13.0f}}};
  // Each arm is placed at its end position, and the slide brings it 100 units inwards, from x =
  // 845 to 745 or from -845 to -745.
  for (const auto& spec : arms) {
    auto arm = std::make_unique<Ostrel::ImageComponent>();
    arm->SetSprite(L"PD_OP_C_FurnaceArm", L"", params, true);
    arm->SetPosition(spec.to);
    Slide(arm.get(), spec.from, spec.to, 400.0f, 0.0f);
    ui_->AddComponent(std::move(arm), spec.name);
  }

  // The mascots with their speech bubbles.
  const struct {
    const char* lady;
    const char* bubble;
    const char* text;
    const char* label;
    Ostrel::Vector3 ladyAt, bubbleAt, textAt;
    bool mirrored;
    float tilt;
  } mascots[2] = {{"lady1",
                   "bubble1",
                   "bubbletext1",
                   "LABEL_MOREGAMES",
                   {-380.0f, 85.0f, 18.0f},
                   {-304.0f, 199.0f, 18.0f},
                   {-304.0f, 179.0f, 18.0f},
                   false,
                   -10.0f},
                  {"lady2",
                   "bubble2",
                   "bubbletext2",
                   "LABEL_DOBSVIDEO",
                   {380.0f, 21.0f, 18.0f},
                   {304.0f, 135.0f, 18.0f},
                   {304.0f, 115.0f, 18.0f},
                   true,
                   10.0f}};
  for (const auto& spec : mascots) {
    auto lady = std::make_unique<Ostrel::ImageComponent>();
    lady->SetSprite(L"ZEP", L"ID_ZEP", params, false);
    lady->SetSize(128.0f, 128.0f);
    lady->SetPosition(spec.ladyAt);
    lady->SetFlip(spec.mirrored);
    lady->Play(Ostrel::AnimationSprite::kLoop);
    // Starts one frame on from the first, so the two mascots do not loop in step.
    if (spec.mirrored) lady->SetFrame(1);
    FadeIn(lady.get(), 1000.0f, 0.0f);
    ui_->AddComponent(std::move(lady), spec.lady);

    auto bubble = std::make_unique<Ostrel::ImageComponent>();
    bubble->SetSprite(L"ZEPT_SpeachBubble", L"", params, false);
    bubble->SetSize(128.0f, 128.0f);
    bubble->SetPosition(spec.bubbleAt);
    bubble->SetFlip(spec.mirrored);
    FadeIn(bubble.get(), 1000.0f, 0.0f);
    ui_->AddComponent(std::move(bubble), spec.bubble);

    // Of the three parts of a mascot, just this text is a link: its name is known to TargetOf, the
    // lady's and the bubble's are not.
    auto text = std::make_unique<Ostrel::TextButtonComponent>(Ostrel::TextButtonComponent::kRecolor);
    text->SetFont(L"PD_Font");
    text->SetTextScale(0.6f);
    text->SetWrapWidth(100.0f);
    text->SetText(Ostrel::Labels::Get(spec.label));
    text->SetHoverColor(Ostrel::Color{1.0f, 0.0f, 0.0f, 1.0f});
    text->SetNormalColor(Ostrel::Color{139.0f / 255.0f, 0.0f, 0.0f, 1.0f});
    text->rotation = spec.tilt;
    text->SetPosition(spec.textAt);
    // Typing begins at 900, as the bubble's fade of 1000 nears its end.
    text->AddEffect(std::make_unique<Ostrel::TypewriterEffect>(text.get(), 750.0f, 900.0f));
    ui_->AddComponent(std::move(text), spec.text);
  }

  // The back furnace.
  auto back = FurnaceComponent::Make(params, 128.0f, L"ID_BACK_ICON", 64.0f);
  back->SetPosition({-320.0f, -600.0f, 11.0f});
  // Starts at 400, when the arms' slide has ended, and arrives at 1200.
  Slide(back.get(), {-320.0f, -600.0f, 11.0f}, {-320.0f, -300.0f, 11.0f}, 800.0f, 400.0f);
  ui_->AddComponent(std::move(back), "back");

  // The window with its two lines of text.
  auto window = MenuWindow::Make(params);
  // The texts follow one another without a gap: the first line types from 600 for 650, the website
  // address from 1250 to 1900, and the second line and the social icons start at 1900. Changing
  // one duration means shifting the later delays.
  const struct {
    const char* label;
    Ostrel::Vector3 at;
    float delay;
  } lines[2] = {{"LABEL_FINDOUTMORE", {-225.0f, 200.0f, 1.0f}, 600.0f},
                {"LABEL_BECOMEFAN", {-225.0f, 70.0f, 1.0f}, 1900.0f}};
  for (const auto& line : lines) {
    auto text = std::make_unique<Ostrel::TextSprite>();
    text->SetFont(L"PD_Font");
    text->SetAnchor(0, 0);
    text->SetWrapWidth(512.0f);
    text->SetText(Ostrel::Labels::Get(line.label));
    text->SetPosition(line.at);
    text->AddEffect(std::make_unique<Ostrel::TypewriterEffect>(text.get(), 650.0f, line.delay));
    window->AddChild(std::move(text), "");
  }
  ui_->AddComponent(std::move(window), "window");

  auto header = MenuWindow::Heading(Ostrel::Labels::Get("LABEL_NOTIF_COMMUNITY"));
  header->SetTextScale(0.7f);
  header->AddEffect(std::make_unique<Ostrel::TextFadeEffect>(header.get(), 500.0f, 600.0f, 0.0f, 1.0f));
  ui_->AddComponent(std::move(header), "header");

  // A named component of its own, not a child of the window, so that TargetOf can recognise it;
  // its label is the same setting that OpenLink opens.
  auto website = std::make_unique<Ostrel::TextButtonComponent>(Ostrel::TextButtonComponent::kRecolor);
  website->SetFont(L"PD_Font");
  website->SetHoverColor(Ostrel::Color{1.0f, 1.0f, 0.0f, 1.0f});
  website->SetNormalColor(Ostrel::Color{1.0f, 0.0f, 0.0f, 1.0f});
  website->SetAnchor(0, 0);
  website->SetText(Widen(Ostrel::Settings::GetInstance()->Get(Ostrel::Settings::kUrlCommunityWebsite)));
  website->SetPosition({-225.0f, 140.0f, 1.0f});
  website->AddEffect(std::make_unique<Ostrel::TypewriterEffect>(website.get(), 650.0f, 1250.0f));
  ui_->AddComponent(std::move(website), "website");

  const struct {
    const char* name;
    const wchar_t* sheet;
    float x;
    float fade;
  } socials[2] = {{"facebook", L"facebook", 42.0f, 750.0f}, {"twitter", L"twitter", 175.0f, 850.0f}};
  // Both fades start at 1900; the longer one of twitter ends at 2750, 100 after facebook's.
  for (const auto& spec : socials) {
    auto image = std::make_unique<Ostrel::ImageComponent>();
    image->SetSprite(spec.sheet, L"", params, true);
    image->SetAnchor(1, 0);
    image->SetPosition({spec.x, 70.0f, 2.0f});
    FadeIn(image.get(), spec.fade, 1900.0f);
    ui_->AddComponent(std::move(image), spec.name);
  }
}

void CommunityState::Leave() {
  // Comes before the list is cleared, so pick_ keeps no pointer to a component that is about to
  // go.
  pick_.Reset();
  scene_->Clear();
  ui_->Clear();
  launcher_.StopSounds();
}

void CommunityState::HandleInput(Ostrel::InputManager* input) {
  if (!input) return;
  // The back key wins over the pointer: hover and clicks are not looked at in that call.
  if (input->IsKeyPressed("back")) {
    RunAction(kBack);
    return;
  }
  // Track has to see the current pointer position before Click reports the target.
  pick_.Track(*ui_, input, hooks_);
  const int32_t clicked = pick_.Click(input);
  if (clicked != kNone) RunAction(clicked);
}

// Leaving is only requested here: the event names the next state and is stored as the pending
// event. Any other target leaves the screen in place.
void CommunityState::RunAction(int32_t target) {
  if (target == kBack) {
    auto event = std::make_unique<Ostrel::KernelEvent>(Ostrel::ActivateState);
    event->strings.push_back(L"mainmenu");
    SetPendingEvent(std::move(event));
    return;
  }
  OpenLink(target);
}

// The address is read at click time, so a changed setting takes effect without rebuilding the
// screen, though the website label keeps the text it got in Build.
void CommunityState::OpenLink(int32_t target) {
  const char* key = LinkKey(target);
  if (!key) return;
  const std::string url = Ostrel::Settings::GetInstance()->Get(key);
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

void CommunityState::Update(double ms) {
  MenuBackground::GetInstance()->Update(ms);
  StateBase::Update(ms);
  launcher_.Update(*ui_, ms);
}

void CommunityState::Draw(double ms) {
  // Rendered first, so the screen's own content is drawn over it.
  MenuBackground::GetInstance()->Render(ms);
  StateBase::Draw(ms);
}
