/*
 * Runs a heading as a chain of effect stages on its letters: slide in, swing, fly off. Show starts
 * the first stage, and the end of one stage starts the next through a LetterEffect around letter
 * 0's effect. After the fly-off LayoutLetters puts the row back on the component's line and clears
 * showing_, so Show works again. With stay_ there is no fly-off, and showing_ remains true until
 * Hide, SetText or LayoutLetters is called.
 */
#include "game/DobsLabelComponent.h"

#include <new>

#include "engine/effects/SlideEffect.h"
#include "engine/effects/SwingEffect.h"

namespace {

constexpr float kSlideTime = 400.0f;
constexpr float kStagger = 50.0f;
constexpr float kStageDelay = 100.0f;
constexpr float kSwingPeriod = 500.0f;
constexpr float kSwingAmplitude = 50.0f;
constexpr float kSwingDecay = 2.0f;
constexpr float kFlyOffX = 1024.0f;
constexpr float kFlyOffY = 50.0f;

}  // namespace

DobsLabelComponent::DobsLabelComponent(const std::wstring& text, bool stay) : stay_(stay) {
  BuildLetters(text);
}

DobsLabelComponent::~DobsLabelComponent() = default;

void DobsLabelComponent::BuildLetters(const std::wstring& text) {
  text_ = text;
  float running = 0.0f;
  for (wchar_t c : text) {
    std::unique_ptr<Ostrel::TextSprite> letter(new (std::nothrow) Ostrel::TextSprite());
    if (!letter) continue;
    letter->SetFont(L"PD_Heading_Font");
    letter->SetAnchor(0, 1);
    letter->SetPosition({running, 0.0f, kLetterZ});
    letter->SetVisible(false);
    letter->SetTextScale(kLetterScale);
    letter->SetText(std::wstring(1, c));
    running += letter->GetWidth() * kLetterScale;
    letters_.push_back(std::move(letter));
  }
  // The row's width is known only now, so a second pass moves it left by half: a row 300 wide runs
  // from -150 to 150.
  for (auto& letter : letters_) {
    const Ostrel::Vector3 p = letter->GetPosition();
    letter->SetPosition({p.x - running / 2.0f, p.y, p.z});
  }
}

void DobsLabelComponent::SetText(const std::wstring& text) {
  letters_.clear();
  BuildLetters(text);
  showing_ = false;
}

void DobsLabelComponent::Show(float targetY, float delay) {
  if (showing_) return;
  showing_ = true;
  const size_t n = letters_.size();
  for (size_t i = 0; i < n; ++i) {
    Ostrel::TextSprite* letter = letters_[i].get();
    letter->SetVisible(true);
    letter->SetAlpha(1.0f);
    const Ostrel::Vector3 p = letter->GetPosition();
    letter->SetPosition({p.x, y, p.z});
    // The last letter starts first. With five letters and delay 0, letter 4 waits 50 ms and letter
    // 0 waits 250 ms; as the slides last equally long, letter 0 is the last to arrive.
    const float wait = static_cast<float>(n - i) * kStagger + delay;
    std::unique_ptr<Ostrel::EffectBase> slide(
        new (std::nothrow) Ostrel::SlideEffect(letter, {p.x, y, p.z}, {p.x, targetY, p.z}, kSlideTime, wait));
    // Letter 0 finishes last, so its effect alone carries the callback; the next stage then starts
    // once for the whole row.
    if (slide && i == 0)
      slide.reset(new (std::nothrow)
                      LetterEffect(this, std::move(slide), nullptr, &DobsLabelComponent::SlideInDone));
    letter->AddEffect(std::move(slide));
  }
}

void DobsLabelComponent::OnSlideInDone() {
  const float decay = stay_ ? 0.0f : kSwingDecay;
  const size_t n = letters_.size();
  for (size_t i = 0; i < n; ++i) {
    Ostrel::TextSprite* letter = letters_[i].get();
    const float wait = static_cast<float>(n - i) * kStagger + kStageDelay;
    std::unique_ptr<Ostrel::EffectBase> swing(new (std::nothrow) Ostrel::SwingEffect(
        letter, 0.0f, decay, wait, false, kSwingPeriod, kSwingAmplitude));
    if (swing && i == 0)
      swing.reset(new (std::nothrow)
                      LetterEffect(this, std::move(swing), nullptr, &DobsLabelComponent::SwingDone));
    letter->AddEffect(std::move(swing));
  }
}

void DobsLabelComponent::OnSwingDone() {
  if (stay_) return;
  const size_t n = letters_.size();
  for (size_t i = 0; i < n; ++i) {
    Ostrel::TextSprite* letter = letters_[i].get();
    // The fly-off starts from wherever the swing left the letter.
    const Ostrel::Vector3 p = letter->GetPosition();
    const float wait = static_cast<float>(n - i) * kStagger + kStageDelay;
    std::unique_ptr<Ostrel::EffectBase> fly(new (std::nothrow) Ostrel::SlideEffect(
        letter, p, {p.x + kFlyOffX, p.y + kFlyOffY, p.z}, kSlideTime, wait));
    if (fly && i == 0)
      fly.reset(new (std::nothrow)
                    LetterEffect(this, std::move(fly), nullptr, &DobsLabelComponent::FlyOffDone));
    letter->AddEffect(std::move(fly));
  }
}

void DobsLabelComponent::Hide() {
  showing_ = false;
  // Effects go first: one left running would move its letter off the new row, and letter 0's could
  // start the next stage of a heading already put away.
  for (auto& letter : letters_) letter->ClearEffects();
  LayoutLetters();
}

void DobsLabelComponent::LayoutLetters() {
  float running = 0.0f;
  for (auto& letter : letters_) {
    // Unlike BuildLetters this starts from the component's x, so the row ends up centred on the
    // component.
    letter->SetPosition({x + running, y, z});
    running += letter->GetWidth() * kLetterScale;
  }
  for (auto& letter : letters_) {
    const Ostrel::Vector3 p = letter->GetPosition();
    letter->SetPosition({p.x - running / 2.0f, p.y, p.z});
  }
  showing_ = false;
}

void DobsLabelComponent::Render(double ms) {
  for (auto& letter : letters_) letter->Render(ms);
}

void DobsLabelComponent::Update(double ms) {
  for (auto& letter : letters_) letter->Update(ms);
}
