#pragma once

#include <string>

namespace Ostrel {

// The name of an unnamed object: the prefix ("child", "sprite", "component") followed by the
// object's address in upper-case hexadecimal, zero-padded to the full pointer width (16 digits
// on a 64-bit build), at most 127 characters.
std::string MakeUniqueName(const char* prefix, const void* object);

}  // namespace Ostrel
