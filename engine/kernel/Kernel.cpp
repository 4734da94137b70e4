/*
 * Carries the program from opening its window to deleting its services. Run makes the window, then
 * the GL context, then the services, and hands over to MainLoop, which empties the message queue
 * before it runs an idle pass. Window messages and screens' requests meet in HandleEvent, which
 * records input, focus and pause. The next pass lets the screens read those input flags, clears
 * the per-frame ones and measures the time for the pass after it. Teardown follows a fixed order,
 * because screens and services lean on one another until they are deleted.
 */
#include "engine/kernel/Kernel.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <ctime>
#include <vector>

#include "engine/audio/SoundManager.h"
#include "engine/core/Ticks.h"
#include "engine/database/DatabaseManager.h"
#include "engine/database/UserSession.h"
#include "engine/input/InputManager.h"
#include "engine/input/InputReceiver.h"
#include "engine/kernel/ErrorBox.h"
#include "engine/render/CameraHolder.h"
#include "engine/render/FontCache.h"
#include "engine/render/RasteriserThreads.h"
#include "engine/render/RenderCaps.h"
#include "engine/render/RenderContext.h"
#include "engine/render/SpriteManager.h"
#include "engine/render/TextureManager.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/TgaReader.h"
#include "engine/script/Labels.h"
#include "engine/script/ScriptManager.h"
#include "engine/state/StateManager.h"
#include "engine/util/Log.h"
#include "engine/util/Random.h"
#include "engine/util/StringUtil.h"
#include "platform/Clock.h"
#include "platform/EventPump.h"
#include "platform/Video.h"
#include "platform/Window.h"

namespace Ostrel {

Kernel* g_Kernel = nullptr;

namespace {
constexpr double kPassPeriodMs = 16.0;
const wchar_t* kSetupFailed =
    L"Unable to create application window. Please restart application and try again.";
const wchar_t* kDriverFailed = L"Unable to create application window. Try updating graphics driver.";
}  // namespace

Kernel::Kernel() = default;

Kernel::~Kernel() {
  // Clears the global only when it still points here, so deleting one kernel does not unhook
  // another that has since taken its place.
  if (g_Kernel == this) g_Kernel = nullptr;
}

bool Kernel::Run(AppSettings settings) {
  g_Kernel = this;
  // A failed start tears down what it made: no service, context or window (nor the changed
  // display mode) outlives the run.
  if (!CreateAppWindow(settings)) {
    // No service has been started yet, so removing the window is enough. A failure in
    // CreateRenderContext comes after RenderCaps and SoundManager may exist, which is why that
    // path calls Shutdown first.
    DestroyAppWindow();
    return false;
  }
  if (!CreateRenderContext()) {
    Shutdown();
    DestroyAppWindow();
    return false;
  }
  Initialize();
  OnStartup();
  MainLoop();
  // A screen switch in progress ends before the application deletes what screens use.
  if (g_StateManager) g_StateManager->StopSwitching();
  OnShutdown();
  // Services go before the window, since the window created the GL context they work with.
  Shutdown();
  DestroyAppWindow();
  Log(0, "Shutdown complete.");
  return true;
}

bool Kernel::CreateAppWindow(const AppSettings& settings) {
  settings_ = settings;
  Platform::WindowSpec spec;
  spec.title = ToNarrow(settings.title);
  spec.width = settings.width;
  spec.height = settings.height;
  spec.colorBits = settings.colorBits;
  spec.depthBits = settings.depthBits;
  spec.fullscreen = settings.fullscreen != 0;
  // The software renderer takes its thread count when the window's GL screen is made.
  RasteriserThreads::Choose();
  window_ = std::make_unique<Platform::Window>();
  switch (window_->Create(spec)) {
    case Platform::WindowError::None:
      break;
    case Platform::WindowError::Setup:
      ShowErrorBox(kSetupFailed);
      return false;
    case Platform::WindowError::Driver:
      ShowErrorBox(kDriverFailed);
      return false;
  }
  // Reads back the mode the window really has, so GetSettings reports the result and not the
  // request.
  settings_.fullscreen = window_->IsFullscreen() ? 1 : 0;
  SetWindowIcon();
  return true;
}

void Kernel::SetWindowIcon() {
  if (settings_.icon == 0) return;
  ImageData image = LoadTGA(L"data/textures/ICON_" + std::to_wstring(settings_.icon) + L".tga");
  // The copy below moves four bytes per pixel, so another depth would read past the rows.
  // Returning leaves the icon unset and does not fail the start.
  if (!image.pixels || image.bitsPerPixel != 32) return;
  // The image's rows run bottom up; the window system wants them top down.
  const size_t row = static_cast<size_t>(image.width) * 4;
  std::vector<uint8_t> rgba(row * static_cast<size_t>(image.height));
  // With a height of 64, target row 0 takes source row 63 and target row 63 takes source row 0.
  for (int y = 0; y < image.height; ++y)
    std::copy_n(image.pixels.get() + (image.height - 1 - y) * row, row, rgba.data() + y * row);
  window_->SetIcon(rgba.data(), image.width, image.height);
}

bool Kernel::CreateRenderContext() {
  // The context must come first: the viewport call, the extension string and the anisotropy query
  // below are all GL calls.
  if (window_->CreateContext() != Platform::WindowError::None) {
    ShowErrorBox(kDriverFailed);
    return false;
  }
  renderContext_ = std::make_unique<RenderContext>(window_.get());
  glViewport(0, 0, settings_.width, settings_.height);
  window_->Show();

  // The lambdas hold this plain pointer, so they work only while window_ owns the window.
  Platform::Window* window = window_.get();
  RenderCaps::Driver driver;
  driver.extensions = [] { return reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)); };
  driver.procAddress = [window](const char* name) { return window->GetProcAddress(name); };
  driver.setSwapInterval = [window](int interval) { return window->SetSwapInterval(interval); };
  driver.maxAnisotropy = [] {
    // A GL query that fails leaves its output untouched, so a driver without this limit reports 0.
    GLfloat value = 0.0f;
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &value);
    return value;
  };
  RenderCaps* caps = RenderCaps::GetInstance();
  caps->LoadExtensions(driver);
  if (caps->IsCriticalMissing()) {
    ShowErrorBox(caps->BootMessage());
    return false;
  }
  // Without a sound device the run ends, but not in silence: the player is told why.
  SoundManager* sound = SoundManager::GetInstance();
  if (sound->Init()) return true;
  ShowErrorBox(L"No sound device could be opened: " + ToWide(sound->GetFailure()) + L".");
  return false;
}

