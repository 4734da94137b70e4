#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace Testing {

// A line as Ostrel::Log writes it at level 1 (error) and at level 0 (debug).
inline std::string ErrorLine(const std::string& message) { return "(ERROR) " + message + "\r\n"; }
inline std::string DebugLine(const std::string& message) { return "(DEBUG) " + message + "\r\n"; }

// Collects every log line while it lives (lines keep their prefix and "\r\n").
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> Lines() const;
  bool Contains(const std::string& fragment) const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

}  // namespace Testing
