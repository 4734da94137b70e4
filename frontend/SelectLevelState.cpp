/*
 * Builds the level selection in Enter and then runs it off component names: ItemIndex turns a name
 * into an index, pointer_ tracks the hovered one, and HandleInput acts on the one clicked. The
 * eight level buttons are created once per Enter; turning the page only changes page_ and lets
 * BuildPage fill the same buttons again. A choice leaves through g_CurrentLevel and an
 * ActivateState event handed to SetPendingEvent. The walking character keeps itself going, as the
 * end of each slide calls WalkCharacter, which starts the next.
 */
#include "frontend/SelectLevelState.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/effects/SlideEffect.h"
#include "engine/input/InputManager.h"
#include "engine/render/Camera.h"
#include "engine/render/SceneManager.h"
#include "engine/render/ScrollingSprite.h"
#include "engine/render/TextSprite.h"
#include "engine/render/TextureSprite.h"
#include "engine/script/Labels.h"
#include "engine/ui/ImageComponent.h"
#include "engine/ui/UIManager.h"
#include "frontend/FurnaceComponent.h"
#include "frontend/LevelComponent.h"
#include "frontend/MenuBackground.h"
#include "game/CharacterInfo.h"
#include "game/DobsLabelComponent.h"
#include "game/GameGlobals.h"
#include "game/PlayerProfile.h"

namespace {

constexpr float kSlideMs = 400.0f;
constexpr int32_t kBackIndex = 0;
constexpr int32_t kRewindIndex = 1;
constexpr int32_t kForwardIndex = 2;
// Button n has index n + 2, so "level1" is 3 and "level8" is 10; HandleInput takes the 2 off
// again.
constexpr int32_t kFirstButtonIndex = 3;
constexpr size_t kMaxLabel = 31;
const Ostrel::Vector3 kWalkFrom{-800, -448, 9};
const Ostrel::Vector3 kWalkTo{800, -448, 9};

Ostrel::TextureParams MenuParams() { return Ostrel::TextureParams{false, 1}; }

std::unique_ptr<Ostrel::EffectBase> Slide(Ostrel::SpriteBase* sprite, Ostrel::Vector3 from,
                                          Ostrel::Vector3 to, float ms, float delay = 0.0f) {
  return std::make_unique<Ostrel::SlideEffect>(sprite, from, to, ms, delay);
}

std::unique_ptr<Ostrel::TextureSprite> Arm() {
  auto sprite = std::make_unique<Ostrel::TextureSprite>();
  Ostrel::TextureParams params = MenuParams();
  sprite->SetSprite(L"PD_OP_C_FurnaceArm", L"", params, true);
  return sprite;
}

// A furnace button with its icon behind it.
std::unique_ptr<FurnaceComponent> Furnace(float size, const wchar_t* icon, float iconSize) {
  return FurnaceComponent::Make(MenuParams(), size, icon, iconSize);
}

// "back" 0, "rewind" 1, "forward" 2, "level1".."level8" 3-10, anything else -1.
int32_t ItemIndex(const std::string& name) {
  if (name == "back") return kBackIndex;
  if (name == "rewind") return kRewindIndex;
  if (name == "forward") return kForwardIndex;
  if (name.find("level") != std::string::npos && name.size() > 5) {
    // With no digits after the first five characters atoi gives 0, which the range check turns
    // away along with anything above 8; "level7" gives 7 and so index 9.
    const int32_t button = std::atoi(name.c_str() + 5);
    if (button >= 1 && button <= SelectLevelState::kButtons) return button + 2;
  }
  return -1;
}

}  // namespace

SelectLevelState::SelectLevelState() {
  hooks_.indexOf = [](const std::string& name) -> std::optional<int32_t> { return ItemIndex(name); };
}

SelectLevelState::~SelectLevelState() = default;