void Kernel::Initialize() {
  // Without a window there is no context, so the GL state is skipped and only the services are
  // made.
  if (renderContext_) {
    glClearColor(0.1f, 0.1f, 0.1f, 1.0f);
    glShadeModel(GL_SMOOTH);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    // With depth writes and the depth test both off, what is drawn later covers what was drawn
    // earlier.
    glDepthMask(GL_FALSE);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
  }
  SeedRandom(static_cast<unsigned>(std::time(nullptr)));
  ResourceManager* resources = ResourceManager::GetInstance();
  resources->LoadTextureIndex();
  resources->LoadSpriteIndex();
  resources->LoadFontIndex();
  resources->LoadAudioIndex();
  input_ = std::make_unique<InputManager>(window_.get());
  Labels::GetInstance();
  // Both time marks are taken after the indexes have loaded, so loading does not count as frame
  // time. Until the first Measure, the screens receive the clock's kInitialFrameTime.
  clock_.Restart(GetTicks());
  lastPassStart_ = GetTicks();
}

// Deletes the previous manager, so pointers obtained from GetInput before this call become
// invalid. Initialize makes its own manager and would replace one set earlier.
void Kernel::SetInput(std::unique_ptr<InputManager> input) { input_ = std::move(input); }

void Kernel::MainLoop() {
  for (;;) {
    Platform::Message message;
    // One message is taken per turn and the loop returns here, so a pass starts only once the
    // queue is empty. A quit message leaves at once, without a last pass.
    if (Platform::PeekMessage(message)) {
      if (message.quit) break;
      Dispatch(message);
      continue;
    }
    // A pass starts at most every 16 ms; the sleep leaves out what the last pass already
    // took, so a swap that waits for vertical sync does not halve the game's speed.
    double elapsed = GetTicks() - lastPassStart_;
    // A pass that took 5 ms is followed by a sleep of 11 ms; one that took 20 ms by none. A
    // negative difference, from a tick counter that wrapped, also skips the sleep.
    if (elapsed >= 0 && elapsed < kPassPeriodMs)
      Platform::Sleep(static_cast<uint32_t>(kPassPeriodMs - elapsed));
    // Read after the sleep, so that the waiting is not counted as part of the coming pass.
    lastPassStart_ = GetTicks();
    IdlePass();
  }
}

void Kernel::IdlePass() {
  OnFrame();
  TextureManager::GetInstance()->ProcessUploads();
  // Uses the time measured at the end of the previous pass. A pause toggled between passes
  // therefore reaches the screens as a frame time of 0 one pass later.
  StateManager::GetInstance()->Frame(renderContext_.get(), this, clock_.FrameTime());
  // Cleared only after the frame, so the screens see each press or release before it goes.
  // Clearing earlier would hide input that arrived between passes.
  if (input_) {
    input_->GetKeyboard()->EndFrame();
    input_->GetMouse()->EndFrame();
    if (Joypad* pad = input_->GetJoypad()) pad->EndFrame();
  }
  clock_.Measure(GetTicks(), paused_, focused_);
}

void Kernel::Dispatch(const Platform::Message& message) {
  // The platform's type number is used unchanged as the kernel's event type, so the two sets of
  // values must agree.
  KernelEvent event(static_cast<uint32_t>(message.type));
  event.ints = message.ints;
  HandleEvent(event);
}

