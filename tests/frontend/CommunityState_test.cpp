// The community screen: which component opens which address setting, refused addresses, the
// hover and click table, the pipes' launches and flights, and Leave giving back what Enter took.

#include "frontend/CommunityState.h"

#include "engine/render/TextureManager.h"
#include "engine/ui/ImageComponent.h"
#include "frontend/MainMenuFixture.h"
#include "game/SoundId.h"

namespace {

// Enters the screen directly on top of the main menu fixture. Textures, labels and address
// settings are all in place before a test calls EnterScreen, and addresses the screen opens are
// collected in opened_ instead of reaching a browser.
class CommunityStateTest : public Testing::MainMenuFixture {
 public:
  void SetUp() override {
    MainMenuFixture::SetUp();
    scratch_.Texture("ZEP", 256, 128, 0xFFFFFFFF);
    scratch_.Sheet("ZEP", "ANIM ID_ZEP 30 2 0 0 128 128 0 ID_ZEP\n");
    scratch_.Texture("ZEPT_SpeachBubble", 128, 128, 0xFFFFFFFF);
    scratch_.Texture("PD_OP_WINDOW_01", 512, 512, 0xFFFFFFFF);
    scratch_.Texture("facebook", 64, 64, 0xFFFFFFFF);
    scratch_.Texture("twitter", 64, 64, 0xFFFFFFFF);
    for (const char* label : {"LABEL_MOREGAMES", "LABEL_DOBSVIDEO", "LABEL_NOTIF_COMMUNITY",
                              "LABEL_FINDOUTMORE", "LABEL_BECOMEFAN"})
      Ostrel::Labels::GetInstance()->SetLabel(label, L"More Games Here");
    Ostrel::Settings::GetInstance()->LoadText(
        "url_community_bubbletext1 = https://example.org/portal\n"
        "url_community_bubbletext2 = https://example.org/video\n"
        "url_community_website = http://example.org/dobs\n"
        "url_community_facebook = https://example.org/fb\n"
        "url_community_twitter = https://example.org/tw\n",
        "test settings");
    // Returning true reports the address as opened. The lambda refers to the fixture, which owns
    // both the screen and the list.
    screen_.SetUrlOpenerForTesting([this](const std::string& url) {
      opened_.push_back(url);
      return true;
    });
  }

  // Entered, every effect ended, the pointer away.
  void EnterSettled() {
    EnterScreen(&screen_);
    PointAway();
    // 180 frames of 16 ms are 2880 ms: past the furnace's slide, which ends at 1200 ms, and still
    // before the first character launches at about 3000 ms.
    Frames(180);
  }
  // A point where the pick finds the named component's own sprite.
  bool FindPoint(const std::string& name, float& x, float& y) {
    Ostrel::ComponentBase* component = screen_.GetUI()->FindComponent(name);
    if (!component) return false;
    const Ostrel::SpriteBase* sprite = component->GetSprite();
    for (float dy = -80.0f; dy <= 80.0f; dy += 4.0f) {
      for (float dx = -120.0f; dx <= 300.0f; dx += 4.0f) {
        Ostrel::PickResult pick = screen_.GetUI()->PickComponent(sprite->x + dx, sprite->y + dy);
        if (pick.hit && pick.name == name) {
          x = sprite->x + dx;
          y = sprite->y + dy;
          return true;
        }
      }
    }
    return false;
  }

