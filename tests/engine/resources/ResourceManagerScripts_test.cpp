/*
 * Checks how ResourceManager finds Lua scripts for particle definitions and languages, and what
 * ends up in the ScriptManager that runs them. The useLooseFiles switch chooses between one file
 * per name and a pack, which for scripts is plain Lua text without a binary header. Both managers
 * are singletons and Lua globals outlive a call, so the fixture destroys them after each test.
 * Several tests let different files set the same global table, which shows afterwards which file
 * ran.
 */
#include <gtest/gtest.h>

#include "engine/resources/ResourceManager.h"
#include "engine/script/ScriptManager.h"
#include "support/LogCapture.h"
#include "support/ScratchDir.h"

using Ostrel::ResourceManager;
using Ostrel::ScriptManager;
using Ostrel::ScriptTable;

namespace {

// TearDown runs before the members are destroyed, so both managers are gone before the scratch
// folder is.
class ResourceScriptsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    ResourceManager::DestroyInstance();
    ScriptManager::DestroyInstance();
  }
  // Sets the switch on the existing instance, so a test can change the source halfway while the
  // Lua state stays as it was.
  ResourceManager* Manager(bool loose) {
    ResourceManager::GetInstance()->useLooseFiles = loose;
    return ResourceManager::GetInstance();
  }
  // The string `from` of the global table `probe`, set by whichever chunk ran last.
  std::string Probe() {
    ScriptTable table{{Ostrel::ScriptProperty::kString, "from"}};
    // A missing table gives an empty string and also writes an error line to the log, which tests
    // that compare the whole log must count.
    if (!ScriptManager::GetInstance()->ReadTable("probe", table)) return "";
    return table.GetString("from", "");
  }
  Testing::ScratchDir dir_;
};

std::vector<std::string> Keys(const ScriptTable& table) {
  std::vector<std::string> keys;
  for (const auto& p : table) keys.push_back(p.key);
  return keys;
}

}  // namespace

TEST_F(ResourceScriptsTest, LooseParticleDefinitionsKeepTheKeysOfTheRightType) {
  // Height is dropped because 'tall' is no number, while '3' passes as one, since Lua converts
  // numeric strings. Bogus is dropped because the definition has no such key.
  dir_.Write("data/particles/menu_steam.prt",
             std::string("menu_steam = { Texture = 'PD_Smoke', Width = 5, Height = 'tall', Looping = false,\n"
                         "  AccelerationY = -2, MaxDeviationZ = '3', Bogus = 1, Effects = 'Rotate' }\n"));
  dir_.Write("data/PARTICLES.OPAK", std::string("only_pack = { Width = 1 }\n"));
  ResourceManager* manager = Manager(true);
  Testing::LogCapture log;
  ScriptTable def = manager->GetParticleDef(L"menu_steam");
  // The order is that of the definition's own key list, not of the script: Looping stands third in
  // the file but comes after the numbers here.
  EXPECT_EQ(Keys(def), (std::vector<std::string>{"Texture", "Width", "AccelerationY", "MaxDeviationZ",
                                                 "Looping", "Effects"}));
  EXPECT_EQ(def.GetString("Texture", ""), "PD_Smoke");
  EXPECT_EQ(def.GetNumber("Width", 0), 5);
  EXPECT_EQ(def.GetNumber("AccelerationY", 0), -2);
  EXPECT_EQ(def.GetNumber("MaxDeviationZ", 0), 3);
  EXPECT_FALSE(def.GetBool("Looping", true));
  EXPECT_TRUE(log.Lines().empty());

  // With loose files on, the pack chunk is not consulted.
  EXPECT_TRUE(manager->GetParticleDef(L"only_pack").empty());
  EXPECT_TRUE(log.Contains("Lua Error: "));
}

TEST_F(ResourceScriptsTest, PackParticleDefinitionsRunTheWholeChunkOnEveryCall) {
  dir_.Write("data/PARTICLES.OPAK", std::string("fart = { LifeSpan = 300 }\nkick = { Width = 2 }\n"));
  dir_.Write("change.lua", std::string("fart.LifeSpan = 9\n"));
  ResourceManager* manager = Manager(false);
  EXPECT_EQ(manager->GetParticleDef(L"fart").GetNumber("LifeSpan", 0), 300);
  // Changes the global that the pack chunk set. Getting 300 again below shows that the chunk was
  // run anew and not answered from what Lua still held.
  ASSERT_TRUE(ScriptManager::GetInstance()->RunFile("change.lua"));
  EXPECT_EQ(manager->GetParticleDef(L"fart").GetNumber("LifeSpan", 0), 300);
  EXPECT_EQ(manager->GetParticleDef(L"kick").GetNumber("Width", 0), 2);

  Testing::LogCapture log;
  // The chunk itself runs without error but defines no star, so the log names the missing table
  // instead of a Lua error.
  EXPECT_TRUE(manager->GetParticleDef(L"star").empty());
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"(ERROR) Failed to get Lua table star.\r\n"}));
}

TEST_F(ResourceScriptsTest, LanguagesComeFromTheirFileByTheSwitch) {
  dir_.Write("data/languages/ENGLISH.lang", std::string("probe = { from = 'lang' }\n"));
  dir_.Write("data/ENGLISH.OPAK", std::string("probe = { from = 'pack' }\n"));
  Manager(true)->LoadLanguage(L"ENGLISH");
  EXPECT_EQ(Probe(), "lang");
  // The global still holds 'lang' from the first load, so 'pack' can only come from the second
  // file.
  Manager(false)->LoadLanguage(L"ENGLISH");
  EXPECT_EQ(Probe(), "pack");

  Testing::LogCapture log;
  Manager(true)->LoadLanguage(L"GERMAN");
  EXPECT_TRUE(log.Contains("Lua Error: "));
}

TEST_F(ResourceScriptsTest, ScriptNamesThatCouldLeaveTheDataFolderAreRefused) {
  // These files lie where the refused names would lead if they were put into paths, so a name that
  // slipped through would set probe.
  dir_.Write("evil.prt", std::string("probe = { from = 'outside' }\n"));
  dir_.Write("evil.lang", std::string("probe = { from = 'outside' }\n"));
  dir_.Write("data/x.OPAK", std::string("probe = { from = 'outside' }\n"));
  Testing::LogCapture log;
  EXPECT_TRUE(Manager(true)->GetParticleDef(L"../../evil").empty());
  Manager(true)->LoadLanguage(L"../../evil");
  Manager(false)->LoadLanguage(L"sub/../x");
  // Has to come before the log is compared: this failed read produces the fourth expected line.
  EXPECT_EQ(Probe(), "");
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"(ERROR) Refused resource name '../../evil'.\r\n",
                                                   "(ERROR) Refused resource name '../../evil'.\r\n",
                                                   "(ERROR) Refused resource name 'sub/../x'.\r\n",
                                                   "(ERROR) Failed to get Lua table probe.\r\n"}));
}
