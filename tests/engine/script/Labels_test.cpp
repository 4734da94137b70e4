/*
 * Runs language chunks in the Lua state and checks the label table they fill. Labels objects made
 * by a script all write to the table behind Labels::GetInstance(), so the tests add from Lua and
 * read with GetLabel. The objects belong to the Lua state while the table has its own lifetime,
 * which is why the fixture destroys the two separately and in a set order.
 */
#include "engine/script/Labels.h"

#include <gtest/gtest.h>

#include "engine/script/ScriptManager.h"
#include "support/LogCapture.h"
#include "support/ScratchDir.h"

using Ostrel::Labels;
using Ostrel::ScriptManager;

namespace {

class LabelsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // The kernel's order: the Lua state goes before the table.
    ScriptManager::DestroyInstance();
    Labels::DestroyInstance();
  }
  bool Run(const std::string& chunk) {
    dir_.Write("data/languages/TEST.lang", chunk);
    return ScriptManager::GetInstance()->RunFile("data/languages/TEST.lang");
  }

  Testing::ScratchDir dir_;
  Testing::LogCapture log_;
};

TEST_F(LabelsTest, ALanguageChunkFillsTheTable) {
  Labels* labels = Labels::GetInstance();
  // Numbers are stored as text, a repeated key keeps its last value, and a table passed as key or
  // value is read as an empty string. So the "keyless" text ends up under the empty key.
  ASSERT_TRUE(Run(R"(
local l = Labels()
l:AddLabel("LABEL_OK", "First")
l:AddLabel("LABEL_OK", "OK")
l:AddLabel("LABEL_NUMBER", 5)
l:AddLabel("LABEL_UTF8", "Grüße – €1 𝄞")
l:AddLabel("LABEL_TABLE", {})
l:AddLabel({}, "keyless")
Labels():AddLabel("LABEL_SECOND", "two")
l = nil
collectgarbage("collect")
)"));
  EXPECT_EQ(labels->GetLabel("LABEL_OK"), L"OK");
  EXPECT_EQ(labels->GetLabel("LABEL_NUMBER"), L"5");
  EXPECT_EQ(labels->GetLabel("LABEL_UTF8"), L"Gr\u00fc\u00dfe \u2013 \u20ac1 \U0001D11E");
  EXPECT_EQ(labels->GetLabel("LABEL_TABLE"), L"");
  EXPECT_EQ(labels->GetLabel(""), L"keyless");
  EXPECT_EQ(labels->GetLabel("LABEL_SECOND"), L"two");  // another instance, the same table
  EXPECT_EQ(labels->GetLabel("label_ok"), L"");         // keys are case-sensitive
  EXPECT_EQ(labels->GetLabel("LABEL_MISSING"), L"");
  EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(LabelsTest, AFailingChunkKeepsTheLabelsAddedBeforeItsError) {
  Labels* labels = Labels::GetInstance();
  EXPECT_FALSE(Run(R"(
local l = Labels()
l:AddLabel("BEFORE", "kept")
l[0] = 1
l:AddLabel("AFTER", "lost")
)"));
  EXPECT_EQ(labels->GetLabel("BEFORE"), L"kept");
  EXPECT_EQ(labels->GetLabel("AFTER"), L"");
  ASSERT_EQ(log_.Lines().size(), 1u);
  EXPECT_EQ(log_.Lines()[0].rfind("(ERROR) Lua Error: data/languages/TEST.lang:5: bad argument", 0), 0u)
      << log_.Lines()[0];

  // A second language adds and replaces, and removes nothing.
  ASSERT_TRUE(Run("Labels():AddLabel('BEFORE', 'replaced')\nLabels():AddLabel('NEW', 'new')\n"));
  EXPECT_EQ(labels->GetLabel("BEFORE"), L"replaced");
  EXPECT_EQ(labels->GetLabel("NEW"), L"new");
}

TEST_F(LabelsTest, ADoubleFreeFromLuaIsRefused) {
  Labels* labels = Labels::GetInstance();
  // The first __gc call frees the object. The second logs a refusal but raises nothing, so the
  // chunk runs on until AddLabel finds the object freed and raises the second logged line.
  EXPECT_FALSE(Run(R"(
local l = Labels()
l:AddLabel("A", "a")
local ud = l[0]
getmetatable(ud).__gc(ud)
getmetatable(ud).__gc(ud)
l:AddLabel("B", "b")
)"));
  EXPECT_EQ(labels->GetLabel("A"), L"a");
  EXPECT_EQ(labels->GetLabel("B"), L"");
  EXPECT_EQ(log_.Lines().size(), 2u);
  EXPECT_TRUE(log_.Contains("Refused to free a Labels object twice."));
  EXPECT_TRUE(log_.Contains("Labels: the object has been freed"));
}

TEST_F(LabelsTest, LabelsOutliveTheLuaState) {
  Labels::GetInstance();
  ASSERT_TRUE(Run("Keep = Labels()\nKeep:AddLabel('LABEL_OK', 'OK')\n"));
  ScriptManager::DestroyInstance();  // frees the instance still held
  EXPECT_EQ(Labels::GetInstance()->GetLabel("LABEL_OK"), L"OK");
}

}  // namespace
