#pragma once

#include <string>

namespace Platform {

// Whether a person can answer a dialog: a display is there, and neither CI nor the test mode
// (OSTREL_TEST_MODE) is set.
bool CanShowDialogs();

// Shows a modal error box when a person can answer it; otherwise does nothing. The caller logs.
void ShowMessageBox(const std::string& caption, const std::string& text);

}  // namespace Platform
