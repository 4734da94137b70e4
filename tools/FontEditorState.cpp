#include "tools/FontEditorState.h"

#include <memory>
#include <utility>

#include "engine/core/KernelEvent.h"
#include "engine/input/InputManager.h"
#include "engine/input/Keyboard.h"
#include "engine/kernel/ErrorBox.h"
#include "engine/render/Camera.h"
#include "engine/render/FontCache.h"
#include "engine/render/SceneManager.h"
#include "engine/render/TextSprite.h"
#include "engine/render/Vector3.h"
#include "engine/resources/FontGlyphTable.h"
#include "engine/util/Log.h"
#include "engine/util/StringUtil.h"
#include "tools/ResourceFileName.h"

namespace {

struct SampleRow {
  const char* name;
  const wchar_t* text;
  Ostrel::Vector3 position;
};

// The ASCII punctuation in code order, an apostrophe in the grave accent's place. The "&" is
// doubled, since a single one starts a colour code and would not show.
constexpr const wchar_t* kSymbols = L"!\"#$%&&'()*+,-./:;<=>?@[\\]^_'{|}~";

// Top to bottom; the symbols row comes first, as the rebuild looks it up first.
const SampleRow kRows[] = {
    {"symbols", kSymbols, {0.0f, 150.0f, 0.0f}},
    {"digits", L"1234567890", {0.0f, 50.0f, 0.0f}},
    {"uppercase", L"ABCDEFGHIJKLMNOPQRSTUVWXYZ", {0.0f, -50.0f, 0.0f}},
    {"lowercase", L"abcdefghijklmnopqrstuvwxyz", {0.0f, -150.0f, 0.0f}},
};

}  // namespace

FontEditorState::FontEditorState(OpenDialog openDialog) : openDialog_(std::move(openDialog)) {}

FontEditorState::~FontEditorState() = default;

void FontEditorState::Enter() {
  for (const SampleRow& row : kRows) {
    auto text = std::make_unique<Ostrel::TextSprite>();
    text->SetFont(fontName_);
    text->SetText(row.text);
    text->SetPosition(row.position);
    scene_->AddSprite(std::move(text), row.name);
  }
  ReportMissingGlyphs();
  if (Ostrel::Camera* camera = scene_->GetCamera()) {
    camera->MoveTo(0.0f, 32.0f, 1.35f, false);
    camera->LookAt(0.0f, 32.0f, -1.0f, false);
  }
}

void FontEditorState::Leave() { scene_->Clear(); }

void FontEditorState::HandleInput(Ostrel::InputManager* input) {
  const Ostrel::Keyboard* keys = input->GetKeyboard();
  if (keys->released[kKeyEscape]) {
    SetPendingEvent(std::make_unique<Ostrel::KernelEvent>(Ostrel::KernelEventType::Quit));
  } else if (keys->released[kKeyR]) {
    RebuildSamples();
  } else if (keys->released[kKeyL]) {
    LoadFont();
  }
}

void FontEditorState::RebuildSamples() {
  Ostrel::FontCache::GetInstance()->Unload(fontName_);
  for (const SampleRow& row : kRows) {
    auto* text = dynamic_cast<Ostrel::TextSprite*>(scene_->FindSprite(row.name));
    if (!text) continue;
    text->SetFont(fontName_);
    text->SetText(text->GetText());
    text->SetText(row.text);
  }
  ReportMissingGlyphs();
}

void FontEditorState::ReportMissingGlyphs() const {
  // A glyph file that is missing or unreadable reads as a table of zeros.
  const Ostrel::FontGlyphTable table = Ostrel::FontCache::GetInstance()->GetFont(fontName_);
  for (const Ostrel::FontGlyph& glyph : table)
    if (glyph.width != 0 || glyph.height != 0) return;
  Ostrel::Log(1, "Font %s has no glyphs: its glyph file is missing or damaged.",
              Ostrel::ToNarrow(fontName_).c_str());
}

void FontEditorState::LoadFont() {
  Platform::FileDialogSpec spec;
  spec.title = "Load Bimap Font";
  spec.filterName = "Bitmap Fonts";
  spec.pattern = "*.tga";
  spec.defaultExtension = "tga";
  std::optional<std::string> chosen = openDialog_ ? openDialog_(spec) : std::nullopt;
  const std::wstring path = chosen ? Ostrel::ToWide(*chosen) : std::wstring();
  std::optional<std::wstring> name = chosen ? ResourceNameOfFile(path, L".tga") : std::nullopt;
  if (!name) {
    // The path as the dialog gave it (UTF-8): a wide argument would empty the line in the C locale.
    Ostrel::Log(1, "Failed to open font file %s.", chosen ? chosen->c_str() : "");
    return;
  }
  if (!IsPlainResourceName(*name)) {
    Ostrel::Log(1, "Failed to open font file %s.", chosen->c_str());
    Ostrel::ShowErrorBox(L"Failed to open font file " + path +
                         L": a font is a .tga file whose name holds no spaces and only ASCII letters, "
                         L"digits and punctuation.");
    return;
  }
  Ostrel::FontCache::GetInstance()->Unload(fontName_);
  fontName_ = *name;
  RebuildSamples();
}
