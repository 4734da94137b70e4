// The main menu: what the pointer hovers and what a click does, the "back" key, the switches'
// round trip to the profile, the links' addresses, the pipes' launches, and Leave giving back
// what Enter took.

#include "frontend/MainMenuState.h"

#include <functional>
#include <map>

#include "engine/render/ColorSprite.h"
#include "engine/render/SceneManager.h"
#include "engine/render/TextureManager.h"
#include "engine/ui/ImageComponent.h"
#include "frontend/MainMenuFixture.h"
#include "game/DobsLabelComponent.h"
#include "game/GameGlobals.h"

namespace {

// Runs the main menu through simulated pointer moves, key taps and frames, and checks hover
// targets, pending switches, opened links, recorded sounds and the stored profile. The tests first
// let the slides end where positions matter, then aim at points computed from the live sprites. A
// frame lasts 16 ms, so frame counts stand for times: 187 frames are 2992 ms. The sound, music and
// helper switches are globals backed by the player profile, and pending events outlive a click, so
// tests that go through several cases clear both in between.
class MainMenuStateTest : public Testing::MainMenuFixture {
 public:
  // The members are public because the click table's lambdas reach them through a
  // MainMenuStateTest reference. Code in a derived test class may not use protected members
  // through a reference to the base.
  void SetUp() override {
    MainMenuFixture::SetUp();
    // One text does for all captions, as the tests ask only whether a caption is showing.
    for (const char* label :
         {"LABEL_NOTIF_PLAY", "LABEL_NOTIF_OPTIONS", "LABEL_NOTIF_COMMUNITY", "LABEL_HIGHSCORE"})
      Ostrel::Labels::GetInstance()->SetLabel(label, L"Go");
    // Each key has its own address, so the recorded one tells which link was clicked.
    Ostrel::Settings::GetInstance()->LoadText(
        "url_facebook = https://example.org/facebook\n"
        "url_dobs = https://example.org/dobs\n"
        "url_zandor = http://example.org/zandor\n"
        "url_credits = https://example.org/credits\n",
        "test settings");
    // Also reset in TearDown, because a click on "highscore" sets it and it would outlive the
    // test.
    g_OpenOptionsOnHiscores = 0;
    menu_.SetUrlOpenerForTesting([this](const std::string& url) {
      opened_.push_back(url);
      return true;
    });
  }
  void TearDown() override {
    MainMenuFixture::TearDown();
    g_OpenOptionsOnHiscores = 0;
  }

  // Entered, with every slide ended and the pointer away.
  void EnterSettled() {
    EnterScreen(&menu_);
    PointAway();
    // 120 frames are 1920 ms: long enough for the slides, and well before the first pipe launches
    // at about 3000 ms.
    Frames(120);
  }
  // Opens the panel by a direct call, without a click on its furnace, and gives it 640 ms to slide
  // in.
  void OpenPanel(bool options) {
    if (options) {
      menu_.ShowOptionsPanel(true);
    } else {
      menu_.ShowCommunityPanel(true);
    }
    Frames(40);
  }
  Ostrel::SpriteBase* Sprite(const std::string& component) {
    Ostrel::ComponentBase* found = menu_.GetUI()->FindComponent(component);
    // Null for an unknown component. OnComponent and OnChild use the result unchecked, so their
    // names must exist.
    return found ? found->GetSprite() : nullptr;
  }
  // A point on the component's own sprite, off its centre (where an icon may sit).
  Ostrel::Vector3 OnComponent(const std::string& name) {
    Ostrel::SpriteBase* sprite = Sprite(name);
    // x is the sprite's centre, so 0.4 of the width stays inside the right edge: a sprite 200 wide
    // is hit 80 to the right.
    return {sprite->x + sprite->GetWidth() * 0.4f, sprite->y, 0.0f};
  }
  // The centre of a panel's child.
  Ostrel::Vector3 OnChild(const std::string& panel, const std::string& child) {
    Ostrel::SpriteBase* parent = Sprite(panel);
    Ostrel::SpriteBase* sprite = parent->FindChild(child);
    // A child's position is relative to its parent. A panel at (100, -50) with a child at (20, 30)
    // is hit at (120, -20).
    return {parent->x + sprite->x, parent->y + sprite->y, 0.0f};
  }
  // Declaring this overload hides the fixture's version with two floats, which the
  // using-declaration below brings back.
  void PointAt(const Ostrel::Vector3& at, bool click = false) { MainMenuFixture::PointAt(at.x, at.y, click); }
  using MainMenuFixture::PointAt;

