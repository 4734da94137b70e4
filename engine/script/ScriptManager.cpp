#include "engine/script/ScriptManager.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/util/Log.h"

namespace Ostrel {

ScriptManager* g_ScriptManager = nullptr;

namespace {

std::mutex g_InstanceLock;
std::atomic<ScriptManager*> g_Made{nullptr};  // g_ScriptManager, for reading without the lock

// The bodies below run inside lua_cpcall: a Lua error leaves them by longjmp, so they keep no
// local object that has a destructor.

struct RunJob {
  const char* chunkName;  // "@" and the path, as Lua names a chunk read from a file
  const char* text;
  size_t length;
  const char* failure;  // set when the file could not be read: raised as the error
};

int RunBody(lua_State* state) {
  const RunJob* job = static_cast<const RunJob*>(lua_touserdata(state, 1));
  if (job->failure) {
    lua_pushstring(state, job->failure);
    return lua_error(state);
  }
  if (luaL_loadbuffer(state, job->text, job->length, job->chunkName) != 0) return lua_error(state);
  lua_call(state, 0, 0);
  return 0;
}

// The whole file, or false with Lua's own wording of what went wrong in `failure`.
bool ReadChunkFile(const std::string& path, std::string& text, std::string& failure) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    failure = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  char block[4096];
  size_t got = 0;
  while ((got = std::fread(block, 1, sizeof block, file)) > 0) text.append(block, got);
  const int error = std::ferror(file) ? errno : 0;
  std::fclose(file);
  if (error) {
    failure = "cannot read " + path + ": " + std::strerror(error);
    return false;
  }
  return true;
}

struct ReadJob {
  const char* name;
  ScriptTable* table;
  bool isTable;
};

int ReadBody(lua_State* state) {
  ReadJob* job = static_cast<ReadJob*>(lua_touserdata(state, 1));
  lua_getfield(state, LUA_GLOBALSINDEX, job->name);
  if (!lua_istable(state, -1)) return 0;
  job->isTable = true;
  int source = lua_gettop(state);
  ScriptTable& table = *job->table;
  // Dropping an entry moves the next one into its place, which is examined next.
  for (size_t i = 0; i < table.size();) {
    ScriptProperty& property = table[i];
    lua_pushlstring(state, property.key.data(), property.key.size());
    lua_gettable(state, source);
    bool keep = true;
    switch (property.type) {
      case ScriptProperty::kNumber:
        keep = lua_isnumber(state, -1) != 0;
        if (keep) property.number = lua_tonumber(state, -1);
        break;
      case ScriptProperty::kString: {
        keep = lua_isstring(state, -1) != 0;
        size_t length = 0;
        const char* text = keep ? lua_tolstring(state, -1, &length) : nullptr;
        if (text) property.text.assign(text, length);
        break;
      }
      case ScriptProperty::kBoolean:
        keep = lua_type(state, -1) == LUA_TBOOLEAN;
        if (keep) property.boolean = lua_toboolean(state, -1) != 0;
        break;
      default:
        break;
    }
    lua_pop(state, 1);
    if (keep)
      ++i;
    else
      table.erase(table.begin() + static_cast<std::ptrdiff_t>(i));
  }
  lua_pop(state, 1);
  return 0;
}

// Logs the error value on top of the stack; a value that is no string or number is unknown.
void LogErrorValue(lua_State* state) {
  const char* message = lua_tostring(state, -1);
  Log(1, "Lua Error: %s", message ? message : "(unknown)");
}

// Chunks are data: the base library without its file and code loaders, and the table, string
// and math libraries. No os, io, package (require) or debug.
int OpenDataLibraries(lua_State* state) {
  const lua_CFunction openers[] = {luaopen_base, luaopen_table, luaopen_string, luaopen_math};
  for (lua_CFunction open : openers) {
    lua_pushcclosure(state, open, 0);
    lua_call(state, 0, 0);
  }
  for (const char* name : {"dofile", "loadfile", "load", "loadstring", "require", "module"}) {
    lua_pushnil(state);
    lua_setfield(state, LUA_GLOBALSINDEX, name);
  }
  return 0;
}

int Panic(lua_State* state) {
  LogErrorValue(state);
  return 0;
}

}  // namespace

