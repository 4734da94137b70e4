/*
 * Pins the character table value by value, and checks that CharacterAt hands out the table's own
 * rows, falling back to row 0 for an index outside it.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/CharacterInfo.h"

TEST(CharactersTest, EightRowsWithColoursAsFloatsOf255) {
  struct Row {
    const wchar_t* name;
    const wchar_t* sheet;
    const wchar_t* sound;
    int r, g, b;
  };
  // The channels are written as 0 to 255 and divided by 255 in the checks, so 165 is expected as
  // about 0.647. A raised kCharacterCount would leave null names here, which the string
  // comparisons cannot take.
  const Row expected[kCharacterCount] = {
      {L"Plonk", L"PD_C_PLONK_ANIMATED", L"cplonk", 255, 165, 0},
      {L"Onkie", L"PD_C_ONKIE_ANIMATED", L"conkie", 255, 192, 203},
      {L"Kety", L"PD_C_KETY_ANIMATED", L"ckety", 255, 255, 0},
      {L"Dob", L"PD_C_DOB_ANIMATED", L"cdob", 255, 0, 0},
      {L"Dab", L"PD_C_DAB_ANIMATED", L"cdab", 0, 255, 255},
      {L"Tumo", L"PD_C_TUMO_ANIMATED", L"ctumo", 255, 165, 0},
      {L"Roka", L"PD_C_ROKA_ANIMATED", L"croka", 144, 238, 144},
      {L"Wix", L"PD_C_WIX_ANIMATED", L"cwix", 255, 255, 224},
  };
  for (int i = 0; i < kCharacterCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(std::wstring(CHARACTERS[i].name), expected[i].name);
    EXPECT_EQ(std::wstring(CHARACTERS[i].sheet), expected[i].sheet);
    EXPECT_EQ(std::wstring(CHARACTERS[i].sound), expected[i].sound);
    EXPECT_FLOAT_EQ(CHARACTERS[i].colour.r, expected[i].r / 255.0f);
    EXPECT_FLOAT_EQ(CHARACTERS[i].colour.g, expected[i].g / 255.0f);
    EXPECT_FLOAT_EQ(CHARACTERS[i].colour.b, expected[i].b / 255.0f);
    EXPECT_FLOAT_EQ(CHARACTERS[i].colour.a, 1.0f);
    // Addresses are compared because equal contents would not prove that the table row itself is
    // returned.
    EXPECT_EQ(&CharacterAt(i), &CHARACTERS[i]);
  }
}

TEST(CharactersTest, AnIndexOutsideTheTableGivesTheFirstRow) {
  EXPECT_EQ(&CharacterAt(-1), &CHARACTERS[0]);
  EXPECT_EQ(&CharacterAt(8), &CHARACTERS[0]);
  EXPECT_EQ(&CharacterAt(1 << 30), &CHARACTERS[0]);
}
