#pragma once

// A headless scene for the tutorial windows and goal helpers: the generated sheets, fonts and
// language file behind a scratch data folder (textures as records, uploads only counted), the
// tick clock held by the test, an empty grid, and every label reading as its own key so a test
// can tell which text a page shows.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/AnimationSprite.h"
#include "engine/render/SceneManager.h"
#include "engine/render/SpriteBase.h"
#include "engine/render/TextSprite.h"
#include "engine/render/TextureManager.h"
#include "engine/render/TextureParams.h"
#include "engine/render/TextureSprite.h"
#include "engine/script/Labels.h"
#include "engine/script/ScriptManager.h"
#include "engine/util/StringUtil.h"
#include "game/BlockGrid.h"
#include "game/GameGlobals.h"
#include "game/PlayerProfile.h"
#include "support/FakeClock.h"
#include "support/RenderScratch.h"

namespace Testing {

// Every label key the tutorial shows.
inline const std::vector<std::string> kTutorialLabels = {
    "LABEL_CONTROLS",          "LABEL_CONTROLS_MOVELEFT", "LABEL_CONTROLS_MOVERIGHT", "LABEL_CONTROLS_JUMP",
    "LABEL_CONTROLS_BUMBREAK", "LABEL_CONTROLS_KICK",     "LABEL_CONTROLS_FIRE",      "LABEL_TUTORIAL1",
    "LABEL_TUTORIAL2A",        "LABEL_TUTORIAL2B",        "LABEL_TUTORIAL3",          "LABEL_TUTORIAL4",
    "LABEL_TUTORIAL5",         "LABEL_TUTORIAL6",         "LABEL_TUTORIAL7",          "LABEL_TUTORIAL8",
    "LABEL_TUTORIAL25",        "LABEL_TUTORIAL41",        "LABEL_NOTIF_PRESSFIRE"};

inline bool HaveGeneratedData() {
  return std::filesystem::exists(std::string(PD_DATA_DIR) + "/sprites/PD_HELPERS.sdt");
}

class TutorialFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveGeneratedData()) GTEST_SKIP() << "no generated data in " << PD_DATA_DIR;
    namespace fs = std::filesystem;
    fs::create_directories(scratch_.Dir().Path() + "/data");
    for (const char* folder : {"textures", "sprites", "fonts", "languages"})
      fs::create_directory_symlink(std::string(PD_DATA_DIR) + "/" + folder,
                                   scratch_.Dir().Path() + "/data/" + folder);
    for (const std::string& key : kTutorialLabels)
      Ostrel::Labels::GetInstance()->SetLabel(key, Ostrel::ToWide(key));
    g_CurrentLevel = 1;
    g_TutorialSecondPage = 0;
    g_HelpersOff = 0;
    EmptyGrid();
  }

  void TearDown() override {
    scene_.Clear();
    for (Ostrel::TextureRecord* record : held_) Ostrel::TextureManager::ReleaseTexture(record);
    held_.clear();
    EmptyGrid();
    g_CurrentLevel = 0;
    g_TutorialSecondPage = 0;
    g_HelpersOff = 0;
    // The kernel's order: the Lua state goes before the label table.
    Ostrel::ScriptManager::DestroyInstance();
    Ostrel::Labels::DestroyInstance();
  }

  // The shared record of a texture (one reference held until the test ends).
  Ostrel::TextureRecord* Texture(const std::wstring& name) {
    Ostrel::TextureParams params;
    Ostrel::TextureRecord* record =
        Ostrel::TextureManager::GetInstance()->RequestTexture(name, params, nullptr);
    held_.push_back(record);
    return record;
  }

  // The scene's sprite of that name, or null (without the scene's log line).
  Ostrel::SpriteBase* Top(const std::string& name) const {
    for (Ostrel::SpriteBase* sprite : scene_.GetSprites())
      if (sprite->GetName() == name) return sprite;
    return nullptr;
  }
  int CountTop(const std::string& name) const {
    int count = 0;
    for (Ostrel::SpriteBase* sprite : scene_.GetSprites()) count += sprite->GetName() == name;
    return count;
  }
  Ostrel::SpriteBase* Window() const { return Top("tutorial_window"); }
  Ostrel::SpriteBase* Group() const { return Window() ? Window()->FindChild("group") : nullptr; }
  // The page's elements in the order they were attached (the notice, at z 1, comes last).
  std::vector<Ostrel::SpriteBase*> Page() const {
    return Group() ? Group()->GetChildren() : std::vector<Ostrel::SpriteBase*>{};
  }
  // The text of the page's first element ("" when it is no text).
  std::wstring FirstText() const {
    std::vector<Ostrel::SpriteBase*> page = Page();
    auto* text = page.empty() ? nullptr : dynamic_cast<Ostrel::TextSprite*>(page.front());
    return text ? text->GetText() : L"";
  }

  // Time passes on the tick clock, then one update of the scene.
  void Advance(uint32_t ms) {
    clock_.Advance(ms);
    scene_.Update(0.0);
  }

  FakeClock clock_{100000};
  RenderScratch scratch_;
  Ostrel::SceneManager scene_;
  std::vector<Ostrel::TextureRecord*> held_;
};

}  // namespace Testing
