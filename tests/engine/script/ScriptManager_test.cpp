#include "engine/script/ScriptManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "support/LogCapture.h"
#include "support/ScratchDir.h"

using Ostrel::ScriptManager;
using Ostrel::ScriptProperty;
using Ostrel::ScriptTable;
using Testing::ErrorLine;

namespace {

class ScriptManagerTest : public ::testing::Test {
 protected:
  void TearDown() override { ScriptManager::DestroyInstance(); }

  ScriptManager* Lua() { return ScriptManager::GetInstance(); }
  int Top() { return lua_gettop(Lua()->GetState()); }
  bool Run(const std::string& file, const std::string& chunk) {
    dir_.Write(file, chunk);
    return Lua()->RunFile(file);
  }

  Testing::ScratchDir dir_;
  Testing::LogCapture log_;
};

const char* kCoercions = R"(
T = { num_str = "12", num = 4.5, bad_num = "abc", str_num = 3.5, str_int = 5, str = "hi",
      yes = true, no = false, one = 1, text_true = "true", zero = 0, nested = {} }
)";

TEST_F(ScriptManagerTest, ReadTableCoercesByExpectedTypeAndDropsTheRestInOrder) {
  ASSERT_TRUE(Run("t.lua", kCoercions));
  // Numeric strings pass as numbers and numbers as strings, but booleans are strict: 1, 0 and
  // "true" are dropped. Neighbouring dropped entries matter because a loop that erases one and
  // still advances would skip the next. Of the 15 entries, 8 remain in their original order.
  ScriptTable table{{ScriptProperty::kNumber, "num_str"},    {ScriptProperty::kBoolean, "one"},
                    {ScriptProperty::kBoolean, "text_true"},  // two dropped entries in a row
                    {ScriptProperty::kString, "str_num"},    {ScriptProperty::kNumber, "missing"},
                    {ScriptProperty::kBoolean, "zero"},      {ScriptProperty::kNumber, "bad_num"},
                    {ScriptProperty::kString, "nested"},     {ScriptProperty::kString, "str_int"},
                    {ScriptProperty::kBoolean, "yes"},       {ScriptProperty::kBoolean, "no"},
                    {ScriptProperty::kNumber, "num"},        {ScriptProperty::kString, "str"},
                    {ScriptProperty::kBoolean, "nil_key"},   {7, "unknown_type"}};
  int top = Top();
  ASSERT_TRUE(Lua()->ReadTable("T", table));
  EXPECT_EQ(Top(), top);

  std::vector<std::string> keys;
  for (const auto& p : table) keys.push_back(p.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"num_str", "str_num", "str_int", "yes", "no", "num", "str",
                                            "unknown_type"}));
  EXPECT_EQ(table.GetNumber("num_str", -1), 12.0);
  EXPECT_EQ(table.GetString("str_num", ""), "3.5");
  EXPECT_EQ(table.GetString("str_int", ""), "5");
  EXPECT_TRUE(table.GetBool("yes", false));
  // The default is the opposite of the stored value, so a dropped key would fail here instead of
  // passing by luck.
  EXPECT_FALSE(table.GetBool("no", true));
  EXPECT_EQ(table.GetNumber("num", 0), 4.5);
  EXPECT_EQ(table.GetString("str", ""), "hi");
  // An entry of an unknown type stays as it was.
  EXPECT_EQ(table.GetNumber("unknown_type", -1), 0.0);
  // Dropped and missing keys give the caller's default.
  EXPECT_TRUE(table.GetBool("one", true));
  EXPECT_EQ(table.GetString("nested", "dflt"), "dflt");
  EXPECT_EQ(table.GetNumber("missing", 7), 7.0);
  EXPECT_EQ(table.GetNumber("bad_num", 8), 8.0);
  EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(ScriptManagerTest, ReadTableFailuresLogAndKeepTheStack) {
  ASSERT_TRUE(Run("t.lua", "T = { a = 1 }\nNotATable = 5\n"));
  int top = Top();

  // Asking for nothing counts as a failure, even though T exists.
  ScriptTable empty;
  EXPECT_FALSE(Lua()->ReadTable("T", empty));
  EXPECT_EQ(Top(), top);

  ScriptTable table{{ScriptProperty::kNumber, "a"}};
  EXPECT_FALSE(Lua()->ReadTable("Missing", table));
  EXPECT_EQ(Top(), top);
  EXPECT_TRUE(table.empty());  // so that every key takes its default
  // Filled again because the failed read emptied it; otherwise this call would fail for having no
  // entries and never reach NotATable.
  table = {{ScriptProperty::kNumber, "a"}};
  EXPECT_FALSE(Lua()->ReadTable("NotATable", table));
  EXPECT_EQ(Top(), top);

  // Absent keys aren't an error. The read succeeds, logs nothing and just removes the entries.
  ScriptTable absent{{ScriptProperty::kNumber, "x"}, {ScriptProperty::kString, "y"}};
  EXPECT_TRUE(Lua()->ReadTable("T", absent));
  EXPECT_TRUE(absent.empty());
  EXPECT_EQ(Top(), top);

  EXPECT_EQ(log_.Lines(), (std::vector<std::string>{ErrorLine("Failed to get Lua table: no entries."),
                                                    ErrorLine("Failed to get Lua table Missing."),
                                                    ErrorLine("Failed to get Lua table NotATable.")}));
}

