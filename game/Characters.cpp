/*
 * Holds the fixed table of characters and the range-checked way into it.
 */
#include "game/CharacterInfo.h"

namespace {

// Scales 0-255 channels to 0-1 with full alpha, so 165 becomes about 0.647; being constexpr, it
// lets the table below be built at compile time.
constexpr Ostrel::Color Rgb(int r, int g, int b) {
  return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
          255.0f / 255.0f};
}

}  // namespace

// constinit makes compilation fail should a row ever need run-time initialisation.
constinit const CharacterInfo CHARACTERS[kCharacterCount] = {
    {L"Plonk", L"PD_C_PLONK_ANIMATED", L"cplonk", Rgb(255, 165, 0)},
    {L"Onkie", L"PD_C_ONKIE_ANIMATED", L"conkie", Rgb(255, 192, 203)},
    {L"Kety", L"PD_C_KETY_ANIMATED", L"ckety", Rgb(255, 255, 0)},
    {L"Dob", L"PD_C_DOB_ANIMATED", L"cdob", Rgb(255, 0, 0)},
    {L"Dab", L"PD_C_DAB_ANIMATED", L"cdab", Rgb(0, 255, 255)},
    {L"Tumo", L"PD_C_TUMO_ANIMATED", L"ctumo", Rgb(255, 165, 0)},
    {L"Roka", L"PD_C_ROKA_ANIMATED", L"croka", Rgb(144, 238, 144)},
    {L"Wix", L"PD_C_WIX_ANIMATED", L"cwix", Rgb(255, 255, 224)},
};

const CharacterInfo& CharacterAt(int index) {
  if (index < 0 || index >= kCharacterCount) return CHARACTERS[0];
  return CHARACTERS[index];
}
