#pragma once
// Files of the open project that its open could not take in full. A save leaves each of them as
// it lies: one that could not be read at all as long as the project stays open, a damaged one
// until what it holds is changed.

#include <cstdint>
#include <map>
#include <string>

namespace trovana {

struct KeptFile {
    bool unreadable = false;
    // The state of what the file holds as the open left it, as storage/ reckons it; a save
    // compares it with the state then.
    uint32_t signature = 0;
};

// By the lower-case name of the file in the project folder.
using KeptFiles = std::map<std::string, KeptFile>;

}  // namespace trovana