TEST_F(ScriptManagerTest, RunFileReportsLuaErrorsAndKeepsWhatRanBefore) {
  int top = Top();
  EXPECT_FALSE(Lua()->RunFile("missing.lua"));
  EXPECT_EQ(Top(), top);
  EXPECT_EQ(log_.Lines(), std::vector<std::string>{
                              ErrorLine("Lua Error: cannot open missing.lua: No such file or directory")});
  log_.Clear();

  EXPECT_FALSE(Run("syntax.lua", "x = = 1\n"));
  EXPECT_EQ(Top(), top);
  ASSERT_EQ(log_.Lines().size(), 1u);
  // Tests the prefix only: the file and line are pinned, while the parser's own wording after them
  // is left open.
  EXPECT_EQ(log_.Lines()[0].rfind("(ERROR) Lua Error: syntax.lua:1:", 0), 0u) << log_.Lines()[0];
  log_.Clear();

  EXPECT_FALSE(Run("runtime.lua", "Before = 1\nerror('stop here')\nAfter = 2\n"));
  EXPECT_EQ(Top(), top);
  EXPECT_EQ(log_.Lines(), std::vector<std::string>{ErrorLine("Lua Error: runtime.lua:2: stop here")});
  log_.Clear();

  // The error value is a table with no text to show, so the log falls back to a fixed word.
  EXPECT_FALSE(Run("table_error.lua", "error({})\n"));
  EXPECT_EQ(log_.Lines(), std::vector<std::string>{ErrorLine("Lua Error: (unknown)")});

  // Globals accumulate across chunks.
  ASSERT_TRUE(Run("check.lua", "Checked = (Before == 1 and After == nil)\n"));
  ScriptTable table{{ScriptProperty::kBoolean, "Checked"}};
  // _G is a global that refers to the table of globals, so plain globals can be read like the
  // fields of any other table.
  ASSERT_TRUE(Lua()->ReadTable("_G", table));
  EXPECT_TRUE(table.GetBool("Checked", false));
}

// The chunk compiled to Lua byte code, as luac or string.dump would write it.
std::string Precompiled(const std::string& chunk) {
  lua_State* L = luaL_newstate();
  std::string bytes;
  if (luaL_loadstring(L, chunk.c_str()) == 0) {
    lua_dump(
        L,
        [](lua_State*, const void* data, size_t size, void* out) {
          static_cast<std::string*>(out)->append(static_cast<const char*>(data), size);
          return 0;
        },
        &bytes);
  }
  lua_close(L);
  return bytes;
}