void SelectLevelState::Enter() {
  pointer_.Reset();

  // One arm per button row, some 60 units above the row's y. fromX puts its start on the side its
  // row also slides in from: right, left, right.
  const struct { float x, y, fromX; } arms[] = {{48, 288, 512}, {-48, 92, -512}, {48, -104, 512}};
  for (const auto& arm : arms) {
    auto* sprite = scene_->AddSprite(Arm(), "arm");
    sprite->SetPosition({arm.x, arm.y, 3});
    sprite->AddEffect(Slide(sprite, {arm.fromX, arm.y, 3}, {arm.x, arm.y, 3}, kSlideMs));
  }

  auto conveyor = std::make_unique<Ostrel::ScrollingSprite>();
  conveyor->SetTexture(L"PD_OP_C_CONVEYOR");
  conveyor->SetPosition(-512, -280, 6);
  conveyor->SetSize(1024, 48);
  conveyor->direction = Ostrel::ScrollingSprite::kRight;
  conveyor->speed = 12;
  conveyor->ResetTiles();
  scene_->AddSprite(std::move(conveyor), "conv");

  auto character = std::make_unique<Ostrel::ImageComponent>();
  Ostrel::TextureParams params = MenuParams();
  character->SetSprite(CharacterAt(g_SelectedCharacter).sheet, L"ID_IDLE", params, true);
  character->scaleX = 0.7f;
  character->scaleY = 0.7f;
  character->SetAnchor(1, 2);
  character->SetPosition(kWalkFrom);
  Ostrel::ImageComponent* walker = ui_->AddComponent(std::move(character), "char");

  // Three rows of 3, 2 and 3 buttons, 256 units apart. Button 6, for example, gets x = (6 - 7) *
  // 256 = -256 and slides in from 0.
  for (int32_t i = 1; i <= kButtons; ++i) {
    float x = 0.0f, y = 0.0f, fromX = 0.0f;
    if (i <= 3) {
      x = static_cast<float>((i - 2) * 256), y = 224, fromX = x + 256;
    } else if (i <= 5) {
      x = i == 4 ? -128.0f : 128.0f, y = 30, fromX = x - 256;
    } else {
      x = static_cast<float>((i - 7) * 256), y = -166, fromX = x + 256;
    }
    auto* button = ui_->AddComponent(std::make_unique<LevelComponent>(), "level" + std::to_string(i));
    if (!button) continue;
    button->SetPosition({x, y, 3});
    button->AddEffect(Slide(button, {fromX, y, 3}, {x, y, 3}, kSlideMs));
  }

  if (auto* rewind = ui_->AddComponent(Furnace(196, L"ID_REWIND_ICON", 96), "rewind")) {
    rewind->SetPosition({-384, 64, 0});
    rewind->AddEffect(Slide(rewind, {-640, 64, 0}, {-384, 64, 0}, kSlideMs));
  }
  if (auto* forward = ui_->AddComponent(Furnace(196, L"ID_FORWARD_ICON", 96), "forward")) {
    forward->SetPosition({384, 64, 0});
    forward->AddEffect(Slide(forward, {128, 64, 0}, {384, 64, 0}, kSlideMs));
  }
  if (auto* back = ui_->AddComponent(Furnace(128, L"ID_BACK_ICON", 64), "back")) {
    // The arm is a child of the button, so it is placed relative to it and moves along in the
    // slide, which waits 300 ms and so ends 300 ms after the others.
    auto arm = Arm();
    arm->SetPosition({0, -360, -2});
    arm->rotation = 90.0f;
    back->AddChild(std::move(arm), "");
    back->SetPosition({-448, -320, 10});
    back->AddEffect(Slide(back, {-448, -512, 10}, {-448, -320, 10}, kSlideMs, 300.0f));
  }

  const std::wstring caption = Ostrel::Labels::GetInstance()->GetLabel("LABEL_NOTIF_SELECTLEVEL");
  if (auto* notif = ui_->AddComponent(std::make_unique<DobsLabelComponent>(caption, false), "notif")) {
    notif->SetPosition({0, -600, 10});
    notif->Show(-300.0f, 0.0f);
  }

  if (walker) StartWalk(walker);
  // Opens the page of the current level: level 17 gives (17 - 1) / 8 = 2, while level 8 still
  // gives 0. With no current level page_ keeps its value.
  if (g_CurrentLevel > 0) page_ = std::clamp((g_CurrentLevel - 1) / kButtons, 0, kPages - 1);

  Ostrel::Camera* camera = scene_->GetCamera();
  camera->MoveTo(0, 32, 1, false);
  camera->LookAt(0, 32, -1, false);

  // Comes after the buttons and page_ are set up, because it finds the buttons by name and numbers
  // them from page_.
  BuildPage();
}