// Events may come before the input manager exists or without a joystick, so the device pointers
// can be null. An event with too few values for its case is dropped without an error.
void Kernel::HandleEvent(KernelEvent& event) {
  const auto& ints = event.ints;
  Keyboard* keyboard = input_ ? input_->GetKeyboard() : nullptr;
  Mouse* mouse = input_ ? input_->GetMouse() : nullptr;
  Joypad* pad = input_ ? input_->GetJoypad() : nullptr;
  switch (event.type) {
    case Activate:
      focused_ = true;
      // The time spent without focus is left out of the next measurement.
      clock_.Restart(GetTicks());
      break;
    case Deactivate:
      focused_ = false;
      break;
    case Resize: {
      if (ints.size() < 2) break;
      // Keeps the low 16 bits, so the size lies between 0 and 65535.
      int width = static_cast<uint16_t>(ints[0]);
      int height = static_cast<uint16_t>(ints[1]);
      // A window can shrink to no height; 1 keeps later divisions by the height valid.
      if (height == 0) height = 1;
      if (renderContext_) glViewport(0, 0, width, height);
      RenderCaps::GetInstance()->viewportWidth = width;
      RenderCaps::GetInstance()->viewportHeight = height;
      break;
    }
    case Character:
      // Characters go only to the text receiver and are dropped when none is set.
      if (ints.size() >= 1 && keyboard && keyboard->textReceiver)
        keyboard->textReceiver->OnCharacter(static_cast<wchar_t>(ints[0]));
      break;
    case KeyDown:
      if (ints.size() >= 1 && keyboard) keyboard->KeyDown(ints[0]);
      break;
    case KeyUp:
      if (ints.size() >= 1 && keyboard) keyboard->KeyUp(ints[0]);
      break;
    // The unsigned cast rejects negative numbers as well: -1 becomes 4294967295, which is not
    // below 3.
    case MouseButtonDown:
      if (ints.size() >= 1 && mouse && static_cast<uint32_t>(ints[0]) < 3)
        mouse->pressed[ints[0]] = mouse->held[ints[0]] = 1;
      break;
    case MouseButtonUp:
      if (ints.size() >= 1 && mouse && static_cast<uint32_t>(ints[0]) < 3) {
        // The pressed flag stays set, so a click that starts and ends between two passes is still
        // seen as both a press and a release.
        mouse->released[ints[0]] = 1;
        mouse->held[ints[0]] = 0;
      }
      break;
    case MouseMove:
      if (ints.size() == 2 && mouse) mouse->SetPosition(ints[0], ints[1]);
      break;
    case MouseWheel:
      if (ints.size() == 1 && mouse) mouse->wheel = ints[0];
      break;
    case PadButtonsDown:
      if (pad)
        for (int32_t n : ints) pad->ButtonsDown(n);
      break;
    case PadButtonUp:
      if (pad)
        for (int32_t n : ints) pad->ButtonUp(n);
      break;
    case PadMove:
      if (ints.size() == 2 && pad) pad->Move(ints[0], ints[1]);
      break;
    case Quit:
      // The run does not end here; MainLoop stops when it takes a message whose quit flag is set.
      Platform::PostQuit();
      break;
    case TogglePause:
      paused_ = !paused_;
      break;
    case ActivateState:
      if (event.strings.size() == 1) StateManager::GetInstance()->ActivateState(ToNarrow(event.strings[0]));
      break;
    default:
      Log(1, "Unknown event passed to kernel (%d).", static_cast<int>(event.type));
      break;
  }
}

void Kernel::Shutdown() {
  // The screens go first: the worker finishes a switch in progress and every screen is
  // deleted while the services it releases into still exist.
  StateManager::DestroyInstance();
  // After the screens, which withdraw their listeners; a pass in progress is finished.
  DatabaseManager::DestroyInstance();
  UserSession::DestroyInstance();
  // DestroyAppWindow resets this pointer again, which does nothing once it is empty; that call
  // serves the start-up path that skips Shutdown.
  renderContext_.reset();
  TextureManager::DestroyInstance();
  ScriptManager::DestroyInstance();
  FontCache::DestroyInstance();
  Labels::DestroyInstance();
  SpriteManager::DestroyInstance();
  RenderCaps::DestroyInstance();
  input_.reset();
  SoundManager::DestroyInstance();
  // The camera is held by a plain global pointer, so it is deleted by hand and then nulled to
  // leave nothing dangling. Deleting null is harmless.
  delete g_CurrentCamera;
  g_CurrentCamera = nullptr;
  ResourceManager::DestroyInstance();
}

void Kernel::DestroyAppWindow() {
  renderContext_.reset();
  // The window pointer is tested because this also runs when no window was made.
  if (window_) window_->Destroy();
  window_.reset();
  Platform::StopVideo();
}

}  // namespace Ostrel
