#pragma once

#include <optional>
#include <string>

// The resource a file picked in a dialog stands for: its name without the folder and without
// the extension (".tga", matched in any case); nothing when the name has another extension or
// nothing before it. "/a/b/MyFont.tga" gives "MyFont".
std::optional<std::wstring> ResourceNameOfFile(const std::wstring& path, const std::wstring& extension);

// A resource name that names files under data/ and stands as one token in a level file: not
// empty, printable ASCII without spaces, no folder separators and no "..".
bool IsPlainResourceName(const std::wstring& name);
