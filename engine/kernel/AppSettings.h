#pragma once

#include <cstdint>
#include <string>

namespace Ostrel {

// The window the application asks for.
struct AppSettings {
  std::wstring title;
  int32_t width = 1024;
  int32_t height = 768;
  uint8_t colorBits = 32;
  uint8_t depthBits = 24;
  uint8_t fullscreen = 1;
  int32_t icon = 0;  // id of the program's icon image
};

}  // namespace Ostrel
