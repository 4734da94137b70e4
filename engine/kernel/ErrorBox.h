#pragma once

#include <string>

namespace Ostrel {

// Logs the message and, when a person can answer, shows it in a box captioned "Error".
// Never blocks an unattended run.
void ShowErrorBox(const std::wstring& text);

}  // namespace Ostrel
