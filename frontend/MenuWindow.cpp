/*
 * Builds the window and heading that menu screens add to their own UI. Both Make forms share one
 * picture and one entrance, and differ only in the final size.
 */
#include "frontend/MenuWindow.h"

#include "engine/effects/FadeEffect.h"
#include "engine/effects/SizeEffect.h"
#include "engine/ui/ImageComponent.h"
#include "engine/ui/TextComponent.h"

namespace {

std::unique_ptr<Ostrel::ImageComponent> Window(Ostrel::TextureParams params) {
  auto window = std::make_unique<Ostrel::ImageComponent>();
  window->SetSprite(L"PD_OP_WINDOW_01", L"", params, true);
  window->SetPosition({0.0f, 0.0f, 0.0f});
  return window;
}

void Grow(Ostrel::ImageComponent& window, float width, float height) {
  // The effects hold the window's plain address while the window owns them. Handing the unique_ptr
  // to the caller does not move the window itself, so that address stays valid.
  window.AddEffect(std::make_unique<Ostrel::FadeEffect>(&window, 1000.0f, 0.0f, 0.0f, 0.4f));
  window.AddEffect(std::make_unique<Ostrel::SizeEffect>(&window, 1.0f, 1.0f, width, height, 500.0f, 0.0f));
}

}  // namespace

std::unique_ptr<Ostrel::ImageComponent> MenuWindow::Make(Ostrel::TextureParams params) {
  auto window = Window(params);
  // The picture's own size is read before the size effect, which starts at 1 by 1, is attached.
  Grow(*window, window->GetWidth(), window->GetHeight());
  return window;
}

std::unique_ptr<Ostrel::ImageComponent> MenuWindow::Make(Ostrel::TextureParams params, float width,
                                                         float height) {
  auto window = Window(params);
  Grow(*window, width, height);
  return window;
}

std::unique_ptr<Ostrel::TextComponent> MenuWindow::Heading(const std::wstring& text) {
  auto header = std::make_unique<Ostrel::TextComponent>();
  header->SetFont(L"PD_Heading_Font");
  header->SetText(text);
  header->SetPosition({0.0f, 246.0f, 1.0f});
  return header;
}
