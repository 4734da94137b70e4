/*
 * Copies the text and writes each "&" twice: "A&B" becomes "A&&B".
 */
#include "frontend/TextEscape.h"

std::wstring EscapeColorCodes(const std::wstring& text) {
  std::wstring out;
  out.reserve(text.size());
  for (wchar_t c : text) {
    out.push_back(c);
    if (c == L'&') out.push_back(L'&');
  }
  return out;
}
