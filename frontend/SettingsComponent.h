#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/TextSprite.h"
#include "engine/ui/ComponentBase.h"

// A value that steps through a list of option texts on each click and reports the new index
// (the ON/OFF switches).
class SettingsComponent : public Ostrel::ComponentBase, public Ostrel::TextSprite {
 public:
  using ChangeCallback = void (*)(int32_t index);

  SettingsComponent();
  ~SettingsComponent() override = default;

  Ostrel::SpriteBase* GetSprite() override { return this; }
  // Full alpha.
  void OnHoverEnter(Ostrel::InputManager* input) override;
  // Alpha 0.6.
  void OnHoverLeave(Ostrel::InputManager* input) override;
  // SelectNext.
  void OnClick(Ostrel::InputManager* input) override;

  // Fill before the first SetSelected.
  void SetOptions(std::vector<std::wstring> options) { options_ = std::move(options); }
  void AddOption(const std::wstring& option) { options_.push_back(option); }
  void SetCallback(ChangeCallback callback) { callback_ = callback; }

  // The next option (after the last, the first), shown and reported; alpha unchanged.
  // Nothing with no options.
  void SelectNext();
  // That option shown and reported, then alpha 0.6. An index outside the list is logged and
  // ignored.
  void SetSelected(int32_t index);

  int32_t GetSelected() const { return selected_; }
  const std::vector<std::wstring>& GetOptions() const { return options_; }

 private:
  void ShowSelected();

  std::vector<std::wstring> options_;
  int32_t selected_ = 0;
  ChangeCallback callback_ = nullptr;
};
