/*
 * Drives the level selection screen, which shows levels 1 to 48 on six pages of eight buttons. The
 * input is global state: the unlock and star arrays, g_CurrentLevel and g_SelectedCharacter must
 * be set before Open, because entering the screen builds the page from them. Button i on page p
 * stands for level p * 8 + i, whose array index is one less. Clicking an unlocked level writes
 * g_CurrentLevel and requests "game"; back writes 0 and requests "selectcharacter".
 */
#include "frontend/SelectLevelState.h"

#include <gtest/gtest.h>

#include "engine/render/ColorSprite.h"
#include "engine/render/TextSprite.h"
#include "engine/render/TextureSprite.h"
#include "engine/script/Labels.h"
#include "engine/ui/ImageComponent.h"
#include "engine/ui/UIManager.h"
#include "frontend/LevelComponent.h"
#include "frontend/MenuScreenFixture.h"
#include "frontend/SelectCharacterState.h"

namespace Testing {
namespace {

class SelectLevelStateTest : public MenuScreenFixture {
 protected:
  // A profile: levels 1-12 unlocked, level n rated n mod 4 stars.
  void SetUp() override {
    MenuScreenFixture::SetUp();
    if (HasFatalFailure()) return;
    for (int k = 0; k < kProfileLevels; ++k) {
      // Index k holds level k + 1, so k = 11 is level 12, the last one unlocked.
      g_LevelUnlocked[k] = k < 12 ? 1 : 0;
      g_LevelStars[k] = (k + 1) % 4;
    }
  }
  // Needs the globals in place and no other screen entered. Once it returns, the buttons have
  // stopped and can be hovered.
  void Open() {
    EnterScreen(&screen);
    Run(800);  // past the slides
  }
  void Reopen() {
    LeaveScreen();
    Open();
  }
  // i is the place on the page from 1 to 8, not the level number. The result is null if the
  // component is missing or of another type.
  LevelComponent* Button(int i) {
    return dynamic_cast<LevelComponent*>(screen.GetUI()->FindComponent("level" + std::to_string(i)));
  }
  // Hovers first and then presses, so the component is the hovered item when the click arrives.
  void Click(const std::string& name) {
    PointAtComponent(name);
    PointAtComponent(name, true);
  }

