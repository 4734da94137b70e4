#pragma once

#include "engine/render/Color.h"

// One playable character: display name, animated sprite sheet, own sound and colour.
struct CharacterInfo {
  const wchar_t* name;
  const wchar_t* sheet;
  const wchar_t* sound;
  Ostrel::Color colour;
};

constexpr int kCharacterCount = 8;

// The eight characters, indexed by g_SelectedCharacter. Constant-initialised, so it is usable
// from any other static initialiser.
extern const CharacterInfo CHARACTERS[kCharacterCount];

// The row of an index; an index outside 0-7 (a damaged profile, say) gives row 0.
const CharacterInfo& CharacterAt(int index);
