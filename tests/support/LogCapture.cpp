/*
 * Installs a log sink that copies each line into a list, and an empty sink on destruction. One
 * mutex guards the list, so lines may arrive from another thread while a test reads, clears or
 * takes its copy.
 */
#include "support/LogCapture.h"

#include "engine/util/Log.h"

namespace Testing {

LogCapture::LogCapture() {
  Ostrel::SetLogSink([this](const std::string& line) {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.push_back(line);
  });
}

LogCapture::~LogCapture() { Ostrel::SetLogSink({}); }

std::vector<std::string> LogCapture::Lines() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lines_;
}

bool LogCapture::Contains(const std::string& fragment) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const auto& line : lines_)
    if (line.find(fragment) != std::string::npos) return true;
  return false;
}

void LogCapture::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  lines_.clear();
}

}  // namespace Testing
