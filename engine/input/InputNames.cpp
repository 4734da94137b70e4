/*
 * Constant tables that pair readable input names with the codes used to index the input flags.
 */
#include "engine/input/InputNames.h"

namespace Ostrel {

// The codes are Windows virtual-key codes, such as 27 for escape. The size is repeated in the
// header, so both change together; with too few entries the rest would have a null name.
const InputName KEY_NAMES[51] = {
    {"escape", 27}, {"space", 32},    {"f1", 112},     {"f2", 113},      {"f3", 114},     {"f4", 115},
    {"f5", 116},    {"f6", 117},      {"f7", 118},     {"f8", 119},      {"f9", 120},     {"f10", 121},
    {"f11", 122},   {"f12", 123},     {"enter", 13},   {"shift", 16},    {"ctrl", 17},    {"paragraph", 220},
    {"tab", 9},     {"backspace", 8}, {"insert", 45},  {"home", 36},     {"delete", 46},  {"end", 35},
    {"pageup", 33}, {"pagedown", 34}, {"+", 187},      {"\xB4", 219},    {"'", 191},      {",", 188},
    {".", 190},     {"-", 189},       {"np_div", 111}, {"np_mult", 106}, {"np_sub", 109}, {"np_add", 107},
    {"np_1", 97},   {"np_2", 98},     {"np_3", 99},    {"np_4", 100},    {"np_5", 101},   {"np_6", 102},
    {"np_7", 103},  {"np_8", 104},    {"np_9", 105},   {"np_0", 96},     {"np_.", 110},   {"up", 38},
    {"down", 40},   {"left", 37},     {"right", 39},
};

// The codes match the button indexes in Mouse.
const InputName MOUSE_BUTTON_NAMES[3] = {{"left mouse", 0}, {"right mouse", 1}, {"middle mouse", 2}};

// Button names count from 1 but slots from 0, so joypad4 is slot 3; the directions follow Joypad's
// Slot values.
const InputName JOYPAD_NAMES[8] = {{"joypad1", 0},     {"joypad2", 1},     {"joypad3", 2},
                                   {"joypad4", 3},     {"joypad up", 4},   {"joypad down", 5},
                                   {"joypad left", 6}, {"joypad right", 7}};

}  // namespace Ostrel
