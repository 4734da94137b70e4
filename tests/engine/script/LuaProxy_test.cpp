/*
 * Exercises the Lua binding template through a probe class that records its calls and counts its
 * objects. Register gives scripts a Probe constructor, and Dispatch turns the method index held in
 * a closure's upvalue into a call on the object. Lua owns the objects, so the tests watch
 * construction and destruction from outside through static members. Those outlive a test, so SetUp
 * resets them before registering, and TearDown destroys the Lua state with whatever it still
 * holds.
 */
#include "engine/script/LuaProxy.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/LogCapture.h"
#include "support/ScratchDir.h"

using Ostrel::LuaMethod;
using Ostrel::LuaProxy;
using Ostrel::ScriptManager;
using Ostrel::ScriptProperty;
using Ostrel::ScriptTable;
using Testing::ErrorLine;

namespace {

// A class of two methods that records what reaches it.
class ProbeProxy : public LuaProxy<ProbeProxy> {
 public:
  static constexpr const char* kClassName = "Probe";
  static const LuaMethod<ProbeProxy> Methods[];
  // Falls again in the destructor, unlike made, so the gap between the two is the number of
  // objects freed. A double destruction would take it below the true count.
  static inline int alive = 0;
  static inline int made = 0;
  static inline std::vector<std::string> calls;

  ProbeProxy() {
    ++alive;
    ++made;
  }
  ~ProbeProxy() { --alive; }

  // Records its arguments after self and returns their count.
  int First(lua_State* state) {
    std::string seen = "First";
    // Index 1 is self, so the script's own arguments start at 2.
    for (int i = 2; i <= lua_gettop(state); ++i) seen += " " + ScriptManager::GetStringArg(state, i);
    calls.push_back(seen);
    // The height is read before the push, so the result doesn't count itself: p:First("a", 2) has
    // a height of 3 and returns 2.
    lua_pushnumber(state, lua_gettop(state) - 1);
    return 1;
  }
  int Second(lua_State* state) {
    calls.push_back("Second");
    return 0;
  }
  // Reads the global table named by its argument, as the scripted UI does.
  int Read(lua_State* state) {
    ScriptTable table{{ScriptProperty::kNumber, "X"}};
    bool ok = ScriptManager::GetInstance()->ReadTable(ScriptManager::GetStringArg(state, 2), table);
    // A failed read empties the table, so the -1 default shows up in the record: "Read 1 4" for
    // success, "Read 0 -1" for failure.
    calls.push_back("Read " + std::to_string(ok) + " " +
                    std::to_string(static_cast<int>(table.GetNumber("X", -1))));
    return 0;
  }
};

// Order matters, since a method is called by its position: First is 0, Second 1, Read 2. The null
// entry ends the list, so 3 is the first index out of range.
const LuaMethod<ProbeProxy> ProbeProxy::Methods[] = {
    {"First", &ProbeProxy::First},
    {"Second", &ProbeProxy::Second},
    {"Read", &ProbeProxy::Read},
    {nullptr, nullptr},
};

class LuaProxyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ProbeProxy::alive = ProbeProxy::made = 0;
    ProbeProxy::calls.clear();
    ASSERT_TRUE(ProbeProxy::Register());
  }
  void TearDown() override { ScriptManager::DestroyInstance(); }

  bool Run(const std::string& chunk) {
    dir_.Write("c.lua", chunk);
    return ScriptManager::GetInstance()->RunFile("c.lua");
  }
  // Gives -1 for a global that is absent or isn't a number, which keeps a real 0 distinguishable.
  double Global(const std::string& name) {
    ScriptTable t{{ScriptProperty::kNumber, name}};
    ScriptManager::GetInstance()->ReadTable("_G", t);
    return t.GetNumber(name, -1);
  }

  Testing::ScratchDir dir_;
  Testing::LogCapture log_;
};

