#include "engine/render/TextureManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "engine/render/RenderCaps.h"
#include "engine/resources/ResourceManager.h"
#include "support/ImageFixtures.h"
#include "support/LogCapture.h"
#include "support/ScratchDir.h"

using Ostrel::TextureManager;
using Ostrel::TextureParams;
using Ostrel::TextureRecord;

namespace {

// What the texture manager asked of the GL side.
struct DeviceLog {
  struct Upload {
    std::wstring name;
    int width, height, bits;
    TextureParams params;
    float maxAnisotropy;
    // Taken from the record when the upload runs, so a wrap mode set between request and upload is
    // seen here.
    bool repeatS, repeatT;
    bool hadPixels;
  };
  std::vector<Upload> uploads;
  std::vector<std::tuple<uint32_t, bool, bool>> wraps;
  std::vector<uint32_t> deleted;
  // Holds the thread of the latest upload only.
  std::thread::id uploadThread;
};

class RecordingDevice : public Ostrel::TextureDevice {
 public:
  explicit RecordingDevice(std::shared_ptr<DeviceLog> log) : log_(std::move(log)) {}
  uint32_t Upload(const Ostrel::PendingUpload& u, float maxAnisotropy) override {
    log_->uploads.push_back({u.name, u.image.width, u.image.height, u.image.bitsPerPixel, u.params,
                             maxAnisotropy, u.record->repeatS, u.record->repeatT, u.image.pixels != nullptr});
    log_->uploadThread = std::this_thread::get_id();
    return next_++;
  }
  void SetWrap(uint32_t name, bool s, bool t) override { log_->wraps.emplace_back(name, s, t); }
  void Delete(uint32_t name) override { log_->deleted.push_back(name); }

 private:
  std::shared_ptr<DeviceLog> log_;
  // Zero marks a record that is not uploaded, so names start well above it. They follow upload
  // order, 100, 101, 102, which lets a test tell from a name which upload made it.
  uint32_t next_ = 100;
};

// Leaves the cancelling of callbacks to the base class, which is enough when the receiver dies on
// the thread that runs ProcessUploads. GuardedReceiver covers destruction on another thread.
class CountingReceiver : public Ostrel::TextureReceiver {
 public:
  void OnTextureLoaded() override {
    ++calls;
    thread = std::this_thread::get_id();
    if (onLoaded) onLoaded();
  }
  int calls = 0;
  std::thread::id thread;
  std::function<void()> onLoaded;
};

// The pixel data is w * h * bits / 8 bytes, so 3 x 5 at 24 bits takes 45. Widening w first keeps
// the product out of int.
std::vector<uint8_t> Tga(uint16_t w, uint16_t h, uint8_t bits) {
  return Testing::TgaHeader(Testing::kTgaPlain, w, h, bits, 0).Fill(size_t(w) * h * bits / 8, 0x40).Bytes();
}

class TextureManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("data/textures/PD_A.tga", Tga(4, 2, 32));
    dir_.Write("data/textures/PD_B.tga", Tga(3, 5, 24));
    Ostrel::ResourceManager::GetInstance()->useLooseFiles = true;
    manager_ = TextureManager::GetInstance();
    // Replaced before any request is made, so no upload in these tests needs a GL context.
    manager_->SetDeviceForTesting(std::make_unique<RecordingDevice>(device_));
  }
  // RenderCaps is reset as well, because one test loads anisotropic filtering into it and the
  // others must not inherit that.
  void TearDown() override {
    TextureManager::DestroyInstance();
    Ostrel::ResourceManager::DestroyInstance();
    Ostrel::RenderCaps::DestroyInstance();
  }
  // The parameters are local, so a filter written back by the manager is lost here; the filter
  // test calls RequestTexture itself for that reason.
  TextureRecord* Request(const wchar_t* name, Ostrel::TextureReceiver* receiver = nullptr, int filter = 1) {
    TextureParams params;
    params.filter = filter;
    return manager_->RequestTexture(name, params, receiver);
  }

  Testing::ScratchDir dir_;
  std::shared_ptr<DeviceLog> device_ = std::make_shared<DeviceLog>();
  TextureManager* manager_ = nullptr;
};

}  // namespace

