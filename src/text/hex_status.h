#pragma once
// The status bytes of a simulated vehicle are typed as hexadecimal digits ("5A", "0Ch").

#include <cstdint>
#include <string_view>

namespace trovana {

// A trailing "h" is dropped when the text is longer than one character; the digits 0-9, A-F
// and a-f are read from the right, each worth 16 times its right neighbour. Any other character
// is passed over and takes no place. The value wraps in 32 bits; an empty text reads 0.
uint32_t ReadHexStatus(std::string_view text);

}  // namespace trovana
