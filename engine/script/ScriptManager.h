#pragma once

#include <lua.hpp>
#include <mutex>
#include <string>

#include "engine/core/ScriptTable.h"

namespace Ostrel {

// The one Lua state of the engine, with only the libraries data needs: base without its loaders,
// table, string and math (no os, io, require or debug). Lua is a data language here: chunks run
// at their top level and read back as global tables; the engine never calls a Lua function by name.
//
// The state is used from the main thread and from the state manager's worker, and chunks nest
// (a method called by a chunk may run another chunk), so every use holds one re-entrant lock.
// Every call into Lua is protected: an error, from a chunk or a metamethod, is logged as
// "Lua Error: %s" and never ends the process.
class ScriptManager {
 public:
  static ScriptManager* GetInstance();  // made on first use
  static void DestroyInstance();        // closes the state; its objects' collectors run

  // Loads and runs a text chunk file (UTF-8 path). False, with the Lua message logged, when the
  // file cannot be read, holds a precompiled chunk or the chunk fails; what the chunk did before
  // its error stays.
  bool RunFile(const std::string& path);

  // Reads the global table `name` against the expected keys of `table`: entries whose value is
  // missing or of an unacceptable type are dropped, the others get their values. A number entry
  // takes numbers and numeric strings, a string entry strings and numbers, a boolean entry only
  // booleans. False, with the table emptied, when the list is empty, the global is not a table,
  // or reading raised an error. The Lua stack is left as it was.
  bool ReadTable(const std::string& name, ScriptTable& table);

  // The value at `index` of the state's stack as text when it is a string or a number, else "".
  std::string GetStringArg(int index);
  // The same on the stack of the running function, which is where a method's arguments are
  // (a coroutine has a stack of its own).
  static std::string GetStringArg(lua_State* state, int index);

  // Runs `body` as a protected call under the lock, with `data` as its one light-userdata
  // argument. False, with "Lua Error: %s" logged, when it raised an error.
  bool RunProtected(lua_CFunction body, void* data);

  // Held by every operation above; hold it across several of them to keep them together.
  std::recursive_mutex& GetLock() { return lock_; }
  lua_State* GetState() { return state_; }

 private:
  ScriptManager();
  ~ScriptManager();
  ScriptManager(const ScriptManager&) = delete;
  ScriptManager& operator=(const ScriptManager&) = delete;

  // Logs the error value on top of the stack and pops it.
  void LogError();

  lua_State* state_ = nullptr;
  std::recursive_mutex lock_;
};

extern ScriptManager* g_ScriptManager;

}  // namespace Ostrel