TEST_F(TextureManagerTest, SharesOneRecordAndOneUploadPerName) {
  CountingReceiver first, second, later;
  TextureRecord* a = Request(L"PD_A", &first);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->width, 4);  // known before the upload
  EXPECT_EQ(a->height, 2);
  EXPECT_EQ(a->glName, 0u);
  EXPECT_EQ(Request(L"PD_A", &second), a);
  EXPECT_EQ(a->refCount, 2);

  manager_->ProcessUploads();
  ASSERT_EQ(device_->uploads.size(), 1u);
  EXPECT_EQ(device_->uploads[0].name, L"PD_A");
  EXPECT_EQ(device_->uploads[0].bits, 32);
  EXPECT_TRUE(device_->uploads[0].hadPixels);
  EXPECT_EQ(a->glName, 100u);
  EXPECT_EQ(first.calls, 1);
  // A second request for a name still in the queue adds a reference, but its receiver is not
  // called. Only the receiver that came with the first request is told.
  EXPECT_EQ(second.calls, 0);

  // Already uploaded: the GL name at once, no callback, no second upload.
  EXPECT_EQ(Request(L"PD_A", &later), a);
  manager_->ProcessUploads();
  EXPECT_EQ(later.calls, 0);
  EXPECT_EQ(first.calls, 1);
  EXPECT_EQ(device_->uploads.size(), 1u);
  EXPECT_EQ(a->refCount, 3);
}

TEST_F(TextureManagerTest, ReleasedTexturesStayForTheNextRequest) {
  TextureRecord* a = Request(L"PD_A");
  manager_->ProcessUploads();
  // Reaching zero frees neither the record nor its GL texture, so the next request takes the count
  // from 0 to 1 without another upload.
  TextureManager::ReleaseTexture(a);
  EXPECT_EQ(a->refCount, 0);
  EXPECT_EQ(a->glName, 100u);
  EXPECT_EQ(Request(L"PD_A"), a);
  EXPECT_EQ(a->refCount, 1);
  manager_->ProcessUploads();
  EXPECT_EQ(device_->uploads.size(), 1u);

  TextureRecord stranger;
  TextureManager::ReleaseTexture(&stranger);  // not ours: ignored
  TextureManager::ReleaseTexture(nullptr);
  TextureManager::AddReference(&stranger);
  TextureManager::AddReference(nullptr);
  EXPECT_EQ(stranger.refCount, 0);
  EXPECT_EQ(a->refCount, 1);
  TextureManager::AddReference(a);
  EXPECT_EQ(a->refCount, 2);
}

TEST_F(TextureManagerTest, AMissingImageGivesNullAndIsTriedAgain) {
  Testing::LogCapture log;
  CountingReceiver receiver;
  EXPECT_EQ(Request(L"PD_Later", &receiver), nullptr);
  EXPECT_TRUE(log.Contains("No resource found by the name PD_Later"));
  manager_->ProcessUploads();
  EXPECT_TRUE(device_->uploads.empty());
  EXPECT_EQ(receiver.calls, 0);

  dir_.Write("data/textures/PD_Later.tga", Tga(1, 1, 24));
  // The earlier failure is not remembered, so the name is looked up afresh. That attempt left no
  // receiver waiting either, which is why the count ends at 1 and not 2.
  TextureRecord* later = Request(L"PD_Later", &receiver);
  ASSERT_NE(later, nullptr);
  EXPECT_EQ(later->refCount, 1);
  manager_->ProcessUploads();
  EXPECT_EQ(receiver.calls, 1);
}

TEST_F(TextureManagerTest, FilterThreeNeedsAnisotropicFiltering) {
  TextureParams params;
  params.filter = 3;
  params.mipmaps = true;
  manager_->RequestTexture(L"PD_A", params, nullptr);
  EXPECT_EQ(params.filter, 2);  // written back to the caller

  // Static, so that the lambda can use it without a capture and the pointer it returns stays
  // valid.
  static const std::string extensions = "GL_EXT_texture_filter_anisotropic";
  Ostrel::RenderCaps::Driver driver;
  driver.extensions = [] { return extensions.c_str(); };
  driver.maxAnisotropy = [] { return 8.0f; };
  {
    Testing::LogCapture quiet;
    Ostrel::RenderCaps::GetInstance()->LoadExtensions(driver);
  }
  TextureParams aniso;
  aniso.filter = 3;
  manager_->RequestTexture(L"PD_B", aniso, nullptr);
  EXPECT_EQ(aniso.filter, 3);

  // The filter was settled when each request was made: PD_A keeps 2 although anisotropic filtering
  // has become available before its upload.
  manager_->ProcessUploads();
  ASSERT_EQ(device_->uploads.size(), 2u);
  EXPECT_EQ(device_->uploads[0].params.filter, 2);
  EXPECT_TRUE(device_->uploads[0].params.mipmaps);
  EXPECT_EQ(device_->uploads[1].params.filter, 3);
  EXPECT_EQ(device_->uploads[1].maxAnisotropy, 8.0f);
  EXPECT_EQ(device_->uploads[1].bits, 24);
}