ScriptManager* ScriptManager::GetInstance() {
  // Code inside Lua (a method, a collector while DestroyInstance closes the state) holds the
  // state's lock and may come here: an instance that exists is returned without the instance
  // lock, which DestroyInstance holds while it takes the state's lock.
  if (ScriptManager* made = g_Made.load(std::memory_order_acquire)) return made;
  std::lock_guard<std::mutex> lock(g_InstanceLock);
  if (!g_ScriptManager) {
    g_ScriptManager = new ScriptManager();
    g_Made.store(g_ScriptManager, std::memory_order_release);
  }
  return g_ScriptManager;
}

void ScriptManager::DestroyInstance() {
  std::lock_guard<std::mutex> lock(g_InstanceLock);
  delete g_ScriptManager;
  g_ScriptManager = nullptr;
  g_Made.store(nullptr, std::memory_order_release);
}

ScriptManager::ScriptManager() {
  state_ = luaL_newstate();
  if (!state_) return;
  lua_atpanic(state_, &Panic);
  // Opening the libraries runs Lua code of its own, so it is protected too.
  lua_cpcall(
      state_,
      [](lua_State* state) {
        OpenDataLibraries(state);
        return 0;
      },
      nullptr);
  lua_settop(state_, 0);
}

ScriptManager::~ScriptManager() {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  if (state_) lua_close(state_);
  state_ = nullptr;
}

void ScriptManager::LogError() {
  LogErrorValue(state_);
  lua_pop(state_, 1);
}

bool ScriptManager::RunProtected(lua_CFunction body, void* data) {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  if (!state_) return false;
  int top = lua_gettop(state_);
  bool ok = lua_cpcall(state_, body, data) == 0;
  if (!ok) LogError();
  lua_settop(state_, top);
  return ok;
}

bool ScriptManager::RunFile(const std::string& path) {
  std::string text;
  std::string failure;
  const bool read = ReadChunkFile(path, text, failure);
  // A first line starting with "#" is skipped as the file loader does; its line feed is kept so
  // that line numbers in messages hold.
  size_t start = 0;
  size_t first = 0;  // the chunk's own first byte
  if (!text.empty() && text[0] == '#') {
    start = std::min(text.find('\n'), text.size());
    first = std::min(start + 1, text.size());
  }
  // Chunks are text. Lua would also load a precompiled chunk (it starts with ESC), whose byte
  // code is not checked and can reach memory outside the state.
  if (first < text.size() && text[first] == LUA_SIGNATURE[0]) {
    Log(1, "Lua Error: %s is a precompiled chunk; only text chunks are run.", path.c_str());
    return false;
  }
  const std::string chunkName = "@" + path;
  RunJob job{chunkName.c_str(), text.data() + start, text.size() - start, read ? nullptr : failure.c_str()};
  return RunProtected(&RunBody, &job);
}

bool ScriptManager::ReadTable(const std::string& name, ScriptTable& table) {
  if (table.empty()) {
    Log(1, "Failed to get Lua table: no entries.");
    return false;
  }
  std::lock_guard<std::recursive_mutex> lock(lock_);
  ReadJob job{name.c_str(), &table, false};
  if (state_ && !RunProtected(&ReadBody, &job)) {
    table.clear();  // half read: the entries not reached would pass for values
    return false;
  }
  if (!job.isTable) {
    Log(1, "Failed to get Lua table %s.", name.c_str());
    table.clear();
    return false;
  }
  return true;
}

std::string ScriptManager::GetStringArg(int index) {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  return GetStringArg(state_, index);
}

std::string ScriptManager::GetStringArg(lua_State* state, int index) {
  if (!state) return {};
  int top = lua_gettop(state);
  if (index < 0) index += top + 1;
  if (index < 1 || index > top || !lua_isstring(state, index)) return {};
  size_t length = 0;
  const char* text = lua_tolstring(state, index, &length);
  return text ? std::string(text, length) : std::string();
}

}  // namespace Ostrel
