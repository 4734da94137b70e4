/*
 * Converts strings between wide and narrow form, cuts them at delimiters and lowers ASCII letters.
 * ToWide and ToNarrow mirror each other: both cut at the first NUL, then either copy character by
 * character as Latin-1 or hand UTF-8 to a strict decoder or encoder. Those two append as they go
 * and report bad input with false, upon which the public functions throw the partial result away.
 */
#include "engine/util/StringUtil.h"

namespace Ostrel {
namespace {

bool IsValidCodePoint(char32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

// The lead byte gives the top bits and the count of continuation bytes, each of which adds six
// bits: C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
bool DecodeUtf8(const std::string& text, std::wstring& out) {
  size_t i = 0;
  while (i < text.size()) {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    char32_t c;
    size_t extra;
    if (lead < 0x80) {
      c = lead;
      extra = 0;
    } else if ((lead & 0xE0) == 0xC0) {
      c = lead & 0x1F;
      extra = 1;
    } else if ((lead & 0xF0) == 0xE0) {
      c = lead & 0x0F;
      extra = 2;
    } else if ((lead & 0xF8) == 0xF0) {
      c = lead & 0x07;
      extra = 3;
    } else {
      return false;
    }
    if (i + extra >= text.size()) {
      if (extra > 0) return false;
    }
    for (size_t k = 1; k <= extra; ++k) {
      unsigned char next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      c = (c << 6) | (next & 0x3F);
    }
    // Rejects overlong forms: C0 AF would decode to 0x2F, below the two-byte minimum of 0x80.
    static constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
    if (c < kMinimum[extra] || !IsValidCodePoint(c)) return false;
    out.push_back(static_cast<wchar_t>(c));
    i += extra + 1;
  }
  return true;
}

bool EncodeUtf8(const std::wstring& text, std::string& out) {
  for (wchar_t wc : text) {
    char32_t c = static_cast<char32_t>(wc);
    if (!IsValidCodePoint(c)) return false;
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return true;
}

}  // namespace

// The limit counts delimiters consumed, even those beside an empty piece: with limit 1, "a,b"
// gives a and b, but "a,b,c" gives just a.
std::vector<std::wstring> Split(std::wstring text, const std::wstring& delimiters, int limit) {
  std::vector<std::wstring> pieces;
  for (;;) {
    size_t at = text.find_first_of(delimiters);
    if (at == std::wstring::npos) break;
    if (limit == 0) {
      text.clear();
      break;
    }
    if (at > 0) pieces.push_back(text.substr(0, at));
    text.erase(0, at + 1);
    if (limit > 0) --limit;
  }
  if (!text.empty()) pieces.push_back(text);
  return pieces;
}

std::wstring ToWide(std::string text, unsigned codePage) {
  text = text.substr(0, text.find('\0'));
  std::wstring out;
  if (codePage != kCodePageUtf8) {
    // Goes through unsigned char, so a byte such as 0xE9 becomes U+00E9 even where char is signed.
    for (char c : text) out.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
    return out;
  }
  if (!DecodeUtf8(text, out)) return {};
  return out;
}

std::string ToNarrow(std::wstring text, unsigned codePage) {
  text = text.substr(0, text.find(L'\0'));
  std::string out;
  if (codePage != kCodePageUtf8) {
    for (wchar_t c : text) {
      // One character above 0xFF voids the whole result; none is replaced or skipped.
      if (static_cast<char32_t>(c) > 0xFF) return {};
      out.push_back(static_cast<char>(c));
    }
    return out;
  }
  if (!EncodeUtf8(text, out)) return {};
  return out;
}

std::wstring ToLower(std::wstring text) {
  for (wchar_t& c : text) {
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  }
  return text;
}

}  // namespace Ostrel