TEST_F(TextureManagerTest, AReceiverDeletedBeforeItsUploadIsNeverCalled) {
  auto doomed = std::make_unique<CountingReceiver>();
  CountingReceiver survivor;
  bool calledDoomed = false;
  doomed->onLoaded = [&] { calledDoomed = true; };
  Request(L"PD_A", doomed.get());
  Request(L"PD_B", &survivor);
  // Destroying the receiver withdraws only the callback. PD_A is still uploaded, hence two uploads
  // at the end.
  doomed.reset();
  manager_->ProcessUploads();  // ASan reports a use after free if the dead receiver is called
  EXPECT_FALSE(calledDoomed);
  EXPECT_EQ(survivor.calls, 1);
  EXPECT_EQ(device_->uploads.size(), 2u);
}

TEST_F(TextureManagerTest, ReceiversMayDeleteLaterReceiversAndRequestAgain) {
  auto later = std::make_unique<CountingReceiver>();
  CountingReceiver first, third;
  TextureRecord* requested = nullptr;
  first.onLoaded = [&] {
    // The receiver for PD_B dies while the pass is under way, so the pass must not call a receiver
    // pointer it took earlier without checking that it is still wanted.
    later.reset();                         // queued in the same pass
    requested = Request(L"PD_C", &third);  // receivers are told without the lock
  };
  dir_.Write("data/textures/PD_C.tga", Tga(2, 2, 24));
  Request(L"PD_A", &first);
  Request(L"PD_B", later.get());
  manager_->ProcessUploads();
  EXPECT_EQ(first.calls, 1);
  ASSERT_NE(requested, nullptr);
  EXPECT_EQ(third.calls, 0);  // queued during the pass: uploaded in the next one
  EXPECT_EQ(device_->uploads.size(), 2u);
  manager_->ProcessUploads();
  EXPECT_EQ(third.calls, 1);
  // The first pass gave 100 to PD_A and 101 to PD_B, so PD_C gets 102 in the second.
  EXPECT_EQ(requested->glName, 102u);
}

// Stops its callbacks first, as a receiver destroyed on another thread must.
class GuardedReceiver : public Ostrel::TextureReceiver {
 public:
  // This belongs in the derived destructor. By the time the base destructor runs, onLoaded is
  // already destroyed, and a callback still running would be using a dead member.
  ~GuardedReceiver() override { StopTextureCallbacks(); }
  void OnTextureLoaded() override {
    if (onLoaded) onLoaded();
    ++calls;  // after the wait: a use after free if the destruction did not wait for the call
  }
  int calls = 0;
  std::function<void()> onLoaded;
};

TEST_F(TextureManagerTest, AReceiverDestroyedOnAnotherThreadWaitsForItsRunningCallback) {
  auto receiver = std::make_unique<GuardedReceiver>();
  // The handshake forces the overlap: inCallback lets the worker start, destroying lets the
  // callback go on, and destroyed is set only once the receiver's destructor has returned.
  std::atomic<bool> inCallback{false}, destroying{false}, destroyed{false};
  bool destroyedDuringCall = true;
  receiver->onLoaded = [&] {
    inCallback = true;
    while (!destroying) std::this_thread::yield();
    // Gives the destruction time to get past its cancellation if it did not wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // True here only if the destructor returned while this call was still running. The target can
    // be a plain bool because it is written and read on the main thread.
    destroyedDuringCall = destroyed;
  };
  Request(L"PD_A", receiver.get());
  std::thread worker([&] {
    while (!inCallback) std::this_thread::yield();
    destroying = true;
    receiver.reset();  // the manager's lock is free during the call; this waits for it
    destroyed = true;
  });
  manager_->ProcessUploads();
  worker.join();
  EXPECT_FALSE(destroyedDuringCall);
}

TEST_F(TextureManagerTest, WrapModesReachTheDeviceOnTheMainThread) {
  TextureRecord* a = Request(L"PD_A");
  TextureManager::SetWrapMode(a, true, false);  // before the upload: part of it
  manager_->ProcessUploads();
  ASSERT_EQ(device_->uploads.size(), 1u);
  EXPECT_TRUE(device_->uploads[0].repeatS);
  EXPECT_FALSE(device_->uploads[0].repeatT);
  EXPECT_TRUE(device_->wraps.empty());

  std::thread worker([&] { TextureManager::SetWrapMode(a, false, true); });
  // Joining first means the empty log that follows shows a deferred change, not a worker that has
  // yet to run.
  worker.join();
  EXPECT_TRUE(device_->wraps.empty());  // nothing until the main thread's pass
  manager_->ProcessUploads();
  ASSERT_EQ(device_->wraps.size(), 1u);
  EXPECT_EQ(device_->wraps[0], std::make_tuple(100u, false, true));
  // The pass that applies a change also uses it up, so another pass sends nothing more.
  manager_->ProcessUploads();
  EXPECT_EQ(device_->wraps.size(), 1u);
}

