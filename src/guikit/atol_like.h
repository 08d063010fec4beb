#pragma once
// Numbers typed into the dialogs and read from the settings store, read the way C's atol reads.

#include <string_view>

namespace trovana {

// Leading blanks, an optional sign and the digits that follow; saturates at the 32-bit range.
long AtolLike(std::string_view text);

}  // namespace trovana
