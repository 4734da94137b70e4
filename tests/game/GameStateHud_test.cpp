// The HUD and the level timer on an entered level: what each element shows, how changes pop,
// the slide-ins, and the countdown's warnings.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/AnimationSprite.h"
#include "engine/render/TextureSprite.h"
#include "game/DobsLabelComponent.h"
#include "game/GameStateScreenFixture.h"
#include "game/GridCell.h"
#include "game/SoundId.h"

namespace {

class GameStateHudTest : public Testing::GameStateScreenFixture {
 protected:
  Ostrel::SpriteBase* HudChild(const char* name) {
    auto* frame = game_->GetUI()->FindComponent("hudframe");
    return frame ? frame->GetSprite()->FindChild(name) : nullptr;
  }
  Ostrel::SpriteBase* Component(const char* component) {
    auto* found = game_->GetUI()->FindComponent(component);
    return found ? found->GetSprite() : nullptr;
  }
  void Give(int32_t type) {
    GridCell cell{};
    cell.type = type;
    game_->GetPlayer()->ApplyPickup(cell);
  }
  // Plays until the level is lost, noting whether the hurry notice ever showed.
  bool PlayToTheEnd() {
    bool hurry = false;
    auto* notice = dynamic_cast<DobsLabelComponent*>(game_->GetUI()->FindComponent("notif_hurry"));
    for (int i = 0; i < 10000 && game_->GetPhase() == GamePhase::Playing; ++i) {
      GameStateScreenFixture::Frame();
      hurry = hurry || (notice && notice->IsShowing());
    }
    return hurry;
  }
};

TEST(GameStateHudTexts, AmmoTimeAndWeaponSprites) {
  const std::pair<int32_t, const wchar_t*> ammo[] = {{0, L"00"}, {7, L"07"}, {12, L"12"}, {123, L"123"}};
  for (const auto& [value, text] : ammo) EXPECT_EQ(AmmoText(value), text) << value;
  const std::pair<double, const wchar_t*> times[] = {
      {120000.0, L"2:00"}, {119984.0, L"1:59"}, {65500.0, L"1:05"}, {400.0, L"0:00"}, {600000.0, L"10:00"}};
  for (const auto& [ms, text] : times) EXPECT_EQ(TimeText(ms), text) << ms;
  const std::pair<int32_t, const wchar_t*> weapons[] = {
      {0, L""}, {1, L"ID_P_FART"}, {6, L"ID_P_ROCKET"}, {7, L"ID_P_BOMB"}, {9, L"ID_P_PARABOMB"},
      {2, L""}, {-1, L""}};
  for (const auto& [weapon, sprite] : weapons) EXPECT_EQ(HudWeaponSprite(weapon), sprite) << weapon;
}

TEST_F(GameStateHudTest, TheHudShowsThePlayersValuesAndPopsEachChange) {
  WriteLevel(13, "TIME 120\n");
  g_SelectedCharacter = 0;
  Enter(13);
  // Built hidden; the level's full time waits in the time frame during the intro.
  EXPECT_FALSE(Component("timeframe")->IsVisible());
  EXPECT_EQ(TimeText(), L"2:00");
  ASSERT_NE(HudChild("portrait"), nullptr);
  auto* portrait = dynamic_cast<Ostrel::TextureSprite*>(HudChild("portrait"));
  ASSERT_NE(portrait, nullptr);
  EXPECT_EQ(portrait->GetSpriteDef().name, L"ID_IDLE");
  EXPECT_FLOAT_EQ(portrait->GetWidth(), 32.0f);
  EXPECT_FLOAT_EQ(portrait->x, -110.0f);
  EXPECT_EQ(HudText("score")->GetText(), L"0");
  EXPECT_EQ(HudText("ammo")->GetText(), L"00");
  auto* weapon = dynamic_cast<Ostrel::AnimationSprite*>(HudChild("weapon"));
  ASSERT_NE(weapon, nullptr);
  EXPECT_FALSE(weapon->IsVisible());
  Ostrel::SpriteBase* scaffold = HudChild("scaffold");
  ASSERT_NE(scaffold, nullptr);
  EXPECT_FLOAT_EQ(scaffold->y, 58.0f);
  auto* count = dynamic_cast<Ostrel::TextSprite*>(scaffold->FindChild("count"));
  ASSERT_NE(count, nullptr);
  EXPECT_NEAR(count->GetColor().r, 169.0f / 255.0f, 1e-6);
  auto* level = dynamic_cast<Ostrel::TextSprite*>(game_->GetUI()->FindComponent("level"));
  ASSERT_NE(level, nullptr);
  EXPECT_NE(level->GetText().find(L" 13"), std::wstring::npos);
  // The HUD frame became visible at the first refresh and slides in from above.
  Ostrel::SpriteBase* hud = Component("hudframe");
  EXPECT_TRUE(hud->IsVisible());
  EXPECT_EQ(hud->GetEffectCount(), 1u);

  // A rocket: the weapon sprite shows it and pops; the ammunition pops to "03".
  Give(ROCKET);
  game_->RefreshHud(0.0);
  EXPECT_TRUE(weapon->IsVisible());
  EXPECT_EQ(weapon->GetSpriteDef().name, L"ID_P_ROCKET");
  EXPECT_EQ(weapon->GetEffectCount(), 1u);
  EXPECT_EQ(HudText("ammo")->GetText(), L"03");
  EXPECT_EQ(HudText("ammo")->GetEffectCount(), 1u);
  // The same weapon with new rounds changes only the ammunition text.
  weapon->ClearEffects();
  Give(ROCKET);
  game_->RefreshHud(0.0);
  EXPECT_EQ(weapon->GetEffectCount(), 0u);
  EXPECT_EQ(HudText("ammo")->GetText(), L"06");
  // The score, also below zero and past seven digits.
  for (const auto& [score, text] :
       {std::pair{1234, L"1234"}, std::pair{-256, L"-256"}, std::pair{10000998, L"10000998"}}) {
    game_->GetPlayer()->AddScore(score - game_->GetPlayer()->GetScore());
    game_->RefreshHud(0.0);
    EXPECT_EQ(HudText("score")->GetText(), text);
  }
  EXPECT_EQ(game_->GetShownScore(), 10000998);
}

TEST_F(GameStateHudTest, FramesSlideInOnceAndTheScaffoldIconFollowsTheCount) {
  WriteLevel(13, "TIME 100\n");
  Enter(13);
  GameStateTestAccess::SetPhase(*game_, GamePhase::Playing);
  GameStateScreenFixture::Frame();
  Ostrel::SpriteBase* time = Component("timeframe");
  EXPECT_TRUE(time->IsVisible());
  EXPECT_EQ(time->GetEffectCount(), 1u);
  EXPECT_EQ(TimeText(), L"1:39");
  clock_.Advance(2000);
  Frames(2);
  EXPECT_EQ(time->GetEffectCount(), 0u);
  EXPECT_EQ(Component("hudframe")->GetEffectCount(), 0u);

  Ostrel::SpriteBase* scaffold = HudChild("scaffold");
  const std::pair<int32_t, float> counts[] = {{3, 0.0f}, {0, 58.0f}, {1, 0.0f}, {-1, 58.0f}};
  for (const auto& [count, y] : counts) {
    game_->ShowScaffoldCount(count);
    clock_.Advance(300);
    GameStateScreenFixture::Frame();
    EXPECT_FLOAT_EQ(scaffold->y, y) << count;
  }
  EXPECT_EQ(dynamic_cast<Ostrel::TextSprite*>(scaffold->FindChild("count"))->GetText(), L"1");

  // The restart keeps the HUD: nothing slides in again; the time shows the level's full time.
  game_->RestartLevel();
  EXPECT_EQ(time->GetEffectCount(), 0u);
  EXPECT_EQ(Component("hudframe")->GetEffectCount(), 0u);
  EXPECT_EQ(TimeText(), L"1:40");
}

// The countdown's warnings: the hurry notice at 0:30, the fast clock from 0:30 to 0:10, and one
// alarm for each second from 10 down to 0. Every level judges its seconds by its own start.
TEST_F(GameStateHudTest, TheCountdownWarnsOncePerSecond) {
  struct Case {
    int seconds;
    bool hurry;
    size_t fastClocks;
    size_t alarms;
  };
  const Case cases[] = {{35, true, 1, 11}, {31, true, 1, 11}, {30, false, 0, 11}, {5, false, 0, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    WriteLevel(13, "TIME " + std::to_string(c.seconds) + "\n");
    Enter(13);
    RecordSounds();
    sounds_.clear();
    GameStateTestAccess::SetPhase(*game_, GamePhase::Playing);
    EXPECT_EQ(PlayToTheEnd(), c.hurry);
    EXPECT_EQ(game_->GetPhase(), GamePhase::GameOver);
    EXPECT_EQ(CountSound("+" + std::to_string(SOUND_FASTCLOCK) + "L"), c.fastClocks);
    EXPECT_EQ(CountSound("+" + std::to_string(SOUND_ALARM)), c.alarms);
    EXPECT_EQ(LoopsSounding(SOUND_FASTCLOCK), 0);
    EXPECT_EQ(CountSound("+" + std::to_string(SOUND_TIMEUP)), 1u);
    game_->Leave();
    entered_ = false;
  }
}

// The fast clock stops as the count reaches 0:10, while the level still runs.
TEST_F(GameStateHudTest, TheFastClockStopsAtTenSeconds) {
  WriteLevel(13, "TIME 35\n");
  Enter(13);
  RecordSounds();
  GameStateTestAccess::SetPhase(*game_, GamePhase::Playing);
  while (game_->GetTimeLeft() > 20000.0) GameStateScreenFixture::Frame();
  EXPECT_EQ(LoopsSounding(SOUND_FASTCLOCK), 1);
  while (game_->GetTimeLeft() >= 12000.0) GameStateScreenFixture::Frame();
  EXPECT_EQ(TimeText(), L"0:11");
  EXPECT_EQ(LoopsSounding(SOUND_FASTCLOCK), 1);
  while (game_->GetTimeLeft() >= 11000.0) GameStateScreenFixture::Frame();
  EXPECT_EQ(TimeText(), L"0:10");
  EXPECT_EQ(LoopsSounding(SOUND_FASTCLOCK), 0);
  EXPECT_EQ(CountSound("+" + std::to_string(SOUND_ALARM)), 1u);
  EXPECT_EQ(game_->GetPhase(), GamePhase::Playing);
}

// During the time bonus the display counts down through 0:30 and 0:10 without a warning: no
// hurry notice, no fast clock, no alarm.
TEST_F(GameStateHudTest, TheTimeBonusCountsDownInSilence) {
  WriteLevel(13, "TIME 100\n");
  Enter(13);
  RecordSounds();
  GameStateTestAccess::SetPhase(*game_, GamePhase::Playing);
  GameStateTestAccess::SetTimeLeft(*game_, 45500.0);
  GameStateTestAccess::SetLastShownSecond(*game_, 46);
  game_->OnLevelWon();
  sounds_.clear();
  game_->UpdateTimer(0.0);
  auto* hurry = dynamic_cast<DobsLabelComponent*>(game_->GetUI()->FindComponent("notif_hurry"));
  bool hurried = false;
  std::vector<std::wstring> shown{TimeText()};
  for (int i = 0; i < 200 && game_->GetTimeLeft() > 0.0; ++i) {
    GameStateScreenFixture::Frame();
    hurried = hurried || hurry->IsShowing();
    if (shown.empty() || shown.back() != TimeText()) shown.push_back(TimeText());
  }
  EXPECT_EQ(shown, (std::vector<std::wstring>{L"0:45", L"0:35", L"0:25", L"0:15", L"0:05", L"0:00"}));
  EXPECT_FALSE(hurried);
  EXPECT_EQ(CountSound("+" + std::to_string(SOUND_FASTCLOCK) + "L"), 0u);
  EXPECT_EQ(CountSound("+" + std::to_string(SOUND_ALARM)), 0u);
  EXPECT_EQ(CountSound("-" + std::to_string(SOUND_SCORE)), 1u);  // the bonus loop ends at 0
}

// A player without a weapon (the new player of a restart) shows no weapon icon.
TEST_F(GameStateHudTest, NoWeaponHidesTheWeaponIcon) {
  WriteLevel(13, "TIME 100\n");
  Enter(13);
  Give(BOMB);
  game_->RefreshHud(0.0);
  Ostrel::SpriteBase* weapon = HudChild("weapon");
  ASSERT_TRUE(weapon->IsVisible());
  game_->RestartLevel();
  ASSERT_EQ(game_->GetPlayer()->GetWeapon(), Player::kNoWeapon);
  game_->RefreshHud(0.0);
  EXPECT_FALSE(weapon->IsVisible());
  EXPECT_EQ(HudText("ammo")->GetText(), L"00");
}

// A level whose time is 0 ends on the first update of play.
TEST_F(GameStateHudTest, NoTimeEndsTheLevelOnTheFirstUpdate) {
  WriteLevel(13, "TIME 1\n");
  Enter(13);
  GameStateTestAccess::SetTimeLeft(*game_, 0.0);
  GameStateTestAccess::SetPhase(*game_, GamePhase::Playing);
  GameStateScreenFixture::Frame();
  EXPECT_EQ(game_->GetPhase(), GamePhase::GameOver);
  EXPECT_EQ(game_->GetPlayer()->GetScore(), -256);
}

}  // namespace
