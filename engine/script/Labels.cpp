#include "engine/script/Labels.h"

#include "engine/script/LabelsProxy.h"

namespace Ostrel {

Labels* g_Labels = nullptr;

namespace {
std::mutex g_InstanceLock;
}  // namespace

Labels* Labels::GetInstance() {
  Labels* labels = nullptr;
  {
    std::lock_guard<std::mutex> lock(g_InstanceLock);
    if (g_Labels) return g_Labels;
    labels = g_Labels = new Labels();
  }
  // Outside the instance lock: a chunk on another thread holds the Lua lock and may ask for
  // the table meanwhile.
  LabelsProxy::Register();
  return labels;
}

void Labels::DestroyInstance() {
  std::lock_guard<std::mutex> lock(g_InstanceLock);
  delete g_Labels;
  g_Labels = nullptr;
}

std::wstring Labels::GetLabel(const std::string& key) const {
  std::lock_guard<std::mutex> lock(lock_);
  auto found = labels_.find(key);
  return found == labels_.end() ? std::wstring() : found->second;
}

void Labels::SetLabel(const std::string& key, const std::wstring& text) {
  std::lock_guard<std::mutex> lock(lock_);
  labels_[key] = text;
}

}  // namespace Ostrel