  MainMenuState menu_;
  std::vector<std::string> opened_;
};

TEST_F(MainMenuStateTest, HoverAndClickTable) {
  enum Panel { kNoPanel, kOptionsPanel, kCommunityPanel };
  struct Row {
    const char* name;
    Panel panel;
    // "fade" appears twice because the overlay has a target of its own for each panel: 9 over the
    // options and 14 over the community panel.
    int32_t target;
    // Asked after the click, and true when the click had its effect. It takes the fixture as an
    // argument, so the rows need no capture.
    std::function<bool(MainMenuStateTest&)> clicked;
  };
  const std::vector<Row> rows = {
      {"furnace0", kNoPanel, 0, [](auto& t) { return t.menu_.IsOptionsPanelOpen(); }},
      {"furnace1", kNoPanel, 1, [](auto& t) { return t.PendingScreen() == L"selectcharacter"; }},
      {"furnace2", kNoPanel, 2, [](auto& t) { return t.menu_.IsCommunityPanelOpen(); }},
      {"exit", kNoPanel, 3, [](auto& t) { return t.QuitPending(); }},
      {"highscore", kNoPanel, 5,
       [](auto& t) { return t.PendingScreen() == L"optionsstate" && g_OpenOptionsOnHiscores == 1; }},
      {"audio", kOptionsPanel, 6, [](auto&) { return g_SoundOn == 0; }},
      {"music", kOptionsPanel, 7, [](auto&) { return g_MusicOn == 0; }},
      {"helpers", kOptionsPanel, 8, [](auto&) { return g_HelpersOff == 1; }},
      {"fade", kOptionsPanel, 9, [](auto& t) { return !t.menu_.IsOptionsPanelOpen(); }},
      {"facebook", kCommunityPanel, 10,
       [](auto& t) { return t.opened_ == std::vector<std::string>{"https://example.org/facebook"}; }},
      {"dobs", kCommunityPanel, 11,
       [](auto& t) { return t.opened_ == std::vector<std::string>{"https://example.org/dobs"}; }},
      {"zandor", kCommunityPanel, 12,
       [](auto& t) { return t.opened_ == std::vector<std::string>{"http://example.org/zandor"}; }},
      {"credits", kCommunityPanel, 13,
       [](auto& t) { return t.opened_ == std::vector<std::string>{"https://example.org/credits"}; }},
      {"fade", kCommunityPanel, 14, [](auto& t) { return !t.menu_.IsCommunityPanelOpen(); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.name) + " panel " + std::to_string(row.panel));
    // The switch rows expect a click to turn sound, music or helpers off, so each row has to start
    // with them on.
    ResetPlayerConfig();
    g_OpenOptionsOnHiscores = 0;
    opened_.clear();
    EnterSettled();
    if (row.panel != kNoPanel) OpenPanel(row.panel == kOptionsPanel);
    Ostrel::Vector3 at;
    if (row.panel == kNoPanel || std::string(row.name) == "fade") {
      // The overlay is hit at a fixed point, a menu item on its own sprite, and a panel item
      // through the sprite of its panel.
      at = std::string(row.name) == "fade" ? Ostrel::Vector3{0.0f, 300.0f, 0.0f} : OnComponent(row.name);
    } else {
      at = OnChild(row.panel == kOptionsPanel ? "cogwheel_options" : "cogwheel_comm", row.name);
    }
    PointAt(at);
    EXPECT_EQ(menu_.GetHoverTarget(), row.target);
    // Hovering alone must ask for nothing; only the click that follows may.
    EXPECT_EQ(menu_.GetPendingEvent(), nullptr);
    PointAt(at, true);
    EXPECT_TRUE(row.clicked(*this));
    // Takes the switch or quit of this row away, so that the next row can't pass on it.
    screen_->TakePendingEvent();
    LeaveScreen();
  }
}

TEST_F(MainMenuStateTest, PanelItemsDoNothingWhileTheirPanelIsClosed) {
  EnterSettled();
  for (const char* item : {"audio", "music", "helpers"}) {
    // The items exist and have a position while their panel is closed, so the click really goes to
    // where they lie.
    PointAt(OnChild("cogwheel_options", item), true);
    EXPECT_EQ(menu_.GetHoverTarget(), -1) << item;
  }
  for (const char* item : {"facebook", "dobs", "zandor", "credits"}) {
    PointAt(OnChild("cogwheel_comm", item), true);
    EXPECT_EQ(menu_.GetHoverTarget(), -1) << item;
  }
  EXPECT_EQ(g_SoundOn, 1);
  EXPECT_EQ(g_MusicOn, 1);
  // This flag is the other way round: 0 means that the helpers are on.
  EXPECT_EQ(g_HelpersOff, 0);
  EXPECT_TRUE(opened_.empty());
}

TEST_F(MainMenuStateTest, SlidingFurnacesDoNotTakeTheHover) {
  EnterScreen(&menu_);
  Frames(10);  // the furnaces are still sliding in
  Ostrel::SpriteBase* furnace0 = Sprite("furnace0");
  // The point is on the furnace's sprite where it is at this moment, so a miss comes from the
  // sliding and not from the aim.
  PointAt(furnace0->x + 80.0f, furnace0->y);
  EXPECT_EQ(menu_.GetHoverTarget(), -1);
  EXPECT_EQ(menu_.GetHovered(), nullptr);
  // With the 10 frames before, the furnaces have now had 640 ms and stand still.
  Frames(30);
  PointAt(OnComponent("furnace0"));
  EXPECT_EQ(menu_.GetHoverTarget(), 0);
  EXPECT_EQ(menu_.GetHovered(), menu_.GetUI()->FindComponent("furnace0"));
}

TEST_F(MainMenuStateTest, CaptionFollowsTheHoveredFurnace) {
  EnterSettled();
  auto caption = [this](const char* name) {
    // Null also when the component is of another type, which the ASSERT_NE below would show for
    // the first caption.
    return dynamic_cast<DobsLabelComponent*>(menu_.GetUI()->FindComponent(name));
  };
  ASSERT_NE(caption("helper_options"), nullptr);
  PointAt(OnComponent("furnace0"));
  EXPECT_TRUE(caption("helper_options")->IsShowing());
  // Goes straight from one furnace to the next, so the old caption has to close without the
  // pointer leaving first.
  PointAt(OnComponent("furnace1"));
  EXPECT_FALSE(caption("helper_options")->IsShowing());
  EXPECT_TRUE(caption("helper_play")->IsShowing());
  PointAt(OnComponent("highscore"));
  EXPECT_FALSE(caption("helper_play")->IsShowing());
  EXPECT_TRUE(caption("helper_highscore")->IsShowing());
  PointAway();
  EXPECT_FALSE(caption("helper_highscore")->IsShowing());
}

TEST_F(MainMenuStateTest, BackClosesAnOpenPanelElseQuits) {
  EnterSettled();
  PointAt(OnComponent("furnace0"), true);
  ASSERT_TRUE(menu_.IsOptionsPanelOpen());
  // The panel gets 320 ms to open before "back" is tapped.
  Frames(20);
  Tap(kKeyBack);
  EXPECT_FALSE(menu_.IsOptionsPanelOpen());
  EXPECT_FALSE(QuitPending());
  // Again while the overlay fades out: nothing.
  Tap(kKeyBack);
  EXPECT_FALSE(QuitPending());
  // After these 320 ms the fade is over, and "back" means quit again.
  Frames(20);
  Tap(kKeyBack);
  EXPECT_TRUE(QuitPending());
  // The quit just asked for would make the QuitPending() check at the end fail.
  screen_->TakePendingEvent();
  // The community panel closes the same way.
  menu_.ShowCommunityPanel(true);
  Frames(20);
  Tap(kKeyBack);
  EXPECT_FALSE(menu_.IsCommunityPanelOpen());
  EXPECT_FALSE(QuitPending());
}

TEST_F(MainMenuStateTest, SwitchesRoundTripThroughTheProfile) {
  struct Switch {
    const char* item;
    // Hides the differing sense of the flags: sound and music are on when not 0, the helpers when
    // their flag is 0.
    std::function<bool()> isOn;
  } switches[] = {
      {"audio", [] { return g_SoundOn != 0; }},
      {"music", [] { return g_MusicOn != 0; }},
      {"helpers", [] { return g_HelpersOff == 0; }},
  };
  EnterSettled();
  OpenPanel(true);
  for (const Switch& s : switches) {
    SCOPED_TRACE(s.item);
    Ostrel::SpriteBase* button = Sprite("cogwheel_options")->FindChild(s.item);
    ASSERT_NE(button, nullptr);
    // The first click turns the switch off and the second turns it on again, so each switch ends
    // as it began.
    for (bool expectOn : {false, true}) {
      PointAt(OnChild("cogwheel_options", s.item), true);
      EXPECT_EQ(s.isOn(), expectOn);
      // A switch that is on is drawn opaque, one that is off at half alpha.
      EXPECT_FLOAT_EQ(dynamic_cast<Ostrel::ColorSprite*>(button)->GetColor(0).a, expectOn ? 1.0f : 0.5f);
      // The button has a child with its own name, which is visible only while the switch is off.
      EXPECT_EQ(button->FindChild(s.item)->IsVisible(), !expectOn);
      // What the file now holds.
      g_SoundOn = 7;
      g_MusicOn = 7;
      g_HelpersOff = 7;
      LoadPlayerConfig();
      EXPECT_EQ(s.isOn(), expectOn);
    }
  }
}

TEST_F(MainMenuStateTest, SwitchesShowTheProfileAtEnter) {
  // Set before Enter, as the buttons take their look from the profile when the screen is built.
  // Music is left alone and serves as the one that is on.
  SetSoundMuted(1);
  SetHelpersOff(1);
  EnterScreen(&menu_);
  Ostrel::SpriteBase* panel = Sprite("cogwheel_options");
  for (auto [item, on] : std::map<std::string, bool>{{"audio", false}, {"music", true}, {"helpers", false}}) {
    Ostrel::SpriteBase* button = panel->FindChild(item);
    EXPECT_FLOAT_EQ(dynamic_cast<Ostrel::ColorSprite*>(button)->GetColor(0).a, on ? 1.0f : 0.5f) << item;
    EXPECT_EQ(button->FindChild(item)->IsVisible(), !on) << item;
  }
}

TEST_F(MainMenuStateTest, LinksOpenTheirSettingOnly) {
  EXPECT_STREQ(MainMenuState::LinkKey(MainMenuState::kFacebook), "url_facebook");
  EXPECT_STREQ(MainMenuState::LinkKey(MainMenuState::kDobs), "url_dobs");
  EXPECT_STREQ(MainMenuState::LinkKey(MainMenuState::kZandor), "url_zandor");
  EXPECT_STREQ(MainMenuState::LinkKey(MainMenuState::kCredits), "url_credits");
  // A target that is no link has no key and gives null, not an empty string.
  EXPECT_EQ(MainMenuState::LinkKey(MainMenuState::kPlay), nullptr);
  // An address that is not web, or none at all, opens nothing.
  Ostrel::Settings::GetInstance()->Clear();
  Ostrel::Settings::GetInstance()->LoadText("url_facebook = file:///etc/passwd\n", "test settings");
  EnterSettled();
  OpenPanel(false);
  PointAt(OnChild("cogwheel_comm", "facebook"), true);
  // "facebook" has an address with a scheme other than web, and "dobs" has no setting at all.
  PointAt(OnChild("cogwheel_comm", "dobs"), true);
  EXPECT_TRUE(opened_.empty());
  EXPECT_TRUE(menu_.IsCommunityPanelOpen());
}

TEST_F(MainMenuStateTest, PipesLaunchOnTheirTimersAndTheCharactersComeBack) {
  EnterScreen(&menu_);
  const PipeLauncher& pipes = menu_.GetLauncher();
  // The first launch is due at 3000 ms. Frame 187 ends 8 ms before it and frame 188 ends 8 ms
  // after it.
  Frames(187);  // 2992 ms
  EXPECT_FALSE(pipes.IsFlying(0));
  Frame();  // 3008 ms
  EXPECT_TRUE(pipes.IsFlying(0));
  EXPECT_FALSE(pipes.IsFlying(1));
  EXPECT_EQ(CountSound("+14"), 1u);
  EXPECT_EQ(CountSound("+15L"), 1u);
  // 62 frames of 16 ms are 992 ms, which makes exactly 4000 ms. The second pipe is not yet flying
  // then and goes with the next frame, at 4016 ms.
  Frames(62);  // 4000 ms
  EXPECT_FALSE(pipes.IsFlying(1));
  Frame();
  EXPECT_TRUE(pipes.IsFlying(1));
  EXPECT_EQ(CountSound("+16L"), 1u);
  // Each plays its strip at its own delay, whatever the sheet gives.
  for (const auto& [name, delay] : {std::pair{"char1", 100}, std::pair{"char2", 130}}) {
    auto* flyer = MenuPointerPick::FindAs<Ostrel::ImageComponent>(*menu_.GetUI(), name);
    ASSERT_NE(flyer, nullptr) << name;
    EXPECT_EQ(flyer->GetDelay(), delay) << name;
    EXPECT_TRUE(flyer->IsPlaying()) << name;
  }
  // The left one rises about 173 updates, then falls silent.
  auto* char1 = MenuPointerPick::FindAs<Ostrel::ImageComponent>(*menu_.GetUI(), "char1");
  ASSERT_NE(char1, nullptr);
  EXPECT_FALSE(pipes.IsFalling(0));  // 63 updates up: still rising
  // Counted with the launch's own update: 1 + 62 + 1 + 108 = 172. The next frame is the 173rd, in
  // which the rise ends.
  Frames(108);                       // 172 updates up, counting the launch's own
  EXPECT_FALSE(pipes.IsFalling(0));
  EXPECT_EQ(CountSound("-15"), 0u);
  EXPECT_TRUE(char1->IsPlaying());
  // Kept to compare after the stop: ending the animation must not swap the strip for a single
  // picture.
  const int16_t strip = char1->GetSpriteDef().frameCount;
  ASSERT_GT(strip, 1);
  Frame();
  EXPECT_TRUE(pipes.IsFalling(0));
  EXPECT_EQ(CountSound("-15"), 1u);
  // At the top of the flight the animation stops on frame 0 and keeps its strip.
  EXPECT_FALSE(char1->IsPlaying());
  EXPECT_EQ(char1->GetFrame(), 0);
  EXPECT_EQ(char1->GetSpriteDef().frameCount, strip);
  // The limit of 400 frames ends the loop even if the character never lands; the check below then
  // fails.
  for (int i = 0; i < 400 && pipes.IsFlying(0); ++i) Frame();
  EXPECT_FALSE(pipes.IsFlying(0));
  // Still one: the sound ended at the top of the flight and landing doesn't stop it a second time.
  EXPECT_EQ(CountSound("-15"), 1u);
  EXPECT_TRUE(pipes.IsSwapped(0));
  // The character is back at its start, without speed, ready for another launch.
  EXPECT_FLOAT_EQ(char1->x, -320.0f);
  EXPECT_FLOAT_EQ(char1->y, -616.0f);
  EXPECT_FLOAT_EQ(char1->velocityY, 0.0f);
  EXPECT_FLOAT_EQ(char1->rotation, -60.0f);  // r = 0
}

TEST_F(MainMenuStateTest, LogoComesToRestOnItsLine) {
  EnterScreen(&menu_);
  // 200 frames are 3200 ms, by which time the logo must have stopped bouncing and not merely be
  // passing its line.
  Frames(200);
  Ostrel::SpriteBase* logo = menu_.GetScene()->FindSprite("logo");
  ASSERT_NE(logo, nullptr);
  EXPECT_FLOAT_EQ(logo->y, 200.0f);
  EXPECT_FLOAT_EQ(logo->velocityY, 0.0f);
  EXPECT_FALSE(menu_.IsLogoBouncing());
}

TEST_F(MainMenuStateTest, LeaveGivesBackEveryTextureAndSoundAndSilencesTheFlight) {
  Ostrel::TextureManager* textures = Ostrel::TextureManager::GetInstance();
  Ostrel::SoundManager* sounds = Ostrel::SoundManager::GetInstance();
  // Counted before Enter, so whatever the fixture itself holds is part of the baseline.
  const int liveBefore = textures->GetLiveTextureCount();
  const int refsBefore = textures->GetReferenceCount();
  const int soundsBefore = sounds->GetLoadedSoundCount();
  // The second visit shows that the screen can be entered again and that nothing adds up from
  // visit to visit.
  for (int visit = 0; visit < 2; ++visit) {
    EnterScreen(&menu_);
    EXPECT_NE(menu_.GetTitleSound(), nullptr);
    EXPECT_GT(textures->GetLiveTextureCount(), liveBefore);
    // 260 frames are 4160 ms, past both launches. The first character launched in frame 188 and
    // would turn only at its 173rd update, so both are still rising and their sounds still run.
    Frames(260);  // both characters in the air
    ASSERT_TRUE(menu_.GetLauncher().IsFlying(0));
    ASSERT_TRUE(menu_.GetLauncher().IsFlying(1));
    // Forgets the sounds so far, so that the "-15" and "-16" counted below come from Leave.
    sounds_.clear();
    LeaveScreen();
    EXPECT_EQ(CountSound("-15"), 1u);
    EXPECT_EQ(CountSound("-16"), 1u);
    EXPECT_EQ(textures->GetLiveTextureCount(), liveBefore);
    EXPECT_EQ(textures->GetReferenceCount(), refsBefore);
    EXPECT_EQ(sounds->GetLoadedSoundCount(), soundsBefore);
    EXPECT_EQ(menu_.GetUI()->GetCount(), 0u);
    EXPECT_EQ(menu_.GetHoverTarget(), -1);
  }
}

}  // namespace
