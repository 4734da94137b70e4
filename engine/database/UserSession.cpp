/*
 * Creates the session on first use and deletes it on request under one lock; pointers obtained
 * earlier are invalid after DestroyInstance.
 */
#include "engine/database/UserSession.h"

#include <mutex>

namespace Ostrel {

UserSession* g_UserSession = nullptr;

namespace {
std::mutex g_InstanceLock;
}

UserSession* UserSession::GetInstance() {
  std::lock_guard<std::mutex> lock(g_InstanceLock);
  if (!g_UserSession) g_UserSession = new UserSession();
  return g_UserSession;
}

void UserSession::DestroyInstance() {
  std::lock_guard<std::mutex> lock(g_InstanceLock);
  delete g_UserSession;
  g_UserSession = nullptr;
}

}  // namespace Ostrel
