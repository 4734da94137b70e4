#pragma once

#include <string>

// User text (player names and the like) made safe for a text sprite: every "&" is doubled so
// it is drawn as itself instead of starting a colour code.
std::wstring EscapeColorCodes(const std::wstring& text);
