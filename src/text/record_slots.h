#pragma once
// How many texts the program takes from a record export of a language module. The module's own
// header gives the same counts for what it fills; the text source test holds the two together.

#include <cstddef>

namespace trovana {

inline constexpr std::size_t kOpeningTextSlots = 7;

}  // namespace trovana