void SelectLevelState::Leave() {
  // Lets go of the hovered component before ui_->Clear removes it.
  pointer_.Reset();
  scene_->Clear();
  ui_->Clear();
}

// The 1600 units take 14550 ms after a pause of 1000 ms. WalkCharacter is called at the end and
// comes back here, so each round adds a new effect to the same sprite.
void SelectLevelState::StartWalk(Ostrel::SpriteBase* character) {
  character->AddEffect(std::make_unique<Effect>(
      this, std::make_unique<Ostrel::SlideEffect>(character, kWalkFrom, kWalkTo, 14550.0f, 1000.0f), nullptr,
      &SelectLevelState::WalkCharacter));
}

void SelectLevelState::WalkCharacter(Effect*) {
  // Looked up by name each time; when there is no "char" the walk just ends.
  if (Ostrel::ComponentBase* character = ui_->FindComponent("char")) StartWalk(character->GetSprite());
}

void SelectLevelState::BuildPage() {
  const std::wstring word = Ostrel::Labels::GetInstance()->GetLabel("LABEL_NOTIF_LEVEL");
  for (int32_t i = 1; i <= kButtons; ++i) {
    // Levels count from 1: button 3 with page_ 2 is 2 * 8 + 3 = 19. Thumbnails, stars and locks
    // count from 0, hence level - 1 below, at most 47.
    const int32_t level = page_ * kButtons + i;
    auto* button = MenuPointerPick::FindAs<LevelComponent>(*ui_, "level" + std::to_string(i));
    if (!button) continue;
    if (Ostrel::TextSprite* label = button->GetLabel()) {
      std::wstring text = word + L" " + std::to_wstring(level);
      if (text.size() > kMaxLabel) text.resize(kMaxLabel);
      label->SetText(text);
      label->SetColor(level == g_CurrentLevel ? Ostrel::Color{1, 1, 0, 1} : Ostrel::Color{1, 1, 1, 1});
    }
    button->SetThumbnail(level - 1);
    button->SetStars(g_LevelStars[level - 1]);
    if (g_LevelUnlocked[level - 1] != 0)
      button->SetUnlocked();
    else
      button->SetLocked();
  }
}

void SelectLevelState::Back() {
  // 0 stands for no current level: BuildPage then paints no label yellow and Enter keeps the page.
  g_CurrentLevel = 0;
  auto event = std::make_unique<Ostrel::KernelEvent>(Ostrel::ActivateState);
  event->strings.push_back(L"selectcharacter");
  SetPendingEvent(std::move(event));
}

void SelectLevelState::HandleInput(Ostrel::InputManager* input) {
  if (!input) return;
  if (input->IsKeyPressed("back")) {
    Back();
    return;
  }
  pointer_.Track(*ui_, input, hooks_);
  const int32_t clicked = pointer_.Click(input);
  if (clicked == kBackIndex) {
    Back();
  } else if (clicked == kRewindIndex) {
    page_ = std::max(page_ - 1, 0);
    BuildPage();
  } else if (clicked == kForwardIndex) {
    page_ = std::min(page_ + 1, kPages - 1);
    BuildPage();
  } else if (clicked >= kFirstButtonIndex) {
    auto* button = dynamic_cast<LevelComponent*>(pointer_.GetHovered());
    if (pointer_.GetHovered() && !button) Ostrel::Log(1, "Hovered component is not a level button.");
    if (button && button->IsUnlocked()) {
      // clicked is 3-10 here, so clicked - 2 is the button number: index 5 with page_ 2 starts
      // level 19.
      g_CurrentLevel = page_ * kButtons + clicked - 2;
      auto event = std::make_unique<Ostrel::KernelEvent>(Ostrel::ActivateState);
      event->strings.push_back(L"game");
      SetPendingEvent(std::move(event));
    }
  }
}

void SelectLevelState::Update(double ms) {
  if (g_MenuBackground) g_MenuBackground->Update(ms);
  Ostrel::StateBase::Update(ms);
}

void SelectLevelState::Draw(double ms) {
  // The background goes first so that the scene is drawn over it.
  if (g_MenuBackground) g_MenuBackground->Render(ms);
  Ostrel::StateBase::Draw(ms);
}
