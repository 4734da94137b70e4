/*
 * Logs an error before handing it to the message box, so the record exists before anyone answers.
 */
#include "engine/kernel/ErrorBox.h"

#include "engine/util/Log.h"
#include "engine/util/StringUtil.h"
#include "platform/MessageBox.h"

namespace Ostrel {

void ShowErrorBox(const std::wstring& text) {
  std::string narrow = ToNarrow(text);
  Log(1, "Error: %s", narrow.c_str());
  Platform::ShowMessageBox("Error", narrow);
}

}  // namespace Ostrel
