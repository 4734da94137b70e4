/*
 * Runs the UI components in a real kernel with a GL context and compares pixels of selected frames
 * with expected colours. UiScreen builds the components in Enter, and its Draw works as a script:
 * by frame number it posts platform events or copies the frame buffer. Those events come back
 * through the kernel as pointer and key input in later frames. The shutdown hook checks what the
 * screen recorded and copies the kept frames out, and the colours are compared once Run has
 * returned.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <map>

#include "engine/input/InputManager.h"
#include "engine/kernel/Kernel.h"
#include "engine/render/RenderCaps.h"
#include "engine/render/TextSprite.h"
#include "engine/render/TextureManager.h"
#include "engine/state/StateBase.h"
#include "engine/state/StateManager.h"
#include "engine/ui/ImageComponent.h"
#include "engine/ui/InputComponent.h"
#include "engine/ui/TextButtonComponent.h"
#include "engine/ui/TextComponent.h"
#include "engine/ui/UIManager.h"
#include "platform/EventPump.h"
#include "support/PngWriter.h"
#include "support/PointerHover.h"
#include "support/RenderScratch.h"
#include "support/TestAssets.h"
#include "support/TestKernel.h"

using namespace Ostrel;
using Platform::EventType;
using Platform::Message;

namespace {

constexpr int kWidth = 1024, kHeight = 768;
const Color kFieldBlue{0.0f, 0.0f, 0.5f, 1.0f};
const Color kGrey{0.5f, 0.5f, 0.5f, 1.0f};

struct Rgb {
  int r, g, b;
};

// A menu-like screen: a picture, a title, a button and a name field, with the pointer handled
// as the menu screens do. A script of events runs by frame number, and some frames are kept.
class UiScreen : public StateBase {
 public:
  void Enter() override {
    auto picture = std::make_unique<ImageComponent>();
    TextureParams params;
    picture->SetSprite(L"UI_Red", L"", params, true);
    picture->SpriteBase::SetPosition({-300, 200, 0});
    ui_->AddComponent(std::move(picture), "picture");

    auto title = std::make_unique<TextComponent>();
    title->SetFont(L"UI_Font");
    title->SetText(L"HI");
    title->SpriteBase::SetPosition({0, 250, 0});
    ui_->AddComponent(std::move(title), "title");

    auto ownedButton = std::make_unique<TextButtonComponent>(TextButtonComponent::kRecolor);
    // The manager takes ownership below, so this pointer and field only refer to components that
    // live as long as the manager keeps them.
    button = ownedButton.get();
    button->SetFont(L"UI_Font");
    button->SetText(L"PLAY");
    button->SetHoverColor(Color::Yellow());
    button->SetNormalColor(kGrey);
    button->SpriteBase::SetPosition({0, 100, 0});
    ui_->AddComponent(std::move(ownedButton), "play");

    // 200 x 40 from x = -100, centred on y = -100; the text sits 10 in and 5 up.
    auto ownedField = std::make_unique<InputComponent>(L"NAME", L"UI_Font", InputComponent::kLetters);
    field = ownedField.get();
    field->SetColor(kFieldBlue);
    field->SetPosition(-100, -100, 0);
    // 180 + 2 * 10 = 200 and 30 + 2 * 5 = 40 give the outer size.
    field->SetSize(180, 30);
    field->SetPadding(10, 5);
    ui_->AddComponent(std::move(ownedField), "name");
  }
  void Leave() override { ui_->Clear(); }

  void HandleInput(InputManager* input) override {
    pointer_.Track(*ui_, input);
    if (frames == kRemoveFrame) {
      // The pointer has rested on the field since frame 10, so the hover is dropped before the
      // component under it is deleted.
      pointer_.Forget();
      ui_->RemoveComponent("name");
      // Draw reads the caret through this pointer on every frame and stops doing so once it is
      // null.
      field = nullptr;
      receiverAfterRemove = input->GetKeyboard()->textReceiver;
    }
    // Escape is posted while frames is 66 and looked for while it is 67. It can show up as "back"
    // only if no receiver takes the key any more.
    if (frames == kRemoveFrame + 2) backPressedAfterRemove = input->IsKeyPressed("back");
  }

  void Draw(double ms) override {
    // Counting comes first, so the script's first frame is 1, and HandleInput sees the number of
    // the frame drawn last.
    ++frames;
    StateBase::Draw(ms);
    glFinish();
    // One entry per frame until the field is removed, so entry i belongs to frame i + 1.
    if (field) caretShown.push_back(field->GetCaret()->IsVisible());
    // Each kept frame comes two or three frames after the event it shows: the move at 5 in 8, the
    // typing at 12 in 14, Escape at 58 in 60 and the second click at 61 in 63. Frame 3 shows the
    // untouched start.
    if (frames == 3 || frames == 8 || frames == 14 || frames == 60 || frames == 63) Keep();
    if (frames == 5) Move(0, 100);  // over the button
    if (frames == 10) {
      Move(-50, -100);  // over the field, then click
      Platform::PostMessage(Message::Event(EventType::MouseButtonDown, {0}));
    }
    // The remainder wraps after 'z', so all 30 characters are lower-case letters, which a kLetters
    // field accepts.
    if (frames == 12)
      for (int i = 0; i < 30; ++i)
        Platform::PostMessage(Message::Event(EventType::Character, {'a' + i % 26}));
    if (frames == 20) editingFrame = static_cast<int>(caretShown.size());
    if (frames == 58) Key(27);                                                                 // Escape
    // No move is needed before this click, as the pointer still lies over the field.
    if (frames == 61) Platform::PostMessage(Message::Event(EventType::MouseButtonDown, {0}));  // edit again
    if (frames == kRemoveFrame + 1) Key(27);  // no field any more: reaches the key arrays
    if (frames == kRemoveFrame + 4) SetPendingEvent(std::make_unique<KernelEvent>(Quit));
  }

  // Turns a point from the centre with y up into window pixels with y down: (-50, -100) becomes
  // (462, 484).
  static void Move(int ux, int uy) {
    Platform::PostMessage(Message::Event(EventType::MouseMove, {kWidth / 2 + ux, kHeight / 2 - uy}));
  }
  static void Key(int code) {
    Platform::PostMessage(Message::Event(EventType::KeyDown, {code}));
    Platform::PostMessage(Message::Event(EventType::KeyUp, {code}));
  }
  void Keep() {
    std::vector<uint8_t> pixels(kWidth * kHeight * 4);
    // GL returns the bottom row first, which is why At can add uy to the middle row without
    // flipping it.
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    kept[frames] = std::move(pixels);
  }

  // Lies after the last kept frame, 63, so the removal changes none of the pictures.
  static constexpr int kRemoveFrame = 65;
  int frames = 0;
  int editingFrame = 0;
  TextButtonComponent* button = nullptr;
  InputComponent* field = nullptr;
  std::vector<bool> caretShown;
  std::map<int, std::vector<uint8_t>> kept;
  // Starts as a non-null mark that is never followed. Finding nullptr at the end thus proves that
  // the removal ran and that the keyboard let go of the field.
  InputReceiver* receiverAfterRemove = reinterpret_cast<InputReceiver*>(1);
  bool backPressedAfterRemove = false;

 private:
  Testing::PointerHover pointer_;
};

// The pixel of a kept frame at (x, y) from the window centre, y up.
Rgb At(const std::vector<uint8_t>& frame, int ux, int uy) {
  // Four bytes per pixel, rows from the bottom: (-87, -95) is row 289, column 425.
  const uint8_t* p = &frame[((kHeight / 2 + uy) * kWidth + kWidth / 2 + ux) * 4];
  return {p[0], p[1], p[2]};
}

// The margin of 3 absorbs rounding, such as 0.5 * 255 = 127.5.
void ExpectNear(Rgb got, Rgb want, const char* what) {
  EXPECT_NEAR(got.r, want.r, 3) << what;
  EXPECT_NEAR(got.g, want.g, 3) << what;
  EXPECT_NEAR(got.b, want.b, 3) << what;
}

}  // namespace

TEST(UIComponentsOnScreen, PictureTextButtonAndAFieldThatTypesScrollsAndClips) {
  Testing::RenderScratch scratch(true);
  // Red sits in the lowest byte of a texel value, so this is opaque red.
  scratch.Texture("UI_Red", 32, 32, 0xFF0000FF);
  // Glyph cells of 8 x 16: white boxes with a clear last column.
  scratch.Texture("UI_Font", 1024, 16, [](int x, int) { return x % 8 == 7 ? 0x00000000u : 0xFFFFFFFFu; });
  scratch.Font("UI_Font", Testing::MakeFixedGlyphFile(Testing::PrintableAscii(), 8, 16));

  Testing::TestKernel kernel;
  UiScreen* screen = nullptr;
  kernel.onStartup = [&] {
    kernel.GetInput()->BindKey(27, "back");
    auto ownedScreen = std::make_unique<UiScreen>();
    screen = ownedScreen.get();
    StateManager::GetInstance()->RegisterState("ui", std::move(ownedScreen));
    StateManager::GetInstance()->ActivateState("ui");
  };
  // Passes waiting textures on to GL in each frame; frame 3 already expects the picture and the
  // glyphs.
  kernel.onFrame = [] { TextureManager::GetInstance()->ProcessUploads(); };
  std::map<int, std::vector<uint8_t>> kept;
  kernel.onShutdown = [&] {
    // Copied here while the screen can still be reached, because the colours are compared after
    // Run.
    kept = screen->kept;
    EXPECT_EQ(screen->receiverAfterRemove, nullptr);
    EXPECT_TRUE(screen->backPressedAfterRemove);
    // The caret blinks every 250 ms of frame time (15 or 16 ms a frame) while the field edits.
    std::vector<int> toggles;
    // Starts one entry after the mark set at frame 20, so that each entry has a predecessor from
    // the editing phase, and ends well before Escape at frame 58.
    for (size_t i = screen->editingFrame + 1; i < 48 && i < screen->caretShown.size(); ++i)
      if (screen->caretShown[i] != screen->caretShown[i - 1]) toggles.push_back(static_cast<int>(i));
    ASSERT_GE(toggles.size(), 2u);
    for (size_t i = 1; i < toggles.size(); ++i) {
      // 250 ms are 15.6 frames of 16 ms or 16.7 frames of 15 ms; the bounds of 15 and 18 leave
      // room for whole frames.
      EXPECT_GE(toggles[i] - toggles[i - 1], 15);
      EXPECT_LE(toggles[i] - toggles[i - 1], 18);
    }
    TextureManager::DestroyInstance();  // while the GL context is still there
  };
  AppSettings settings;
  settings.title = L"UI test";
  settings.fullscreen = 0;
  ASSERT_TRUE(kernel.Run(settings));
  ASSERT_EQ(kept.size(), 5u);

  const Rgb clear{26, 26, 26}, red{255, 0, 0}, white{255, 255, 255};
  // Half white over the field's blue: 0.5 * 255 = 128 for red and green, and 0.5 * 255 + 0.5 * 128
  // = 192 for blue.
  const Rgb placeholderOnBlue{128, 128, 192};  // white at alpha 0.5 over the field
  const Rgb blue{0, 0, 128};
  const std::vector<uint8_t>& start = kept[3];
  ExpectNear(At(start, -300, 200), red, "picture");
  // The picture is 32 wide around its centre, so it ends 16 to the right and this point lies 4
  // beyond.
  ExpectNear(At(start, -300 + 20, 200), clear, "beside the picture");
  ExpectNear(At(start, -5, 250), white, "title glyph");
  ExpectNear(At(start, -12, 100), {128, 128, 128}, "button, normal colour");
  // The text begins at -100 + 10 = -90, so this is column 3 of the first glyph, away from the
  // clear column 7.
  ExpectNear(At(start, -87, -95), placeholderOnBlue, "placeholder");
  ExpectNear(At(start, -95, -95), blue, "field padding");
  ExpectNear(At(start, -105, -95), clear, "left of the field");

  ExpectNear(At(kept[8], -12, 100), {255, 255, 0}, "button, hovered");

  // 30 glyphs (240 wide) in 180 inside the padding: shifted 60 left, cut at the padding.
  const std::vector<uint8_t>& typed = kept[14];
  ExpectNear(At(typed, -12, 100), {128, 128, 128}, "button, left");
  // The shifted text begins at -90 - 60 = -150, so glyphs lie behind this point and the next one,
  // and only clipping keeps them unseen.
  ExpectNear(At(typed, -95, -95), blue, "clipped in the padding");
  ExpectNear(At(typed, -105, -95), clear, "clipped left of the field");
  ExpectNear(At(typed, -85, -95), placeholderOnBlue, "typed text, drawn at half alpha");
  // The text ends at -150 + 240 = 90; this point is in column 3 of the last glyph.
  ExpectNear(At(typed, 85, -95), placeholderOnBlue, "the end of the text in view");
  ExpectNear(At(typed, 95, -110), blue, "field past the text");

  // Escape: the placeholder again, back at the padding.
  ExpectNear(At(kept[60], -87, -95), placeholderOnBlue, "placeholder after Escape");
  // "NAME" ends at -90 + 32 = -58, so only leftover typed text could colour this point.
  ExpectNear(At(kept[60], 10, -95), blue, "no text after Escape");
  // The placeholder's third glyph covered this point, so blue means it is hidden while the empty
  // field is edited.
  ExpectNear(At(kept[63], -70, -95), blue, "editing an empty field");
  // The caret is drawn at full alpha, which tells its plain white from the half-alpha placeholder
  // at the same place.
  ExpectNear(At(kept[63], -87, -100), white, "the caret at the padding");

  if (HasFailure() || Testing::SnapshotsWanted()) {
    for (const auto& [frame, pixels] : kept)
      Testing::SaveSnapshot("UIComponents_" + std::to_string(frame), kWidth, kHeight, pixels);
  }
}