TEST_F(TextureManagerTest, ShutdownDeletesTexturesAndLaterCallsDoNothing) {
  TextureRecord* a = Request(L"PD_A");
  Request(L"PD_B");
  manager_->ProcessUploads();
  CountingReceiver pending;
  Request(L"PD_Pending", &pending);  // missing: nothing queued
  dir_.Write("data/textures/PD_Q.tga", Tga(1, 1, 24));
  auto queued = std::make_unique<CountingReceiver>();
  Request(L"PD_Q", queued.get());

  auto log = device_;
  TextureManager::DestroyInstance();
  EXPECT_EQ(TextureManager::Existing(), nullptr);
  // PD_Q was still queued and had no GL name, so only the two uploaded textures are deleted.
  EXPECT_EQ(log->deleted, (std::vector<uint32_t>{100, 101}));

  // A sprite deleted after shutdown releases its freed record: nothing happens, nothing is made.
  TextureManager::ReleaseTexture(a);
  // The pointer dangles by now, so these static calls must find out that no instance exists before
  // they touch the record.
  TextureManager::SetWrapMode(a, true, true);
  TextureManager::AddReference(a);
  // A receiver may outlive the manager; its destructor must cope with there being none and must
  // not create one.
  queued.reset();
  EXPECT_EQ(TextureManager::Existing(), nullptr);
  EXPECT_EQ(pending.calls, 0);
}

TEST_F(TextureManagerTest, RequestsFromAWorkerAreToldOnTheMainThread) {
  constexpr int kNames = 12;
  for (int i = 0; i < kNames; ++i) dir_.Write("data/textures/T" + std::to_string(i) + ".tga", Tga(2, 2, 24));
  // Sized once and never grown, because the manager is given the address of each element and
  // growth would move them.
  std::vector<CountingReceiver> receivers(kNames);
  std::atomic<bool> done{false};
  std::thread worker([&] {
    for (int i = 0; i < kNames; ++i) {
      TextureRecord* r = Request((L"T" + std::to_wstring(i)).c_str(), &receivers[i]);
      EXPECT_NE(r, nullptr);
      // The count can drop to zero while the image is still queued; the upload and the callback
      // must happen all the same.
      TextureManager::ReleaseTexture(r);
    }
    done = true;
  });
  while (!done) manager_->ProcessUploads();
  worker.join();
  // The worker may queue its last textures after the loop's final pass and then set done, so one
  // more pass is needed to collect them.
  manager_->ProcessUploads();
  for (const CountingReceiver& r : receivers) {
    EXPECT_EQ(r.calls, 1);
    EXPECT_EQ(r.thread, std::this_thread::get_id());
  }
  EXPECT_EQ(device_->uploads.size(), static_cast<size_t>(kNames));
  EXPECT_EQ(device_->uploadThread, std::this_thread::get_id());
}

TEST_F(TextureManagerTest, TexturesNoOneHoldsAfterASwitchAreDroppedAndComeBackOnRequest) {
  CountingReceiver receiver, again;
  TextureRecord* a = Request(L"PD_A", &receiver);
  TextureRecord* b = Request(L"PD_B");
  manager_->ProcessUploads();
  const uint32_t aName = a->glName;
  TextureManager::ReleaseTexture(a);

  // Nothing goes before a switch asks for it.
  manager_->ProcessUploads();
  EXPECT_TRUE(device_->deleted.empty());
  EXPECT_EQ(a->glName, aName);

  // A texture held again before the next pass stays.
  TextureManager::DropUnused();
  EXPECT_EQ(Request(L"PD_A"), a);
  manager_->ProcessUploads();
  EXPECT_TRUE(device_->deleted.empty());
  TextureManager::ReleaseTexture(a);

  TextureManager::DropUnused();
  manager_->ProcessUploads();
  EXPECT_EQ(device_->deleted, std::vector<uint32_t>{aName});
  EXPECT_EQ(a->glName, 0u);
  EXPECT_NE(b->glName, 0u);  // still held
  EXPECT_EQ(manager_->GetLiveTextureCount(), 1);
  manager_->ProcessUploads();
  EXPECT_EQ(device_->deleted.size(), 1u);  // once only

  // The same record comes back with its size; the image is read and uploaded again.
  EXPECT_EQ(Request(L"PD_A", &again), a);
  EXPECT_EQ(a->refCount, 1);
  EXPECT_EQ(a->width, 4);
  EXPECT_EQ(a->glName, 0u);
  manager_->ProcessUploads();
  ASSERT_EQ(device_->uploads.size(), 3u);
  EXPECT_EQ(device_->uploads[2].name, L"PD_A");
  EXPECT_TRUE(device_->uploads[2].hadPixels);
  EXPECT_NE(a->glName, 0u);
  EXPECT_EQ(again.calls, 1);
  EXPECT_EQ(receiver.calls, 1);
}
