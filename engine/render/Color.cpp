/*
 * Turns eight hexadecimal characters into four colour channels, with one template behind both
 * overloads so that narrow and wide texts follow the same rules.
 */
#include "engine/render/Color.h"

#include <cstdint>

namespace Ostrel {
namespace {

int HexDigit(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}

template <typename String>
void SetFromHex(Color& color, const String& text) {
  if (text.size() != 8) return;
  uint32_t value = 0;
  size_t digits = 0;
  for (; digits < text.size(); ++digits) {
    int d = HexDigit(static_cast<wchar_t>(text[digits]));
    // Digits read so far stay at the low end: "FF00zzzz" gives 0x0000FF00, so b becomes 1 and r, g
    // and a become 0.
    if (d < 0) break;
    value = value * 16 + static_cast<uint32_t>(d);
  }
  if (digits == 0) return;
  color.r = static_cast<float>((value >> 24) & 0xFF) / 255.0f;
  color.g = static_cast<float>((value >> 16) & 0xFF) / 255.0f;
  color.b = static_cast<float>((value >> 8) & 0xFF) / 255.0f;
  color.a = static_cast<float>(value & 0xFF) / 255.0f;
}

}  // namespace

void Color::SetHex(const std::string& text) { SetFromHex(*this, text); }
void Color::SetHex(const std::wstring& text) { SetFromHex(*this, text); }

}  // namespace Ostrel