  CommunityState screen_;
  std::vector<std::string> opened_;
};

TEST_F(CommunityStateTest, LinkKeysTable) {
  const struct {
    const char* name;
    int32_t target;
    const char* key;
  } rows[] = {{"back", CommunityState::kBack, nullptr},
              {"bubbletext1", CommunityState::kBubble1, "url_community_bubbletext1"},
              {"bubbletext2", CommunityState::kBubble2, "url_community_bubbletext2"},
              {"website", CommunityState::kWebsite, "url_community_website"},
              {"facebook", CommunityState::kFacebook, "url_community_facebook"},
              {"twitter", CommunityState::kTwitter, "url_community_twitter"}};
  for (const auto& row : rows) {
    EXPECT_EQ(CommunityState::TargetOf(row.name), row.target) << row.name;
    // "back" is a target without an address: its key is null because it leads to the main menu
    // instead.
    const char* key = CommunityState::LinkKey(row.target);
    if (row.key) {
      ASSERT_NE(key, nullptr) << row.name;
      EXPECT_STREQ(key, row.key);
    } else {
      EXPECT_EQ(key, nullptr) << row.name;
    }
  }
  // Names that belong to no link give an empty optional, and so does the empty name.
  for (const char* other : {"window", "lady1", "bubble1", "header", "pipe0", "char1", ""})
    EXPECT_FALSE(CommunityState::TargetOf(other).has_value()) << other;
}

TEST_F(CommunityStateTest, HoverAndClickTable) {
  const struct {
    const char* name;
    int32_t target;
    const char* url;  // null: the main menu is requested
  } rows[] = {{"bubbletext1", CommunityState::kBubble1, "https://example.org/portal"},
              {"bubbletext2", CommunityState::kBubble2, "https://example.org/video"},
              {"website", CommunityState::kWebsite, "http://example.org/dobs"},
              {"facebook", CommunityState::kFacebook, "https://example.org/fb"},
              {"twitter", CommunityState::kTwitter, "https://example.org/tw"},
              {"back", CommunityState::kBack, nullptr}};  // last: its request stays pending
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row is a complete visit, entered here and left at the end of the loop, so no hover or
    // effect carries over to the next row.
    EnterSettled();
    float x = 0.0f, y = 0.0f;
    ASSERT_TRUE(FindPoint(row.name, x, y));
    // Hovers without a press first, so that the hover state is checked before the click acts on
    // it.
    PointAt(x, y);
    EXPECT_EQ(screen_.GetHoverTarget(), row.target);
    EXPECT_EQ(screen_.GetHovered(), screen_.GetUI()->FindComponent(row.name));
    sounds_.clear();
    opened_.clear();
    PointAt(x, y, true);
    if (row.url) {
      EXPECT_EQ(opened_, std::vector<std::string>{row.url});
      // Opening an address leaves the player on this screen; no change of screen is requested.
      EXPECT_EQ(PendingScreen(), L"");
    } else {
      EXPECT_TRUE(opened_.empty());
      EXPECT_EQ(PendingScreen(), L"mainmenu");
      // The furnace's own click sound comes first.
      EXPECT_EQ(CountSound("+" + std::to_string(SOUND_MENU_DESELECT)), 1u);
    }
    PointAway();
    EXPECT_EQ(screen_.GetHoverTarget(), CommunityState::kNone);
    EXPECT_EQ(screen_.GetHovered(), nullptr);
    LeaveScreen();
  }
}

TEST_F(CommunityStateTest, OtherComponentsClickToNothing) {
  EnterSettled();
  float x = 0.0f, y = 0.0f;
  // The pick does find this component, so the click reaches it and is ignored only because its
  // name maps to no target.
  ASSERT_TRUE(FindPoint("lady1", x, y));
  PointAt(x, y, true);
  EXPECT_EQ(screen_.GetHoverTarget(), CommunityState::kNone);
  EXPECT_TRUE(opened_.empty());
  EXPECT_EQ(screen_.GetPendingEvent(), nullptr);
}

TEST_F(CommunityStateTest, RefusedOrMissingAddressOpensNothing) {
  // Removes the fixture's valid addresses first; otherwise "bubbletext1" would still have one.
  Ostrel::Settings::GetInstance()->Clear();
  Ostrel::Settings::GetInstance()->LoadText(
      "url_community_twitter = file:///etc/passwd\n"
      "url_community_facebook = javascript:alert(1)\n"
      "url_community_website = ; rm -rf ~\n",
      "test settings");
  EnterSettled();
  // Two kinds of failure: "twitter" and "facebook" have addresses with the refused schemes file:
  // and javascript:, while "bubbletext1" has no setting at all.
  for (const char* name : {"twitter", "facebook", "bubbletext1"}) {
    float x = 0.0f, y = 0.0f;
    ASSERT_TRUE(FindPoint(name, x, y)) << name;
    PointAt(x, y, true);
  }
  EXPECT_TRUE(opened_.empty());
  EXPECT_EQ(screen_.GetPendingEvent(), nullptr);
}

TEST_F(CommunityStateTest, SlidingBackFurnaceDoesNotTakeTheHover) {
  EnterScreen(&screen_);
  // 40 frames of 16 ms are 640 ms, in the middle of the slide.
  Frames(40);  // the furnace slides from 400 ms to 1200 ms
  Ostrel::SpriteBase* back = screen_.GetUI()->FindComponent("back")->GetSprite();
  // Makes sure that the furnace is still moving; a click on a resting one would rightly ask for
  // the main menu.
  ASSERT_GT(back->GetEffectCount(), 0u);
  PointAt(back->x + 40.0f, back->y, true);
  EXPECT_EQ(screen_.GetHoverTarget(), CommunityState::kNone);
  EXPECT_EQ(screen_.GetPendingEvent(), nullptr);
}

