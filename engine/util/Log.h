#pragma once

#include <functional>
#include <string>

namespace Ostrel {

// Writes one line: "(DEBUG) " for level 0, "(ERROR) " for level 1, no prefix otherwise,
// then the message (cut to 511 bytes) and "\r\n". Safe from any thread.
void Log(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Where log lines go; standard error unless replaced. Tests capture lines through this.
using LogSink = std::function<void(const std::string& line)>;
void SetLogSink(LogSink sink);  // an empty sink restores standard error

}  // namespace Ostrel
