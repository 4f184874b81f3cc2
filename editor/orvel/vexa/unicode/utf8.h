// The text engine steps through UTF-8 with the tree's one decoder
// (base/utf8.h); these names keep it reachable as vexa's own.
#pragma once
#include "base/utf8.h"

namespace vexa {

using ambervane::Replacement_Character;
using ambervane::utf8_decode;
using ambervane::Utf8_Decoded;
using ambervane::utf8_floor;
using ambervane::utf8_next;

}  // namespace vexa
