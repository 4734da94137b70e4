// The options screen: the switches' round trip to the profile, the pages and the way back, the
// high-score rows, the credits text and its scroll, and Leave giving back what Enter took.

#include "frontend/OptionsState.h"

#include <string>
#include <vector>

#include "engine/render/TextSprite.h"
#include "engine/render/TextureManager.h"
#include "engine/util/StringUtil.h"
#include "frontend/MainMenuFixture.h"
#include "frontend/SettingsComponent.h"
#include "frontend/TextEscape.h"
#include "game/GameGlobals.h"
#include "game/HighscoreTable.h"

namespace {

// A single & starts a colour code in these texts, as in &Y and &W, so a literal one is written
// twice. Each & is doubled on its own, even beside another: "&&Y" holds two and comes out as
// "&&&&Y".
TEST(TextEscapeTest, DoublesEveryAmpersand) {
  const struct {
    const wchar_t* in;
    const wchar_t* out;
  } cases[] = {{L"", L""},        {L"Bob", L"Bob"},   {L"&", L"&&"},
               {L"A&B", L"A&&B"}, {L"&&Y", L"&&&&Y"}, {L"\u00e9&\u65e5", L"\u00e9&&\u65e5"}};
  for (const auto& c : cases) EXPECT_EQ(EscapeColorCodes(c.in), c.out) << c.in;
}

// One OptionsState object serves the whole test, so it can go through several rounds of Enter and
// Leave and carry state from one to the next. As a member it is still alive when TearDown leaves
// it.
class OptionsStateTest : public Testing::MainMenuFixture {
 public:
  void SetUp() override {
    MainMenuFixture::SetUp();
    scratch_.Texture("PD_OP_WINDOW_01", 512, 256, 0xFFFFFFFF);
    const struct {
      const char* key;
      const wchar_t* text;
    } labels[] = {{"LABEL_NOTIF_OPTIONS", L"OPTIONS"},
                  {"LABEL_HIGHSCORE", L"HISCORES"},
                  {"LABEL_CREDITS", L"CREDITS"},
                  {"LABEL_MUSIC", L"MUSIC"},
                  {"LABEL_SOUNDFX", L"SOUND"},
                  {"LABEL_HELPERS", L"HINTS"},
                  {"LABEL_ON", L"ON"},
                  {"LABEL_OFF", L"OFF"}};
    for (const auto& label : labels) Ostrel::Labels::GetInstance()->SetLabel(label.key, label.text);
    // Enter picks its first page by this global; a 1 left by an earlier test would open the high
    // scores instead of the settings.
    g_OpenOptionsOnHiscores = 0;
    // Destroyed first, so that rows inserted by an earlier test do not carry over into this table.
    HighscoreTable::DestroyInstance();
    HighscoreTable::GetInstance()->Load();  // as at start-up: the default table
  }
  void TearDown() override {
    // The base goes first because it may still have to leave the screen, and the table stays in
    // place until that is done.
    MainMenuFixture::TearDown();
    HighscoreTable::DestroyInstance();
    g_OpenOptionsOnHiscores = 0;
  }

  // The pointer is parked before the wait so that it rests on no element. With the frame PointAway
  // runs, this takes 151 * 16 = 2416 ms, long enough for the fade-ins to end, after which the
  // screen answers the pointer.
  void EnterSettled() {
    EnterScreen(&options_);
    PointAway();
    Frames(150);
  }
  // Gives null for an unknown component, so a test that uses the result without a check relies on
  // the name being right.
  Ostrel::SpriteBase* Sprite(const std::string& component) {
    Ostrel::ComponentBase* found = options_.GetUI()->FindComponent(component);
    return found ? found->GetSprite() : nullptr;
  }
  Ostrel::TextSprite* Text(const std::string& component) {
    // Null both for a missing component and for a sprite that holds no text, since dynamic_cast
    // passes a null pointer through.
    return dynamic_cast<Ostrel::TextSprite*>(Sprite(component));
  }
  // A point inside the component's sprite.
  void ClickOn(const std::string& name) {
    Ostrel::SpriteBase* sprite = Sprite(name);
    ASSERT_NE(sprite, nullptr) << name;
    // For a sprite 100 wide the click lands 40 to the right of x on the back furnace and 50 on the
    // others.
    const float x = sprite->x + (name == "back" ? sprite->GetWidth() * 0.4f : sprite->GetWidth() * 0.5f);
    PointAt(x, sprite->y, true);
  }
  std::vector<std::string> Visible(std::initializer_list<const char*> names) {
    std::vector<std::string> shown;
    for (const char* name : names) {
      // A missing component counts as hidden, so an empty result does not prove that the
      // components exist.
      Ostrel::SpriteBase* sprite = Sprite(name);
      if (sprite && sprite->IsVisible()) shown.push_back(name);
    }
    return shown;
  }