TEST_F(ScriptManagerTest, OnlyTextChunksRun) {
  const std::string dumped = Precompiled("Dumped = 1\n");
  ASSERT_EQ(dumped.rfind("\033Lua", 0), 0u);
  int top = Top();
  EXPECT_FALSE(Run("dumped.prt", dumped));
  EXPECT_FALSE(Run("after_hash.prt", "#!lua\n" + dumped));
  EXPECT_EQ(Top(), top);
  EXPECT_EQ(log_.Lines(),
            (std::vector<std::string>{
                ErrorLine("Lua Error: dumped.prt is a precompiled chunk; only text chunks are run."),
                ErrorLine("Lua Error: after_hash.prt is a precompiled chunk; only text chunks are run.")}));
  ScriptTable table{{ScriptProperty::kNumber, "Dumped"}};
  ASSERT_TRUE(Lua()->ReadTable("_G", table));
  EXPECT_TRUE(table.empty()) << "nothing of the dumped chunk ran";
  log_.Clear();

  // A text chunk may start with a "#" line, which keeps its place in the line count; an ESC
  // later in a text chunk is only a syntax error.
  EXPECT_TRUE(Run("hash.lua", "#!lua\nHashed = 2\n"));
  EXPECT_FALSE(Run("hash_error.lua", "# note\nerror('line two')\n"));
  EXPECT_TRUE(Run("only_hash.lua", "# nothing else"));
  EXPECT_TRUE(Run("empty.lua", ""));
  EXPECT_FALSE(Run("late_esc.lua", "X = 1\n\033Lua\n"));
  ASSERT_EQ(log_.Lines().size(), 2u);
  EXPECT_EQ(log_.Lines()[0], ErrorLine("Lua Error: hash_error.lua:2: line two"));
  EXPECT_EQ(log_.Lines()[1].rfind("(ERROR) Lua Error: late_esc.lua:2:", 0), 0u) << log_.Lines()[1];
  ScriptTable hashed{{ScriptProperty::kNumber, "Hashed"}};
  ASSERT_TRUE(Lua()->ReadTable("_G", hashed));
  EXPECT_EQ(hashed.GetNumber("Hashed", 0), 2.0);

  // A folder opens but cannot be read.
  log_.Clear();
  dir_.Write("folder/inside.lua", "");
  EXPECT_FALSE(Lua()->RunFile("folder"));
  EXPECT_EQ(log_.Lines(),
            std::vector<std::string>{ErrorLine("Lua Error: cannot read folder: Is a directory")});
}