  SelectLevelState screen;
};

TEST_F(SelectLevelStateTest, OpensOnThePageOfTheCurrentLevel) {
  struct Case {
    int current;
    // The page is (current - 1) / 8 in whole numbers: level 8 gives 0, level 9 gives 1 and level
    // 48 gives 5.
    int page;
  } cases[] = {{1, 0}, {8, 0}, {9, 1}, {17, 2}, {48, 5}, {0, 5}};  // 0 keeps the page it had
  for (const Case& c : cases) {
    SCOPED_TRACE(c.current);
    g_CurrentLevel = c.current;
    // The first round has nothing to leave. Later rounds enter the same screen object again, which
    // is how the row with level 0 finds page 5 left by the row before.
    if (entered_) LeaveScreen();
    Open();
    EXPECT_EQ(screen.GetPage(), c.page);
    EXPECT_EQ(Button(1)->GetLabel()->GetText(), L"Level " + std::to_wstring(c.page * 8 + 1));
  }
}

TEST_F(SelectLevelStateTest, LongCaptionIsCutTo31Characters) {
  // The label has no place for a number, so the whole caption is these 40 letters, of which 31
  // remain.
  Ostrel::Labels::GetInstance()->SetLabel("LABEL_NOTIF_LEVEL", std::wstring(40, L'L'));
  Open();
  EXPECT_EQ(Button(1)->GetLabel()->GetText(), std::wstring(31, L'L'));
}

TEST_F(SelectLevelStateTest, CurrentLevelIsYellowAndTheRestWhite) {
  // Level 17 is the first of page 2, so it falls on button 1.
  g_CurrentLevel = 17;
  Open();
  for (int i = 1; i <= 8; ++i) {
    SCOPED_TRACE(i);
    const Ostrel::Color colour = Button(i)->GetLabel()->GetColor();
    // Yellow and white share full red, so blue tells them apart: 0 for the current level, 1 for
    // the others.
    EXPECT_EQ(colour.b, 0.0f + (i == 1 ? 0.0f : 1.0f));
    EXPECT_EQ(colour.r, 1.0f);
  }
}

TEST_F(SelectLevelStateTest, ButtonsShowStarsLocksAndThumbnailsOfTheProfile) {
  g_CurrentLevel = 9;  // page 1: levels 9-16, 9-12 unlocked
  Open();
  for (int i = 1; i <= 8; ++i) {
    const int level = 8 + i;
    SCOPED_TRACE(level);
    LevelComponent* button = Button(i);
    ASSERT_NE(button, nullptr);
    const bool unlocked = level <= 12;
    EXPECT_EQ(button->IsUnlocked(), unlocked);
    EXPECT_EQ(button->GetLock()->IsVisible(), !unlocked);
    EXPECT_EQ(button->GetThumbnail()->IsVisible(), unlocked);
    const Ostrel::SpriteDef thumb = button->GetThumbnail()->GetSpriteDef();
    // The thumbnails lie ten to a row in cells of 190 by 143. Level 9 is at x = 8 * 190 = 1520 in
    // the top row; level 11 starts the second row at x = 0, y = 143.
    EXPECT_EQ(thumb.x, ((level - 1) % 10) * 190);
    EXPECT_EQ(thumb.y, ((level - 1) / 10) * 143);
    int shown = 0;
    for (Ostrel::TextureSprite* star : button->GetStars()) shown += star->IsVisible() ? 1 : 0;
    // Stars do not depend on the lock: level 13 is locked and still shows 13 % 4 = 1.
    EXPECT_EQ(shown, level % 4);
  }
}

TEST_F(SelectLevelStateTest, PageButtonsStopAtTheEnds) {
  g_CurrentLevel = 1;
  Open();
  struct Step {
    const char* button;
    // The first rewind and the sixth forward push against the ends, pages 0 and 5, and must change
    // nothing.
    int page;
  } steps[] = {{"rewind", 0},  {"forward", 1}, {"forward", 2}, {"forward", 3},
               {"forward", 4}, {"forward", 5}, {"forward", 5}, {"rewind", 4}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.button);
    Click(s.button);
    EXPECT_EQ(screen.GetPage(), s.page);
    EXPECT_EQ(Button(8)->GetLabel()->GetText(), L"Level " + std::to_wstring(s.page * 8 + 8));
    PointAway();
  }
}

TEST_F(SelectLevelStateTest, HoverTable) {
  Open();
  struct Case {
    const char* name;
    // The three buttons come first, so level button n has index n + 2.
    int index;
  } cases[] = {{"back", 0}, {"rewind", 1}, {"forward", 2}, {"level1", 3}, {"level8", 10}, {"char", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PointAtComponent(c.name);
    EXPECT_EQ(screen.GetHoveredIndex(), c.index);
  }
  PointAway();
  EXPECT_EQ(screen.GetHoveredIndex(), -1);
}

TEST_F(SelectLevelStateTest, StarsBelongToTheirButton) {
  g_CurrentLevel = 1;
  Open();
  LevelComponent* button = Button(3);  // level 3: three stars
  ASSERT_NE(button, nullptr);
  Ostrel::TextureSprite* star = button->GetStars().at(1);
  ASSERT_TRUE(star->IsVisible());
  // A star's position is relative to its button, so the two are added to get the point on the
  // screen.
  const float x = button->x + star->x, y = button->y + star->y;
  PointAt(x, y);
  EXPECT_EQ(screen.GetHoveredIndex(), 5);
  PointAt(x, y, true);
  EXPECT_EQ(PendingScreen(), L"game");
  EXPECT_EQ(g_CurrentLevel, 3);
}

TEST_F(SelectLevelStateTest, NoHoverWhileTheButtonsSlideIn) {
  EnterScreen(&screen);
  Frame();
  PointAtComponent("level2");
  EXPECT_EQ(screen.GetHoveredIndex(), -1);
}

TEST_F(SelectLevelStateTest, UnlockedLevelStartsTheGameAndALockedOneRefuses) {
  g_CurrentLevel = 9;  // page 1
  Open();
  Click("level3");  // level 11, unlocked
  EXPECT_EQ(PendingScreen(), L"game");
  EXPECT_EQ(g_CurrentLevel, 11);
  screen.TakePendingEvent();
  // Index 10 is level 11, the one just started. The page is then built again so that its button
  // picks up the new lock.
  g_LevelUnlocked[10] = 0;
  screen.BuildPage();
  PointAway();
  Click("level3");  // now locked
  EXPECT_EQ(PendingScreen(), L"");
  // Still 11 from the first click; a refused click does not write the level.
  EXPECT_EQ(g_CurrentLevel, 11);
  Click("level5");  // level 13, locked
  EXPECT_EQ(PendingScreen(), L"");
}

TEST_F(SelectLevelStateTest, BackClearsTheLevelAndKeepsThePage) {
  // (20 - 1) / 8 gives page 2. Back then sets the level to 0, and opening with 0 keeps that page.
  g_CurrentLevel = 20;
  Open();
  Tap(kKeyBack);
  EXPECT_EQ(PendingScreen(), L"selectcharacter");
  EXPECT_EQ(g_CurrentLevel, 0);
  screen.TakePendingEvent();
  Reopen();
  EXPECT_EQ(screen.GetPage(), 2);
  Click("back");
  EXPECT_EQ(PendingScreen(), L"selectcharacter");
}

TEST_F(SelectLevelStateTest, TheCharacterWalksAgainAndAgain) {
  g_SelectedCharacter = 6;
  Open();
  auto* character = dynamic_cast<Ostrel::ImageComponent*>(screen.GetUI()->FindComponent("char"));
  ASSERT_NE(character, nullptr);
  EXPECT_EQ(character->GetTexture(), Record(CHARACTERS[6].sheet));
  Run(1000 + 14550);
  // An effect still attached after this time means the character has not stopped for good.
  EXPECT_GT(character->GetEffectCount(), 0u);
  Run(1200);
  EXPECT_LT(character->x, 0.0f);
  EXPECT_GT(character->x, -800.0f);
}

TEST_F(SelectLevelStateTest, LeaveReleasesWhatEnterTook) {
  // SetUp does not enter the screen here, so this baseline is free of its references.
  const std::vector<int32_t> before = AllReferences();
  const Holdings held = Held();
  for (int trip = 0; trip < 3; ++trip) {
    Open();
    EXPECT_GT(References(L"PD_OP_L_DISPLAY"), 0);
    // Turning the page builds the buttons anew, so the references of two pages have to be given
    // back on leaving.
    Click("forward");
    LeaveScreen();
    EXPECT_EQ(AllReferences(), before);
    EXPECT_TRUE(Held() == held);
    EXPECT_EQ(screen.GetUI()->GetCount(), 0u);
  }
}

// The character chosen on the character selection walks the level selection and goes into the game.
TEST_F(SelectLevelStateTest, ChosenCharacterIsCarriedIntoTheGame) {
  SelectCharacterState characters;
  EnterScreen(&characters);
  Run(800);
  PointAtComponent("furnace4");
  PointAtComponent("furnace4", true);
  // Long enough for the whole sequence from the click on the furnace to the request.
  Run(4200);
  ASSERT_EQ(PendingScreen(), L"selectlevel");
  LeaveScreen();
  g_CurrentLevel = 1;
  Open();
  auto* character = dynamic_cast<Ostrel::ImageComponent*>(screen.GetUI()->FindComponent("char"));
  ASSERT_NE(character, nullptr);
  EXPECT_EQ(character->GetTexture(), Record(CHARACTERS[4].sheet));
  Click("level1");
  EXPECT_EQ(PendingScreen(), L"game");
  EXPECT_EQ(g_SelectedCharacter, 4);
  EXPECT_EQ(g_CurrentLevel, 1);
}

}  // namespace
}  // namespace Testing