  OptionsState options_;
};

TEST_F(OptionsStateTest, SwitchesShowTheProfileAndRoundTripThroughIt) {
  // Set before Enter, which is when the switches take their values from the profile. Music is left
  // alone and so starts as ON.
  SetSoundMuted(1);
  SetHelpersOff(1);
  EnterSettled();
  // In a switch 0 is ON and 1 is OFF. g_MusicOn and g_SoundOn have the opposite sense, so their
  // lambdas turn the value round, while g_HelpersOff already counts the same way.
  const struct {
    const char* value;
    int32_t atEnter;
    int (*stored)();
  } switches[] = {
      {"musicv", 0, [] { return g_MusicOn ? 0 : 1; }},
      {"soundfxv", 1, [] { return g_SoundOn ? 0 : 1; }},
      {"helpersv", 1, [] { return static_cast<int>(g_HelpersOff); }},
  };
  for (const auto& s : switches) {
    SCOPED_TRACE(s.value);
    auto* value = dynamic_cast<SettingsComponent*>(options_.GetUI()->FindComponent(s.value));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->GetSelected(), s.atEnter);
    EXPECT_EQ(value->GetText(), s.atEnter == 0 ? L"ON" : L"OFF");
    int expected = s.atEnter;
    // Two clicks test both directions and bring the switch back to where it began: helpersv goes
    // 1, 0, 1.
    for (int click = 0; click < 2; ++click) {
      ClickOn(s.value);
      expected = 1 - expected;
      EXPECT_EQ(value->GetSelected(), expected);
      EXPECT_EQ(value->GetText(), expected == 0 ? L"ON" : L"OFF");
      EXPECT_EQ(s.stored(), expected);
      // What the file now holds.
      g_SoundOn = 7;
      g_MusicOn = 7;
      g_HelpersOff = 7;
      // The click's values were overwritten with 7, so the load has to bring them back from the
      // saved profile. It also restores the two switches that this round is not about.
      LoadPlayerConfig();
      EXPECT_EQ(s.stored(), expected);
    }
    EXPECT_EQ(options_.GetPage(), OptionsState::Page::kSettings);
    EXPECT_EQ(PendingScreen(), L"");
  }
}

TEST_F(OptionsStateTest, PagesAndTheWayBack) {
  const char* const settings[] = {"music", "musicv", "soundfx", "soundfxv", "helpers", "helpersv", "credits"};
  EnterSettled();
  EXPECT_EQ(options_.GetPage(), OptionsState::Page::kSettings);
  EXPECT_EQ(Text("header")->GetText(), L"OPTIONS");
  for (const char* name : settings) EXPECT_TRUE(Sprite(name)->IsVisible()) << name;
  // The first and the last row stand for all ten.
  EXPECT_TRUE(Visible({"score0", "score9"}).empty());
  // The credits text is a child sprite of the group and not a component, so it is reached through
  // FindChild.
  Ostrel::SpriteBase* credits = Sprite("creditsgroup")->FindChild("creditstext");
  EXPECT_FALSE(credits->IsVisible());

  // Credits, then the back furnace returns to the settings page.
  ClickOn("credits");
  EXPECT_EQ(options_.GetPage(), OptionsState::Page::kCredits);
  EXPECT_EQ(Text("header")->GetText(), L"CREDITS");
  EXPECT_TRUE(credits->IsVisible());
  for (const char* name : settings) EXPECT_FALSE(Sprite(name)->IsVisible()) << name;
  // 80 frames are 1280 ms, which lets the new page's fade-ins end; until then a click on the
  // furnace would not be picked up.
  Frames(80);
  ClickOn("back");
  EXPECT_EQ(options_.GetPage(), OptionsState::Page::kSettings);
  EXPECT_EQ(PendingScreen(), L"");
  EXPECT_FALSE(credits->IsVisible());
  Frames(80);

  // From the settings page the back furnace leads to the main menu.
  ClickOn("back");
  EXPECT_EQ(PendingScreen(), L"mainmenu");
}

