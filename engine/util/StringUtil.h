#pragma once

#include <string>
#include <vector>

namespace Ostrel {

constexpr unsigned kCodePageUtf8 = 65001;

// Splits at any one of the delimiter characters; empty pieces are never produced.
// A limit of 0 stops at the next delimiter and drops the rest; a negative limit never does.
std::vector<std::wstring> Split(std::wstring text, const std::wstring& delimiters, int limit = -1);

// UTF-8 (code page 65001) to wide and back; other code pages are read as Latin-1.
// Invalid input gives an empty string; the result ends at the first NUL.
std::wstring ToWide(std::string text, unsigned codePage = kCodePageUtf8);
std::string ToNarrow(std::wstring text, unsigned codePage = kCodePageUtf8);

// A-Z to a-z; every other character, non-ASCII included, unchanged.
std::wstring ToLower(std::wstring text);

}  // namespace Ostrel
