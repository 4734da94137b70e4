#pragma once

#include <cstdint>
#include <string>

namespace Ostrel {

// Who is logged in to the score service. Written by the login screen after a successful login,
// read by the game and high-score screens, all on the main thread.
class UserSession {
 public:
  static UserSession* GetInstance();  // made on first use
  static void DestroyInstance();

  std::string GetUserName() const { return userName; }

  uint8_t loggedIn = 0;
  int32_t userId = 0;    // the users table's id
  std::string userName;  // UTF-8

 private:
  UserSession() = default;
};

extern UserSession* g_UserSession;

}  // namespace Ostrel