// The key goes to the main menu even from the credits, where the back furnace only returns to the
// settings, and it leaves the page as it was.
TEST_F(OptionsStateTest, BackKeyLeavesFromEveryPage) {
  for (OptionsState::Page page :
       {OptionsState::Page::kSettings, OptionsState::Page::kHiscores, OptionsState::Page::kCredits}) {
    EnterSettled();
    options_.ShowPage(page);
    Tap(kKeyBack);
    EXPECT_EQ(PendingScreen(), L"mainmenu");
    EXPECT_EQ(options_.GetPage(), page);
    LeaveScreen();
    // The same screen object is entered again, and a request left from this round could satisfy
    // the check in the next one.
    options_.SetPendingEvent(nullptr);
  }
}

TEST_F(OptionsStateTest, HiscoreFurnaceOpensTheHiscorePageOnce) {
  g_OpenOptionsOnHiscores = 1;
  EnterSettled();
  EXPECT_EQ(options_.GetPage(), OptionsState::Page::kHiscores);
  EXPECT_EQ(Text("header")->GetText(), L"HISCORES");
  EXPECT_EQ(Visible({"score0", "score9"}).size(), 2u);
  EXPECT_FALSE(Sprite("musicv")->IsVisible());
  // Opened this way, the page has a back furnace that leads straight to the main menu and not to
  // the settings page, as it does from the credits.
  ClickOn("back");
  EXPECT_EQ(PendingScreen(), L"mainmenu");
  LeaveScreen();
  // The flag serves one visit: it is 0 again after Leave, so the second Enter opens the settings.
  EXPECT_EQ(g_OpenOptionsOnHiscores, 0);
  options_.SetPendingEvent(nullptr);
  EnterSettled();
  EXPECT_EQ(options_.GetPage(), OptionsState::Page::kSettings);
}

// The high-score page is the way to the score service's login (and where the login leads back).
TEST_F(OptionsStateTest, TheHiscorePageLeadsToTheLogin) {
  // This label is not among those of SetUp and has to be there before Enter.
  Ostrel::Labels::GetInstance()->SetLabel("LABEL_LOGIN", L"LOGIN");
  EnterSettled();
  EXPECT_FALSE(Sprite("login")->IsVisible());
  options_.ShowPage(OptionsState::Page::kCredits);
  // Waits out the fade-ins, so that a hidden login means it does not belong to this page and is
  // not merely late.
  Frames(80);
  EXPECT_FALSE(Sprite("login")->IsVisible());
  options_.ShowPage(OptionsState::Page::kHiscores);
  Frames(80);
  ASSERT_TRUE(Sprite("login")->IsVisible());
  EXPECT_EQ(Text("login")->GetText(), L"LOGIN");
  // Centred under the table.
  PointAt(Sprite("login")->x, Sprite("login")->y, true);
  EXPECT_EQ(PendingScreen(), L"login");
  // The first request of the switch stands.
  ClickOn("back");
  EXPECT_EQ(PendingScreen(), L"login");
}

