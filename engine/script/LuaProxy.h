#pragma once

#include <lua.hpp>
#include <new>

#include "engine/script/ScriptManager.h"
#include "engine/util/Log.h"

namespace Ostrel {

// One method of a Lua class: its name and the member that serves it. A method reads its
// arguments from the state it is given (argument 1 is the instance) and returns the number of
// results it pushed.
template <typename T>
struct LuaMethod {
  const char* name;
  int (T::*call)(lua_State* state);
};

// Offers an engine object to Lua as a class, for T derived as `class T : public LuaProxy<T>`
// with
//   static constexpr const char* kClassName = "Name";        // global constructor and metatable
//   static const LuaMethod<T> Methods[];                      // ended by {nullptr, nullptr}
//
// The global function `Name` makes an instance: a plain table whose [0] is a full userdata
// holding the T (the registry metatable `Name`, whose __gc frees it), and whose field for each
// method is a closure of Dispatch with the method's index as its upvalue. So `obj:Method(a, b)`
// reaches T::Method with obj, a, b as arguments 1 to 3.
//
// The userdata forgets its object when freed, so a second __gc (which a chunk can call itself)
// frees nothing, and a method called on a freed object or through an index out of range raises
// a Lua error in the calling chunk instead of reaching memory.
template <typename T>
class LuaProxy {
 public:
  // Sets the global constructor and makes the registry metatable (or reuses it) on the shared
  // state. Registering again replaces the constructor. False when Lua refused.
  static bool Register() { return ScriptManager::GetInstance()->RunProtected(&RegisterBody, nullptr); }

  static int New(lua_State* state) {
    luaL_getmetatable(state, T::kClassName);
    if (!lua_istable(state, -1)) return luaL_error(state, "%s is not registered", T::kClassName);
    int metatable = lua_gettop(state);
    lua_createtable(state, 0, MethodCount() + 1);
    int instance = lua_gettop(state);
    lua_pushnumber(state, 0);
    T** slot = static_cast<T**>(lua_newuserdata(state, sizeof(T*)));
    *slot = nullptr;
    lua_pushvalue(state, metatable);
    lua_setmetatable(state, -2);
    // Made once the collector can free it, so that no later error leaks it.
    *slot = new (std::nothrow) T();
    if (!*slot) return luaL_error(state, "%s: out of memory", T::kClassName);
    lua_settable(state, instance);
    for (int i = 0; T::Methods[i].name; ++i) {
      lua_pushnumber(state, i);
      lua_pushcclosure(state, &Dispatch, 1);
      lua_setfield(state, instance, T::Methods[i].name);
    }
    return 1;  // the instance, on top
  }

  static int Dispatch(lua_State* state) {
    int upvalue = lua_upvalueindex(1);
    lua_Number raw = lua_tonumber(state, upvalue);
    if (lua_type(state, upvalue) != LUA_TNUMBER || !(raw >= 0 && raw < MethodCount()))
      return luaL_error(state, "%s: no method of index %f", T::kClassName, raw);
    int index = static_cast<int>(raw);
    luaL_checkany(state, 1);
    lua_pushnumber(state, 0);
    lua_gettable(state, 1);
    T** slot = static_cast<T**>(luaL_checkudata(state, lua_gettop(state), T::kClassName));
    T* object = *slot;
    if (!object) return luaL_error(state, "%s: the object has been freed", T::kClassName);
    lua_pop(state, 1);
    const LuaMethod<T>& method = T::Methods[index];
    int results = -1;
    try {
      results = (object->*method.call)(state);
    } catch (...) {
      results = -1;
    }
    if (results < 0) return luaL_error(state, "%s:%s failed", T::kClassName, method.name);
    return results;
  }

  static int Collect(lua_State* state) {
    T** slot = static_cast<T**>(luaL_checkudata(state, 1, T::kClassName));
    if (!*slot) {
      Log(1, "Refused to free a %s object twice.", T::kClassName);
      return 0;
    }
    delete *slot;
    *slot = nullptr;
    return 0;
  }

  static int MethodCount() {
    int count = 0;
    while (T::Methods[count].name) ++count;
    return count;
  }

 private:
  static int RegisterBody(lua_State* state) {
    lua_pushcclosure(state, &New, 0);
    lua_setfield(state, LUA_GLOBALSINDEX, T::kClassName);
    luaL_newmetatable(state, T::kClassName);
    lua_pushcclosure(state, &Collect, 0);
    lua_setfield(state, -2, "__gc");
    lua_pop(state, 1);
    return 0;
  }
};

}  // namespace Ostrel
