#pragma once

#include <cstdint>
#include <functional>

namespace Platform {

// Milliseconds since start-up as an unsigned 32-bit number that wraps after about 49.7 days.
uint32_t GetTickCount();
void Sleep(uint32_t milliseconds);

// Tests replace the clock; an empty function restores the real one.
void SetTickSource(std::function<uint32_t()> source);

}  // namespace Platform