TEST_F(CommunityStateTest, BackKeyLeadsToTheMainMenu) {
  EnterScreen(&screen_);
  // No frames are run to settle the screen first: the key works while the components are still
  // sliding in.
  Tap(kKeyBack);
  EXPECT_EQ(PendingScreen(), L"mainmenu");
}

TEST_F(CommunityStateTest, CharactersLaunchOnTheirTimersAndLand) {
  EnterScreen(&screen_);
  const PipeLauncher& launcher = screen_.GetLauncher();
  // The timer has to go past its limit: 187 frames make 2992 ms, too few, and the 188th makes
  // 3008.
  const int leftLaunch = 3000 / 16 + 1;  // the timer passes 7000 from 4000
  Frames(leftLaunch - 1);
  EXPECT_FALSE(launcher.IsFlying(0));
  sounds_.clear();
  Frame();
  EXPECT_TRUE(launcher.IsFlying(0));
  EXPECT_FALSE(launcher.IsFlying(1));
  EXPECT_EQ(sounds_, (std::vector<std::string>{"+14", "+15L"}));
  // 250 frames make exactly 4000 ms, which only reaches the limit, so the launch comes in frame
  // 251.
  const int rightLaunch = 4000 / 16 + 1;
  Frames(rightLaunch - leftLaunch);
  EXPECT_TRUE(launcher.IsFlying(1));
  EXPECT_EQ(CountSound("+16L"), 1u);

  // The left one lands back home with its other sheet and a tilt in range.
  nextRandom_ = 0x7FFF;
  // The bound of 600 frames makes a flight that never ends fail at the next line instead of
  // hanging the test.
  for (int i = 0; i < 600 && launcher.IsFlying(0); ++i) Frame();
  ASSERT_FALSE(launcher.IsFlying(0));
  EXPECT_EQ(CountSound("-15"), 1u);
  EXPECT_TRUE(launcher.IsSwapped(0));
  Ostrel::SpriteBase* left = screen_.GetUI()->FindComponent("char1")->GetSprite();
  EXPECT_FLOAT_EQ(left->x, -320.0f);
  EXPECT_FLOAT_EQ(left->y, -616.0f);
  EXPECT_FLOAT_EQ(left->z, 9.0f);
  EXPECT_FLOAT_EQ(left->rotation, 60.0f);
}

TEST_F(CommunityStateTest, LeaveGivesBackEverythingAndSilencesTheFlight) {
  Ostrel::TextureManager* textures = Ostrel::TextureManager::GetInstance();
  Ostrel::SoundManager* sounds = Ostrel::SoundManager::GetInstance();
  // The counts are taken before the first visit and compared after each one, so whatever was
  // already loaded does not matter.
  const int liveBefore = textures->GetLiveTextureCount();
  const int refsBefore = textures->GetReferenceCount();
  const int soundsBefore = sounds->GetLoadedSoundCount();
  // The second visit shows that the screen can be entered again after Leave and that nothing adds
  // up from visit to visit.
  for (int visit = 0; visit < 2; ++visit) {
    EnterScreen(&screen_);
    EXPECT_GT(textures->GetLiveTextureCount(), liveBefore);
    // The right character launches in frame 251 and the left one, launched in frame 188, has not
    // landed yet, so Leave has to end two flights at once.
    Frames(260);  // both characters in the air
    ASSERT_TRUE(screen_.GetLauncher().IsFlying(0));
    ASSERT_TRUE(screen_.GetLauncher().IsFlying(1));
    sounds_.clear();
    LeaveScreen();
    // Each flight's sound is stopped exactly once by Leave; one left running would go on after its
    // screen is gone.
    EXPECT_EQ(CountSound("-15"), 1u);
    EXPECT_EQ(CountSound("-16"), 1u);
    EXPECT_EQ(textures->GetLiveTextureCount(), liveBefore);
    EXPECT_EQ(textures->GetReferenceCount(), refsBefore);
    EXPECT_EQ(sounds->GetLoadedSoundCount(), soundsBefore);
    EXPECT_EQ(screen_.GetUI()->GetCount(), 0u);
    EXPECT_EQ(screen_.GetHoverTarget(), -1);
  }
}

}  // namespace
