#pragma once

#include <map>
#include <mutex>
#include <string>

namespace Ostrel {

// The texts users see, by label key ("LABEL_OK"), filled by the language file through the Lua
// class "Labels". A later text for a key replaces the earlier one.
class Labels {
 public:
  // Made on first use, which also registers the Lua class (and so makes the Lua state).
  static Labels* GetInstance();
  static void DestroyInstance();

  // The text of the key (compared exactly), or "" without a log line.
  std::wstring GetLabel(const std::string& key) const;
  // The label of the key from the instance.
  static std::wstring Get(const std::string& key) { return GetInstance()->GetLabel(key); }
  void SetLabel(const std::string& key, const std::wstring& text);

 private:
  Labels() = default;
  ~Labels() = default;
  Labels(const Labels&) = delete;
  Labels& operator=(const Labels&) = delete;

  // A language loaded while screens read labels on the worker thread must not race with them.
  mutable std::mutex lock_;
  std::map<std::string, std::wstring> labels_;
};

extern Labels* g_Labels;

}  // namespace Ostrel
