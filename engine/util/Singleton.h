#pragma once

#include <atomic>
#include <mutex>

namespace Ostrel {

// The one instance of a manager: made on first use from any thread, deleted at shutdown.
//   class Manager : public Singleton<Manager> { friend class Singleton<Manager>; ... };
// The friend declaration lets the manager keep its constructor and destructor private.
// Mutex is the lock held while the instance is made or deleted; a manager whose static calls
// must keep the instance alive while they run uses a shared mutex and holds it shared.
template <typename T, typename Mutex = std::mutex>
class Singleton {
 public:
  static T* GetInstance() {  // made on first use
    T* instance = instance_.load();
    if (instance) return instance;
    std::lock_guard<Mutex> guard(lifetime_);
    if (!instance_.load()) instance_.store(new T());
    return instance_.load();
  }
  static T* Existing() { return instance_.load(); }  // the instance, or null; never makes one
  static void DestroyInstance() {                    // shutdown
    std::lock_guard<Mutex> guard(lifetime_);
    delete instance_.exchange(nullptr);
  }

 protected:
  Singleton() = default;
  ~Singleton() = default;
  Singleton(const Singleton&) = delete;
  Singleton& operator=(const Singleton&) = delete;

  static inline std::atomic<T*> instance_{nullptr};
  static inline Mutex lifetime_;
};

}  // namespace Ostrel
