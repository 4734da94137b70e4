/*
 * Works on the path text alone, never the disk; a stem cut here can still fail the plain-name
 * check.
 */
#include "tools/ResourceFileName.h"

#include "engine/util/StringUtil.h"

std::optional<std::wstring> ResourceNameOfFile(const std::wstring& path, const std::wstring& extension) {
  const size_t slash = path.find_last_of(L'/');
  const std::wstring file = slash == std::wstring::npos ? path : path.substr(slash + 1);
  // Keeps the subtraction below from wrapping and rejects a bare ".tga".
  if (file.size() <= extension.size()) return std::nullopt;
  const size_t stem = file.size() - extension.size();
  if (Ostrel::ToLower(file.substr(stem)) != Ostrel::ToLower(extension)) return std::nullopt;
  return file.substr(0, stem);
}

bool IsPlainResourceName(const std::wstring& name) {
  if (name.empty()) return false;
  for (wchar_t c : name)
    if (c <= 0x20 || c >= 0x7F || c == L'/' || c == L'\\') return false;
  // Single dots pass: "a.b" is plain, "a..b" is not.
  return name.find(L"..") == std::wstring::npos;
}