TEST_F(ScriptManagerTest, RaisingMetamethodsDuringReadsAreCaught) {
  // Key a exists, so __index isn't consulted for it; b is absent and raises. The error therefore
  // arrives when a has already been read.
  ASSERT_TRUE(Run("t.lua", R"(
Raising = setmetatable({ a = 1 }, { __index = function(t, k) error("no key " .. k) end })
)"));
  int top = Top();
  ScriptTable table{{ScriptProperty::kNumber, "a"}, {ScriptProperty::kNumber, "b"}};
  EXPECT_FALSE(Lua()->ReadTable("Raising", table));
  EXPECT_TRUE(table.empty());  // half-read entries are not left behind as values
  EXPECT_EQ(Top(), top);
  EXPECT_EQ(log_.Lines(), std::vector<std::string>{ErrorLine("Lua Error: t.lua:2: no key b")});
  log_.Clear();

  // A raising __index on the globals themselves, reached by the look-up of the table.
  ASSERT_TRUE(Run("g.lua", "setmetatable(_G, { __index = function(t, k) error('no global ' .. k) end })\n"));
  ScriptTable other{{ScriptProperty::kNumber, "a"}};
  EXPECT_FALSE(Lua()->ReadTable("Nowhere", other));
  EXPECT_EQ(Top(), top);
  EXPECT_EQ(log_.Lines(), std::vector<std::string>{ErrorLine("Lua Error: g.lua:1: no global Nowhere")});

  // The state is still usable.
  ScriptTable again{{ScriptProperty::kNumber, "a"}};
  // Raising is present in the globals and a is present in Raising, so neither raising __index is
  // triggered.
  EXPECT_TRUE(Lua()->ReadTable("Raising", again));
  EXPECT_EQ(again.GetNumber("a", 0), 1.0);
}

TEST_F(ScriptManagerTest, GetStringArgReadsStringsAndNumbersOnly) {
  lua_State* L = Lua()->GetState();
  int top = lua_gettop(L);
  // The five values sit at top + 1 to top + 5, so -5 names the first of them, while top + 6 and
  // -100 lie outside the stack.
  lua_pushstring(L, "text");
  lua_pushnumber(L, 5);
  lua_pushnumber(L, 2.25);
  lua_pushboolean(L, 1);
  lua_pushnil(L);
  EXPECT_EQ(Lua()->GetStringArg(top + 1), "text");
  EXPECT_EQ(Lua()->GetStringArg(top + 2), "5");
  EXPECT_EQ(Lua()->GetStringArg(top + 3), "2.25");
  EXPECT_EQ(Lua()->GetStringArg(top + 4), "");
  EXPECT_EQ(Lua()->GetStringArg(top + 5), "");
  EXPECT_EQ(Lua()->GetStringArg(top + 6), "");  // past the top
  EXPECT_EQ(Lua()->GetStringArg(-5), "text");
  EXPECT_EQ(Lua()->GetStringArg(-100), "");
  EXPECT_EQ(ScriptManager::GetStringArg(nullptr, 1), "");
  lua_settop(L, top);
}

// A host function that runs another chunk while the outer one is still running.
int RunNested(lua_State* state) {
  std::string path = ScriptManager::GetStringArg(state, 1);
  // The nested run shares the caller's stack and must leave it level. Its failure comes back as
  // false rather than as an error thrown through this function.
  lua_pushboolean(state, ScriptManager::GetInstance()->RunFile(path));
  return 1;
}

TEST_F(ScriptManagerTest, ChunksNestAndTwoThreadsShareTheState) {
  lua_register(Lua()->GetState(), "RunNested", &RunNested);
  dir_.Write("inner.lua", "Inner = (Inner or 0) + 1\n");
  // The chunk relies on ok being evaluated before seen, so that seen picks up the 1 the nested
  // chunk has just stored.
  ASSERT_TRUE(Run("outer.lua", "Outer = { ok = RunNested('inner.lua'), seen = Inner }\n"));
  ScriptTable outer{{ScriptProperty::kBoolean, "ok"}, {ScriptProperty::kNumber, "seen"}};
  ASSERT_TRUE(Lua()->ReadTable("Outer", outer));
  EXPECT_TRUE(outer.GetBool("ok", false));
  EXPECT_EQ(outer.GetNumber("seen", 0), 1.0);

  // The main thread and a worker both run chunks and read tables.
  int top = Top();
  std::atomic<int> failures{0};
  // Failures are counted in an atomic and checked after the join, so the worker makes no test
  // assertions itself. The loop doesn't look at seen, because its value depends on how the threads
  // interleave. ok is true in whichever thread's Outer is found.
  auto work = [&](const std::string& name) {
    for (int i = 0; i < 100; ++i) {
      if (!Lua()->RunFile("outer.lua")) ++failures;
      ScriptTable table{{ScriptProperty::kBoolean, "ok"}};
      if (!Lua()->ReadTable("Outer", table) || !table.GetBool("ok", false)) ++failures;
    }
  };
  std::thread worker(work, "worker");
  work("main");
  worker.join();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(Top(), top);
  ScriptTable inner{{ScriptProperty::kNumber, "Inner"}};
  ASSERT_TRUE(Lua()->ReadTable("_G", inner));
  // One run before the threads plus 2 × 100 in them makes 201. Two chunks that overlapped between
  // reading and writing Inner would lose a step and give less.
  EXPECT_EQ(inner.GetNumber("Inner", 0), 201.0);
}

}  // namespace
