/*
 * Checks how a text button answers the pointer: growing to 1.1 times its size, changing colour, or
 * neither, as its flags say. Entering or leaving starts a scale effect that runs on the fake
 * clock, while the colour changes at once. Tests therefore advance time by Step and then compare
 * the scale with the share of the effect that has passed.
 */
#include "engine/ui/TextButtonComponent.h"

#include <gtest/gtest.h>

#include "engine/render/TextureSprite.h"
#include "support/FakeClock.h"
#include "support/RenderScratch.h"
#include "support/TestAssets.h"

using namespace Ostrel;

namespace {

class TextButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_.Texture("UI_Font", 256, 16, 0xFFFFFFFF);
    scratch_.Font("UI_Font", Testing::MakeFixedGlyphFile(L"PlayQuit ", 8, 16));
  }
  std::unique_ptr<TextButtonComponent> Button(uint16_t flags) {
    auto button = std::make_unique<TextButtonComponent>(flags);
    button->SetFont(L"UI_Font");
    button->SetText(L"Play");
    button->SetHoverColor(Color::Yellow());
    button->SetNormalColor({0.5f, 0.5f, 0.5f, 1.0f});
    return button;
  }
  // The effect's progress comes from the clock, not from the argument of Update, which stays at 16
  // whatever ms is. The clock must move first, or Update would still see the old time.
  void Step(TextButtonComponent& button, uint32_t ms) {
    clock_.Advance(ms);
    button.Update(16.0);
  }

  Testing::FakeClock clock_;
  Testing::RenderScratch scratch_;
};

}  // namespace

TEST_F(TextButtonTest, GrowsAndRecolorsOnHoverAndGoesBackOnLeave) {
  auto button = Button(TextButtonComponent::kGrow | TextButtonComponent::kRecolor);
  EXPECT_EQ(button->GetColor().r, 0.5f);  // the normal colour is applied at once
  button->OnHoverEnter(nullptr);
  EXPECT_EQ(button->GetColor().b, 0.0f);  // yellow
  EXPECT_EQ(button->GetTextScale(), 1.0f);
  Step(*button, 75);
  // Half of the growth after 75 ms, so the whole effect takes 150 ms.
  EXPECT_NEAR(button->GetTextScale(), 1.05f, 1e-4);
  Step(*button, 100);
  // 175 ms have passed, beyond the end. The scale stops at 1.1 and the finished effect is removed.
  EXPECT_FLOAT_EQ(button->GetTextScale(), 1.1f);
  EXPECT_EQ(button->GetEffectCount(), 0u);
  // The glyphs are laid out at the new scale.
  EXPECT_FLOAT_EQ(button->GetGlyph(0)->GetWidth(), 8.0f * 1.1f);

  button->OnHoverLeave(nullptr);
  EXPECT_EQ(button->GetColor().r, 0.5f);
  EXPECT_EQ(button->GetColor().b, 0.5f);
  Step(*button, 200);
  EXPECT_FLOAT_EQ(button->GetTextScale(), 1.0f);
}

TEST_F(TextButtonTest, ALeaveDuringTheGrowShrinksFromTheScaleReached) {
  auto button = Button(TextButtonComponent::kGrow);
  button->OnHoverEnter(nullptr);
  Step(*button, 75);
  const float reached = button->GetTextScale();
  ASSERT_NEAR(reached, 1.05f, 1e-4);
  button->OnHoverLeave(nullptr);
  EXPECT_EQ(button->GetEffectCount(), 1u);  // the grow is gone, the shrink runs
  EXPECT_FLOAT_EQ(button->GetTextScale(), reached);
  Step(*button, 75);
  // The shrink starts at about 1.05, so halfway to 1.0 it stands near 1.025. Starting from the
  // full 1.1 would give 1.05 and a visible jump.
  EXPECT_NEAR(button->GetTextScale(), (reached + 1.0f) / 2.0f, 1e-4);
  EXPECT_EQ(button->GetColor().r, 0.5f);  // no colour change without its flag
}

TEST_F(TextButtonTest, WithoutFlagsHoverChangesNothing) {
  auto button = Button(0);
  button->OnHoverEnter(nullptr);
  Step(*button, 200);
  EXPECT_EQ(button->GetTextScale(), 1.0f);
  EXPECT_EQ(button->GetColor().g, 0.5f);
  EXPECT_EQ(button->GetEffectCount(), 0u);
}