TEST_F(OptionsStateTest, PageElementsFadeInAfterTheDelay) {
  EnterSettled();
  options_.ShowPage(OptionsState::Page::kCredits);
  Ostrel::TextSprite* header = Text("header");
  EXPECT_FLOAT_EQ(header->GetAlpha(), 0.0f);
  // With the 1 ms that Frame adds, the header is checked at 591 ms, still within the delay, and
  // then at 591 + 1001 = 1592 ms, when the fade is complete. Update is given just 1 ms each time,
  // so the fade has to follow the clock and not the frame time.
  clock_.Advance(590);
  Frame(1);
  EXPECT_FLOAT_EQ(header->GetAlpha(), 0.0f);
  clock_.Advance(1000);
  Frame(1);
  EXPECT_FLOAT_EQ(header->GetAlpha(), 1.0f);
  options_.ShowPage(OptionsState::Page::kSettings);
  clock_.Advance(1200);
  Frame(1);
  // A switch's value rests at 0.6 when the pointer is elsewhere, while its caption rests at full
  // alpha; the fade ends at each one's own level.
  EXPECT_FLOAT_EQ(Text("musicv")->GetAlpha(), 0.6f);
  EXPECT_FLOAT_EQ(Text("music")->GetAlpha(), 1.0f);
}

TEST_F(OptionsStateTest, HiscoreRowsShowTheTable) {
  HighscoreTable* table = HighscoreTable::GetInstance();
  const std::string wide = "Zo\xc3\xab \xe6\x97\xa5\xe6\x9c\xac";  // Zoë 日本
  // The rank is looked up anew for each insert, because the rows before it may have moved the
  // others down.
  table->Insert(table->FindRank(999999), "ABC", 999999);
  table->Insert(table->FindRank(999999), "Tie", 999999);  // a tie ranks below
  table->Insert(table->FindRank(888888), "A&B", 888888);
  table->Insert(table->FindRank(777777), wide, 777777);
  // A name of 40 letters may be shortened on its way to the screen, so only the start of its row
  // is spelled out below; the loop compares the rest with what the table kept.
  table->Insert(table->FindRank(666666), std::string(40, 'W'), 666666);
  const std::vector<HighscoreEntry> rows = table->GetEntries();
  ASSERT_EQ(rows.size(), 10u);
  // The rows are filled during Enter, so no frame has to run before they are read.
  EnterScreen(&options_);
  for (size_t i = 0; i < rows.size(); ++i) {
    Ostrel::TextSprite* text = Text("score" + std::to_string(i));
    ASSERT_NE(text, nullptr) << i;
    // The rows run down evenly around the middle: row 0 is at 180 and row 9 at 180 - 360 = -180.
    EXPECT_FLOAT_EQ(text->y, 180.0f - 40.0f * static_cast<float>(i));
    // Only the name is escaped; the &Y and &W around it have to stay single to work as colour
    // codes.
    EXPECT_EQ(text->GetText(), L"&Y" + EscapeColorCodes(Ostrel::ToWide(rows[i].name)) + L"&W - " +
                                   std::to_wstring(rows[i].score));
  }
  EXPECT_EQ(Text("score0")->GetText(), L"&YABC&W - 999999");
  EXPECT_EQ(Text("score1")->GetText(), L"&YTie&W - 999999");
  EXPECT_EQ(Text("score2")->GetText(), L"&YA&&B&W - 888888");
  EXPECT_EQ(Text("score3")->GetText(), L"&YZo\u00eb \u65e5\u672c&W - 777777");
  EXPECT_EQ(Text("score4")->GetText().substr(0, 4), L"&YWW");
  EXPECT_EQ(OptionsState::HiscoreRowText("ABC", 120), L"&YABC&W - 120");
  // The name alone doubles to 600 characters, so the limit of 127 shows that the finished row is
  // cut, colour codes and score included.
  EXPECT_LE(OptionsState::HiscoreRowText(std::string(300, '&'), 1).size(), 127u);
}

