/*
 * Formats a message into a fixed buffer and hands the finished line to the current sink, or to
 * standard error, under one mutex so lines do not mix.
 */
#include "engine/util/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace Ostrel {
namespace {

std::mutex& SinkMutex() {
  static std::mutex mutex;
  return mutex;
}

LogSink& Sink() {
  static LogSink sink;
  return sink;
}

}  // namespace

void SetLogSink(LogSink sink) {
  std::lock_guard<std::mutex> lock(SinkMutex());
  Sink() = std::move(sink);
}

void Log(int level, const char* format, ...) {
  char message[512];
  va_list args;
  va_start(args, format);
  int written = std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  if (written < 0) message[0] = '\0';

  std::string line = level == 0 ? "(DEBUG) " : level == 1 ? "(ERROR) " : "";
  line += message;
  line += "\r\n";

  // The mutex stays locked while the sink runs, so a sink must not call Log or SetLogSink.
  std::lock_guard<std::mutex> lock(SinkMutex());
  if (Sink()) {
    Sink()(line);
  } else {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
  }
}

}  // namespace Ostrel