TEST_F(LuaProxyTest, MethodsSeeExactlyTheirArgumentsByIndex) {
  ASSERT_TRUE(Run(R"(
local p = Probe("ignored")
N = p:First("a", 2)
p:Second()
local q = Probe()
M = q:First()
)"));
  EXPECT_EQ(ProbeProxy::calls, (std::vector<std::string>{"First a 2", "Second", "First"}));
  EXPECT_EQ(Global("N"), 2.0);
  EXPECT_EQ(Global("M"), 0.0);
  EXPECT_EQ(ProbeProxy::made, 2);
  EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(LuaProxyTest, AMethodCanReadTablesWhileItsChunkRuns) {
  // The error raised by Bad's __index must end inside the read. If it escaped through the method
  // into the chunk, Done would never be set.
  ASSERT_TRUE(Run(R"(
Good = { X = 4 }
Bad = setmetatable({}, { __index = function() error("bad read") end })
local p = Probe()
p:Read("Good")
p:Read("Bad")
p:Read("Nothing")
Done = 1
)"));
  EXPECT_EQ(ProbeProxy::calls, (std::vector<std::string>{"Read 1 4", "Read 0 -1", "Read 0 -1"}));
  EXPECT_EQ(Global("Done"), 1.0);
  EXPECT_EQ(log_.Lines(), (std::vector<std::string>{ErrorLine("Lua Error: c.lua:3: bad read"),
                                                    ErrorLine("Failed to get Lua table Nothing.")}));
}

TEST_F(LuaProxyTest, TheCollectorFreesDroppedObjectsAndCloseFreesTheRest) {
  ASSERT_TRUE(Run("Kept = Probe()\nfor i = 1, 10 do Probe() end\ncollectgarbage('collect')\n"));
  EXPECT_EQ(ProbeProxy::made, 11);
  EXPECT_EQ(ProbeProxy::alive, 1);
  // TearDown calls this again, so destroying an absent instance has to be harmless.
  ScriptManager::DestroyInstance();
  EXPECT_EQ(ProbeProxy::alive, 0);
}

TEST_F(LuaProxyTest, ASecondFreeFromLuaIsRefusedAndTheFreedObjectCannotBeCalled) {
  // P is global so that it survives the failed chunk and a later chunk can drop it. The userdata
  // keeps its __gc even after a manual free, so the collector calls it once more.
  EXPECT_FALSE(Run(R"(
P = Probe()
local ud = P[0]
local gc = getmetatable(ud).__gc
gc(ud)
gc(ud)
P:Second()
)"));
  EXPECT_EQ(ProbeProxy::alive, 0);
  EXPECT_TRUE(ProbeProxy::calls.empty());
  EXPECT_EQ(log_.Lines(),
            (std::vector<std::string>{ErrorLine("Refused to free a Probe object twice."),
                                      ErrorLine("Lua Error: c.lua:7: Probe: the object has been freed")}));
  log_.Clear();
  // The collector's own call later is refused the same way.
  ASSERT_TRUE(Run("P = nil\ncollectgarbage('collect')\n"));
  EXPECT_EQ(log_.Lines(), std::vector<std::string>{ErrorLine("Refused to free a Probe object twice.")});
  EXPECT_EQ(ProbeProxy::alive, 0);
}

// A closure of Dispatch whose method index is the given value (Lua cannot change the upvalues
// of host closures itself, but a host function can make any).
void SetForged(const char* name, void (*push)(lua_State*)) {
  lua_State* L = ScriptManager::GetInstance()->GetState();
  // push must leave exactly one value, which lua_pushcclosure then pops as the closure's upvalue.
  push(L);
  lua_pushcclosure(L, &ProbeProxy::Dispatch, 1);
  lua_setglobal(L, name);
}

TEST_F(LuaProxyTest, ForgedMethodIndexesAndSelvesRaiseLuaErrors) {
  SetForged("Past", [](lua_State* L) { lua_pushnumber(L, 3); });
  SetForged("Negative", [](lua_State* L) { lua_pushnumber(L, -1); });
  SetForged("Huge", [](lua_State* L) { lua_pushnumber(L, 1e300); });
  // NaN makes both "below zero" and "at or past the end" false, so a range check written as those
  // two rejections would let it through.
  SetForged("NaN", [](lua_State* L) { lua_pushnumber(L, std::nan("")); });
  // Lua would convert "0" to a number and so reach First. The index has to be a real number, even
  // though the message prints the same 0.
  SetForged("Text", [](lua_State* L) { lua_pushstring(L, "0"); });
  SetForged("Valid", [](lua_State* L) { lua_pushnumber(L, 1); });
  struct Case {
    const char* chunk;
    const char* message;
  };
  // The NaN case leaves out the printed number, as its text varies between platforms. A string
  // self can be indexed and yields nil at [0], hence "bad argument", while the number 5 fails at
  // the indexing itself. The newproxy case shows that being a userdata isn't enough.
  const Case cases[] = {
      {"local p = Probe(); p.M = Past; p:M()", "c.lua:1: Probe: no method of index 3"},
      {"local p = Probe(); p.M = Negative; p:M()", "c.lua:1: Probe: no method of index -1"},
      {"local p = Probe(); p.M = Huge; p:M()", "c.lua:1: Probe: no method of index 1e+300"},
      {"local p = Probe(); p.M = NaN; p:M()", "c.lua:1: Probe: no method of index"},
      {"local p = Probe(); p.M = Text; p:M()", "c.lua:1: Probe: no method of index 0"},
      {"local p = Probe(); p[0] = 1; p:First()", "bad argument"},
      {"local p = Probe(); p[0] = newproxy(true); p:First()", "bad argument"},
      {"local p = Probe(); p.First('text')", "bad argument"},
      {"local p = Probe(); p.First()", "bad argument #1"},
      {"local p = Probe(); p.First(5)", "attempt to index"},
  };
  for (const Case& c : cases) {
    log_.Clear();
    EXPECT_FALSE(Run(c.chunk)) << c.chunk;
    ASSERT_EQ(log_.Lines().size(), 1u) << c.chunk;
    EXPECT_NE(log_.Lines()[0].find(c.message), std::string::npos) << log_.Lines()[0];
    EXPECT_EQ(log_.Lines()[0].rfind("(ERROR) Lua Error: ", 0), 0u);
  }
  EXPECT_TRUE(ProbeProxy::calls.empty());
  // The same forged closure with an index in range reaches that method.
  ASSERT_TRUE(Run("local p = Probe(); p.M = Valid; p:M()"));
  EXPECT_EQ(ProbeProxy::calls, std::vector<std::string>{"Second"});
}

TEST_F(LuaProxyTest, RegisteringAgainReplacesTheConstructorAndKeepsOldInstancesWorking) {
  // Clearing the global removes just the constructor. Old must still find its methods after the
  // class is registered a second time.
  ASSERT_TRUE(Run("Old = Probe()\nProbe = nil\n"));
  ASSERT_TRUE(ProbeProxy::Register());
  ASSERT_TRUE(Run("New = Probe()\nOld:Second()\nNew:Second()\n"));
  EXPECT_EQ(ProbeProxy::calls, (std::vector<std::string>{"Second", "Second"}));
}

}  // namespace