TEST_F(OptionsStateTest, CreditsTextAndScroll) {
  const std::wstring expected =
      L"&YCreated By&W\nThe Furnace Crew\nBoilerplate Bob\nLady Lever\n\n"
      L"&YMusic && Sound&W\nThe Steam Organ Society\nPiston Pete\n\n"
      L"&YTesters/QA&W\nThe Night Shift\nRivet Rita\nCog Cooper\nSprocket Sue\n\n"
      L"&YSpecial Thanks&W\nEveryone on the factory floor\nand you, for playing!";
  EXPECT_EQ(OptionsState::CreditsText(), expected);
  EnterSettled();
  Ostrel::SpriteBase* group = Sprite("creditsgroup");
  auto* text = dynamic_cast<Ostrel::TextSprite*>(group->FindChild("creditstext"));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetText(), expected);
  EXPECT_FLOAT_EQ(text->GetTextScale(), 0.6f);
  // The group clips and moves while the text is its child, so the scroll is read from the group's
  // y.
  EXPECT_TRUE(group->clipEnabled);
  EXPECT_FLOAT_EQ(group->clipWidth, 400.0f);
  EXPECT_FLOAT_EQ(group->clipHeight, 400.0f);

  options_.ShowPage(OptionsState::Page::kCredits);
  // From the start at -200 the group rises by 1000 * 0.05 = 50 units, to -150.
  Frames(100, 10.0);  // 1000 ms at 0.05 units per ms
  EXPECT_NEAR(group->y, -150.0f, 1.0f);
  // Another 25000 ms would add 1250 units and end at 1100, so a y below 1000 shows that the scroll
  // has started over.
  Frames(2500, 10.0);  // past the top: back to the start
  EXPECT_LT(group->y, 1000.0f);
  EXPECT_GE(group->y, -200.0f);
  // Leaving the page puts the group back at its start and stops it, so the next visit does not
  // begin in the middle.
  options_.ShowPage(OptionsState::Page::kSettings);
  EXPECT_FLOAT_EQ(group->y, -200.0f);
  EXPECT_FLOAT_EQ(group->velocityY, 0.0f);
}

TEST_F(OptionsStateTest, PointerOverWindowOrHeaderHoversNothing) {
  EnterSettled();
  ClickOn("credits");
  Frames(10);
  // The pointer already rests where the switch will appear, so the page changes underneath it.
  PointAt(Sprite("musicv")->x + 1.0f, Sprite("musicv")->y);
  options_.ShowPage(OptionsState::Page::kSettings);
  Frames(80);  // the fade-ins have ended: the pointer picks again
  // Still over the value, which belongs to the music entry: the target is kMusic.
  PointAt(Sprite("musicv")->x + 5.0f, Sprite("musicv")->y);
  EXPECT_EQ(options_.GetHoverTarget(), OptionsState::kMusic);
  PointAt(Sprite("header")->x, Sprite("header")->y);
  EXPECT_EQ(options_.GetHoverTarget(), OptionsState::kNone);
  // The value was left: back to its normal alpha.
  EXPECT_FLOAT_EQ(Text("musicv")->GetAlpha(), 0.6f);
  PointAt(Sprite("window")->x + 10.0f, Sprite("window")->y + 220.0f);
  EXPECT_EQ(options_.GetHoverTarget(), OptionsState::kNone);
}

TEST_F(OptionsStateTest, LeaveGivesBackEveryTextureAndSound) {
  Ostrel::TextureManager* textures = Ostrel::TextureManager::GetInstance();
  Ostrel::SoundManager* sounds = Ostrel::SoundManager::GetInstance();
  // Starting counts are taken instead of zero, since the fixture may hold references of its own.
  const int liveBefore = textures->GetLiveTextureCount();
  const int refsBefore = textures->GetReferenceCount();
  const int soundsBefore = sounds->GetLoadedSoundCount();
  // The second visit shows that the screen can be entered again after Leave and that nothing adds
  // up between visits.
  for (int visit = 0; visit < 2; ++visit) {
    EnterScreen(&options_);
    // Enter must have taken something, or the equal counts after Leave would prove nothing.
    EXPECT_GT(textures->GetLiveTextureCount(), liveBefore);
    Frames(260);
    // Emptied just before Leave, so the two counts below cover what Leave itself does.
    sounds_.clear();
    LeaveScreen();
    EXPECT_EQ(CountSound("-15"), 1u);
    EXPECT_EQ(CountSound("-16"), 1u);
    EXPECT_EQ(textures->GetLiveTextureCount(), liveBefore);
    EXPECT_EQ(textures->GetReferenceCount(), refsBefore);
    EXPECT_EQ(sounds->GetLoadedSoundCount(), soundsBefore);
    EXPECT_EQ(options_.GetUI()->GetCount(), 0u);
    EXPECT_EQ(options_.GetHoverTarget(), -1);
  }
}

}  // namespace
